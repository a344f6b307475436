// The animation's timer and drawing.
#include "app/settings/AboutPenguinAnimationView.h"

#include "app/settings/PenguinWalkFrames.h"

#include <QPainter>

#include <algorithm>

namespace folivo {

// Steps through a row of frames with a repeating timer and paints the current one. A tick only
// moves the index and asks for a repaint; the image is fetched while painting. The timer runs
// between showEvent and hideEvent, so a view shown again goes on from the frame where it stopped.
AboutPenguinAnimationView::AboutPenguinAnimationView(int frameCount, QWidget* parent)
    : QWidget(parent), frameCount_(std::max(1, frameCount)) {
    setObjectName(QStringLiteral("aboutAnimation"));
    timer_.setInterval(intervalMilliseconds);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &AboutPenguinAnimationView::advance);
}

QString AboutPenguinAnimationView::frameName() const {
    return PenguinWalkFrames::name(frameIndex_);
}

void AboutPenguinAnimationView::advance() {
    frameIndex_ = (frameIndex_ + 1) % frameCount_;
    update();
}

void AboutPenguinAnimationView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_.start();
}

void AboutPenguinAnimationView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

void AboutPenguinAnimationView::paintEvent(QPaintEvent*) {
    const QImage frame = PenguinWalkFrames::image(frameName());
    if (frame.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 200 by 100 frame in a 128 by 128 view becomes 128 by 64, with 32 left above and below.
    QSizeF fitted = QSizeF(frame.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, frame);
}

}  // namespace folivo
