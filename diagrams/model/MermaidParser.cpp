#include "diagrams/model/MermaidParser.h"

#include "base/Unicode.h"
#include "diagrams/model/ClassParser.h"
#include "diagrams/model/ErParser.h"
#include "diagrams/model/FlowchartParser.h"
#include "diagrams/model/SequenceParser.h"
#include "diagrams/model/XYChartParser.h"

namespace dravix::MermaidParser {

std::string decodeEntities(std::string_view input) {
    // "&amp;" first, so "&amp;lt;" ends as "<".
    std::string text(input);
    if (text.find('&') == std::string::npos) return text;
    text = base::replaceAll(std::move(text), "&amp;", "&");
    text = base::replaceAll(std::move(text), "&lt;", "<");
    text = base::replaceAll(std::move(text), "&gt;", ">");
    text = base::replaceAll(std::move(text), "&quot;", "\"");
    return base::replaceAll(std::move(text), "&#39;", "'");
}

std::vector<std::string> prepareLines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::string_view piece : base::splitLines(text, false)) {
        std::string line = base::trimWhitespaceAndNewlines(piece);
        if (line.empty() || line.starts_with("%%")) continue;
        lines.push_back(std::move(line));
    }
    return lines;
}

DiagramType detectType(std::string_view text) {
    std::string_view line;
    for (base::LineReader reader(text, false); reader.next(line);) {
        std::string header = base::trimWhitespaceAndNewlines(line);
        if (header.empty() || header.starts_with("%%")) continue;
        header = base::toLower(header);
        if (header.starts_with("sequencediagram")) return DiagramType::sequenceDiagram;
        if (header.starts_with("classdiagram")) return DiagramType::classDiagram;
        if (header.starts_with("erdiagram")) return DiagramType::erDiagram;
        if (header.starts_with("xychart")) return DiagramType::xyChart;
        if (header.starts_with("statediagram")) return DiagramType::stateDiagram;
        break;
    }
    return DiagramType::flowchart;
}

MermaidGraph parse(std::string_view source) {
    const std::string text = decodeEntities(source);
    const DiagramType type = detectType(text);
    switch (type) {
        case DiagramType::sequenceDiagram:
            return {type, sequence::parser::parseSequenceDiagram(prepareLines(text))};
        case DiagramType::classDiagram:
            return {type, class_::parser::parseClassDiagram(prepareLines(text))};
        case DiagramType::erDiagram:
            return {type, er::parser::parseErDiagram(prepareLines(text))};
        case DiagramType::xyChart:
            return {type, parseXYChart(prepareLines(text))};
        case DiagramType::flowchart:
        case DiagramType::stateDiagram:
            break;
    }
    MermaidGraph graph = parser::parseFlowchartOrState(text);
    graph.type = type;
    return graph;
}

}  // namespace dravix::MermaidParser
