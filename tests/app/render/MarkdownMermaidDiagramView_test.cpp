// The diagram theme of each document theme, and the live view of one Mermaid
// block.
#include "app/render/MarkdownMermaidDiagramView.h"

#include "diagrams/qt/MermaidView.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace folivo {
namespace {

TEST(MarkdownMermaidDiagramView, EveryDocumentThemeHasItsPreset) {
    using dravix::DiagramTheme;
    const std::pair<MarkdownTheme, DiagramTheme> cases[] = {
        {MarkdownTheme::githubLight, DiagramTheme::githubLight()},
        {MarkdownTheme::githubDark, DiagramTheme::githubDark()},
        {MarkdownTheme::docc, DiagramTheme::zincLight()},
        {MarkdownTheme::sepia, DiagramTheme::gruvboxLight()},
        {MarkdownTheme::oled, DiagramTheme::tokyoNight()},
    };
    for (const auto& [theme, preset] : cases) EXPECT_EQ(MarkdownMermaidDiagramView::diagramTheme(theme), preset);
    EXPECT_EQ(MarkdownMermaidDiagramView::diagramTheme(MarkdownTheme::docc), DiagramTheme::defaultTheme());
}

// The diagram, or in its place why it cannot be drawn, fills the block at
// least 120 high.
TEST(MarkdownMermaidDiagramView, ShowsTheBlockAtLeast120High) {
    for (const char* code : {"flowchart TD\nA", "graph XY"}) {
        const bool drawn = code[0] == 'f';
        const MarkdownMermaidDiagramView block{code, MarkdownTheme::oled};
        std::unique_ptr<QWidget> body(block.body());
        body->resize(500, 10);
        body->show();
        auto* view = body->findChild<dravix::MermaidView*>();
        ASSERT_TRUE(view) << code;
        EXPECT_EQ(view->theme(), dravix::DiagramTheme::tokyoNight());
        EXPECT_EQ(view->source(), code);
        auto* note = body->findChild<QLabel*>("diagramFailure");
        EXPECT_EQ(note != nullptr, !drawn) << code;
        QWidget* shown = drawn ? static_cast<QWidget*>(view) : note;
        ASSERT_TRUE(shown) << code;
        EXPECT_TRUE(shown->isVisible()) << code;
        EXPECT_GE(body->minimumSizeHint().height(), 120 + 6 + 6) << code;
        body->resize(500, body->minimumSizeHint().height());
        EXPECT_EQ(shown->geometry(), QRect(0, 6, 500, body->height() - 12)) << code;
    }
}

}  // namespace
}  // namespace folivo
