#include "app/render/MarkdownMermaidDiagramView.h"

#include "diagrams/qt/MermaidDiagramView.h"
#include "platform/Units.h"

#include <QVBoxLayout>
#include <QWidget>

namespace folivo {

dravix::DiagramTheme MarkdownMermaidDiagramView::diagramTheme(MarkdownTheme theme) {
    switch (theme) {
        case MarkdownTheme::githubLight:
            return dravix::DiagramTheme::githubLight();
        case MarkdownTheme::githubDark:
            return dravix::DiagramTheme::githubDark();
        case MarkdownTheme::docc:
            return dravix::DiagramTheme::zincLight();
        case MarkdownTheme::sepia:
            return dravix::DiagramTheme::gruvboxLight();
        case MarkdownTheme::oled:
            return dravix::DiagramTheme::tokyoNight();
    }
    return dravix::DiagramTheme::zincLight();
}

QWidget* MarkdownMermaidDiagramView::body(QWidget* parent) const {
    auto* frame = new QWidget(parent);
    auto* layout = new QVBoxLayout(frame);
    const int padding = static_cast<int>(platform::units::length(verticalPadding));
    layout->setContentsMargins(0, padding, 0, padding);
    const dravix::MermaidDiagramView hosted(
        code, diagramTheme(markdownTheme), dravix::documentLayoutConfig,
        dravix::Binding<std::optional<dravix::DiagramError>>::constant(std::nullopt),
        dravix::Binding<dravix::Rect>::constant({}));
    dravix::MermaidView* view = hosted.makeView(frame);
    hosted.updateView(*view);
    view->setMinimumHeight(static_cast<int>(platform::units::length(minimumHeight)));
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(view);
    return frame;
}

}  // namespace folivo
