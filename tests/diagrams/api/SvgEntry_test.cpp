// The SVG entry: kind detection, options, character references and the road
// of each kind.
#include "diagrams/api/SvgEntry.h"

#include "diagrams/model/ParseError.h"
#include "tests/diagrams/api/FrontDoorSupport.h"
#include "tests/diagrams/sequence_xy/SvgSupport.h"

#include <gtest/gtest.h>

namespace dravix::index {
namespace {

using testing::isWellFormedXml;

// Empty or blank text falls back to flowchartOrState, the same answer a "graph TD" header gets, so
// detection itself reports no error for it. The header keyword matches in any case, and further
// words on its line do not change the kind.
TEST(SvgEntry, KindDetection) {
    const std::pair<const char*, SvgDiagramKind> cases[] = {
        {"", SvgDiagramKind::flowchartOrState},
        {"  \n\t", SvgDiagramKind::flowchartOrState},
        {"SEQUENCEdiagram\nA->>B: x", SvgDiagramKind::sequence},
        {"sequenceDiagram autonumber", SvgDiagramKind::sequence},
        {"classDiagram-v2", SvgDiagramKind::classDiagram},
        {"erDiagram", SvgDiagramKind::er},
        {"xychart-beta horizontal", SvgDiagramKind::xyChart},
        {"stateDiagram-v2", SvgDiagramKind::flowchartOrState},
        {"graph TD", SvgDiagramKind::flowchartOrState},
        // Comment lines, an init directive among them, are skipped here as
        // on the image and text-art roads.
        {"%% a comment\nsequenceDiagram", SvgDiagramKind::sequence},
        {"%%{init: {\"theme\": \"dark\"}}%%\n\nerDiagram", SvgDiagramKind::er},
    };
    for (const auto& [text, kind] : cases) EXPECT_EQ(detectSvgDiagramKind(text), kind) << text;
}

TEST(SvgEntry, OptionsAndDefaults) {
    const DiagramColors defaults = svgColorsFromOptions({});
    // The initialiser is positional: the second value is fg and the seventh is border, so
    // reordering the fields of DiagramColors would change what this checks.
    EXPECT_EQ(defaults, (DiagramColors{"#FFFFFF", "#27272A", {}, {}, {}, {}, {}}));
    RenderOptions options;
    options.fg = "#111111";
    options.border = "#222222";
    EXPECT_EQ(svgColorsFromOptions(options), (DiagramColors{"#FFFFFF", "#111111", {}, {}, {}, {}, "#222222"}));

    const std::string svg = renderDiagramSvg("sequenceDiagram\nA->>B: hi", {});
    EXPECT_NE(svg.find("--bg:#FFFFFF;--fg:#27272A"), std::string::npos);
    EXPECT_NE(svg.find("background:var(--bg)"), std::string::npos);
    EXPECT_NE(svg.find("family=Inter"), std::string::npos);
    RenderOptions clear;
    clear.transparent = true;
    // The search is for any "background:" at all, so a transparent drawing must not carry that
    // declaration in any form.
    EXPECT_EQ(renderDiagramSvg("sequenceDiagram\nA->>B: hi", clear).find("background:"), std::string::npos);
}

TEST(SvgEntry, CharacterReferences) {
    // Decoding makes a single pass: "&amp;lt;" ends as "&lt;" and is not decoded again to "<".
    EXPECT_EQ(decodeCharacterReferences("&lt;&gt;&quot;&apos;&amp; &amp;lt;"), "<>\"'& &lt;");
    // The label is decoded once to "a &lt; b" and escaped again when written, which gives back "a
    // &amp;lt; b". A second decoding would leave "a &lt; b" in the attribute instead.
    const std::string svg = renderDiagramSvg("sequenceDiagram\nA->>B: a &amp;lt; b", {});
    EXPECT_NE(svg.find("data-label=\"a &amp;lt; b\""), std::string::npos);
}

TEST(SvgEntry, EachKindsRoad) {
    for (const testing::KindSample& sample : testing::kindSamples()) {
        const std::string svg = renderDiagramSvg(sample.source, {});
        EXPECT_TRUE(isWellFormedXml(svg)) << sample.name;
        // With position 0, rfind can match only at the very start, so this is a prefix test.
        EXPECT_EQ(svg.rfind("<svg ", 0), 0u) << sample.name;
        // The closing tag is six characters long and must be the last thing written, without even
        // a newline after it.
        EXPECT_EQ(svg.substr(svg.size() - 6), "</svg>") << sample.name;
    }
    // The interactive option reaches XY charts only.
    RenderOptions interactive;
    interactive.interactive = true;
    // Samples are picked by position: entry 5 must stay an XY chart and entry 2 a sequence
    // diagram, or the interactive checks below compare the wrong kinds.
    const char* chart = testing::kindSamples()[5].source;
    EXPECT_NE(renderDiagramSvg(chart, interactive), renderDiagramSvg(chart, {}));
    const char* sequence = testing::kindSamples()[2].source;
    EXPECT_EQ(renderDiagramSvg(sequence, interactive), renderDiagramSvg(sequence, {}));
    // A horizontal chart is laid out horizontally.
    EXPECT_NE(renderDiagramSvg("xychart-beta horizontal\nx-axis [a, b]\nbar [1, 2]", {}),
              renderDiagramSvg("xychart-beta\nx-axis [a, b]\nbar [1, 2]", {}));
}

// A diagram's own names never clash with the names its layout graph uses:
// a node, class, entity or state called "root" lays out like any other.
TEST(SvgEntry, NamesOfTheLayoutGraphAreFreeForDiagrams) {
    // The sources use "root" in turn as a node, a subgraph, a state, a class and an entity.
    const char* const sources[] = {
        "graph BT\n    leaf1[Leaf one] --> root[root]\n    leaf2[Leaf two] --> root\n    root --> top[[Top]]\n",
        "flowchart LR\n    subgraph root\n        a --> b\n    end\n    root_2 --> a\n",
        "stateDiagram-v2\n    [*] --> root\n    root --> done\n",
        "classDiagram\n    root <|-- Leaf\n",
        "erDiagram\n    root ||--o{ LEAF : holds\n",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        std::string svg;
        ASSERT_NO_THROW(svg = renderDiagramSvg(source, {}));
        EXPECT_TRUE(isWellFormedXml(svg));
        // The angle brackets demand "root" as the whole text of an element, so an id or data
        // attribute holding the name is not enough.
        EXPECT_NE(svg.find(">root<"), std::string::npos);
    }
}

TEST(SvgEntry, Errors) {
    try {
        renderDiagramSvg("  \n", {});
        // Reached only when nothing was thrown. The try block stands in for EXPECT_THROW because
        // the message is checked too.
        ADD_FAILURE();
    } catch (const ParseError& e) {
        EXPECT_STREQ(e.what(), "The diagram has no statements.");
    }
    EXPECT_THROW(renderDiagramSvg("sequenceDiagram more\nA->>B: x", {}), SequenceParserError);
    // The call stands outside the expectation: the parse error must arrive through the future and
    // be rethrown by get().
    std::future<std::string> failing = renderDiagramSvgAsync("graph XY\nA-->B", {});
    EXPECT_THROW(failing.get(), ParseError);
    EXPECT_EQ(renderDiagramSvgAsync(testing::kindSamples()[2].source, {}).get(),
              renderDiagramSvg(testing::kindSamples()[2].source, {}));
}

}  // namespace
}  // namespace dravix::index
