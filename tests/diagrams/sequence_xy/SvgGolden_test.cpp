// Whole documents of both writers against reviewed golden files, and every
// document checked by an XML parser.
#include "tests/diagrams/sequence_xy/SvgSupport.h"

#include <gtest/gtest.h>

namespace dravix::testing {
namespace {

// One short diagram that mixes participant and actor declarations, solid and dashed arrows, an
// activation opened by "+" and closed by "-", a self-message, and line breaks spelled both "<br/>"
// and "<br>".
constexpr std::string_view sequenceBasic = R"src(sequenceDiagram
    participant A as Alice
    actor B as Bob
    participant C as Carol
    A->>+B: Hello Bob
    B-->>-A: Hi Alice
    A-)C: async ping
    C->>C: think<br/>again
    Note right of C: Thinking<br>hard
    C--)A: done
    Note over A,B: Both agree
)src";

// The alt stands inside the loop, and D is activated only within the "else" section. The opt has
// no label, and the name of W holds "&", quotes and angle brackets, which must be escaped for the
// XML check to pass.
constexpr std::string_view sequenceBlocks = R"src(sequenceDiagram
    participant W as Web & "App" <ui>
    participant S as Server
    participant D as Database
    Note left of W: starts here
    loop Every minute
        W->>+S: poll
        alt cache hit
            S-->>W: cached
        else miss
            S->>+D: SELECT *
            D-->>-S: rows
            S-->>W: fresh
        end
    end
    opt
        W-xS: bye
    end
    S->>S: cleanup
)src";

constexpr std::string_view xyBars = R"src(xychart-beta
    title "Sales & <Returns>"
    x-axis "Month" [Jan, Feb, Mar, Apr, May]
    y-axis "Revenue (k$)" 0 --> 120
    bar [52, 96, 71, 110, 88]
    line [40, 60, 75, 90, 100]
)src";

// The range runs across zero and one value is negative (-12), so bars extend to both sides of the
// zero line. Two bar series share each category.
constexpr std::string_view xyHorizontal = R"src(xychart-beta horizontal
    x-axis [North, South, "East's"]
    y-axis "Units" -20 --> 60
    bar [25, -12, 48]
    bar [30, 10, 55]
)src";

// With no y-axis line, no range is given in the source. Values run from 9.5 to 1234, and both
// series have 15 at Q3, so two points coincide.
constexpr std::string_view xyLines = R"src(xychart-beta
    x-axis [Q1, Q2, Q3, Q4]
    line [12, 1234, 15, 9.5]
    line [15, 900, 15, 20]
)src";

// The XML check is an EXPECT, so a malformed document still goes on to the golden comparison and
// both failures are reported.
TEST(SvgGolden, SequenceDiagrams) {
    const std::string basic = sequenceSvg(sequenceBasic);
    EXPECT_TRUE(isWellFormedXml(basic));
    expectGolden("sequence-basic.svg", basic);

    const std::string blocks = sequenceSvg(sequenceBlocks, theme::themes().at("tokyo-night"), "Source Sans 3", true);
    EXPECT_TRUE(isWellFormedXml(blocks));
    expectGolden("sequence-blocks.svg", blocks);
}

TEST(SvgGolden, XYCharts) {
    const std::string bars = xyChartSvg(xyBars, false);
    EXPECT_TRUE(isWellFormedXml(bars));
    expectGolden("xychart-bars.svg", bars);

    // Of the three charts, only the bars above are written with interactive off; this one also
    // replaces the default theme.
    const std::string horizontal = xyChartSvg(xyHorizontal, true, theme::themes().at("github-dark"));
    EXPECT_TRUE(isWellFormedXml(horizontal));
    expectGolden("xychart-horizontal-interactive.svg", horizontal);

    const std::string lines = xyChartSvg(xyLines, true);
    EXPECT_TRUE(isWellFormedXml(lines));
    expectGolden("xychart-lines-interactive.svg", lines);
}

}  // namespace
}  // namespace dravix::testing
