// The diagram model: preparing on creation and on changes that make a
// difference, errors kept rather than thrown.
#include "diagrams/api/MermaidDiagram.h"

#include "diagrams/model/DrawableContent.h"
#include "diagrams/model/ParseError.h"
#include "tests/diagrams/api/FrontDoorSupport.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

// Picks the sample by position, so reordering kindSamples() changes what both tests below run on;
// they need a source that parses and has something to draw.
const char* sequence() {
    return testing::kindSamples()[2].source;
}

// An empty source yields neither an error nor a preparation. The second object then goes through
// failure, success and failure again, so each setSource must also clear what the previous source
// left behind.
TEST(MermaidDiagram, OutcomeOfPreparing) {
    MermaidDiagram empty("", DiagramTheme::zincLight(), documentLayoutConfig);
    EXPECT_FALSE(empty.parseError());
    EXPECT_FALSE(empty.preparedDiagram());
    EXPECT_EQ(empty.diagramBounds(), Rect{});

    MermaidDiagram diagram("graph XY\nA-->B", DiagramTheme::zincLight(), documentLayoutConfig);
    ASSERT_TRUE(diagram.parseError());
    EXPECT_EQ(diagram.parseError()->message,
              "Invalid flowchart header. Expected 'graph' or 'flowchart' and a direction, found 'graph XY'.");
    // The error is held as an exception pointer, so rethrowing it is how its concrete type is
    // checked.
    EXPECT_THROW(std::rethrow_exception(diagram.parseError()->error), ParseError);
    EXPECT_FALSE(diagram.preparedDiagram());
    EXPECT_EQ(diagram.diagramBounds(), Rect{});

    diagram.setSource(sequence());
    EXPECT_FALSE(diagram.parseError());
    ASSERT_TRUE(diagram.preparedDiagram());
    EXPECT_EQ(diagram.diagramBounds(), diagram.preparedDiagram()->bounds());
    EXPECT_GT(diagram.diagramBounds().width, 1);

    // A diagram with nothing to draw is an error, not a picture of 1 by 1.
    diagram.setSource("erDiagram");
    ASSERT_TRUE(diagram.parseError());
    EXPECT_EQ(diagram.parseError()->message, "The diagram has no entities to draw.");
    EXPECT_THROW(std::rethrow_exception(diagram.parseError()->error), NothingToDrawError);
    EXPECT_FALSE(diagram.preparedDiagram());
    EXPECT_EQ(diagram.diagramBounds(), Rect{});
}

TEST(MermaidDiagram, PreparesOnlyOnChange) {
    MermaidDiagram diagram(sequence(), DiagramTheme::zincLight(), documentLayoutConfig);
    // A copy, not a reference, so this preparation can still be compared after the diagram
    // replaces its own.
    const PreparedDiagram first = *diagram.preparedDiagram();
    diagram.setSource(sequence());
    diagram.setTheme(DiagramTheme::zincLight());
    diagram.setLayoutConfig(documentLayoutConfig);
    // Shared state shows that nothing was prepared again; equal bounds or themes would not tell.
    EXPECT_TRUE(diagram.preparedDiagram()->sharesStateWith(first));

    diagram.setTheme(DiagramTheme::tokyoNight());
    EXPECT_FALSE(diagram.preparedDiagram()->sharesStateWith(first));
    EXPECT_EQ(diagram.preparedDiagram()->theme(), DiagramTheme::tokyoNight());
    // A new baseline is needed: the theme change already parted the diagram from first, so
    // comparing with that would pass even if setLayoutConfig did nothing.
    const PreparedDiagram second = *diagram.preparedDiagram();
    diagram.setLayoutConfig({1, 2, 3, 4});
    EXPECT_FALSE(diagram.preparedDiagram()->sharesStateWith(second));
    // The earlier preparation is unchanged by what came after.
    EXPECT_EQ(first.theme(), DiagramTheme::zincLight());
}

}  // namespace
}  // namespace dravix
