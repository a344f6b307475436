#include "app/document/MarkdownDocument.h"
#include "app/document/LargeDocumentLimits.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace folivo {
namespace {

using namespace std::string_literals;

std::string utf16(std::u16string_view text, bool little, bool mark) {
    std::string out;
    auto put = [&](char16_t u) {
        char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += little ? lo : hi;
        out += little ? hi : lo;
    };
    if (mark) put(0xFEFF);
    for (char16_t u : text) put(u);
    return out;
}

TEST(MarkdownDocumentDecoding, ChoosesTheEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"empty", "", ""},
        {"ASCII of even length stays UTF-8", "abcd", "abcd"},
        {"UTF-8 byte-order mark dropped", "\xEF\xBB\xBF# T", "# T"},
        {"UTF-16LE with mark", utf16(u"# Caf\u00E9\n", true, true), "# Caf\u00E9\n"},
        {"UTF-16BE with mark", utf16(u"x\U0001F600", false, true), "x\U0001F600"},
        {"UTF-16LE without mark, plain zero pattern", utf16(u"H\u00E9llo world\r\n", true, false),
         "H\u00E9llo world\r\n"},
        {"UTF-16BE without mark, plain zero pattern", utf16(u"Hello, w\u00F6rld", false, false), "Hello, w\u00F6rld"},
        {"mark alone is an empty UTF-16 text", "\xFF\xFE", ""},
        {"odd length, one bad byte", "ab\xFF", "ab\uFFFD"},
        // Latin-1 of even length has no zero bytes: repaired UTF-8, not CJK.
        {"even-length Latin-1", "caf\xE9", "caf\uFFFD"},
        {"truncated sequence is one replacement",
         "a\xE2\x82"
         "b",
         "a\uFFFD"
         "b"},
        {"surrogate encoded in UTF-8", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"overlong form", "\xC0\xAF!", "\uFFFD\uFFFD!"},
        // One bad code unit costs one character, as in UTF-8.
        {"UTF-16 ending in a lone high surrogate", utf16(u"ab\xD800", true, true), "ab\uFFFD"},
        {"UTF-16 with a lone low surrogate inside",
         utf16(u"a\xDC00"
               u"b\U0001F600",
               false, true),
         "a\uFFFD"
         "b\U0001F600"},
        {"UTF-16 with a high surrogate before a letter", utf16(u"# Notes of the week\xD800x\n", true, false),
         "# Notes of the week\uFFFD"
         "x\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarkdownDocument::decodeText(c.bytes), c.text) << c.name;
        // Taking the bytes over decodes them the same.
        EXPECT_EQ(MarkdownDocument::decodeOwnedBytes(std::string(c.bytes)), c.text) << c.name;
    }
}

TEST(MarkdownDocumentDecoding, ValidUtf8IsNeverReadAsUtf16) {
    // Valid UTF-8 whose bytes also form valid UTF-16.
    std::string bytes("a\0b\0", 4);
    EXPECT_EQ(MarkdownDocument::decodeText(bytes), bytes);
}

// Random bytes, the same on every run.
std::string noise(std::size_t size, bool withoutNul) {
    std::mt19937 random(11);
    std::string out;
    while (out.size() < size) {
        const char c = char(random() & 0xFF);
        if (!withoutNul || c != 0) out += c;
    }
    return out;
}

// Counts from 1 to 24 over and over, as 16-bit units.
std::u16string smallNumbers() {
    std::u16string units;
    for (int i = 0; i < 600; ++i) units += char16_t(i % 24 + 1);
    return units;
}

TEST(MarkdownDocumentDecoding, TellsTextFromOtherContent) {
    struct Case {
        const char* name;
        std::string bytes;
        bool text;
    } cases[] = {
        {"empty", "", true},
        {"Markdown with tabs, CR LF, form feed and an escape", "# T\r\n\tx\f\x1b[1mbold\n", true},
        {"UTF-16 with its zero bytes", utf16(u"# Caf\u00E9 and more text\n", true, false), true},
        // Small numbers of sixteen bits have the zero bytes of UTF-16 too.
        {"16-bit numbers", utf16(smallNumbers(), true, false), false},
        {"Latin-1 with a few accents", "Le caf\xE9 est d\xE9j\xE0 pr\xEAt, n'est-ce pas ?\n", true},
        {"a NUL among text", "# Title\n\0rest"s, false},
        {"an executable's header",
         "\x7f"
         "ELF\x02\x01\x01\0\0\0"s,
         false},
        {"random bytes without NUL", noise(2000, true), false},
        {"random bytes", noise(2000, false), false},
        {"control characters", std::string(30, '\x01') + "abc", false},
        // Bytes that are not UTF-8 are no sign of a program or a picture.
        {"one bad byte in three", "ab\xFF"s, true},
        {"mostly bytes that are not UTF-8", "\xC7\xE0\xEC\xE5\xF2\xEA\xE8 \xCF\xEE\xC4\xBF"s, true},
        {"UTF-16 with a lone surrogate", utf16(u"# Notes\n\xD800 and text\n", true, true), true},
        // One control byte in twenty passes; more do not.
        {"a control byte in twenty", std::string(19, 'a') + "\x01", true},
        {"a control byte in ten", std::string(9, 'a') + "\x01", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MarkdownDocument::looksLikeText(c.bytes), c.text) << c.name;
}

std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Short notes as editors of other systems save them.
TEST(MarkdownDocumentDecoding, ReadsLegacyCharsetsWhenTheGuessIsSure) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"Windows-1251",
         "# \xC7\xE0\xEC\xE5\xF2\xEA\xE8\n\n\xD1\xE5\xE3\xEE\xE4\xED\xFF \xEC\xFB \xEE\xE1\xF1\xF3\xE4\xE8\xEB\xE8 "
         "\xEF\xEB\xE0\xED \xF0\xE0\xE1\xEE\xF2\xFB \xED\xE0 \xED\xE5\xE4\xE5\xEB\xFE.\n",
         "# Заметки\n\nСегодня мы "
         "обсудили план работы "
         "на неделю.\n"},
        {"GBK",
         "# \xCF\xEE\xC4\xBF\xB1\xCA\xBC\xC7\n\n\xBD\xF1\xCC\xEC\xCE\xD2\xC3\xC7\xCC\xD6\xC2\xDB\xC1\xCB\xB1\xBE\xD6"
         "\xDC\xB5\xC4\xB9\xA4\xD7\xF7\xBC\xC6\xBB\xAE\xA1\xA3\n",
         "# 项目笔记\n\n今天我们讨论了本周的工作"
         "计划。\n"},
        {"Shift-JIS",
         "# \x83\x81\x83\x82\n\n\x8D\xA1\x93\xFA\x82\xCD\x8D\xA1\x8FT\x82\xCC\x8D\xEC\x8B\xC6\x8Cv\x89\xE6\x82"
         "\xC9\x82\xC2\x82\xA2\x82\xC4\x98"
         "b\x82\xB5\x8D\x87\x82\xA2\x82\xDC\x82\xB5\x82\xBD\x81"
         "B\n",
         "# メモ\n\n今日は今週の作業計画について"
         "話し合いました。\n"},
        // Western Latin scores close between its neighbours: the desktop's
        // superset of Latin-1 is taken.
        {"Windows-1252",
         "# R\xE9sum\xE9\n\nLe caf\xE9 est d\xE9j\xE0 pr\xEAt, n'est-ce pas ? O\xF9 est la fen\xEAtre ?\n",
         "# R\u00E9sum\u00E9\n\nLe caf\u00E9 est d\u00E9j\u00E0 pr\u00EAt, n'est-ce pas ? O\u00F9 est la "
         "fen\u00EAtre ?\n"},
        // Damage, not an encoding: UTF-8 with broken bytes among good
        // letters, and a single stray byte, are repaired.
        {"UTF-8 with broken bytes among good letters",
         repeated("d\xC3\xA9j\xC3\xA0 \xC3\xA9t\xC3\xA9 ", 8) + "\xFF\xFE\xFD\xFC",
         repeated("d\u00E9j\u00E0 \u00E9t\u00E9 ", 8) + "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"one stray byte", "# Title\n\nSome text \x92 more\n", "# Title\n\nSome text \uFFFD more\n"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(MarkdownDocument::looksLikeText(c.bytes)) << c.name;
        EXPECT_EQ(MarkdownDocument::decodeText(c.bytes), c.text) << c.name;
    }
}

class MarkdownDocumentFiles : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::path(FOLIVO_TEST_OUTPUT) / "markdown-document";
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
};

TEST_F(MarkdownDocumentFiles, ReadsAndDecodes) {
    MarkdownDocument doc = MarkdownDocument::read(write("a.md", utf16(u"# Hi\n", true, true)));
    EXPECT_EQ(doc.content, "# Hi\n");
    EXPECT_FALSE(doc.fileURL.has_value());
    EXPECT_EQ(MarkdownDocument::read(write("empty.md", "")).content, "");

    // A long UTF-16 file with one unpaired surrogate opens, that unit
    // replaced and every line kept.
    std::u16string lines;
    for (int i = 0; i < 200; ++i) lines += u"Line of text\n";
    lines.insert(lines.size() / 2, 1, char16_t(0xD800));
    const std::string text = MarkdownDocument::read(write("lone.md", utf16(lines, true, true))).content;
    EXPECT_EQ(text.size(), 200 * std::string_view("Line of text\n").size() + 3);
    EXPECT_NE(text.find("\uFFFD"), std::string::npos);
    EXPECT_EQ(text.find("\uFFFD"), text.rfind("\uFFFD"));
}

TEST_F(MarkdownDocumentFiles, FolderAndMissingFileFail) {
    try {
        MarkdownDocument::read(dir);
        FAIL() << "a folder was read";
    } catch (const MarkdownDocument::ReadError& e) {
        EXPECT_EQ(e.code(), MarkdownDocument::ReadError::Code::fileReadCorruptFile);
    }
    try {
        MarkdownDocument::read(dir / "missing.md");
        FAIL() << "a missing file was read";
    } catch (const MarkdownDocument::ReadError& e) {
        EXPECT_EQ(e.code(), MarkdownDocument::ReadError::Code::fileReadNoSuchFile);
    }
    EXPECT_THROW(MarkdownDocument::read("/dev/null"), MarkdownDocument::ReadError);
}

TEST_F(MarkdownDocumentFiles, ContentThatIsNoTextFailsWhateverTheName) {
    for (const char* name : {"random.md", "random.txt", "random"}) {
        try {
            MarkdownDocument::read(write(name, noise(4096, false)));
            FAIL() << name << " was read";
        } catch (const MarkdownDocument::ReadError& e) {
            EXPECT_EQ(e.code(), MarkdownDocument::ReadError::Code::fileReadNotText) << name;
        }
    }
}

// A file past the limit is refused by its size, before it is read: a sparse
// file of one byte too many takes no disk and no memory.
TEST_F(MarkdownDocumentFiles, FileLargerThanTheLimitIsRefusedUnread) {
    const auto file = write("huge.md", "# Huge\n");
    std::filesystem::resize_file(file, MarkdownDocument::maximumFileBytes + 1);
    try {
        MarkdownDocument::read(file);
        FAIL() << "a file over the limit was read";
    } catch (const MarkdownDocument::ReadError& e) {
        EXPECT_EQ(e.code(), MarkdownDocument::ReadError::Code::fileTooLarge);
        EXPECT_STREQ(e.what(), "larger than 128 MiB");
    }
    // At the limit the file is read, and its content decides: the zeros of
    // a sparse file are no text.
    std::filesystem::resize_file(file, MarkdownDocument::maximumFileBytes);
    try {
        MarkdownDocument::read(file);
        FAIL() << "zeros were read as text";
    } catch (const MarkdownDocument::ReadError& e) {
        EXPECT_EQ(e.code(), MarkdownDocument::ReadError::Code::fileReadNotText);
    }
}

TEST(MarkdownDocumentContents, ScansHeadings) {
    using Items = std::vector<TableOfContentsItem>;
    struct Case {
        std::string text;
        Items items;
    } cases[] = {
        {"#Word", {{"Word", 1, 0}}},
        {"####### x", {{"x", 6, 0}}},
        {" # indented\n\t# tab", {}},
        {"###\n## \t\n#", {}},
        {"## Title ##", {{"Title ##", 2, 0}}},
        {"# **Bold** `x`", {{"**Bold** `x`", 1, 0}}},
        {"Title\n=====", {}},
        // A CR LF pair is one line break.
        {"first\r\n# Second\r\n\r\n## Third", {{"Second", 1, 1}, {"Third", 2, 3}}},
        {"a\u2028# b\u0085# c", {{"b", 1, 1}, {"c", 1, 2}}},
        // Comment lines of a listing are no headings; an unclosed fence runs on.
        {"```sh\n# comment\n```\n# Real\n   ```\n# hidden", {{"Real", 1, 3}}},
        // A hash fused with a combining mark or a keycap is no marker.
        {"#\u0301 x\n#\uFE0F\u20E3 y", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(MarkdownDocument(c.text).tableOfContents(), c.items) << c.text;
}

TEST(MarkdownDocumentContents, DisplayTitle) {
    struct Case {
        std::string text;
        std::optional<std::filesystem::path> file;
        std::string title;
    } cases[] = {
        {"", std::nullopt, "Untitled"},
        {"", "/docs/notes.v2.md", "notes.v2"},
        {"intro\n#  Main  Title \n# Second", std::nullopt, "Main  Title"},
        {"#  ", "/d/f.md", ""},  // two blanks: the pattern matches, the trimmed title is empty
        {"# ", "/d/f.md", "f"},
        {"## Sub\n# Main", "/d/f.md", "f"},  // only the first hash line counts
        {"#Main", std::nullopt, "Untitled"},
        {"```\n# not a title\n```\n# Title", std::nullopt, "Title"},
        {"\r\n# T\r\n", std::nullopt, "T"},
    };
    for (const Case& c : cases) EXPECT_EQ(MarkdownDocument(c.text, c.file).displayTitle(), c.title) << c.text;
}

TEST(LargeDocumentLimits, ThresholdIsExclusive) {
    EXPECT_EQ(LargeDocumentLimits::bannerThresholdBytes, 12582912u);
    std::string text(LargeDocumentLimits::bannerThresholdBytes, 'a');
    EXPECT_FALSE(LargeDocumentLimits::isLarge(text));
    text += 'a';
    EXPECT_TRUE(LargeDocumentLimits::isLarge(text));
}

}  // namespace
}  // namespace folivo
