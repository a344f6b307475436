#include "diagrams/model/TextMetrics.h"
#include "diagrams/model/ShapeClipping.h"
#include "diagrams/model/Styles.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

using text_metrics::characterWidthFactor;
using text_metrics::measureMultilineText;
using text_metrics::measureTextWidth;

TEST(TextMetrics, Widths) {
    EXPECT_DOUBLE_EQ(measureTextWidth("", 13, 500), 1.95);
    EXPECT_DOUBLE_EQ(measureTextWidth("Hello", 13, 500), 4.0 * 13 * 0.57 + 1.95);
    EXPECT_NEAR(measureTextWidth("Group A", 12, 600), 48.6, 1e-9);
    // Weight factors 0.54, 0.57, 0.57, 0.6 on a one-unit character ("a").
    const std::pair<int, double> weights[] = {{499, 0.54}, {500, 0.57}, {599, 0.57}, {600, 0.6}};
    for (auto [weight, factor] : weights) EXPECT_DOUBLE_EQ(measureTextWidth("a", 10, weight), factor * 10 + 1.5);
}

TEST(TextMetrics, CharacterClasses) {
    const std::pair<const char*, double> cases[] = {
        {"I", 0.4},
        {"W", 1.5},
        {"M", 1.5},
        {"w", 1.2},
        {"m", 1.2},
        {"@", 1.2},
        {"%", 1.2},
        {"r", 0.8},
        {"R", 1.2},
        {"7", 1.0},
        {"1", 0.4},
        {" ", 0.3},
        {"(", 0.5},
        {"`", 0.5},
        {"a", 1.0},
        {"?", 1.0},
        {"e\xCC\x81", 1.0},                       // e + combining acute: one character
        {"W\xCC\x81", 1.2},                       // W + combining mark: capital, not the W class
        {"\xCC\x81", 0},                          // a lone combining mark
        {"\xE4\xB8\xAD", 2},                      // CJK ideograph
        {"\xED\x95\x9C", 2},                      // Hangul syllable
        {"\xEF\xBC\xA1", 2},                      // full-width A
        {"\xE2\xBF\xA0", 1.0},                    // U+2FE0 is not wide
        {"\xF0\x9F\x98\x80", 2},                  // U+1F600
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 2},  // a flag: one character
        {"", 0},
    };
    for (auto [character, factor] : cases) EXPECT_DOUBLE_EQ(characterWidthFactor(character), factor) << character;
    // The flag counts once in a whole text.
    EXPECT_DOUBLE_EQ(measureTextWidth("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 10, 400), 2 * 10 * 0.54 + 1.5);
}

TEST(TextMetrics, MultilineIgnoresFormattingTags) {
    auto metrics = measureMultilineText("one\nsome <B>bold</b> word", 10, 400);
    EXPECT_EQ(metrics.lines, (std::vector<std::string>{"one", "some <B>bold</b> word"}));
    EXPECT_DOUBLE_EQ(metrics.width, measureTextWidth("some bold word", 10, 400));
    EXPECT_DOUBLE_EQ(metrics.height, 2 * 13.0);
    EXPECT_DOUBLE_EQ(metrics.lineHeight, 13.0);
    auto trailing = measureMultilineText("a\n", 10, 400);
    EXPECT_EQ(trailing.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(trailing.height, 26.0);
    EXPECT_EQ(measureMultilineText("", 10, 400).lines, (std::vector<std::string>{""}));
    // Other tags, with attributes or not, still count.
    EXPECT_GT(measureMultilineText("<b class=x>a</b><br>", 10, 400).width, measureTextWidth("a", 10, 400));
}

TEST(TextMetrics, MonospaceEstimate) {
    EXPECT_DOUBLE_EQ(styles::estimateMonoTextWidth("0123456789", 12), 72);
    EXPECT_DOUBLE_EQ(styles::estimateTextWidth("Hello", 13, 500), measureTextWidth("Hello", 13, 500));
    EXPECT_EQ(styles::monoFontStack,
              std::string(styles::monoFont) + ", 'SF Mono', 'Fira Code', ui-monospace, monospace");
}

TEST(ShapeClipping, DiamondEnds) {
    types::PositionedNode diamond{"d", "", types::NodeShape::diamond, 0, 0, 100, 60, std::nullopt};
    struct Case {
        types::Point p, q, expected;
    };
    const Case cases[] = {
        {{25, 30}, {25, -40}, {25, 15}},                 // from above, left half
        {{75, 30}, {75, -40}, {75, 15}},                 // from above, right half
        {{25, 30}, {25, 100}, {25, 45}},                 // from below
        {{50, 20}, {-40, 20}, {50 - 50 * 2.0 / 3, 20}},  // from the left
        {{50, 40}, {140, 40}, {50 + 50 * 2.0 / 3, 40}},  // from the right, lower half
        {{120, 30}, {120, -40}, {50, 0}},                // outside the box: top vertex
        {{50, 90}, {50, 200}, {50, 60}},                 // below the box: bottom vertex
        {{30, -10}, {-50, -10}, {0, 30}},                // above the box from the left: left vertex
    };
    for (const Case& c : cases) {
        auto clipped = shape_clipping::clipEdgeEndpoint({c.p, c.q}, diamond, true);
        EXPECT_NEAR(clipped[0].x, c.expected.x, 1e-9);
        EXPECT_NEAR(clipped[0].y, c.expected.y, 1e-9);
        EXPECT_EQ(clipped[1], c.q);
        auto atEnd = shape_clipping::clipEdgeEndpoint({c.q, c.p}, diamond, false);
        EXPECT_NEAR(atEnd[1].y, c.expected.y, 1e-9);
    }
    types::PositionedNode flat = diamond;
    flat.width = 0;  // a side without extent falls back to the vertex
    EXPECT_EQ(shape_clipping::intersectDiamond(flat, {25, 0}, {25, -40}), (types::Point{0, 0}));
    types::PositionedNode box = diamond;
    box.shape = types::NodeShape::rectangle;
    std::vector<types::Point> route{{25, 30}, {25, -40}};
    EXPECT_EQ(shape_clipping::clipEdgeEndpoint(route, box, true), route);
    EXPECT_EQ(shape_clipping::clipEdgeEndpoint({{25, 30}}, diamond, true), (std::vector<types::Point>{{25, 30}}));
}

}  // namespace
}  // namespace dravix
