// String tables, formats and the layout direction.
#include "app/shell/L10n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folivo {
namespace {

// Checks how string tables load from a folder per language, how L10n looks up and fills texts, and
// how a language list decides the layout direction. The fixture writes JSON files into a temporary
// folder, and a table is loaded only once its files are there. The L10n tests use no such folder:
// they read the program's own strings or pass the format in directly.
class StringTables : public ::testing::Test {
protected:
    void write(const QString& relative, const QByteArray& bytes) {
        const QString path = dir.path() + '/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A failed assertion leaves only this helper; the test itself runs on with the failure
        // recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(StringTables, FilesOfALanguageMergeAndEnglishFillsGaps) {
    write("en/shell.json", R"({"cmd.open": "Open…", "only.en": "English only"})");
    // A value that is not a string is left out, so not.text is later reported as missing.
    write("en/settings.json", R"({"theme.docc": "DocC", "not.text": 3})");
    write("en/tools.json", R"({"only.en": "a later file does not override"})");
    // A file that does not parse is skipped and takes nothing away from the others in its folder.
    write("en/broken.json", "{ nope");
    write("de/shell.json", R"({"cmd.open": "Öffnen…"})");
    write("pt-BR/a.json", R"({"cmd.open": "Abrir…"})");

    // The folder de answers for de-DE. Lookup tries German first: cmd.open is found there, while
    // only.en comes from English, with the text of shell.json and not that of tools.json.
    const StringTable german = StringTable::load(dir.path(), {"de-DE", "en-US"});
    EXPECT_EQ(german.languages(), (QStringList{"de", "en"}));
    EXPECT_EQ(german.text("cmd.open"), QString::fromUtf8("Öffnen…"));
    EXPECT_EQ(german.text("only.en"), QString("English only"));
    EXPECT_EQ(german.text("theme.docc"), QString("DocC"));
    EXPECT_FALSE(german.text("not.text"));
    EXPECT_FALSE(german.text("missing.key"));

    EXPECT_EQ(StringTable::load(dir.path(), {"pt_BR"}).text("cmd.open"), QString::fromUtf8("Abrir…"));
    // French has no folder and English was not asked for, yet English still fills in.
    EXPECT_EQ(StringTable::load(dir.path(), {"fr"}).text("cmd.open"), QString::fromUtf8("Open…"));
    EXPECT_TRUE(StringTable::load(dir.path() + "/absent", {"en"}).languages().isEmpty());
}

TEST(L10n, MissingKeyShowsTheKey) {
    EXPECT_EQ(L10n::string("cmd.no_such_command"), "cmd.no_such_command");
    // With no format found the key comes back as it is, and the argument is dropped.
    EXPECT_EQ(L10n::format("no.such.format", {}, {3}), "no.such.format");
    EXPECT_EQ(L10n::string("bgMode.fill"), "Fill");
    EXPECT_EQ(L10n::format("bg_panel.error_not_image", {}, {"cat.txt"}),
              QString::fromUtf8("“cat.txt” is not an image that Folivo can read."));
}

TEST(L10n, FormatsFillPlaceholders) {
    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        const char* format;
        QList<L10n::Argument> arguments;
        QLocale locale;
        const char* expected;
    };
    // Positions such as %2$@ count from 1. The locale shapes decimals and %@ numbers, but groups
    // digits only with the ' flag: in German %d leaves 1234567 plain and %'d gives 1.234.567. The
    // lowest 64-bit value is written as a subtraction because its positive digits alone do not fit
    // a long long.
    const std::vector<Case> cases = {
        {"%@ of %@", {"3", "7"}, c, "3 of 7"},
        {"%2$@ before %1$@", {"one", "two"}, c, "two before one"},
        {"%1$d/%2$d matches", {3, 12}, c, "3/12 matches"},
        {"%d items", {1234567}, german, "1234567 items"},
        {"%'d items", {1234567}, german, "1.234.567 items"},
        {"%.1f s", {2.26}, german, "2,3 s"},
        {"%.2f", {-0.5}, c, "-0.50"},
        {"%f", {1}, c, "1.000000"},
        {"%ld and %lld", {7, -8}, c, "7 and -8"},
        {"100%%", {}, c, "100%"},
        {"%05d|%-4d|%4d", {42, 7, 7}, c, "00042|7   |   7"},
        {"%x %X %#x", {255, 255, 255}, c, "ff FF 0xff"},
        {"%.3s", {"abcdef"}, c, "abc"},
        {"%@", {2.5}, german, "2,5"},
        {"%@", {42}, c, "42"},
        {"%d of %d", {1}, c, "1 of %d"},  // a missing argument stays as written
        {"%3$@", {"a"}, c, "%3$@"},
        {"50% off", {}, c, "50% off"},
        {"trailing %", {}, c, "trailing %"},
        {"%+d", {5}, c, "+5"},
        {"%c", {0x263A}, c, "\u263A"},
        {"%d", {-9223372036854775807LL - 1}, c, "-9223372036854775808"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(L10n::formatString(QString::fromUtf8(k.format), k.arguments, k.locale), QString::fromUtf8(k.expected))
            << k.format;
    }
}

TEST(AppLayoutDirection, AnyRightToLeftLanguageWins) {
    // A single right-to-left language decides, even behind English; an empty list falls back to
    // left to right.
    EXPECT_EQ(AppLayoutDirection::forLanguages({"en-US", "ar"}), Qt::RightToLeft);
    EXPECT_EQ(AppLayoutDirection::forLanguages({"he-IL"}), Qt::RightToLeft);
    EXPECT_EQ(AppLayoutDirection::forLanguages({"en-US"}), Qt::LeftToRight);
    EXPECT_EQ(AppLayoutDirection::forLanguages({"en", "de", "ja"}), Qt::LeftToRight);
    EXPECT_EQ(AppLayoutDirection::forLanguages({}), Qt::LeftToRight);
}

}  // namespace
}  // namespace folivo
