// Text placement: one line at a point or in a rectangle, stacked lines, and
// the anchored-text rule, with text measured by a fixed stand-in.
#include "diagrams/draw/LabelRenderer.h"

#include "tests/diagrams/draw/RecordingContext.h"

#include <gtest/gtest.h>

namespace dravix::testing {
namespace {

// Every text 40 x 14, as in the worked examples.
RecordingContext fixedSize() {
    return RecordingContext([](std::string_view, const DiagramFont&) { return Size{40, 14}; });
}

const DiagramFont font = DiagramFont::system(13);
const Color ink = Color::black();

TEST(Labels, OneLineAtAPointOrInARectangle) {
    const LabelRenderer labels;
    RecordingContext context = fixedSize();
    labels.drawText("x", {100, 50}, font, ink, TextAlignment::right, context);
    labels.drawText("y", {100, 50}, font, ink, TextAlignment::left, context);
    labels.drawTextInRect("z", {0, 0, 100, 30}, font, ink, TextAlignment::center, VerticalAlignment::bottom, context);
    labels.drawTextInRect("w", {0, 0, 100, 30}, font, ink, TextAlignment::right, VerticalAlignment::top, context);
    labels.drawText("", {0, 0}, font, ink, TextAlignment::left, context);
    const std::vector<Recorded> texts = context.texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].box, (Rect{60, 43, 40, 14}));
    EXPECT_EQ(texts[1].box, (Rect{100, 43, 40, 14}));
    EXPECT_EQ(texts[2].box, (Rect{30, 16, 40, 14}));
    EXPECT_EQ(texts[3].box, (Rect{60, 0, 40, 14}));
    EXPECT_EQ(context.savedDepth(), 0u);
}

TEST(Labels, StackedLinesKeepTheirSlots) {
    const LabelRenderer labels;
    RecordingContext context = fixedSize();
    labels.drawMultilineText("a\n\nb", {0, 0, 100, 100}, font, ink, TextAlignment::center, context);
    const std::vector<Recorded> texts = context.texts();
    ASSERT_EQ(texts.size(), 2u);
    // Three slots of 16.9: the block is 50.7 high, centred on 50.
    EXPECT_NEAR(texts[0].box.y, 50 - 50.7 / 2, 1e-9);
    EXPECT_NEAR(texts[1].box.y, 50 - 50.7 / 2 + 2 * 16.9, 1e-9);
    EXPECT_EQ(texts[0].box.x, 30);

    // A trailing line feed is an empty last line: the text sits higher.
    RecordingContext trailing = fixedSize();
    labels.drawMultilineText("a\n", {0, 0, 100, 100}, font, ink, TextAlignment::left, trailing);
    ASSERT_EQ(trailing.texts().size(), 1u);
    EXPECT_NEAR(trailing.texts()[0].box.y, 50 - 16.9, 1e-9);
    EXPECT_EQ(trailing.texts()[0].box.x, 0);
}

TEST(Labels, AnchoredTextCentresLinesWhateverTheAlignment) {
    RecordingContext context = fixedSize();
    drawAnchoredText("one\ntwo", {200, 100}, font, ink, TextAlignment::left, context);
    const std::vector<Recorded> texts = context.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].box.x, 180);
    EXPECT_EQ(texts[1].box.x, 180);
    EXPECT_NEAR(texts[0].box.y + 16.9, texts[1].box.y, 1e-9);
    EXPECT_NEAR(texts[0].box.y, 100 - 16.9, 1e-9);

    drawAnchoredText("single", {200, 100}, font, ink, TextAlignment::left, context);
    EXPECT_EQ(context.texts().back().box, (Rect{200, 93, 40, 14}));
}

TEST(Labels, MonospaceEstimateCountsCharacters) {
    EXPECT_DOUBLE_EQ(estimateMonospaceWidth("abc", 10), 18);
    EXPECT_DOUBLE_EQ(estimateMonospaceWidth("e\xCC\x81", 10), 6);  // one user-perceived character
}

}  // namespace
}  // namespace dravix::testing
