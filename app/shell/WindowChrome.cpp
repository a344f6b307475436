// Material fills and frosted glass.
#include "app/shell/WindowChrome.h"

#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QPainter>
#include <QStackedLayout>

namespace folivo {

// Paints a translucent rectangle in the palette's window colour, and can lay a blurred, optionally
// tinted one under other content. Painting goes through paintFill, which asks fillOpacity for the
// alpha at that moment, so a changed setting or window state needs a repaint and no stored value
// to refresh. The frosted view starts from fixed material settings, installs a new blur on each
// update and keeps its tint as a child widget sized to its own bounds.
VisualEffectView::VisualEffectView(VisualEffectMaterial material, VisualEffectBlendingMode blendingMode,
                                   VisualEffectState state, bool emphasized, QWidget* parent)
    : QWidget(parent), material_(material), blendingMode_(blendingMode), state_(state), emphasized_(emphasized) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void VisualEffectView::update(VisualEffectMaterial material, VisualEffectBlendingMode blendingMode,
                              VisualEffectState state, bool emphasized) {
    material_ = material;
    blendingMode_ = blendingMode;
    state_ = state;
    emphasized_ = emphasized;
    // Qualified because the four-argument update hides QWidget's own by name; this call schedules
    // the repaint that shows the new settings.
    QWidget::update();
}

// Takes a base from the material and adds to it, capped at 1.0 after each step. A sidebar that is
// inactive, emphasized and blended within the window gets 0.6 + 0.12 + 0.08 + 0.1 = 0.9; a menu
// with the same settings goes from 0.86 to 0.98 and then stays at 1.0.
double VisualEffectView::fillOpacity() const {
    double opacity = 0.72;
    switch (material_) {
        case VisualEffectMaterial::hudWindow:
        case VisualEffectMaterial::menu:
        case VisualEffectMaterial::popover:
            opacity = 0.86;
            break;
        case VisualEffectMaterial::sidebar:
        case VisualEffectMaterial::underWindowBackground:
            opacity = 0.6;
            break;
        default:
            break;
    }
    // Focus counts only for followsWindowActiveState; the other two states give the same opacity
    // whether or not the window is active.
    const bool active = state_ == VisualEffectState::active ||
                        (state_ == VisualEffectState::followsWindowActiveState && isActiveWindow());
    if (!active) opacity = std::min(1.0, opacity + 0.12);
    if (emphasized_) opacity = std::min(1.0, opacity + 0.08);
    // Within a window the fill covers the window's own content more.
    if (blendingMode_ == VisualEffectBlendingMode::withinWindow) opacity = std::min(1.0, opacity + 0.1);
    return opacity;
}

void VisualEffectView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFill(painter, rect());
}

void VisualEffectView::paintFill(QPainter& painter, const QRectF& rect) const {
    QColor fill = palette().color(QPalette::Window);
    // Replaces any alpha the palette colour had. setAlphaF expects 0 to 1, the range the caps in
    // fillOpacity keep to.
    fill.setAlphaF(static_cast<float>(fillOpacity()));
    painter.fillRect(rect, fill);
}

void VisualEffectView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The fill depends on isActiveWindow and on the palette, so either change makes the painted
    // one stale.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::PaletteChange) QWidget::update();
}

FrostedGlassView::FrostedGlassView(double blurRadius, std::optional<QColor> backgroundColor, QWidget* parent)
    : VisualEffectView(VisualEffectMaterial::underWindowBackground, VisualEffectBlendingMode::behindWindow,
                       VisualEffectState::active, false, parent),
      blurRadius_(0) {
    update(blurRadius, std::move(backgroundColor));
}

QGraphicsBlurEffect* FrostedGlassView::blurEffect() const {
    return qobject_cast<QGraphicsBlurEffect*>(graphicsEffect());
}

void FrostedGlassView::update(double blurRadius, std::optional<QColor> backgroundColor) {
    blurRadius_ = blurRadius;
    backgroundColor_ = std::move(backgroundColor);
    // Exactly one blur, replacing any earlier one.
    auto* blur = new QGraphicsBlurEffect(this);
    blur->setBlurRadius(blurRadius_);
    // The widget takes ownership of the effect and deletes the one it had, so a pointer got from
    // blurEffect() is dangling after the next update.
    setGraphicsEffect(blur);
    if (backgroundColor_) {
        // One tint that follows the bounds, rather than a new one per update.
        if (!tint_) {
            tint_ = new QWidget(this);
            tint_->setAutoFillBackground(true);
        }
        QColor tint = *backgroundColor_;
        // The tint is always half opaque, whatever alpha the caller's colour carries.
        tint.setAlphaF(0.5f);
        QPalette palette = tint_->palette();
        palette.setColor(QPalette::Window, tint);
        tint_->setPalette(palette);
        tint_->setGeometry(rect());
        // A child created after its parent was shown stays hidden until shown, and an earlier
        // update without a colour may have hidden this one.
        tint_->show();
    } else if (tint_) {
        // Hidden rather than deleted, so a later colour reuses the same widget.
        tint_->hide();
    }
    QWidget::update();
}

void FrostedGlassView::resizeEvent(QResizeEvent* event) {
    VisualEffectView::resizeEvent(event);
    // No layout manages the tint, so its geometry has to be set here by hand.
    if (tint_) tint_->setGeometry(rect());
}

QWidget* frostedGlass(QWidget* content, double blurRadius, std::optional<QColor> backgroundColor, QWidget* parent) {
    auto* container = new QWidget(parent);
    auto* stack = new QStackedLayout(container);
    stack->setStackingMode(QStackedLayout::StackAll);
    auto* glass = new FrostedGlassView(blurRadius, std::move(backgroundColor), container);
    // Adding the content to the layout makes it a child of the container, which from then on
    // deletes it along with the glass.
    stack->addWidget(content);
    stack->addWidget(glass);
    // The content stays on top of the glass.
    stack->setCurrentWidget(content);
    content->raise();
    return container;
}

}  // namespace folivo
