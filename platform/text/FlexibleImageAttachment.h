// The picture of every image, diagram and formula in a document's text: one
// object character whose format carries the attachment's identity and size,
// shown at its natural size or shrunk to the text width (and to an optional
// height cap), so pictures follow the window width without a rebuild. The
// attachment object keeps the identity a later result is put into: replacing
// its image updates every place it sits in the document, without touching
// the characters. The image itself lives only in the attachment, where it is
// drawn from: a document keeps every format it ever held, and a picture in a
// format could never be let go while its document lives.
#pragma once

#include "platform/ReducedPicture.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QTextFormat>
#include <QTextObjectInterface>

#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QTextDocument;

namespace folivo::platform {

class ChunkedDocument;

class FlexibleImageAttachment {
public:
    // The object type of the characters that show an attachment.
    static constexpr int objectType = QTextFormat::UserObject + 1;
    // Properties of those characters' formats.
    enum Property : int {
        // No longer written: the image is found through the identity.
        ImageProperty = QTextFormat::UserProperty + 0x40,
        OriginalWidthProperty,
        OriginalHeightProperty,
        MaxHeightProperty,
        IdentityProperty,
        VersionProperty,
        // The text shown in place of a picture that cannot be shown, and its
        // colour; the characters' own font sets it.
        TextProperty,
        TextColorProperty,
    };

    // The image's size in points is its natural size; version 0.
    explicit FlexibleImageAttachment(QImage image, std::optional<double> maxHeight = std::nullopt);
    // The place of a picture of that natural size still to come: `standIn`
    // shows centred in it (as after releaseImage) until setImage; version 0.
    FlexibleImageAttachment(QSizeF naturalSize, QImage standIn, std::optional<double> maxHeight = std::nullopt);
    ~FlexibleImageAttachment();

    FlexibleImageAttachment(const FlexibleImageAttachment&) = delete;
    FlexibleImageAttachment& operator=(const FlexibleImageAttachment&) = delete;

    // Unique in the process; the key that ties characters to this object.
    std::int64_t identity() const { return identity_; }
    // What is drawn: the picture, or the stand-in shown while it is let go.
    QImage image() const;
    // Natural size in points (device-independent pixels of the image).
    QSizeF originalSize() const { return originalSize_; }
    std::optional<double> maxHeight() const { return maxHeight_; }
    // Images put in after creation.
    std::int64_t version() const { return version_; }

    // Replaces the image; the natural size follows it and the version rises.
    void setImage(QImage image);
    // The same with the natural size kept as given, whatever the image's
    // pixels: a copy decoded for the size its place is shown at stands in
    // that place as the whole picture would, the text around it unmoved.
    void setImage(QImage image, QSizeF natural);
    // Shows what `other` shows (its picture, what it tells on hover), with
    // the copies it made of the picture for the sizes it was shown at: a
    // text made again shows a picture carried over as the text before it did
    // from its first frame. The version rises.
    void takePicture(const FlexibleImageAttachment& other);
    // Lets the picture go, keeping its natural size, and shows `standIn`
    // centred in its place until the next setImage: the text around it does
    // not move. The version stays.
    void releaseImage(QImage standIn);
    // Whether the picture was let go for a stand-in.
    bool showsStandIn() const;
    // Shows `text` in `color` instead of a picture, as wide and tall as the
    // text is set in the characters' font, and links the characters to
    // `link` unless they are a link already (a picture inside a link): a
    // picture that turned out not to be one gives its place back to words.
    // The picture goes; the version rises.
    void showText(QString text, QColor color, QString link);
    bool showsText() const { return !text_.isEmpty(); }
    const QString& text() const { return text_; }
    // Whether a copy of the picture reduced to a size it is shown at is
    // being made off the paint: the picture is painted again when it comes.
    bool isReducing() const { return reduced_.isMaking(); }
    // The bytes of those copies.
    qsizetype copyBytes() const { return reduced_.bytes(); }
    // What the characters tell on hover from the next refresh on (a picture
    // that says why it is not the one wanted); empty keeps the text's own.
    void setToolTip(QString toolTip) { toolTip_ = std::move(toolTip); }
    const QString& toolTip() const { return toolTip_; }

    // The image drawn for characters of this format (the stand-in's too);
    // a null image when no attachment of that identity lives.
    static QImage imageOf(const QTextFormat& format);

    // `base` with this attachment's object type and properties.
    QTextCharFormat charFormat(const QTextCharFormat& base = {}) const;

    // The character positions at which the attachment was put into its
    // document, in order; recorded by whoever inserts it.
    const std::vector<qsizetype>& positions() const { return positions_; }
    void addPosition(qsizetype position) { positions_.push_back(position); }
    // Moves every recorded position by `delta` (a piece of text built on
    // its own, put after the text before it).
    void shiftPositions(qsizetype delta) {
        for (qsizetype& position : positions_) position += delta;
    }

    // Puts the current image into the characters of `document` at the
    // recorded positions that show this attachment, and has them laid out
    // again. Returns how many were updated.
    int refresh(QTextDocument& document) const;
    // The same over a text held in chunks; a chunk that is laid out lays the
    // attachment out again, one that is not picks the image up when it is.
    int refresh(const ChunkedDocument& document) const;

    // The size shown in a text area `containerWidth` points wide (0 when
    // unknown): shrunk to fit the width less 8 points, never enlarged, then
    // to the height cap; 1 x 1 for an image without area.
    static QSizeF displaySize(QSizeF originalSize, std::optional<double> maxHeight, double containerWidth);
    // The size a picture of that natural size takes in the layout of
    // `document`, in the units of its paint device: what its place is laid
    // out at there.
    static QSizeF laidOutSize(QTextDocument* document, QSizeF originalSize, std::optional<double> maxHeight);

    static bool isAttachment(const QTextFormat& format);
    static std::optional<std::int64_t> identityOf(const QTextFormat& format);

private:
    friend class FlexibleImageObjectHandler;

    std::int64_t identity_;
    // Read by whoever draws a document, on its own thread; guarded by the
    // lock of the table of live attachments.
    QImage image_;
    bool standIn_ = false;
    // The picture's copies for the sizes it is shown smaller at; let go
    // with it.
    ReducedPicture reduced_;
    QSizeF originalSize_;
    std::optional<double> maxHeight_;
    QString toolTip_;
    // Shown instead of a picture when not empty.
    QString text_;
    QColor textColor_;
    QString textLink_;
    std::int64_t version_ = 0;
    std::vector<qsizetype> positions_;
};

// Lays out and draws attachment characters; sizes are measured against the
// layout's paint device, so a 300-dpi printout keeps the screen's proportions.
class FlexibleImageObjectHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // Registers a handler owned by the document on its layout (the one it
    // has already, after the document's layout was replaced). Call on the
    // document's thread, before the document is shown.
    static void install(QTextDocument& document);

    explicit FlexibleImageObjectHandler(QObject* parent = nullptr) : QObject(parent) {}

    QSizeF intrinsicSize(QTextDocument* document, int positionInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int positionInDocument,
                    const QTextFormat& format) override;
};

}  // namespace folivo::platform
