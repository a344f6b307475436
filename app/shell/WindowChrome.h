// Translucent window backgrounds: a material view with the settings its
// caller picks, and a frosted glass (a blurred material with an optional
// tint) to lay behind any content. The document screen frosts its background
// picture with the first.
#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <optional>

class QGraphicsBlurEffect;
class QPainter;

namespace folivo {

enum class VisualEffectMaterial {
    windowBackground,
    underWindowBackground,
    contentBackground,
    sidebar,
    headerView,
    menu,
    popover,
    hudWindow
};
enum class VisualEffectBlendingMode { behindWindow, withinWindow };
enum class VisualEffectState { followsWindowActiveState, active, inactive };

// A fill of the window's background colour that lets what lies behind show
// through, stronger when emphasised or active.
class VisualEffectView : public QWidget {
    Q_OBJECT
public:
    VisualEffectView(VisualEffectMaterial material, VisualEffectBlendingMode blendingMode, VisualEffectState state,
                     bool emphasized, QWidget* parent = nullptr);

    // Sets all four again, in this order.
    void update(VisualEffectMaterial material, VisualEffectBlendingMode blendingMode, VisualEffectState state,
                bool emphasized);

    VisualEffectMaterial material() const { return material_; }
    VisualEffectBlendingMode blendingMode() const { return blendingMode_; }
    VisualEffectState state() const { return state_; }
    bool isEmphasized() const { return emphasized_; }
    // The opacity of the fill for the current settings and window state.
    double fillOpacity() const;
    // Paints the fill into any painter (a picture composed of layers).
    void paintFill(QPainter& painter, const QRectF& rect) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    VisualEffectMaterial material_;
    VisualEffectBlendingMode blendingMode_;
    VisualEffectState state_;
    bool emphasized_;
};

// The under-window material, blurred by `blurRadius` and, with a colour,
// tinted with it at half opacity.
class FrostedGlassView : public VisualEffectView {
    Q_OBJECT
public:
    FrostedGlassView(double blurRadius, std::optional<QColor> backgroundColor, QWidget* parent = nullptr);

    void update(double blurRadius, std::optional<QColor> backgroundColor);
    double blurRadius() const { return blurRadius_; }
    const std::optional<QColor>& backgroundColor() const { return backgroundColor_; }
    QGraphicsBlurEffect* blurEffect() const;
    // The tint laid over the glass; none without a colour.
    QWidget* tintView() const { return tint_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    double blurRadius_;
    std::optional<QColor> backgroundColor_;
    QWidget* tint_ = nullptr;
};

// Lays a frosted glass under `content`: returns a new container holding the
// glass, filling it, with the content on top.
QWidget* frostedGlass(QWidget* content, double blurRadius, std::optional<QColor> backgroundColor,
                      QWidget* parent = nullptr);

}  // namespace folivo
