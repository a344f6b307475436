// Pictures shown smaller than their pixels. Painting a picture into a much
// smaller place reads only a few of its pixels for each one shown, so a thin
// line can fall between them and vanish, depending on where it lies; a copy
// reduced with a filter that weighs every pixel keeps it. The copy is made
// once for each size a picture is shown at, kept, and drawn pixel for pixel.
#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QPainter;

namespace folivo::platform {

class WorkerPool;

// The reduced copies of the picture one place shows (an image in the text, an
// image view). A handle: copies of it share the copies it made, so a drawing
// thread can take it out from under a lock and draw with it after. Safe to
// use from any thread.
class ReducedPicture {
public:
    // Pictures of at most this many pixels are reduced on the spot, in the
    // paint that first shows them at a size (a few milliseconds at most);
    // larger ones on a worker, while the last copy made of the same picture,
    // or the picture itself, stands in for the frames between.
    static constexpr qint64 immediatePixels = 1 << 20;

    ReducedPicture();

    // Draws `image` into `target` (the painter's coordinates). On a screen or
    // bitmap it covers the device pixels `target` covers, on the pixel grid,
    // shown smaller than its pixels from a copy reduced to them; otherwise (a
    // PDF, a turned painter) as it is.
    // `whenReady` is called on the GUI thread when a copy made on a worker
    // has arrived and the place should be painted again, unless `context`
    // is gone by then.
    void draw(QPainter& painter, const QRectF& target, const QImage& image, QObject* context,
              std::function<void()> whenReady) const;

    // Whether a copy is being made on a worker: the place will be painted
    // again when it comes.
    bool isMaking() const;
    // The bytes of the copies kept.
    qsizetype bytes() const;

    // Lets the copies go (the picture was replaced or let go); a copy still
    // being made for it is dropped when it comes.
    void clear() const;

    // Takes over the copies `other` made (of a picture this one is to show
    // too), keeping its own of that picture.
    void takeCopies(const ReducedPicture& other) const;

    // The device pixels a picture drawn into `target` covers, on the pixel
    // grid; none where the painter does not paint pixels (a PDF, a recorded
    // picture) or turns or shears what it paints.
    static std::optional<QRect> shownPixels(const QPainter& painter, const QRectF& target);

    // `image` reduced to `pixels`, every one of its pixels weighed.
    static QImage reduced(const QImage& image, QSize pixels);

private:
    struct State;
    // Whether the worker took it: none does once the application quits.
    static bool startWorker(const std::weak_ptr<State>& weak, WorkerPool& pool);
    static void reduceNext(const std::weak_ptr<State>& weak);

    std::shared_ptr<State> state_;
};

}  // namespace folivo::platform
