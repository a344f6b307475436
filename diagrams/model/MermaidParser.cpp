/*
 * Takes Mermaid source to a parsed graph. parse checks the raw source, decodes its character
 * references and detects the kind on the decoded text. Sequence, class, ER and XY-chart sources
 * are then cut by prepareLines, while flowcharts and state diagrams go on as whole text to an
 * entry that does its own cutting. detectType and prepareLines drop the preamble, skip comments
 * and split at ";" alike, so a change to these steps in one belongs in the other too.
 */
#include "diagrams/model/MermaidParser.h"

#include "base/Unicode.h"
#include "diagrams/model/ClassParser.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/ErParser.h"
#include "diagrams/model/FlowchartParser.h"
#include "diagrams/model/SequenceParser.h"
#include "diagrams/model/SourcePreamble.h"
#include "diagrams/model/XYChartParser.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace dravix::MermaidParser {

std::string decodeEntities(std::string_view input) {
    // One pass from left to right: a reference is decoded once, so
    // "&amp;lt;" ends as "&lt;", whatever the order of the table.
    static constexpr std::pair<std::string_view, char> references[] = {
        {"&lt;", '<'},    {"&gt;", '>'},   {"&amp;", '&'},   {"&quot;", '"'},
        {"&apos;", '\''}, {"&#39;", '\''}, {"&#x27;", '\''}, {"&#X27;", '\''},
    };
    std::size_t at = input.find('&');
    if (at == std::string_view::npos) return std::string(input);
    std::string text;
    text.reserve(input.size());
    // Everything before `copied` has been written out. In "a&amp;lt;" the match at 1 writes "a"
    // and "&" and moves both positions to 6; no "&" follows, so the tail "lt;" is appended as it
    // stands.
    std::size_t copied = 0;
    for (; at != std::string_view::npos; at = input.find('&', at)) {
        const std::string_view rest = input.substr(at);
        const auto found = std::find_if(std::begin(references), std::end(references),
                                        [&](const auto& reference) { return rest.starts_with(reference.first); });
        if (found == std::end(references)) {
            // Without this step find would return the same "&" forever. `copied` stays behind, so
            // the unmatched "&" goes out with the next stretch of text.
            ++at;
            continue;
        }
        text.append(input.substr(copied, at - copied));
        text += found->second;
        at = copied = at + found->first.size();
    }
    text.append(input.substr(copied));
    return text;
}

std::vector<std::string> prepareLines(std::string_view source) {
    std::optional<std::string> blanked;
    // Blanking comes before the line reader, which would otherwise cut a label at such a break.
    // The string must outlive the loop, whose lines and pieces are views.
    const std::string text = parser::blankBreaksInLabels(parser::withoutPreamble(source, blanked),
                                                         parser::StatementBrackets::roundAndSquare);
    std::vector<std::string> lines;
    std::string_view line;
    for (base::LineReader reader(text, false); reader.next(line);) {
        // A comment is the whole line, ";" and all.
        if (base::trimWhitespaceAndNewlines(line).starts_with("%%")) continue;
        for (std::string_view piece : parser::splitStatements(line)) {
            std::string statement = base::trimWhitespaceAndNewlines(piece);
            // A comment can also follow a ";", and then just that piece is dropped: "a; %% b"
            // leaves "a".
            if (statement.empty() || statement.starts_with("%%")) continue;
            lines.push_back(std::move(statement));
        }
    }
    return lines;
}

DiagramType detectType(std::string_view source) {
    std::optional<std::string> blanked;
    const std::string_view text = parser::withoutPreamble(source, blanked);
    std::string_view line;
    for (base::LineReader reader(text, false); reader.next(line);) {
        if (base::trimWhitespaceAndNewlines(line).starts_with("%%")) continue;
        for (std::string_view piece : parser::splitStatements(line)) {
            std::string header = base::trimWhitespaceAndNewlines(piece);
            if (header.empty() || header.starts_with("%%")) continue;
            // Lower-casing makes the match case-blind, and testing the prefix lets
            // "stateDiagram-v2" or "xychart-beta" through. The first statement that gets here
            // decides, as every path below returns.
            header = base::toLower(header);
            if (header.starts_with("sequencediagram")) return DiagramType::sequenceDiagram;
            if (header.starts_with("classdiagram")) return DiagramType::classDiagram;
            if (header.starts_with("erdiagram")) return DiagramType::erDiagram;
            if (header.starts_with("xychart")) return DiagramType::xyChart;
            if (header.starts_with("statediagram")) return DiagramType::stateDiagram;
            return DiagramType::flowchart;
        }
    }
    return DiagramType::flowchart;
}

MermaidGraph parse(std::string_view source) {
    limits::checkSource(source);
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
    // The detected kind has the last word. Both kinds share types::MermaidGraph, so the payload
    // fits either, and typedPayload takes its index from this field.
    graph.type = type;
    return graph;
}

}  // namespace dravix::MermaidParser
