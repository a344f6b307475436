/*
 * Exercises the line-based splitting of Markdown into blocks, each paired with the zero-based
 * number of the line it starts on. Most tests parse a short text and compare the whole block list,
 * so both the kind of a block and the number of lines it used up are checked. Tables and fenced
 * code take several lines, and the number on the block after them shows where they ended. Further
 * tests cover block ids and the reading direction of table cells, which work on blocks and cell
 * text without the parser.
 */
#include "app/document/MarkdownBlockParser.h"
#include "base/Unicode.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

using B = MarkdownBlock;
using Blocks = std::vector<MarkdownBlock>;
using Rows = std::vector<std::vector<std::string>>;

Blocks parse(std::string_view text) {
    return MarkdownBlockParser::parse(text);
}

// The empty text still gives one Empty block, and a final line break opens one more line, so "a\n"
// gives two blocks. Heading levels stop at 6: in "####### x" the seventh sign becomes part of the
// title. A list marker takes exactly one blank with it, and further blanks stay in the item. A
// link counts as a block only when it fills the line, while a video tag is found in the middle of
// other text.
TEST(MarkdownBlockParser, ClassifiesLines) {
    struct Case {
        std::string text;
        Blocks blocks;
    } cases[] = {
        {"", {{B::Empty{}, 0}}},
        {"a\n", {{B::RawLine{"a"}, 0}, {B::Empty{}, 1}}},
        {"  indented  ", {{B::RawLine{"  indented  "}, 0}}},
        {"#Title", {{B::Heading{1, "Title"}, 0}}},
        {"   ## Two ##", {{B::Heading{2, "Two ##"}, 0}}},
        {"####### x", {{B::Heading{6, "# x"}, 0}}},
        {"- item", {{B::ListItem{"item"}, 0}}},
        {"*  two blanks", {{B::ListItem{" two blanks"}, 0}}},
        {"- [ ] task", {{B::ListItem{"[ ] task"}, 0}}},
        {"-item", {{B::RawLine{"-item"}, 0}}},
        {"1. item", {{B::RawLine{"1. item"}, 0}}},
        {"+ item", {{B::RawLine{"+ item"}, 0}}},
        {"![](pic.png)", {{B::Image{"", "pic.png"}, 0}}},
        {"![alt](a b \"t\")", {{B::Image{"alt", "a b"}, 0}}},
        {"[site](page.html)", {{B::Link{"site", "page.html"}, 0}}},
        {"[site](page.html) more", {{B::RawLine{"[site](page.html) more"}, 0}}},
        {"[](x)", {{B::RawLine{"[](x)"}, 0}}},
        // A target keeps a balanced pair of parentheses; one whose
        // parentheses never balance ends at the first ")".
        {"[a](b(c))", {{B::Link{"a", "b(c)"}, 0}}},
        {"![m](m(1).png)", {{B::Image{"m", "m(1).png"}, 0}}},
        {"[a](b(c)", {{B::Link{"a", "b(c"}, 0}}},
        {"[a](b)c)", {{B::RawLine{"[a](b)c)"}, 0}}},
        // In angle brackets a target holds blanks and any parentheses.
        {"[notes](<My Notes.md>)", {{B::Link{"notes", "My Notes.md"}, 0}}},
        {"![p](<my pic (1).png> \"P\")", {{B::Image{"p", "my pic (1).png"}, 0}}},
        {"[e](https://example.com/a\\(x)", {{B::Link{"e", "https://example.com/a(x"}, 0}}},
        {"see <video controls src='m.mp4'> here", {{B::Video{"m.mp4"}, 0}}},
        {"<video data-src='m.mp4'>", {{B::RawLine{"<video data-src='m.mp4'>"}, 0}}},
        // CR LF is one break; other newline characters each end a line.
        {"a\r\nb\rc\u2028d", {{B::RawLine{"a"}, 0}, {B::RawLine{"b"}, 1}, {B::RawLine{"c"}, 2}, {B::RawLine{"d"}, 3}}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.text), c.blocks) << c.text;
}

TEST(MarkdownBlockParser, HorizontalRules) {
    for (const char* rule : {"---", "***", "___", "- - -", " * * * ", "_____"}) {
        EXPECT_TRUE(MarkdownBlockParser::isHorizontalRule(rule)) << rule;
        // The predicate and the parser are checked together, so a rule such as "***" or "- - -"
        // can't be taken for another kind of block, like a list item.
        EXPECT_EQ(parse(rule), (Blocks{{B::HorizontalRule{}, 0}})) << rule;
    }
    for (const char* line : {"--", "-*-", "---a", "-\t-\t-", "--\u0301-"})
        EXPECT_FALSE(MarkdownBlockParser::isHorizontalRule(line)) << line;
}

TEST(MarkdownBlockParser, Tables) {
    struct Case {
        std::string text;
        Blocks blocks;
    } cases[] = {
        {"| h1 | h2 | h3 |\n|---|:---:|--:|\n| a | b | c |\n| d | e | f |\nafter",
         {{B::Table{Rows{{"h1", "h2", "h3"}, {"a", "b", "c"}, {"d", "e", "f"}}}, 0}, {B::RawLine{"after"}, 4}}},
        // Inner empty cells stay, an escaped bar does not split.
        {"| a | | c |", {{B::Table{Rows{{"a", "", "c"}}}, 0}}},
        {"| x \\| y | `a\\|b` |", {{B::Table{Rows{{"x | y", "`a|b`"}}}, 0}}},
        {"| x", {{B::Table{Rows{{"x"}}}, 0}}},
        {"|---|\n| :-: |\n|\nnext", {{B::RawLine{"next"}, 3}}},
        {"| a |\n| | |\n| b |", {{B::Table{Rows{{"a"}, {"b"}}}, 0}}},
        {"| a\r\n| b", {{B::Table{Rows{{"a"}, {"b"}}}, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.text), c.blocks) << c.text;
}

// Lines inside a fence are kept as written, indentation included, and are not classified. A block
// left open runs to the end of the text. Whatever follows the first three backticks is trimmed and
// becomes the language, even a fourth backtick, and an empty rest gives no language.
TEST(MarkdownBlockParser, FencedCode) {
    struct Case {
        std::string text;
        Blocks blocks;
    } cases[] = {
        {"```\n  # not a heading\n- x\n```\nafter",
         {{B::CodeBlock{std::nullopt, "  # not a heading\n- x"}, 0}, {B::RawLine{"after"}, 4}}},
        {"  ```js  \ncode", {{B::CodeBlock{"js", "code"}, 0}}},
        {"```` x y", {{B::CodeBlock{"` x y", ""}, 0}}},
        {"```\n```", {{B::CodeBlock{std::nullopt, ""}, 0}}},
        // A fence line with a language also closes an open block.
        {"```\na\n```python\nb", {{B::CodeBlock{std::nullopt, "a"}, 0}, {B::RawLine{"b"}, 3}}},
        {"```\r\na\r\n```", {{B::CodeBlock{std::nullopt, "a"}, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.text), c.blocks) << c.text;
}

// An id joins a prefix for the kind, the line number and, for kinds with text, the start of that
// text; a table uses its row count instead. The excerpt holds up to 15 characters, or 10 for code:
// "print(1)\np" is 8 + 1 + 1. Characters are counted as a reader sees them, so "o" with its accent
// is the fifteenth and is not cut in two, and only the "p" after it is lost.
TEST(MarkdownBlock, Ids) {
    struct Case {
        MarkdownBlock block;
        const char* id;
    } cases[] = {
        {{B::Heading{2, "x"}, 4}, "heading-4"},
        {{B::Paragraph{"text"}, 1}, "p-1-text"},
        {{B::ListItem{"a list item that is long"}, 2}, "li-2-a list item tha"},
        {{B::Table{Rows{{"a"}, {"b"}}}, 0}, "table-0-2"},
        {{B::CodeBlock{std::nullopt, "print(1)\nprint(2)"}, 3}, "code-3-print(1)\np"},
        {{B::Image{"alt", "https://example.org/x.png"}, 5}, "img-5-https://example"},
        {{B::Link{"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", "u"}, 6},
         "link-6-e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"},
        {{B::Video{"v.mp4"}, 8}, "video-8-v.mp4"},
        {{B::HorizontalRule{}, 9}, "hr-9"},
        {{B::Empty{}, 7}, "empty-7"},
        {{B::RawLine{"\U0001F600\U0001F600 \u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"},
          0},
         "raw-0-\U0001F600\U0001F600 \u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"},
        {{B::RawLine{"abcdefghijklmno\u0301p"}, 0}, "raw-0-abcdefghijklmno\u0301"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.block.id(), c.id);
}

// A cell reads in the direction of its first letter that has one, as
// Unicode reads a paragraph (text inside isolates has no say); a cell of
// digits and signs alone has none and takes its table's. UTF-8 and UTF-16
// agree, letters beyond the first plane included.
TEST(MarkdownBlock, ACellsDirectionIsThatOfItsFirstLetter) {
    // An empty optional means that the cell has no direction of its own, which differs from false,
    // a definite left to right. A stray closing isolate mark is skipped, so the Hebrew letter
    // after it still decides.
    const struct Case {
        const char* text;
        std::optional<bool> rightToLeft;
    } cases[] = {
        {"Hello, world!", false},
        {"42 apples", false},
        {"\u0661\u0662 \u062a\u0641\u0627\u062d\u0629", true},
        {"\u0627\u0634\u062a\u0631 iPhone", true},
        {"[\u05e9\u05dd](https://example.org)", true},
        {"10 - 20", std::nullopt},
        {"", std::nullopt},
        {"\u2067\u05e9\u2069 ok", false},
        {"\u2066a\u2069 \u2067b\u2069", std::nullopt},
        {"\u2069 \u05e9", true},
        {"\U00010900 x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(B::Table::directionOf(std::string_view(c.text)), c.rightToLeft);
        const std::u16string utf16 = base::toUtf16(c.text);
        EXPECT_EQ(B::Table::directionOf(std::u16string_view(utf16)), c.rightToLeft);
    }
    // The table's answer is a plain bool: cells without a direction are passed over, even a whole
    // first row of them, and a table made only of such cells falls back to left to right.
    EXPECT_TRUE(B::Table::isRightToLeft({{"#", "1"}, {"2", "\u0633\u0627\u0631\u0629 Sara"}}));
    EXPECT_FALSE(B::Table::isRightToLeft({{"Name", "\u0633\u0627\u0631\u0629"}}));
    EXPECT_FALSE(B::Table::isRightToLeft({{"#"}, {"1"}}));
}

TEST(MarkdownBlockParser, EveryLineOnceInOrder) {
    std::string text = "# H\n\n| a |\n|---|\n```\nx\n```\n- i\n---\n![a](b)\n[l](u)\nraw\n";
    Blocks blocks = parse(text);
    std::vector<std::int64_t> lines;
    for (const B& b : blocks) lines.push_back(b.lineNumber);
    EXPECT_EQ(lines, (std::vector<std::int64_t>{0, 1, 2, 4, 7, 8, 9, 10, 11, 12}));
}

}  // namespace
}  // namespace folivo
