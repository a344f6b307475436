// Inline text of the block view: which view shows it, how its runs look in
// the two renderings, where link targets lead and how a click reaches the
// owner.
#include "app/blockview/InlineLinkTextView.h"
#include "app/blockview/InlineTextWithCodeView.h"
#include "platform/SystemColors.h"
#include "platform/text/TextBlockView.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using platform::AttributedString;

// The format of the first character of `needle` in the text.
QTextCharFormat formatOf(const AttributedString& text, const QString& needle) {
    // Finds the first occurrence, so a needle must not appear earlier in the text. EXPECT_GE is
    // used because ASSERT_GE cannot stand in a function that returns a value; the std::max below
    // then keeps the index from being -1.
    const qsizetype at = text.text().indexOf(needle);
    EXPECT_GE(at, 0) << needle.toStdString();
    return text.formatAt(std::max<qsizetype>(at, 0));
}

// The caller owns the view. Later checks lean on the fixed arguments: the folder /docs, against
// which guide.md is resolved, and the line spacing of 4.
InlineTextWithCodeView* makeView(const std::string& text, MarkdownTheme theme = MarkdownTheme::githubLight,
                                 std::function<void(const QUrl&)> onLink = {}, QFont::Weight weight = QFont::Normal) {
    return new InlineTextWithCodeView(text, 16, false, theme, QUrl::fromLocalFile("/docs"), std::nullopt,
                                      std::move(onLink), 4, weight);
}

TEST(InlineText, OneLinkAnywhereShowsTheWholeBlockInTheLinkView) {
    std::unique_ptr<InlineTextWithCodeView> plain(makeView("plain `code` and **bold**"));
    EXPECT_FALSE(plain->showsLinks());
    EXPECT_EQ(plain->textView()->attributedString().text(), "plain code and bold");

    // The text differs from the plain case by its link; the code in it does not decide which view
    // is used.
    std::unique_ptr<InlineTextWithCodeView> linked(makeView("plain `code` and a [link](a.md)"));
    ASSERT_TRUE(linked->showsLinks());
    EXPECT_NE(qobject_cast<InlineLinkTextView*>(linked->textView()), nullptr);
    EXPECT_EQ(linked->textView()->attributedString().text(), "plain code and a link");
    // At least 20 points high, however short the text.
    EXPECT_GE(linked->heightForWidth(400), 20);
    EXPECT_EQ(linked->textView()->lineSpacing(), 4);
}

TEST(InlineText, TheLinkRenderingColoursByThemeAndKeepsAnyWeight) {
    // One light and one dark theme, because the background behind code differs between them.
    for (const MarkdownTheme theme : {MarkdownTheme::sepia, MarkdownTheme::githubDark}) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        const AttributedString text = InlineTextWithCodeView::makeLinkAttributedString(
            "say `x` to *me* at [home](#Getting Started)", 16, theme, std::nullopt, QFont::DemiBold);
        const QTextCharFormat code = formatOf(text, "x");
        EXPECT_EQ(code.background().color(), theme == MarkdownTheme::sepia ? QColor::fromRgbF(0.88f, 0.84f, 0.72f, 0.9f)
                                                                           : QColor::fromRgbF(1, 1, 1, 0.12f));
        EXPECT_EQ(code.foreground().color(), textColor(theme));
        // A size of 16 is 12 in Qt's points, and code takes 0.92 of that: 11.04.
        EXPECT_NEAR(code.fontPointSize(), 16 * 0.92 * 0.75, 1e-6);
        EXPECT_EQ(formatOf(text, "say").fontWeight(), QFont::DemiBold);
        EXPECT_EQ(formatOf(text, "say").foreground().color(), textColor(theme));
        const QTextCharFormat link = formatOf(text, "home");
        EXPECT_TRUE(link.fontUnderline());
        // The accent colour replaces the theme's text colour, so it is the same for both themes.
        EXPECT_EQ(link.foreground().color(), platform::SystemColors::controlAccentColor());
        // The name keeps its capitals and its space, which is written as %20. No folder is needed
        // for an anchor.
        EXPECT_EQ(link.anchorHref(), "folivo://anchor/Getting%20Started");
    }
}

TEST(InlineText, ThePlainRenderingKnowsOnlyRegularAndBoldAndTakesTheColourAround) {
    const auto semibold =
        InlineTextWithCodeView::makeAttributedString("a `b` *c*", 16, MarkdownTheme::sepia, QFont::DemiBold);
    ASSERT_TRUE(semibold);
    // DemiBold falls back to Normal here, while the link rendering above keeps it; Bold, further
    // down, is kept.
    EXPECT_EQ(formatOf(*semibold, "a").fontWeight(), QFont::Normal);
    // With no colour of its own the text takes that of its surroundings; the link rendering sets
    // the theme's colour instead.
    EXPECT_FALSE(formatOf(*semibold, "a").hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_TRUE(formatOf(*semibold, "c").fontItalic());
    EXPECT_EQ(formatOf(*semibold, "b").background().color(), QColor::fromRgbF(0.88f, 0.84f, 0.72f, 0.9f));
    const auto bold = InlineTextWithCodeView::makeAttributedString("a", 16, MarkdownTheme::sepia, QFont::Bold);
    EXPECT_EQ(formatOf(*bold, "a").fontWeight(), QFont::Bold);
    // Text with a link gives no result here, which leaves it to the link rendering.
    EXPECT_FALSE(InlineTextWithCodeView::makeAttributedString("[a](b)", 16, MarkdownTheme::sepia));
}

TEST(InlineText, LinkTargets) {
    const std::optional<QUrl> folder = QUrl::fromLocalFile("/home/ann/docs");
    struct Case {
        QString target;
        std::optional<QUrl> base;
        std::optional<QString> url;
    };
    // The base is a folder even without a slash at its end: docs/guide.md has to give
    // docs/docs/guide.md, whereas plain URL resolving would replace the last part and give
    // docs/guide.md. A lone "#" still gives an address, with an empty anchor name, while a blank
    // target gives none.
    const std::vector<Case> cases{
        {"#Getting Started", folder, "folivo://anchor/Getting%20Started"},
        {"  #  getting-started  ", folder, "folivo://anchor/getting-started"},
        {"#", folder, "folivo://anchor/"},
        {"docs/guide.md", folder, "file:///home/ann/docs/docs/guide.md"},
        {"docs/guide.md", std::nullopt, "docs/guide.md"},
        {"https://example.org/a?b=1", folder, "https://example.org/a?b=1"},
        // An address with a scheme of its own is not a file in the folder.
        {"mailto:ann@example.org", folder, "mailto:ann@example.org"},
        {"", folder, std::nullopt},
        {"   ", folder, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const std::optional<QUrl> url = InlineTextWithCodeView::linkURL(c.target, c.base);
        // Has to be an ASSERT: once it holds, a result also means an expected value, so c.url can
        // be read below.
        ASSERT_EQ(url.has_value(), c.url.has_value());
        if (url) {
            EXPECT_EQ(url->toString(QUrl::FullyEncoded), *c.url);
        }
    }
    // A blank target still looks like a link, but leads nowhere.
    const AttributedString text =
        InlineTextWithCodeView::makeLinkAttributedString("[nowhere]( )", 16, MarkdownTheme::docc, folder);
    EXPECT_TRUE(formatOf(text, "nowhere").fontUnderline());
    EXPECT_FALSE(formatOf(text, "nowhere").isAnchor());
}

TEST(InlineText, ItalicsFallBackToThePlainFontWithoutAnItalicFace) {
    QFont plain(QStringLiteral("No Such Family Anywhere"));
    plain.setPointSizeF(12);
    // Comparing fonts includes the italic flag, so the font has to come back untouched and not
    // merely slanted.
    const QFont italic = InlineTextWithCodeView::italicFont(plain);
    EXPECT_EQ(italic, plain);
}

TEST(InlineText, ClickedLinksReachTheOwnerOnALaterTurn) {
    struct Case {
        QVariant link;
        std::optional<QString> url;
    };
    // A link may arrive as a QUrl or as a string; a value of another type, such as the number 42,
    // gives no address.
    const std::vector<Case> cases{
        {QVariant::fromValue(QUrl("https://example.org")), "https://example.org"},
        {QVariant(QStringLiteral("folivo://anchor/x")), "folivo://anchor/x"},
        // Not a URL: a file path.
        {QVariant(QStringLiteral("not a url")), QUrl::fromLocalFile("not a url").toString()},
        {QVariant(42), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto url = InlineLinkTextView::Coordinator::urlFromLink(c.link);
        ASSERT_EQ(url.has_value(), c.url.has_value());
        if (url) {
            EXPECT_EQ(url->toString(), *c.url);
        }
    }

    // Declared before the view, whose callback holds a reference to it, so that it is destroyed
    // after the view.
    std::vector<QUrl> clicked;
    std::unique_ptr<InlineTextWithCodeView> view(makeView("see [the guide](guide.md) now", MarkdownTheme::githubLight,
                                                          [&](const QUrl& url) { clicked.push_back(url); }));
    // The full height for this width leaves room for the whole text, so the link can be clicked
    // where it is laid out.
    view->resize(400, view->heightForWidth(400));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    auto* links = qobject_cast<InlineLinkTextView*>(view->textView());
    ASSERT_NE(links, nullptr);
    // A link value that holds nothing is reported as not handled, and the owner hears nothing of
    // it.
    EXPECT_FALSE(links->coordinator().handleLinkClick(QVariant()));
    // A real click on the middle of the link's text.
    QTextCursor cursor(links->document());
    // In "see the guide now" the word starts at 8, so the cursor stands at 10, inside the link.
    // The index in the shown text serves as the position in the document.
    cursor.setPosition(int(links->attributedString().text().indexOf("guide")) + 2);
    const QPoint at = links->cursorRect(cursor).center();
    // cursorRect gives viewport coordinates, so the click goes to the viewport and not to the view
    // around it.
    QTest::mouseClick(links->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(clicked.empty()) << "the owner hears of the click only after the view is done with it";
    // Runs the call that the click left in the event queue; without this turn the list would stay
    // empty.
    QCoreApplication::processEvents();
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], QUrl::fromLocalFile("/docs/guide.md"));
}

}  // namespace
}  // namespace folivo
