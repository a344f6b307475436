// What the installed fonts draw, judged together: a run's characters laid
// out at once fall to the families each falls to laid out alone.
#include "platform/text/GlyphCoverage.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace folivo::platform {
namespace {

// Letters of many scripts (those of a script fall to one family or to
// several: Urdu's ہ and ے lack from the first family a desktop's fonts
// offer for Arabic), signs and digits of no script of their own, which Qt
// reads in the script of the letters about them, an emoji, a private
// character and one no font has.
const QString mixed = QStringLiteral(
    "éλжشہےकषশதกאԱაአ中ひ한"
    "…—₹∑★।٣"
    "\U0001F600\uE000\u0870");

// By character of the text, the family that draws it, and whether the font
// covers it alone.
struct Judged {
    QString family;
    bool covered = false;
    bool operator==(const Judged&) const = default;
};

void PrintTo(const Judged& judged, std::ostream* out) {
    *out << judged.family.toStdString() << (judged.covered ? " (covers)" : " (does not cover)");
}

std::vector<Judged> eachAlone(const QFont& font) {
    GlyphCoverage coverage;
    const QString key = GlyphCoverage::keyOf(font);
    std::vector<Judged> found;
    for (const uint c : mixed.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        found.push_back({coverage.familyName(coverage.familyOf(c, font, key)), coverage.covers(one, font, key)});
    }
    return found;
}

std::vector<Judged> together(const QFont& font, bool byCovers) {
    GlyphCoverage coverage;
    const QString key = GlyphCoverage::keyOf(font);
    // Either way of asking about a whole run judges its new characters
    // together.
    if (byCovers)
        coverage.covers(mixed, font, key);
    else
        coverage.judge(mixed, font, key);
    std::vector<Judged> found;
    for (const uint c : mixed.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        found.push_back({coverage.familyName(coverage.familyOf(c, font, key)), coverage.covers(one, font, key)});
    }
    return found;
}

std::vector<QFont> fonts() {
    QFont italic = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    italic.setItalic(true);
    QFont serif(QStringLiteral("serif"));
    serif.setBold(true);
    QFont listed;
    listed.setFamilies({QStringLiteral("No Such Family"), QStringLiteral("monospace")});
    return {QFontDatabase::systemFont(QFontDatabase::GeneralFont), italic, serif, listed};
}

TEST(GlyphCoverageTest, CharactersJudgedTogetherFallToTheFamiliesTheyFallToAlone) {
    for (const QFont& font : fonts()) {
        SCOPED_TRACE(GlyphCoverage::keyOf(font).toStdString());
        const std::vector<Judged> alone = eachAlone(font);
        EXPECT_EQ(together(font, false), alone);
        EXPECT_EQ(together(font, true), alone);
    }
}

// A character the font's first face has is drawn in that face, whatever
// the script of the letters about it.
TEST(GlyphCoverageTest, ACharacterTheFontsOwnFaceHasIsDrawnInIt) {
    const QString text = mixed + QStringLiteral("àçøßœŁğ€©°±×÷");
    for (const QFont& font : fonts()) {
        SCOPED_TRACE(GlyphCoverage::keyOf(font).toStdString());
        const QRawFont own = QRawFont::fromFont(font);
        ASSERT_TRUE(own.isValid());
        GlyphCoverage coverage;
        const QString key = GlyphCoverage::keyOf(font);
        coverage.judge(text, font, key);
        int had = 0;
        for (const uint c : text.toUcs4()) {
            if (!own.supportsCharacter(c)) continue;
            ++had;
            EXPECT_EQ(coverage.familyName(coverage.familyOf(c, font, key)), own.familyName()) << "U+" << std::hex << c;
        }
        EXPECT_GT(had, 0);
    }
}

}  // namespace
}  // namespace folivo::platform
