// The diagram model of a diagram view: keeps source, theme and spacings,
// prepares the diagram whenever one of them is set (the source only when it
// changed), keeps the outcome, tells its owner when a preparation has ended,
// and renders the prepared diagram into an image. It draws nothing by
// itself. Used on the thread that owns its view.
#pragma once

#include "diagrams/api/MermaidDiagram.h"
#include "diagrams/api/PreparedDiagram.h"
#include "diagrams/draw/DiagramTheme.h"
#include "diagrams/model/MermaidGraph.h"

#include <QImage>

#include <functional>
#include <optional>
#include <string>

namespace dravix {

class MermaidLayer {
public:
    // Empty source, the default theme, the document's spacings; nothing
    // prepared. The contents scale is the primary screen's, or 2 without one.
    MermaidLayer();
    // Everything but onPrepareComplete, the prepared diagram shared; nothing
    // is prepared again.
    MermaidLayer(const MermaidLayer& other);
    MermaidLayer& operator=(const MermaidLayer&) = delete;

    const std::string& source() const { return source_; }
    const DiagramTheme& theme() const { return theme_; }
    const LayoutConfig& layoutConfig() const { return layoutConfig_; }
    // Prepares when the text differs from the one before.
    void setSource(std::string source);
    // These prepare every time, equal value or not.
    void setTheme(DiagramTheme theme);
    void setLayoutConfig(LayoutConfig layoutConfig);

    const std::optional<DiagramError>& parseError() const { return outcome_.error; }
    Rect diagramBounds() const { return outcome_.bounds(); }
    const std::optional<PreparedDiagram>& preparedDiagram() const { return outcome_.prepared; }
    double contentsScale() const { return contentsScale_; }

    // Called at the end of every preparation, also after an empty source or
    // an error.
    std::function<void()> onPrepareComplete;

    void prepare();
    // The prepared diagram at `scale` pixels per point over the theme's
    // background (unless transparent), its top-left corner at the image's;
    // none without a prepared diagram or when no bitmap can be made.
    std::optional<QImage> image(double scale) const;

private:
    std::string source_;
    DiagramTheme theme_;
    LayoutConfig layoutConfig_;
    Preparation outcome_;
    double contentsScale_ = 2;
};

}  // namespace dravix
