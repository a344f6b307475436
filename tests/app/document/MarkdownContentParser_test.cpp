/*
 * Checks which Mermaid, math and video blocks the parser extracts from a Markdown string, and the
 * numbers it gives them. Hand-written tables pin down the edge cases, each text parsed afresh
 * through one helper and reduced to the captured strings. A last test feeds random texts both to
 * the parser and to regular expressions that state the intended matches, and expects equal results
 * in equal order.
 */
#include "app/document/MarkdownContentParser.h"

#include "base/Regex.h"
#include "base/Unicode.h"

#include <gtest/gtest.h>

#include <random>

namespace folivo {
namespace {

ParsedContent parse(std::string text) {
    return MarkdownContentParser{std::move(text), std::nullopt}.parse();
}

// Keeps the order of the parsed blocks, so comparisons check sequence as well as content.
std::vector<std::string> formulas(const ParsedContent& p, bool isInline) {
    std::vector<std::string> out;
    for (const MathBlock& m : p.mathBlocks)
        if (m.isInline == isInline) out.push_back(m.formula);
    return out;
}

using Strings = std::vector<std::string>;

TEST(MarkdownContentParser, KeepsTheTextAndNumbersBlocksInOneSequence) {
    // Numbers run by kind, not by position: the second Mermaid block stands after the formulas in
    // the text yet gets 1, the formulas take 2 to 5 and the video 6.
    std::string text =
        "```mermaid\ngraph TD\nA-->B\n```\n$$x^2$$\nand $a$, $b$\n```mermaid\r\nB\n```\n"
        "<video controls src=\"a.mp4\"></video>\n";
    ParsedContent p = parse(text);
    EXPECT_EQ(p.processedContent, text);
    EXPECT_EQ(p.mermaidBlocks, (std::vector<MermaidBlock>{{0, "graph TD\nA-->B\n"}, {1, "B\n"}}));
    // The one-line display formula is also found by the inline search.
    EXPECT_EQ(p.mathBlocks,
              (std::vector<MathBlock>{{2, "x^2", false}, {3, "x^2", true}, {4, "a", true}, {5, "b", true}}));
    EXPECT_EQ(p.videoBlocks, (std::vector<VideoBlock>{{6, "a.mp4"}}));

    // Display math may span lines and keeps its line breaks, while inline math may not, so this
    // text yields one block. Numbering starts again at 0 with each parse.
    EXPECT_EQ(parse("$$\na\n$$").mathBlocks, (std::vector<MathBlock>{{0, "\na\n", false}}));
    EXPECT_EQ(parse("plain text").mathBlocks.size(), 0u);
}

TEST(MarkdownContentParser, MermaidFences) {
    struct Case {
        const char* text;
        Strings codes;
    } cases[] = {
        {"```Mermaid\nA\n```", {}},          {"```mermaid \nA\n```", {}}, {"```mermaid\nA\n", {}},
        {"text ````mermaid\nA``` B", {"A"}}, {"```mermaid\n```", {""}},   {"```mermaid\r\nA\r\n```", {"A\r\n"}},
    };
    for (const Case& c : cases) {
        Strings codes;
        // Binding the loop to a data member keeps the temporary parse result alive until the loop
        // ends; a getter returning a reference would not, before C++23.
        for (const MermaidBlock& b : parse(c.text).mermaidBlocks) codes.push_back(b.code);
        EXPECT_EQ(codes, c.codes) << c.text;
    }
}

TEST(MarkdownContentParser, MathOutsideCode) {
    struct Case {
        const char* text;
        Strings display, inlines;
    } cases[] = {
        {"costs $5 and $10 today", {}, {"5 and "}},
        {"$$ and $ $", {}, {" and "}},
        {"a $x\ny$ b", {}, {}},
        // Dollars in code spans and fenced code are no math.
        {"`$HOME` and `$PATH` with $y$", {}, {"y"}},
        {"```sh\necho $A $B\n$$\n```\n$z$", {}, {"z"}},
        {"```\n$$ x $$\n", {}, {}},  // an unclosed fence runs to the end
        {"$$a `$$` b$$", {}, {}},    // no formula reaches across code
        {"unpaired ` then $q$", {}, {"q"}},
        {"$a\n```\nb$\n```\n$c$", {}, {"c"}},
    };
    // In "$$ and $ $" the first dollar has no content before the next one, so the match starts at
    // the second and takes " and "; the last dollar is left without a partner.
    for (const Case& c : cases) {
        ParsedContent p = parse(c.text);
        EXPECT_EQ(formulas(p, false), c.display) << c.text;
        EXPECT_EQ(formulas(p, true), c.inlines) << c.text;
    }
}

TEST(MarkdownContentParser, VideoSources) {
    struct Case {
        const char* text;
        Strings sources;
    } cases[] = {
        {"<video src='a.mp4'>", {"a.mp4"}},
        {"<video src=a.mp4>", {}},
        {"<video data-src=\"lazy.mp4\" src=\"real.mp4\">", {"real.mp4"}},
        {"<video data-src=\"lazy.mp4\">", {}},
        {"<video\n  src=\"b.mov\"\n  controls>", {"b.mov"}},
        {"<VIDEO src=\"c.mp4\">", {}},
        {"<video><source src=\"d.mp4\"></video>", {}},
        {"<video src=\"\">", {}},
        {"<video src=\"x.mp4\" <video src=\"y.mp4\">", {"x.mp4"}},
        {"<video src=\"e.mp4\"> <video src=\"f.mp4\">", {"e.mp4", "f.mp4"}},
    };
    // An attribute counts only with whitespace before "src", which rules out "data-src". A tag
    // runs to the first ">", so an opener nested before it is swallowed and gives no second
    // source.
    for (const Case& c : cases) {
        Strings sources;
        for (const VideoBlock& v : parse(c.text).videoBlocks) sources.push_back(v.src);
        EXPECT_EQ(sources, c.sources) << c.text;
    }
}

// The scans reproduce their patterns: compare with the ICU patterns on random
// texts made of the characters that matter (no backticks, so no code).
TEST(MarkdownContentParser, MatchesItsPatterns) {
    const base::Regex mermaid(R"(```mermaid\r?\n([\s\S]*?)```)");
    const base::Regex display(R"(\$\$([\s\S]*?)\$\$)");
    const base::Regex inlineMath(R"(\$([^$\n]+)\$)");
    // The opening and closing quotes need not be of the same kind, and the source must hold at
    // least one character.
    const base::Regex video(R"(<video[^>]*?\ssrc=["']([^"'>]+)["'][^>]*>)");
    const std::string pieces[] = {"$",      "$$",    "a",         " ",  "\n", "\r\n", "```mermaid\n", "```",
                                  "<video", " src=", "data-src=", "\"", "'",  ">",    "x.mp4",        "\t"};
    // The fixed seed yields the same texts on every run, so a failure can be repeated.
    std::mt19937 random(20240115);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Zero to 23 pieces, so the empty text is covered too.
        int length = static_cast<int>(random() % 24);
        for (int k = 0; k < length; ++k) text += pieces[random() % std::size(pieces)];
        if (text.find("```mermaid") == std::string::npos) {
            // Without a mermaid opener every "```" would be fenced code.
            for (std::size_t at; (at = text.find("```")) != std::string::npos;) text.replace(at, 3, "~~~");
        }
        // The patterns run on UTF-16, so captures are converted back to UTF-8 before they are
        // compared with the parser's strings.
        std::u16string u = base::toUtf16(text);
        auto groups = [&](const base::Regex& r) {
            Strings out;
            for (const auto& m : r.allMatches(u)) out.push_back(base::toUtf8(m.group(u, 1)));
            return out;
        };
        ParsedContent p = parse(text);
        Strings codes, sources;
        for (const MermaidBlock& b : p.mermaidBlocks) codes.push_back(b.code);
        for (const VideoBlock& v : p.videoBlocks) sources.push_back(v.src);
        EXPECT_EQ(codes, groups(mermaid)) << text;
        EXPECT_EQ(sources, groups(video)) << text;
        // The plain patterns know nothing of code, whereas the parser skips dollars inside fences,
        // so math is comparable only when no fence is left in the text.
        if (text.find("```") == std::string::npos) {
            EXPECT_EQ(formulas(p, false), groups(display)) << text;
            EXPECT_EQ(formulas(p, true), groups(inlineMath)) << text;
        }
    }
}

}  // namespace
}  // namespace folivo
