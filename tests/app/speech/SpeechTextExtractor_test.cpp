// Sentences from Markdown: what is spoken, what is left out, where each
// paragraph starts; and the inline scanners against the ICU patterns they
// stand for.
#include "app/speech/SpeechTextExtractor.h"
#include "app/document/MarkdownDocument.h"
#include "base/Regex.h"

#include <QLocale>

#include <gtest/gtest.h>
#include <random>

namespace folivo {
namespace {

using Segments = std::vector<SpeechSegment>;

// Sentence rules follow the locale; these cases are written for English.
class SpeechTextExtraction : public ::testing::Test {
protected:
    SpeechTextExtraction() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~SpeechTextExtraction() override { QLocale::setDefault(QLocale::system()); }
};

struct Case {
    const char* name;
    const char* markdown;
    Segments expected;
};

TEST_F(SpeechTextExtraction, Table) {
    const Case cases[] = {
        {"empty", "", {}},
        {"only a fence", "```js\nlet a = 1;\n```\n", {}},
        {"unclosed fence swallows the rest", "Before.\n```\nhidden\n\nstill hidden\n", {{"Before.", 0}}},
        {"tilde closes a backtick fence", "```\ncode\n~~~\nAfter.", {{"After.", 3}}},
        {"backtick closes a tilde fence", "~~~\ncode\n```\nAfter.", {{"After.", 3}}},
        {"two sentences on lines 4 and 5",
         "# Title\n\nIntro.\n\nFirst one. Second\none.",
         {{"Title", 0}, {"Intro.", 2}, {"First one.", 4}, {"Second one.", 4}}},
        {"image gone, link text kept, inner spaces stay",
         "See ![alt text](a.png) and [the docs](https://x.y).",
         {{"See  and the docs.", 0}}},
        {"bold italic strike",
         "**Bold** and *italic* and ~~gone~~ and __under__ and _it_.",
         {{"Bold and italic and gone and under and it.", 0}}},
        {"inner underscore stays", "Call snake_case_name now.", {{"Call snake_case_name now.", 0}}},
        {"lone star between spaces stays", "Two * three.", {{"Two * three.", 0}}},
        {"code marks go", "Run `make all` today.", {{"Run make all today.", 0}}},
        {"table", "| A | B |\n|---|:-:|\n| 1 | 2 |", {{"| A | B | | 1 | 2 |", 0}}},
        {"word right after hash", "#Heading", {{"Heading", 0}}},
        {"lone hash keeps the paragraph open", "One\n#\ntwo.", {{"One two.", 0}}},
        {"task items", "- [ ] open\n- [x] done\n* [X] also", {{"open done also", 0}}},
        {"numbered and bulleted", "1. First\n- 2. Second\n10) stays", {{"First Second 10) stays", 0}}},
        {"decimal stays", "3.14 is pi", {{"3.14 is pi", 0}}},
        {"other numerals", "\xD9\xA3. Arabic-Indic", {{"Arabic-Indic", 0}}},
        {"quotes nest, heading ends the markers", "> > # Quoted\n# > kept", {{"Quoted > kept", 0}}},
        {"rules separate paragraphs",
         "One\n---\nTwo\n***\nThree\n___\nFour",
         {{"One", 0}, {"Two", 2}, {"Three", 4}, {"Four", 6}}},
        {"long rule is text", "A\n----\nB", {{"A ---- B", 0}}},
        {"CR LF is one break", "One\r\nTwo\r\n\r\nThree", {{"One Two", 0}, {"Three", 3}}},
        {"lone CR and LF CR are breaks", "One\rTwo\n\rThree", {{"One Two", 0}, {"Three", 3}}},
        {"emphasis only line is ignored", "Start\n** *_* __\nend.", {{"Start end.", 0}}},
        {"unicode spaces trimmed", "\xC2\xA0\tHello.\xE2\x80\x83", {{"Hello.", 0}}},
        {"line separator ends a line", "One\xE2\x80\xA8Two", {{"One Two", 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpeechTextExtractor::extract(QString::fromUtf8(c.markdown)), c.expected) << c.name;
    }
}

// The screen follows a reading by matching a sentence's line against the
// contents' lines: both must count CR LF alike, or the view runs ahead.
TEST_F(SpeechTextExtraction, SentencesLieInTheSectionOfTheirHeadingWithCrLf) {
    const std::string text = "# Intro\r\nFirst part.\r\n\r\n# Second\r\nSecond part.\r\n\r\n# Third\r\nThird part.";
    const std::vector<TableOfContentsItem> headings = MarkdownDocument(text).tableOfContents();
    ASSERT_EQ(headings.size(), 3u);
    // A heading line without a blank after it joins its paragraph, as with LF.
    const Segments segments = SpeechTextExtractor::extract(QString::fromStdString(text));
    EXPECT_EQ(segments, (Segments{{"Intro First part.", 0}, {"Second Second part.", 3}, {"Third Third part.", 6}}));
    const std::vector<std::string> sections{"Intro", "Second", "Third"};
    for (std::size_t i = 0; i < segments.size() && i < sections.size(); ++i) {
        std::string section;
        for (const TableOfContentsItem& heading : headings) {
            if (heading.lineNumber <= segments[i].lineNumber) section = heading.title;
        }
        EXPECT_EQ(section, sections[i]) << segments[i].text.toStdString();
    }
}

TEST_F(SpeechTextExtraction, ParagraphWithoutSentenceEndIsOneSegment) {
    Segments segments;
    QStringList paragraph{"  no end mark here", "nor here  "};
    SpeechTextExtractor::flushParagraph(paragraph, 7, segments);
    EXPECT_TRUE(paragraph.isEmpty());
    EXPECT_EQ(segments, (Segments{{"no end mark here nor here", 7}}));
}

// The scanners give what the ICU patterns of the design give, on random
// lines over an alphabet of the characters that matter.
TEST(SpeechInlineCleaning, MatchesThePatterns) {
    const base::Regex image(R"(!\[[^\]]*\]\([^\)]*\))");
    const base::Regex link(R"(\[([^\]]*)\]\([^\)]*\))");
    const base::Regex emphasis(R"((?<![A-Za-z0-9])[\*_](?=\S)|(?<=\S)[\*_](?![A-Za-z0-9]))");
    const std::u16string alphabet = u"![]()*_~` aZ9\u00A0\u3000\u00E9.\u0085";
    std::mt19937 random(7);
    for (int round = 0; round < 4000; ++round) {
        std::u16string line;
        const int length = int(random() % 24);
        for (int i = 0; i < length; ++i) line += alphabet[random() % alphabet.size()];
        if (round % 5 == 0) line += u"\U0001F600*";
        // A destination with a "(" inside keeps its balanced pair, which the
        // patterns do not: those lines are checked by the table below.
        bool parenthesisInDestination = false;
        for (std::size_t at = line.find(u"]("); at != std::u16string::npos; at = line.find(u"](", at + 1)) {
            const std::size_t inner = line.find(u'(', at + 2), close = line.find(u')', at + 2);
            if (inner < close && close != std::u16string::npos) parenthesisInDestination = true;
        }
        if (parenthesisInDestination) continue;

        std::u16string expected = image.replaceAll(line, u"");
        expected = link.replaceAll(expected, u"$1");
        QString text = QString::fromStdU16String(expected);
        text.remove(u'`');
        text.remove(QLatin1String("**"));
        text.remove(QLatin1String("__"));
        text.remove(QLatin1String("~~"));
        expected = emphasis.replaceAll(text.toStdU16String(), u"");
        // Then the ends lose their spaces (of the alphabet: U+0020, U+00A0,
        // U+3000).
        QString reference = QString::fromStdU16String(expected);
        const auto isSpace = [](QChar c) { return c == u' ' || c == u'\u00A0' || c == u'\u3000'; };
        while (!reference.isEmpty() && isSpace(reference.front())) reference.remove(0, 1);
        while (!reference.isEmpty() && isSpace(reference.back())) reference.chop(1);
        EXPECT_EQ(SpeechTextExtractor::cleanInline(QString::fromStdU16String(line)), reference)
            << QString::fromStdU16String(line).toStdString();
    }
}

// A link's destination keeps a balanced pair of parentheses, holds any
// parentheses inside angle brackets and none after a backslash: the reader
// hears the link's text, not the rest of its address.
TEST(SpeechInlineCleaning, DestinationsKeepBalancedParentheses) {
    const std::pair<const char*, const char*> cases[] = {
        {"[Mercury](https://en.wikipedia.org/wiki/Mercury_(planet)) is hot.", "Mercury is hot."},
        {"See [notes](notes(2).md) and ![chart](a(1).png) here.", "See notes and  here."},
        {"[deep](a(b(c))d) end", "deep end"},
        // Parentheses that never balance: the destination ends at the
        // first ")", as one without parentheses does.
        {"[a](b(c) d", "a d"},
        {"[a](b(c d", "[a](b(c d"},
        {"Read [my notes](<My Notes (draft).md>) now.", "Read my notes now."},
        {"[w](<https://example.com/a b)c>) and ![p](<my pic).png>) end", "w and  end"},
        {"[e](https://example.com/a\\)x) end", "e end"},
        {"[t](<a.md> \"A (title\") end", "t end"},
    };
    for (const auto& [markdown, spoken] : cases) {
        EXPECT_EQ(SpeechTextExtractor::cleanInline(QString::fromUtf8(markdown)), QString::fromUtf8(spoken)) << markdown;
    }
}

}  // namespace
}  // namespace folivo
