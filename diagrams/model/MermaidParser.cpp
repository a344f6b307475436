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

MermaidGraph parse(std::string_view source) {
    const std::string text = decodeEntities(source);
    std::vector<std::string> lines = prepareLines(text);
    const std::string header = lines.empty() ? std::string() : base::toLower(lines.front());
    if (header.starts_with("sequencediagram")) {
        return {DiagramType::sequenceDiagram, sequence::parser::parseSequenceDiagram(lines)};
    }
    if (header.starts_with("classdiagram"))
        return {DiagramType::classDiagram, class_::parser::parseClassDiagram(lines)};
    if (header.starts_with("erdiagram")) return {DiagramType::erDiagram, er::parser::parseErDiagram(lines)};
    if (header.starts_with("xychart")) return {DiagramType::xyChart, parseXYChart(lines)};
    MermaidGraph graph = parser::parseFlowchartOrState(text);
    graph.type = header.starts_with("statediagram") ? DiagramType::stateDiagram : DiagramType::flowchart;
    return graph;
}

}  // namespace dravix::MermaidParser
