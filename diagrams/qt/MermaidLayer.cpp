#include "diagrams/qt/MermaidLayer.h"

#include "diagrams/api/MermaidImageRenderer.h"
#include "diagrams/qt/DiagramImageConversion.h"

#include <QGuiApplication>
#include <QScreen>

namespace dravix {

namespace {

double screenScale() {
    const QScreen* screen =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->devicePixelRatio() : 2.0;
}

}  // namespace

MermaidLayer::MermaidLayer()
    : theme_(DiagramTheme::defaultTheme()), layoutConfig_(documentLayoutConfig), contentsScale_(screenScale()) {}

MermaidLayer::MermaidLayer(const MermaidLayer& other)
    : source_(other.source_),
      theme_(other.theme_),
      layoutConfig_(other.layoutConfig_),
      outcome_(other.outcome_),
      contentsScale_(screenScale()) {}

void MermaidLayer::setSource(std::string source) {
    if (source == source_) return;
    source_ = std::move(source);
    prepare();
}

void MermaidLayer::setTheme(DiagramTheme theme) {
    theme_ = std::move(theme);
    prepare();
}

void MermaidLayer::setLayoutConfig(LayoutConfig layoutConfig) {
    layoutConfig_ = layoutConfig;
    prepare();
}

void MermaidLayer::prepare() {
    outcome_ = {};
    outcome_ = Preparation::of(source_, theme_, layoutConfig_);
    if (onPrepareComplete) onPrepareComplete();
}

std::optional<QImage> MermaidLayer::image(double scale) const {
    if (!outcome_.prepared) return std::nullopt;
    // The prepared diagram keeps the theme it was prepared in; the layer's
    // theme is the same, since setting it prepares again.
    std::optional<DiagramImage> drawn = MermaidImageRenderer::drawImage(*outcome_.prepared, scale);
    if (!drawn) return std::nullopt;
    QImage image = toQImage(std::move(*drawn));
    if (image.isNull()) return std::nullopt;
    // One pixel per unit of the image's size: W by H for W = width x scale.
    image.setDevicePixelRatio(1);
    return image;
}

}  // namespace dravix
