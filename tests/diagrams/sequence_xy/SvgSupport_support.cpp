/*
 * Turns Mermaid source into SVG text by preparing its lines, parsing them, laying out the result
 * and rendering it, with one such chain for sequence diagrams and one for XY charts. The other
 * helpers judge the finished text: one parses it with libxml2, the other compares it with a stored
 * file or, on request, rewrites that file.
 */
#include "tests/diagrams/sequence_xy/SvgSupport.h"

#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/SequenceParser.h"
#include "diagrams/model/XYChartParser.h"
#include "diagrams/sequence_xy/SequenceLayout.h"
#include "diagrams/sequence_xy/SequenceRenderer.h"
#include "diagrams/sequence_xy/XYChartLayout.h"
#include "diagrams/sequence_xy/XYChartRenderer.h"

#include <libxml/parser.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace dravix::testing {

theme::DiagramColors zincLight() {
    return theme::themes().at("zinc-light");
}

std::string sequenceSvg(std::string_view source, const theme::DiagramColors& colors, std::string_view font,
                        bool transparent) {
    const SequenceDiagram diagram = sequence::parser::parseSequenceDiagram(MermaidParser::prepareLines(source));
    return sequence::renderer::renderSequenceSvg(sequence::layout::layoutSequenceDiagram(diagram), colors, font,
                                                 transparent);
}

std::string xyChartSvg(std::string_view source, bool interactive, const theme::DiagramColors& colors,
                       std::string_view font, bool transparent) {
    const XYChart chart = parseXYChart(MermaidParser::prepareLines(source));
    return renderXYChartSvg(layoutXYChart(chart), colors, font, transparent, interactive);
}

::testing::AssertionResult isWellFormedXml(const std::string& text) {
    // "out.svg" only names the in-memory document; no such file is opened. The flags forbid
    // network access and stop libxml2 from printing, but the error is still recorded for
    // xmlGetLastError below.
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), "out.svg", "UTF-8",
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document) {
        xmlFreeDoc(document);
        return ::testing::AssertionSuccess();
    }
    const xmlError* error = xmlGetLastError();
    return ::testing::AssertionFailure() << "not well-formed XML: "
                                         << (error && error->message ? error->message : "unknown error") << " at line "
                                         << (error ? error->line : 0);
}

void expectGolden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(FOLIVO_TEST_DATA) + "/svg/" + name;
    // Only the variable's presence counts, so even an empty value selects writing, and nothing is
    // compared in that mode.
    if (std::getenv("FOLIVO_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    // A failed ASSERT leaves only this function; the calling test carries on with its next
    // statement.
    ASSERT_TRUE(in) << "missing golden file " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    if (expected.str() == actual) return;
    // Name the first line that differs instead of printing whole documents.
    std::istringstream a(expected.str()), b(actual);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) break;
        // The second condition catches a text that ends early. For "x\nx" against "x", the failed
        // second read leaves lineB holding the old "x", so the strings alone would look equal.
        if (lineA != lineB || moreA != moreB) {
            ADD_FAILURE() << name << " differs at line " << line << "\nexpected: " << (moreA ? lineA : "<end>")
                          << "\nactual:   " << (moreB ? lineB : "<end>");
            return;
        }
    }
    // Reached when all lines match but the texts don't: getline drops the "\n", so "a\n" and "a"
    // read alike. A stray "\r" stays in its line and is reported above.
    ADD_FAILURE() << name << " differs (line endings)";
}

}  // namespace dravix::testing
