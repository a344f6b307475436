// The front-matter card: what goes where, further entries, formatting.
#include "app/blockview/FrontMatterView.h"

#include "tests/app/render/RenderTestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace folivo {
namespace {

// Lets each test state its front matter as the plain text of the block, without fence lines, and
// goes through the real parser, so the kinds of the values are the parser's own.
FrontMatter parsed(const std::string& block) {
    return FrontMatter(FrontMatterParser::parseMetadata(block));
}

// Labels come in the order findChildren meets them, so the list comparisons below also check the
// order in the card. Empty labels are skipped, and an empty objectName takes labels of any name.
QStringList texts(const QWidget& card, const QString& objectName = {}) {
    QStringList out;
    for (const QLabel* label : card.findChildren<QLabel*>()) {
        if (!label->text().isEmpty() && (objectName.isEmpty() || label->objectName() == objectName))
            out << label->text();
    }
    return out;
}

TEST(FrontMatterView, KnownKeysHavePlacesAndTheRestAreEntriesInKeyOrder) {
    auto settings = testing::makeThemeManager();
    FrontMatterView card(parsed("title: Hello <b>\nauthor: Ann\ntags: [a, b]\ndate: 2024-01-15T08:00:00Z\n"
                                "description: About\nreading time: 5 min\nweight: 3.0\ndraft: true\nzeta: [x, y]\n"),
                         *settings);
    const QStringList shown = texts(card);
    EXPECT_TRUE(shown.contains("Hello <b>"));  // verbatim, never markup
    EXPECT_TRUE(shown.contains("Ann"));
    EXPECT_TRUE(shown.contains("About"));
    EXPECT_EQ(texts(card, "tagChip"), (QStringList{"a", "b"}));
    // The block gives reading time, weight, draft, zeta; the sorted result shows that the order of
    // the text is not kept.
    EXPECT_EQ(texts(card, "entryKey"), (QStringList{"Draft", "Reading Time", "Weight", "Zeta"}));
    EXPECT_EQ(texts(card, "entryValue"), (QStringList{"true", "5 min", "3", "x, y"}));
    // Compared through the same function, since the default locale decides the wording.
    EXPECT_TRUE(shown.contains(FrontMatterView::mediumDate(QDate(2024, 1, 15))));
}

TEST(FrontMatterView, ValuesOfTheWrongKindShowNowhere) {
    auto settings = testing::makeThemeManager(MarkdownTheme::oled);
    FrontMatterView card(parsed("title: [a, b]\ntags: single\ndate: 2024-01-15\nother: {}\n"), *settings);
    EXPECT_TRUE(texts(card, "tagChip").isEmpty());
    EXPECT_EQ(texts(card, "entryKey"), (QStringList{"Other"}));
    // The entries keep the key as written, "other"; the capital in "Other" is added for display.
    const auto entries = FrontMatterView::additionalEntries(card.frontMatter());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "other");

    FrontMatterView empty(FrontMatter(), *settings);
    EXPECT_TRUE(texts(empty).isEmpty());
    EXPECT_TRUE(FrontMatterView::additionalEntries(empty.frontMatter()).empty());
}

TEST(FrontMatterView, Formatting) {
    EXPECT_EQ(FrontMatterView::capitalized("reading time"), "Reading Time");
    // The rest of each word is lowered, accented letters included, and both spaces stay.
    EXPECT_EQ(FrontMatterView::capitalized("ÉTÉ  hot"), "Été  Hot");
    EXPECT_EQ(FrontMatterView::mediumDate(QDate(2024, 1, 15), QLocale(QLocale::English, QLocale::UnitedStates)),
              "Jan 15, 2024");
}

}  // namespace
}  // namespace folivo
