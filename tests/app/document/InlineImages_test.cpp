// The pictures found inside inline text: the cases a reader writes, and the
// scanner held to its ICU patterns on random text.
#include "app/document/InlineImages.h"

#include "app/document/MarkdownText.h"

#include "base/Unicode.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace folivo {
namespace {

using Pieces = std::vector<InlineImages::Piece>;
using Text = InlineImages::Text;
using Image = InlineImages::Image;

std::string describe(const Pieces& pieces) {
    std::string out;
    for (const InlineImages::Piece& piece : pieces) {
        if (const auto* text = std::get_if<Text>(&piece)) {
            out += "text(" + std::string(text->text) + ") ";
        } else {
            const auto& image = std::get<Image>(piece);
            out += "image(" + std::string(image.alt) + "|" + std::string(image.url) +
                   (image.link ? "|" + std::string(*image.link) : "") + ") ";
        }
    }
    return out;
}

TEST(InlineImages, PicturesAndTheTextAroundThem) {
    struct Case {
        std::string text;
        Pieces pieces;
    } cases[] = {
        {"", {}},
        {"no pictures [a](b)", {Text{"no pictures [a](b)"}}},
        {"Local: ![local picture](pic.png)", {Text{"Local: "}, Image{"local picture", "pic.png", std::nullopt}}},
        {"![](a.png)![b](b.png) end",
         {Image{"", "a.png", std::nullopt}, Image{"b", "b.png", std::nullopt}, Text{" end"}}},
        // A picture inside a link is the link's.
        {"see [![badge](b.svg)](https://ci.example) now",
         {Text{"see "}, Image{"badge", "b.svg", "https://ci.example"}, Text{" now"}}},
        // Without a whole link around it, the bracket is text.
        {"[![a](p.png)] x", {Text{"["}, Image{"a", "p.png", std::nullopt}, Text{"] x"}}},
        {"[![a](p.png)]()", {Text{"["}, Image{"a", "p.png", std::nullopt}, Text{"]()"}}},
        // No target, or none closed: no picture, and the text stays.
        {"![a]() and ![b](", {Text{"![a]() and ![b]("}}},
        {"![a] (x.png)", {Text{"![a] (x.png)"}}},
        // The alt text runs to the first "]", the target to the ")" that
        // closes its "(", or to the first ")" when the parentheses in it
        // never balance.
        {"![a![b](c)", {Image{"a![b", "c", std::nullopt}}},
        {"![x](a(b).png)", {Image{"x", "a(b).png", std::nullopt}}},
        {"![x](a(b.png) y", {Image{"x", "a(b.png", std::nullopt}, Text{" y"}}},
        {"[![m](m(1).png)](https://en.wikipedia.org/wiki/Mercury_(planet)))",
         {Image{"m", "m(1).png", "https://en.wikipedia.org/wiki/Mercury_(planet)"}, Text{")"}}},
        {"![caf\u00e9 \U0001F600](\u56fe.png)", {Image{"caf\u00e9 \U0001F600", "\u56fe.png", std::nullopt}}},
        // Targets are read as links' are: in angle brackets with blanks and
        // parentheses, escapes undone, titles dropped.
        {"![alt](<my pic (1).png>) x", {Image{"alt", "my pic (1).png", std::nullopt}, Text{" x"}}},
        {"[![b](<a b.svg> \"Badge\")](<https://ci.example/a b>)", {Image{"b", "a b.svg", "https://ci.example/a b"}}},
        {"![x](a\\)b.png 'T')", {Image{"x", "a)b.png", std::nullopt}}},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(InlineImages::split(c.text)), describe(c.pieces)) << c.text;
}

// One of InlineImages' patterns with each target, "\(([^)]+)\)", running on
// to the ")" that closes its "(" when the parentheses in it balance (nested
// up to 12 deep, enough for the random texts below). Atomic: a target's end
// is found from the target alone, never moved to let a longer match succeed.
base::Regex withParentheses(std::u16string_view source) {
    std::u16string balanced = u"\\((?:[^()])*\\)";
    for (int depth = 1; depth < 12; ++depth) balanced = u"\\((?:[^()]|" + balanced + u")*\\)";
    const std::u16string target = u"\\((?>((?:[^()]|" + balanced + u")+(?=\\))|[^)]+))\\)";
    std::u16string out(source);
    for (std::size_t at; (at = out.find(u"\\(([^)]+)\\)")) != std::u16string::npos;)
        out.replace(at, std::u16string_view(u"\\(([^)]+)\\)").size(), target);
    return base::Regex(out);
}

// What the two patterns find, searched afresh from every position: the
// leftmost picture, or the link around it when one starts right before it.
std::string reference(std::string_view text) {
    // InlineImages::imagePattern() and linkedImagePattern(), with targets
    // that hold parentheses.
    static const base::Regex imagePattern = withParentheses(u"!\\[([^\\]]*)\\]\\(([^)]+)\\)");
    static const base::Regex linkedImagePattern = withParentheses(u"\\[!\\[([^\\]]*)\\]\\(([^)]+)\\)\\]\\(([^)]+)\\)");
    const std::u16string input = base::toUtf16(text);
    Pieces pieces;
    std::deque<std::string> owned;  // UTF-8 texts the pieces view; they never move
    const auto view = [&](std::int32_t from, std::int32_t to) -> std::string_view {
        owned.push_back(base::toUtf8(std::u16string_view(input).substr(std::size_t(from), std::size_t(to - from))));
        return owned.back();
    };
    std::int32_t position = 0;
    while (position < std::int32_t(input.size())) {
        auto match = imagePattern.firstMatch(input, position);
        auto linked = linkedImagePattern.firstMatch(input, position);
        const bool isLinked = linked && (!match || linked->start() < match->start());
        if (isLinked) match = std::move(linked);
        if (!match) break;
        if (match->start() > position) pieces.push_back(Text{view(position, match->start())});
        const auto group = [&](std::size_t i) { return view(match->ranges[i].first, match->ranges[i].second); };
        pieces.push_back(Image{group(1), markdown::destination(group(2)),
                               isLinked ? std::optional(markdown::destination(group(3))) : std::nullopt});
        position = match->end();
    }
    if (position < std::int32_t(input.size())) pieces.push_back(Text{view(position, std::int32_t(input.size()))});
    return describe(pieces);
}

TEST(InlineImages, AgreesWithItsPatternsOnRandomText) {
    // Single characters and the pieces pictures are made of.
    const char* alphabet[] = {"!", "[", "]", "(", ")", "a", " ", "\u00e9", "![", "](", "[!["};
    std::mt19937 random(11);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int length = int(random() % 24);
        for (int i = 0; i < length; ++i) text += alphabet[random() % std::size(alphabet)];
        ASSERT_EQ(describe(InlineImages::split(text)), reference(text)) << text;
    }
}

TEST(InlineImages, UnclosedOpenersStayLinear) {
    // Every "![" would search the rest of the line again without the
    // forward-only lookups; each of these scans once.
    for (const std::string& unit :
         {std::string("!["), std::string("![a]("), std::string("![a]()"), std::string("![a](b(")}) {
        std::string text;
        for (int i = 0; i < 200000; ++i) text += unit;
        const Pieces pieces = InlineImages::split(text);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(std::get<Text>(pieces.front()).text.size(), text.size());
    }
}

}  // namespace
}  // namespace folivo
