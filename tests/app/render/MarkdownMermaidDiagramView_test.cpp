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

// The pairs are listed by hand, not taken from the enum, so a new document theme is checked only
// once it has a row here.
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
    // Together with the docc row this holds zincLight() equal to defaultTheme(), so changing
    // either one alone fails the test.
    EXPECT_EQ(MarkdownMermaidDiagramView::diagramTheme(MarkdownTheme::docc), DiagramTheme::defaultTheme());
}

// The diagram, or in its place why it cannot be drawn, fills the block at
// least 120 high.
TEST(MarkdownMermaidDiagramView, ShowsTheBlockAtLeast120High) {
    for (const char* code : {"flowchart TD\nA", "graph XY"}) {
        // The first letter picks the expected outcome: 'f' of "flowchart" means drawn, 'g' of
        // "graph" means refused. A source added to the loop has to fit this rule.
        const bool drawn = code[0] == 'f';
        const MarkdownMermaidDiagramView block{code, MarkdownTheme::oled};
        std::unique_ptr<QWidget> body(block.body());
        // A height of 10 is far below the 132 asked for below, so a passing minimum cannot come
        // from this call.
        body->resize(500, 10);
        // isVisible() is true only once the top-level widget is shown, so this has to come before
        // the visibility check.
        body->show();
        // The view is expected even for the refused source, which it still reports unchanged
        // through source().
        auto* view = body->findChild<dravix::MermaidView*>();
        ASSERT_TRUE(view) << code;
        EXPECT_EQ(view->theme(), dravix::DiagramTheme::tokyoNight());
        EXPECT_EQ(view->source(), code);
        auto* note = body->findChild<QLabel*>("diagramFailure");
        EXPECT_EQ(note != nullptr, !drawn) << code;
        QWidget* shown = drawn ? static_cast<QWidget*>(view) : note;
        ASSERT_TRUE(shown) << code;
        EXPECT_TRUE(shown->isVisible()) << code;
        // 120 for the content plus a 6 margin above and below makes 132.
        EXPECT_GE(body->minimumSizeHint().height(), 120 + 6 + 6) << code;
        // At a minimum of 132, for example, the shown widget must sit at y 6, be 120 high and span
        // all 500 across.
        body->resize(500, body->minimumSizeHint().height());
        EXPECT_EQ(shown->geometry(), QRect(0, 6, 500, body->height() - 12)) << code;
    }
}

// A block that is no diagram Folivo draws says why in the reader's words
// under "This diagram cannot be drawn"; a front matter before a diagram it
// draws stops nothing.
TEST(MarkdownMermaidDiagramView, SaysWhyASourceIsNoDiagramItDraws) {
    // The last case contains a valid flowchart line, yet the unclosed front matter is what gets
    // reported.
    const std::pair<const char*, const char*> cases[] = {
        {"---\ntitle: Pets\n---\npie title Pets\n  \"Dogs\" : 386",
         "Folivo does not draw “pie” diagrams. It draws flowcharts, state, sequence, class and ER diagrams and XY "
         "charts."},
        {"quadrantChart\n  title Reach", "Folivo does not draw “quadrantChart” diagrams."},
        {"---\ntitle: x\n---\nA --> B", "Its first line, “A --> B”, names no kind of diagram"},
        {"---\ntitle: never closed\nflowchart TD\n  A --> B",
         "Its front matter, opened by a first line “---”, is "
         "never closed by another “---” line."},
    };
    for (const auto& [code, why] : cases) {
        // The block is a temporary that ends with this statement, so the body must work without
        // it.
        std::unique_ptr<QWidget> body(MarkdownMermaidDiagramView{code, MarkdownTheme::githubLight}.body());
        const auto* note = body->findChild<QLabel*>(QStringLiteral("diagramFailure"));
        ASSERT_NE(note, nullptr) << code;
        EXPECT_TRUE(note->text().contains(QStringLiteral("This diagram cannot be drawn"))) << code;
        // The match is partial, so a row may give just the start of the message. The curly quotes
        // need decoding as UTF-8.
        EXPECT_TRUE(note->text().contains(QString::fromUtf8(why))) << note->text().toStdString();
        EXPECT_FALSE(note->text().contains(QStringLiteral("flowchart header"))) << note->text().toStdString();
    }
    std::unique_ptr<QWidget> drawn(MarkdownMermaidDiagramView{
        "---\ntitle: Order states\n---\nstateDiagram-v2\n  [*] --> Open\n  Open --> Paid", MarkdownTheme::githubLight}
                                       .body());
    // findChild() finds hidden widgets too, so the body need not be shown for this check.
    EXPECT_EQ(drawn->findChild<QLabel*>(QStringLiteral("diagramFailure")), nullptr);
}

}  // namespace
}  // namespace folivo
