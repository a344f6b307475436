#include "app/document/InlineTextParser.h"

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
        {"***a***", {S::bold("*a"), S::plain("*")}},
        {"2 * 3", {S::plain("2 "), S::plain("* 3")}},
        {"*it* and **b**", {S::italic("it"), S::plain(" and "), S::bold("b")}},
        {"*a**b", {S::italic("a"), S::plain("*b")}},
        {"[a] and [b](u)", {S::plain("["), S::plain("a] and "), S::link("b", "u")}},
        {"[](x)", {S::plain("["), S::plain("](x)")}},
        {"![logo](logo.png)", {S::plain("!"), S::link("logo", "logo.png")}},
        {"[t](u \"title\") x", {S::link("t", "u \"title\""), S::plain(" x")}},
        {"\\*not italic\\*", {S::plain("\\"), S::italic("not italic\\")}},
        {"**unclosed [a](b) `c`", {S::plain("**unclosed [a](b) `c`")}},
        {"`[a](b)` [c](d)", {S::inlineCode("[a](b)"), S::plain(" "), S::link("c", "d")}},
        {"_under_ ~tilde~ <http://x>", {S::plain("_under_ ~tilde~ <http://x>")}},
        // A marker fused with a combining mark is an ordinary character.
        {"*\u0301a* b", {S::plain("*\u0301a"), S::plain("* b")}},
    };
    for (const Case& c : cases) EXPECT_EQ(InlineTextParser::parse(c.text), c.segments) << c.text;
}

// The rules as written, searched afresh on every step: a reference for the
// indexed scanner on ASCII texts.
Segments reference(std::string_view text) {
    Segments out;
    std::string_view rest = text;
    auto italicAt = [](std::string_view s) {
        for (std::size_t i = 0; i < s.size();) {
            if (s[i] != '*') {
                ++i;
            } else if (i + 1 < s.size() && s[i + 1] == '*') {
                i += 2;
            } else {
                return i;
            }
        }
        return std::string_view::npos;
    };
    static const base::Regex& link = InlineTextParser::linkPattern();
    while (!rest.empty()) {
        std::size_t c = rest.find('`'), l = rest.find('['), b = rest.find("**"), i = italicAt(rest);
        std::size_t at = std::min({c, l, b, i});
        if (at == std::string_view::npos) {
            out.push_back(S::plain(std::string(rest)));
            break;
        }
        if (at > 0) out.push_back(S::plain(std::string(rest.substr(0, at))));
        rest.remove_prefix(at);
        auto closeAfter = [&](std::size_t open, std::string_view marker, auto make) {
            std::size_t close = rest.find(marker, open);
            if (close == std::string_view::npos) {
                out.push_back(S::plain(std::string(rest)));
                rest = {};
                return;
            }
            out.push_back(make(std::string(rest.substr(open, close - open))));
            rest.remove_prefix(close + marker.size());
        };
        if (at == c) {
            closeAfter(1, "`", S::inlineCode);
        } else if (at == l) {
            std::u16string u = base::toUtf16(rest);
            auto m = link.firstMatch(u);
            if (m && m->start() == 0) {
                out.push_back(S::link(base::toUtf8(m->group(u, 1)), base::toUtf8(m->group(u, 2))));
                rest.remove_prefix(static_cast<std::size_t>(m->end()));
            } else {
                out.push_back(S::plain("["));
                rest.remove_prefix(1);
            }
        } else if (at == b) {
            closeAfter(2, "**", S::bold);
        } else {
            closeAfter(1, "*", S::italic);
        }
    }
    return out;
}

TEST(InlineTextParser, AgreesWithTheRulesOnRandomText) {
    const char alphabet[] = "`[]()**a b!\\";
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
    for (std::string unit : {"[a", "*a**", "[x] ", "`a`*", "**a**["}) {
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
