// Reduced copies of pictures, made once per size shown.
#include "platform/ReducedPicture.h"

#include "platform/WorkerPool.h"

#include <QCoreApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QThread>

#include <cmath>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace folivo::platform {

struct ReducedPicture::State {
    struct Copy {
        qint64 key = 0;
        QSize pixels;
        QImage image;
    };
    struct Request {
        QImage source;
        QSize pixels;
        QPointer<QObject> context;
        std::function<void()> whenReady;
    };

    std::mutex lock;
    // Of one picture, the newest last: the one shown now and the one before
    // it, which stands in while the window is resized.
    std::vector<Copy> copies;
    // The copy a worker makes next; a later paint replaces it, so a resize
    // makes only the sizes a worker gets round to.
    std::optional<Request> wanted;
    bool working = false;
    // Raised by clear(): a copy begun before it is not kept.
    std::uint64_t generation = 0;

    const Copy* find(qint64 key, QSize pixels) const {
        for (const Copy& copy : copies) {
            if (copy.key == key && copy.pixels == pixels) return &copy;
        }
        return nullptr;
    }

    void remember(qint64 key, QSize pixels, QImage image) {
        std::erase_if(copies, [key, pixels](const Copy& copy) { return copy.key != key || copy.pixels == pixels; });
        copies.push_back({key, pixels, std::move(image)});
        constexpr std::size_t kept = 2;
        if (copies.size() > kept) copies.erase(copies.begin(), copies.end() - kept);
    }
};

namespace {

// One thread is enough: the reduction itself spreads over Qt's own threads.
// Created on first use on the GUI thread, lives as long as the application
// and is waited for when it quits.
WorkerPool* workers() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) return nullptr;
    static WorkerPool& pool = newApplicationWorkerPool(1);
    return &pool;
}

}  // namespace

bool ReducedPicture::startWorker(const std::weak_ptr<State>& weak, WorkerPool& pool) {
    return pool.start([weak, &pool] {
        reduceNext(weak);
        // More may have been asked for meanwhile.
        const auto state = weak.lock();
        if (!state) return;
        std::lock_guard hold(state->lock);
        state->working = state->wanted && startWorker(weak, pool);
    });
}

void ReducedPicture::reduceNext(const std::weak_ptr<State>& weak) {
    const auto state = weak.lock();
    if (!state) return;
    State::Request request;
    std::uint64_t generation = 0;
    {
        std::lock_guard hold(state->lock);
        if (!state->wanted) return;
        request = std::move(*state->wanted);
        state->wanted.reset();
        generation = state->generation;
        if (state->find(request.source.cacheKey(), request.pixels)) return;
    }
    QImage made = reduced(request.source, request.pixels);
    {
        std::lock_guard hold(state->lock);
        if (generation != state->generation) return;
        state->remember(request.source.cacheKey(), request.pixels, std::move(made));
    }
    if (!request.whenReady) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [context = std::move(request.context), whenReady = std::move(request.whenReady)] {
            if (context) whenReady();
        },
        Qt::QueuedConnection);
}

ReducedPicture::ReducedPicture() : state_(std::make_shared<State>()) {}

bool ReducedPicture::isMaking() const {
    std::lock_guard hold(state_->lock);
    return state_->working;
}

qsizetype ReducedPicture::bytes() const {
    std::lock_guard hold(state_->lock);
    qsizetype total = 0;
    for (const State::Copy& copy : state_->copies) total += copy.image.sizeInBytes();
    return total;
}

void ReducedPicture::clear() const {
    std::lock_guard hold(state_->lock);
    state_->copies.clear();
    state_->wanted.reset();
    ++state_->generation;
}

void ReducedPicture::takeCopies(const ReducedPicture& other) const {
    if (other.state_ == state_) return;
    std::vector<State::Copy> copies;
    {
        std::lock_guard hold(other.state_->lock);
        copies = other.state_->copies;
    }
    std::lock_guard hold(state_->lock);
    for (State::Copy& copy : copies) {
        if (!state_->find(copy.key, copy.pixels)) state_->remember(copy.key, copy.pixels, std::move(copy.image));
    }
}

std::optional<QRect> ReducedPicture::shownPixels(const QPainter& painter, const QRectF& target) {
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return std::nullopt;
    const QTransform& toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale) return std::nullopt;
    const QRectF area = toDevice.mapRect(target);
    constexpr double reach = 1 << 30;
    if (!(std::abs(area.left()) < reach && std::abs(area.top()) < reach && area.width() < reach &&
          area.height() < reach)) {
        return std::nullopt;
    }
    const int width = int(std::lround(area.width()));
    const int height = int(std::lround(area.height()));
    if (width < 1 || height < 1) return std::nullopt;
    return QRect(int(std::lround(area.left())), int(std::lround(area.top())), width, height);
}

QImage ReducedPicture::reduced(const QImage& image, QSize pixels) {
    return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ReducedPicture::draw(QPainter& painter, const QRectF& target, const QImage& image, QObject* context,
                          std::function<void()> whenReady) const {
    if (image.isNull() || target.isEmpty()) return;
    const std::optional<QRect> pixels = shownPixels(painter, target);
    if (!pixels) {
        painter.drawImage(target, image);
        return;
    }
    // Whether reduced or not, the picture covers whole device pixels: one
    // that starts between them (at a scale such as 1.25, almost any) would be
    // sampled at its place's own phase, blurred, and two places of one
    // picture drawn unlike.
    bool invertible = false;
    const QTransform toLogical = painter.deviceTransform().inverted(&invertible);
    const QRectF place = invertible ? toLogical.mapRect(QRectF(*pixels)) : target;
    if (pixels->width() >= image.width() && pixels->height() >= image.height()) {
        painter.drawImage(place, image);
        return;
    }
    const qint64 key = image.cacheKey();
    QImage shown;
    {
        std::unique_lock hold(state_->lock);
        if (const State::Copy* copy = state_->find(key, pixels->size())) {
            shown = copy->image;
        } else if (WorkerPool* pool = qint64(image.width()) * image.height() > immediatePixels ? workers() : nullptr) {
            state_->wanted = State::Request{image, pixels->size(), context, std::move(whenReady)};
            if (!state_->working) state_->working = startWorker(state_, *pool);
            // Meanwhile the newest copy of this picture, or the picture.
            shown = image;
            for (auto copy = state_->copies.rbegin(); copy != state_->copies.rend(); ++copy) {
                if (copy->key == key) {
                    shown = copy->image;
                    break;
                }
            }
        } else {
            const std::uint64_t generation = state_->generation;
            hold.unlock();
            shown = reduced(image, pixels->size());
            hold.lock();
            if (generation == state_->generation) state_->remember(key, pixels->size(), shown);
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, shown, QRectF(shown.rect()));
    painter.restore();
}

}  // namespace folivo::platform
