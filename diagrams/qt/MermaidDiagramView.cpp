/*
 * Turns a value describing a diagram into a widget and later brings that widget in line with newer
 * values. The setters prepare before they return, so the queued report reads whatever the widget's
 * latest preparation left.
 */
#include "diagrams/qt/MermaidDiagramView.h"

#include <QCoreApplication>
#include <QPointer>

namespace dravix {

MermaidDiagramView::MermaidDiagramView(std::string source, DiagramTheme theme, LayoutConfig layoutConfig,
                                       Binding<std::optional<DiagramError>> parseError, Binding<Rect> diagramBounds)
    : source(std::move(source)),
      theme(std::move(theme)),
      layoutConfig(layoutConfig),
      parseError(std::move(parseError)),
      diagramBounds(std::move(diagramBounds)) {}

MermaidDiagramView::MermaidDiagramView(const MermaidDiagram& diagram)
    : MermaidDiagramView(diagram.source(), diagram.theme(), diagram.layoutConfig(),
                         Binding<std::optional<DiagramError>>::constant(std::nullopt), Binding<Rect>::constant({})) {}

MermaidView* MermaidDiagramView::makeView(QWidget* parent) const {
    auto* view = new MermaidView(parent);
    // The new view's source is empty, so these two calls prepare only that; the text itself is
    // laid out once, by setSource.
    view->setTheme(theme);
    view->setLayoutConfig(layoutConfig);
    view->setSource(source);
    return view;
}

void MermaidDiagramView::updateView(MermaidView& view) const {
    // The theme and spacings setters prepare even for an equal value, so without these comparisons
    // each update would prepare again.
    if (!(view.theme() == theme)) view.setTheme(theme);
    if (!(view.layoutConfig() == layoutConfig)) view.setLayoutConfig(layoutConfig);
    if (view.source() != source) view.setSource(source);
    // Bindings are captured by value, since this object may be gone when the call runs.
    QPointer<MermaidView> target(&view);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [target, parseError = parseError, diagramBounds = diagramBounds] {
            // A view gone by then has nothing to report.
            if (!target) return;
            parseError.set(target->parseError());
            diagramBounds.set(target->diagramBounds());
        },
        Qt::QueuedConnection);
}

}  // namespace dravix
