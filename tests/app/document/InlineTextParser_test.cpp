#include "app/document/InlineTextParser.h"

#include "app/document/MarkdownText.h"

#include "base/Unicode.h"

#include <gtest/gtest.h>

#include <random>

namespace folivo {
namespace {

using S = InlineTextSegment;
using Segments = std::vector<InlineTextSegment>;

TEST(InlineTextParser, Segments) {
    struct Case {
        std::string text;
        Segments segments;
    } cases[] = {
        {"", {}},
        {"no markup", {S::plain("no markup")}},
        {"Use `x` here", {S::plain("Use "), S::inlineCode("x"), S::plain(" here")}},
        {"``", {S::inlineCode("")}},
        {"``a``", {S::inlineCode(""), S::plain("a"), S::inlineCode("")}},
        {"end `", {S::plain("end "), S::plain("`")}},
        {"a **b** c", {S::plain("a "), S::bold("b"), S::plain(" c")}},
        {"****", {S::bold("")}},
        // Three asterisks on each side make one bold-italic run; the
        // asterisks of arithmetic stay as written.
        {"***a***", {S::boldItalic("a")}},
        {"***x*** and *y*", {S::boldItalic("x"), S::plain(" and "), S::italic("y")}},
        {"***a**", {S::bold("*a")}},
        {"2 * 3", {S::plain("2 * 3")}},
        {"2*3*4", {S::plain("2*3*4")}},
        {"2 * 3 * 4 and *x*", {S::plain("2 * 3 * 4 and "), S::italic("x")}},
        {"a*b*c", {S::plain("a"), S::italic("b"), S::plain("c")}},
        {"*a * b*", {S::italic("a * b")}},
        {"*it* and **b**", {S::italic("it"), S::plain(" and "), S::bold("b")}},
        {"*a**b", {S::italic("a"), S::plain("*b")}},
        {"[a] and [b](u)", {S::plain("["), S::plain("a] and "), S::link("b", "u")}},
        {"[](x)", {S::plain("["), S::plain("](x)")}},
        {"![logo](logo.png)", {S::plain("!"), S::link("logo", "logo.png")}},
        {"[t](u \"title\") x", {S::link("t", "u"), S::plain(" x")}},
        // An address keeps a balanced pair of parentheses; one whose
        // parentheses never balance ends at the first ")".
        {"[Mercury](https://en.wikipedia.org/wiki/Mercury_(planet)) rocks",
         {S::link("Mercury", "https://en.wikipedia.org/wiki/Mercury_(planet)"), S::plain(" rocks")}},
        {"[notes](notes(2).md)", {S::link("notes", "notes(2).md")}},
        {"[f](f(x(y))) z", {S::link("f", "f(x(y))"), S::plain(" z")}},
        {"([a](b)) and (c)", {S::plain("("), S::link("a", "b"), S::plain(") and (c)")}},
        {"[a](b(c)", {S::link("a", "b(c")}},
        {"[a](b)c)", {S::link("a", "b"), S::plain("c)")}},
        {"[a](()x)", {S::link("a", "()x")}},
        // In angle brackets an address may hold blanks and parentheses of
        // any kind; a backslash escapes a character of ASCII punctuation
        // there. Without its ">" (or a ")" after it) the address is as
        // written.
        {"[notes](<My Notes.md>)", {S::link("notes", "My Notes.md")}},
        {"[w](<https://example.com/a b(c)>) x", {S::link("w", "https://example.com/a b(c)"), S::plain(" x")}},
        {"[x](<a)b>) y", {S::link("x", "a)b"), S::plain(" y")}},
        {"[t]( <a b.md>  \"Title (1)\" ) z", {S::link("t", "a b.md"), S::plain(" z")}},
        {"[t](<a> 'x')", {S::link("t", "a")}},
        {"[t](<a> (title))", {S::link("t", "a")}},
        {"[e](<a\\>b>)", {S::link("e", "a>b")}},
        {"[a](<>)", {S::link("a", "")}},
        {"[a](<b c)", {S::link("a", "<b c")}},
        {"[a](<b<c>)", {S::link("a", "<b<c>")}},
        {"[a](<b> c)", {S::link("a", "<b> c")}},
        {"[e](https://example.com/a\\(x)", {S::link("e", "https://example.com/a(x")}},
        {"[e](a\\)b) c", {S::link("e", "a)b"), S::plain(" c")}},
        {"[e](a\\\\(b)", {S::link("e", "a\\(b")}},
        {"[w](C:\\Users\\me.md)", {S::link("w", "C:\\Users\\me.md")}},
        // A title in parentheses, or one holding escaped quotes, is no part
        // of the address; a parenthesis after no blank is.
        {"[c](https://example.com/c (note)) x", {S::link("c", "https://example.com/c"), S::plain(" x")}},
        {"[c](a_(b) (note))", {S::link("c", "a_(b)")}},
        {"[c](a (b\\)c))", {S::link("c", "a")}},
        {"[c](a (b) c)", {S::link("c", "a (b) c")}},
        {"[d](https://example.com/d \"say \\\"hi\\\"\")", {S::link("d", "https://example.com/d")}},
        {"[d](a 'it\\'s')", {S::link("d", "a")}},
        {"[d](a \\\"b\")", {S::link("d", "a \"b\"")}},
        {"[d](a \"b\\\\\")", {S::link("d", "a")}},
        // Character references are read, percent escapes kept as written.
        {"[e](?a=1&amp;b=2)", {S::link("e", "?a=1&b=2")}},
        {"[e](&#38;&#x26;&#X26;&quot;&ClockwiseContourIntegral;)", {S::link("e", "&&&\"\u2232")}},
        {"[e](\\&amp; &amp &bogus; &#; &#12345678; &#0;)", {S::link("e", "&amp; &amp &bogus; &#; &#12345678; \uFFFD")}},
        {"[e](a%20b%3A&#37;41)", {S::link("e", "a%20b%3A%41")}},
        {"[e](<a&#32;b> (t&amp;))", {S::link("e", "a b")}},
        {"\\*not italic\\*", {S::plain("\\"), S::italic("not italic\\")}},
        {"**unclosed [a](b) `c`", {S::plain("**unclosed [a](b) `c`")}},
        {"`[a](b)` [c](d)", {S::inlineCode("[a](b)"), S::plain(" "), S::link("c", "d")}},
        {"_under_ ~tilde~ <http://x>", {S::plain("_under_ ~tilde~ <http://x>")}},
        // A marker fused with a combining mark is an ordinary character.
        {"*\u0301a* b", {S::plain("*\u0301a* b")}},
    };
    for (const Case& c : cases) EXPECT_EQ(InlineTextParser::parse(c.text), c.segments) << c.text;
}

// The link pattern of the rules, "\[([^\]]+)\]\(([^)]+)\)", with the
// address running on to the ")" that closes its "(" when the parentheses in
// it balance (nested up to 12 deep, enough for the random texts below), or
// written in angle brackets (group 2) and followed by a title in
// parentheses; a parenthesis or bracket after a backslash counts for
// nothing. Atomic: the address's end is found from the address alone.
std::u16string linkWithParentheses() {
    const std::u16string punctuation = u"[!-/:-@\\[-`{-~]";
    const std::u16string escape = u"\\\\" + punctuation;
    const std::u16string backslash = u"\\\\(?!" + punctuation + u")";
    const std::u16string plain = escape + u"|[^()\\\\]|" + backslash;
    std::u16string balanced = u"\\((?:" + plain + u")*\\)";
    for (int depth = 1; depth < 12; ++depth) balanced = u"\\((?:" + plain + u"|" + balanced + u")*\\)";
    const std::u16string angle =
        u"([ \\t]*<(?:" + escape + u"|[^<>\\\\\\n\\r]|" + backslash + u")*>[ \\t]*(?:" + balanced + u")?[ \\t]*)\\)";
    const std::u16string unbalanced = escape + u"|[^)\\\\]|" + backslash;
    return u"\\[([^\\]]+)\\]\\((?:" + angle + u"|(?>((?:" + plain + u"|" + balanced + u")+(?=\\))|(?:" + unbalanced +
           u")+))\\))";
}

// The rules as written, with the reader's additions (three asterisks make a
// bold-italic run; a lone asterisk between digits is a character; one before
// a blank opens nothing, one after a blank closes nothing), searched afresh
// on every step: a reference for the indexed scanner on ASCII texts.
Segments reference(std::string_view text) {
    Segments out;
    const auto star = [&](std::size_t i) { return i < text.size() && text[i] == '*'; };
    const auto blank = [&](std::size_t i) { return i >= text.size() || text[i] == ' ' || text[i] == '\t'; };
    const auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    const auto betweenDigits = [&](std::size_t i) { return i > 0 && digit(i - 1) && digit(i + 1); };
    const auto canOpen = [&](std::size_t i) { return !blank(i + 1) && !betweenDigits(i); };
    const auto canClose = [&](std::size_t i) { return i > 0 && !blank(i - 1) && !betweenDigits(i); };
    const auto triple = [&](std::size_t i) {
        return star(i) && star(i + 1) && star(i + 2) && !star(i + 3) && (i == 0 || !star(i - 1));
    };
    const auto find = [&](std::string_view what, std::size_t from) { return text.find(what, from); };
    const auto italicAt = [&](std::size_t from) {
        for (std::size_t i = from; i < text.size();) {
            if (text[i] != '*') {
                ++i;
            } else if (star(i + 1)) {
                i += 2;
            } else if (canOpen(i)) {
                return i;
            } else {
                ++i;
            }
        }
        return std::string_view::npos;
    };
    static const base::Regex link(linkWithParentheses());
    std::size_t rest = 0;
    while (rest < text.size()) {
        std::size_t c = find("`", rest), l = find("[", rest), b = find("**", rest), i = italicAt(rest);
        std::size_t at = std::min({c, l, b, i});
        if (at == std::string_view::npos) {
            out.push_back(S::plain(std::string(text.substr(rest))));
            break;
        }
        if (at > rest) out.push_back(S::plain(std::string(text.substr(rest, at - rest))));
        const auto closeWith = [&](std::size_t open, std::size_t close, std::size_t width, auto make) {
            if (close == std::string_view::npos) {
                out.push_back(S::plain(std::string(text.substr(at))));
                rest = text.size();
                return;
            }
            out.push_back(make(std::string(text.substr(open, close - open))));
            rest = close + width;
        };
        if (at == c) {
            closeWith(at + 1, find("`", at + 1), 1, S::inlineCode);
        } else if (at == l) {
            std::u16string u = base::toUtf16(text.substr(at));
            auto m = link.firstMatch(u);
            if (m && m->start() == 0) {
                const std::u16string written = m->group(u, 2).empty() ? m->group(u, 3) : m->group(u, 2);
                out.push_back(S::link(base::toUtf8(m->group(u, 1)), markdown::destination(base::toUtf8(written))));
                rest = at + static_cast<std::size_t>(m->end());
            } else {
                out.push_back(S::plain("["));
                rest = at + 1;
            }
        } else if (at == b) {
            std::size_t close = std::string_view::npos;
            if (triple(at) && canOpen(at + 2)) {
                for (std::size_t k = at + 3; k < text.size(); ++k) {
                    if (triple(k) && canClose(k)) {
                        close = k;
                        break;
                    }
                }
            }
            if (close != std::string_view::npos) {
                closeWith(at + 3, close, 3, S::boldItalic);
            } else {
                closeWith(at + 2, find("**", at + 2), 2, S::bold);
            }
        } else {
            std::size_t close = find("*", at + 1);
            while (close != std::string_view::npos && !canClose(close)) close = find("*", close + 1);
            closeWith(at + 1, close, 1, S::italic);
        }
    }
    return out;
}

TEST(InlineTextParser, AgreesWithTheRulesOnRandomText) {
    const char alphabet[] = "`[]()***a b!\\12<>";
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        int length = static_cast<int>(random() % 20);
        for (int k = 0; k < length; ++k) text += alphabet[random() % (sizeof alphabet - 1)];
        ASSERT_EQ(InlineTextParser::parse(text), reference(text)) << text;
    }
}

TEST(InlineTextParser, LongLinesStayLinear) {
    // Each would take quadratic time with a fresh search per step.
    for (std::string unit : {"[a", "*a**", "[x] ", "`a`*", "**a**[", "***a **", "* 1*2 ", "[a](b(", "[a](((", "[a]()",
                             "[a](<", "[a](<b> \"", "[a](<b>(", "[a](<b> \"c\"  ", "[[(<b\\>"}) {
        std::string text;
        while (text.size() < 400000) text += unit;
        Segments segments = InlineTextParser::parse(text);
        std::size_t total = 0;
        for (const S& s : segments) std::visit([&](const auto& v) { total += v.text.size(); }, s.value);
        EXPECT_GT(total, 0u) << unit;
    }
}

}  // namespace
}  // namespace folivo
