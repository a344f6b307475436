// The SVG entry: one road per diagram kind.
#include "diagrams/api/SvgEntry.h"

#include "base/Unicode.h"
#include "diagrams/class_er/ClassLayout.h"
#include "diagrams/class_er/ClassRenderer.h"
#include "diagrams/class_er/ErLayout.h"
#include "diagrams/class_er/ErRenderer.h"
#include "diagrams/flowchart/FlowchartLayout.h"
#include "diagrams/flowchart/FlowchartSvg.h"
#include "diagrams/model/ClassParser.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/DrawableContent.h"
#include "diagrams/model/ErParser.h"
#include "diagrams/model/FlowchartParser.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/SequenceParser.h"
#include "diagrams/model/XYChartParser.h"
#include "diagrams/sequence_xy/SequenceLayout.h"
#include "diagrams/sequence_xy/SequenceRenderer.h"
#include "diagrams/sequence_xy/XYChartLayout.h"
#include "diagrams/sequence_xy/XYChartRenderer.h"

namespace dravix::index {

// Mermaid source becomes SVG text in one pass: check, decode, detect the kind, parse, lay out and
// render. The kind found in the decoded text picks a parser, layout and renderer that belong
// together, while colours, font and transparency are settled once beforehand and handed to
// whichever renderer runs. No state is kept between calls, and the asynchronous form runs the same
// function on its own thread.
std::string decodeCharacterReferences(std::string_view source) {
    return MermaidParser::decodeEntities(source);
}

SvgDiagramKind detectSvgDiagramKind(std::string_view text) {
    switch (MermaidParser::detectType(text)) {
        case DiagramType::sequenceDiagram:
            return SvgDiagramKind::sequence;
        case DiagramType::classDiagram:
            return SvgDiagramKind::classDiagram;
        case DiagramType::erDiagram:
            return SvgDiagramKind::er;
        case DiagramType::xyChart:
            return SvgDiagramKind::xyChart;
        // Flowcharts and state diagrams leave the switch together because one parser, layout and
        // renderer serves both.
        case DiagramType::flowchart:
        case DiagramType::stateDiagram:
            break;
    }
    return SvgDiagramKind::flowchartOrState;
}

DiagramColors svgColorsFromOptions(const RenderOptions& options) {
    // Background and foreground are filled in here, so the renderers get a value for both. The
    // other five stay optional and are passed on as given, so an unset one is still recognisable
    // as unset.
    return {options.bg.value_or(theme::defaultColors.bg),
            options.fg.value_or(theme::defaultColors.fg),
            options.line,
            options.accent,
            options.muted,
            options.surface,
            options.border};
}

std::string renderDiagramSvg(std::string_view source, const RenderOptions& options) {
    // This sees the source exactly as passed in, ahead of decoding and parsing. No result is read,
    // so a refusal can reach the caller only as an exception.
    limits::checkSource(source);
    const std::string text = decodeCharacterReferences(source);
    const DiagramColors colors = svgColorsFromOptions(options);
    const std::string font = options.font.value_or(std::string(theme::defaultFontFamily));
    const bool transparent = options.transparent.value_or(false);
    // Detection and parsing read the same decoded text, so a header written with character
    // references is judged in the form the parser will see.
    switch (detectSvgDiagramKind(text)) {
        case SvgDiagramKind::flowchartOrState: {
            const MermaidGraph graph = parser::parseFlowchartOrState(text);
            // The check sits between parsing and layout, so a diagram it refuses by throwing costs
            // no layout work. The sequence, class and entity branches keep this order too.
            drawable::check(graph);
            return renderer::renderFlowchartSvg(layout::layoutFlowchart(graph), colors, font, transparent);
        }
        case SvgDiagramKind::sequence: {
            // This parser takes prepared lines, whereas the flowchart branch hands over the whole
            // text.
            const SequenceDiagram diagram = sequence::parser::parseSequenceDiagram(MermaidParser::prepareLines(text));
            drawable::check(diagram);
            return sequence::renderer::renderSequenceSvg(sequence::layout::layoutSequenceDiagram(diagram), colors, font,
                                                         transparent);
        }
        case SvgDiagramKind::classDiagram: {
            const ClassDiagram diagram = class_::parser::parseClassDiagram(MermaidParser::prepareLines(text));
            drawable::check(diagram);
            return class_::renderer::renderClassSvg(
                class_::layout::layoutClassDiagram(diagram.classes, diagram.relationships), colors, font, transparent);
        }
        case SvgDiagramKind::er: {
            const ErDiagram diagram = er::parser::parseErDiagram(MermaidParser::prepareLines(text));
            drawable::check(diagram);
            return er::renderer::renderErSvg(er::layout::layoutErDiagram(diagram.entities, diagram.relationships),
                                             colors, font, transparent);
        }
        case SvgDiagramKind::xyChart: {
            const XYChart chart = parseXYChart(MermaidParser::prepareLines(text));
            // Only this renderer receives the interactive option, which counts as off when unset;
            // for other kinds it has no effect.
            return renderXYChartSvg(layoutXYChart(chart), colors, font, transparent,
                                    options.interactive.value_or(false));
        }
    }
    // Every kind listed above returns from its own branch, so this empty text is left for a value
    // outside them.
    return {};
}

std::future<std::string> renderDiagramSvgAsync(std::string source, RenderOptions options) {
    // Both arguments move into the closure, since the view and reference taken by the synchronous
    // form must stay valid on the other thread after this function returns.
    return std::async(std::launch::async, [source = std::move(source), options = std::move(options)] {
        return renderDiagramSvg(source, options);
    });
}

}  // namespace dravix::index
