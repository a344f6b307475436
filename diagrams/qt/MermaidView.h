// A widget that shows one diagram: it owns a MermaidLayer, forwards the
// diagram's properties to it, asks for the diagram's size, and draws the
// diagram scaled to fit and centred over the theme's background (none for a
// transparent theme). Every preparation resizes and repaints it.
#pragma once

#include "diagrams/qt/MermaidLayer.h"

#include <QImage>
#include <QWidget>

namespace dravix {

class MermaidView : public QWidget {
    Q_OBJECT

public:
    explicit MermaidView(QWidget* parent = nullptr);

    MermaidLayer& mermaidLayer() { return layer_; }
    const MermaidLayer& mermaidLayer() const { return layer_; }

    const std::string& source() const { return layer_.source(); }
    const DiagramTheme& theme() const { return layer_.theme(); }
    const LayoutConfig& layoutConfig() const { return layer_.layoutConfig(); }
    void setSource(std::string source) { layer_.setSource(std::move(source)); }
    void setTheme(DiagramTheme theme);
    void setLayoutConfig(LayoutConfig layoutConfig) { layer_.setLayoutConfig(layoutConfig); }
    const std::optional<DiagramError>& parseError() const { return layer_.parseError(); }
    Rect diagramBounds() const { return layer_.diagramBounds(); }

    // The diagram's size; zero by zero when nothing is prepared.
    QSize sizeHint() const override;

    // How a diagram of `bounds` sits in a view of `size`: uniformly scaled
    // to fit (small diagrams grow) and centred.
    struct Fit {
        double scale = 0;
        double dx = 0;
        double dy = 0;
        bool operator==(const Fit&) const = default;
    };
    // None when the diagram or the view has no area.
    static std::optional<Fit> fit(const Rect& bounds, QSizeF size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setup();
    // The diagram drawn at the view's size and pixel ratio; drawn again only
    // when the diagram, the size or the ratio changed.
    const QImage& drawnBitmap(const PreparedDiagram& prepared, const Fit& placement);

    MermaidLayer layer_;
    QImage drawn_;
};

}  // namespace dravix
