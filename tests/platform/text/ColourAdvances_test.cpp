// How wide a run of colour emoji is set, measured without Qt drawing each:
// the same as Qt measures it, for every emoji of the colour family.
#include "platform/text/ColourAdvances.h"

#include "platform/text/ColourEmoji.h"

#include <QFontMetricsF>
#include <QString>

#include <unicode/uchar.h>

#include <gtest/gtest.h>

namespace folivo::platform {
namespace {

// A font of the given size and look with the colour family after its own,
// as ColourEmoji gives the emoji its families lack.
QFont colouredFont(double pointSize, QFont::Weight weight, bool italic) {
    QFont font;
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    font.setItalic(italic);
    QStringList families = font.families();
    if (families.isEmpty()) families << font.family();
    font.setFamilies(families << ColourEmoji::family());
    return font;
}

// The emoji on their own that the default font draws with the colour family.
QList<char32_t> colouredEmoji() {
    QList<char32_t> found;
    for (char32_t c = 0x231A; c <= 0x1FAFF; ++c) {
        if (!u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION) ||
            u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_COMPONENT))
            continue;
        if (ColourEmoji::colouredFont(QString::fromUcs4(&c, 1), QFont())) found.append(c);
    }
    return found;
}

// Sizes measured one after another: an advance kept for the wrong size,
// weight or slant shows at the next.
TEST(ColourAdvances, EveryEmojiIsAsWideAsQtSetsIt) {
    if (ColourEmoji::family().isEmpty()) GTEST_SKIP() << "no colour emoji family";
    const QList<char32_t> emoji = colouredEmoji();
    ASSERT_FALSE(emoji.isEmpty());
    struct Look {
        double pointSize;
        QFont::Weight weight;
        bool italic;
    };
    for (const Look& look :
         {Look{9, QFont::Normal, false}, Look{12, QFont::Normal, false}, Look{12, QFont::Bold, false},
          Look{12, QFont::Normal, true}, Look{20.5, QFont::Normal, false}}) {
        const QFont font = colouredFont(look.pointSize, look.weight, look.italic);
        const QFontMetricsF metrics(font);
        SCOPED_TRACE(font.toString().toStdString());
        QString all;
        for (const char32_t c : emoji) {
            const QString one = QString::fromUcs4(&c, 1);
            all += one;
            const std::optional<double> width = ColourAdvances::width(one, font);
            ASSERT_TRUE(width) << std::hex << uint(c);
            ASSERT_EQ(*width, metrics.horizontalAdvance(one)) << std::hex << uint(c);
        }
        // Side by side, as a piece of emoji is measured.
        EXPECT_EQ(ColourAdvances::width(all, font), metrics.horizontalAdvance(all));
    }
}

// What is not a run of emoji on their own is left to Qt.
TEST(ColourAdvances, OtherTextIsLeftToQt) {
    if (ColourEmoji::family().isEmpty()) GTEST_SKIP() << "no colour emoji family";
    const QFont font = colouredFont(12, QFont::Normal, false);
    for (const char* text : {"", "a", "\xF0\x9F\x98\x80 \xF0\x9F\x98\x80",    // a blank between
                             "\xE2\x9C\x85\xEF\xB8\x8F",                      // ✅ with its selector
                             "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",              // a skin tone
                             "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x92\xBB",  // a joined sequence
                             "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", "1\xEF\xB8\x8F\xE2\x83\xA3"}) {
        EXPECT_FALSE(ColourAdvances::width(QString::fromUtf8(text), font)) << text;
    }
    // Without the colour family among the font's, nothing is drawn by it.
    EXPECT_FALSE(ColourAdvances::width(QString::fromUtf8("\xF0\x9F\x98\x80"), QFont()));
}

}  // namespace
}  // namespace folivo::platform
