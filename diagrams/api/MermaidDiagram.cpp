// Preparing a diagram once for many drawings.
#include "diagrams/api/MermaidDiagram.h"

#include "diagrams/api/MermaidImageRenderer.h"

namespace dravix {

// Keeps a diagram's prepared form in step with its source, theme and spacings. The constructor and
// each setter that sees a changed value call prepare(), which replaces the outcome through
// Preparation::of; that turns whatever is thrown into a stored DiagramError. Call current() inside
// a catch block only: its bare rethrow ends the program when no exception is in flight.
DiagramError DiagramError::current() {
    DiagramError out{"", std::current_exception()};
    try {
        throw;
    } catch (const std::exception& e) {
        out.message = e.what();
    } catch (...) {
        out.message = "Unknown error";
    }
    return out;
}

Preparation Preparation::of(const std::string& source, const DiagramTheme& theme, const LayoutConfig& config) {
    Preparation out;
    if (source.empty()) return out;
    try {
        out.prepared.emplace(MermaidImageRenderer(theme, config).prepare(source));
    } catch (...) {
        out.error = DiagramError::current();
    }
    return out;
}

MermaidDiagram::MermaidDiagram(std::string source, DiagramTheme theme, LayoutConfig layoutConfig)
    : source_(std::move(source)), theme_(std::move(theme)), layoutConfig_(layoutConfig) {
    prepare();
}

void MermaidDiagram::setSource(std::string source) {
    if (source == source_) return;
    source_ = std::move(source);
    prepare();
}

void MermaidDiagram::setTheme(DiagramTheme theme) {
    if (theme == theme_) return;
    theme_ = std::move(theme);
    prepare();
}

void MermaidDiagram::setLayoutConfig(LayoutConfig layoutConfig) {
    if (layoutConfig == layoutConfig_) return;
    layoutConfig_ = layoutConfig;
    prepare();
}

void MermaidDiagram::prepare() {
    // Drops the old prepared diagram first, so that it and the new one are not held in memory
    // together.
    outcome_ = {};
    outcome_ = Preparation::of(source_, theme_, layoutConfig_);
}

}  // namespace dravix
