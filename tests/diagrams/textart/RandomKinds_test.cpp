// Seeded random sources of the self-laid-out kinds, odd corners included:
// every one renders, the same way each time, in every character set and
// colour mode.
#include "diagrams/textart/Index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace dravix::ascii::index {
namespace {

// The result is a copy because callers pass braced lists that are gone once the call's statement
// ends. The list must not be empty, since the remainder would divide by zero.
std::string pick(std::mt19937& rng, const std::vector<std::string>& items) {
    return items[rng() % items.size()];
}

std::string label(std::mt19937& rng) {
    // Corners of text measuring: an empty label, a markup line break, twenty digits with no blank,
    // and one word holding both an e with a combining accent and a precomposed é, so code points
    // and cells differ.
    static const std::vector<std::string> labels{
        "", "ok", "a longer label here", "multi<br/>line", "naïve", "e\u0301t\u00e9", "x", "12345678901234567890"};
    return pick(rng, labels);
}

std::string randomSequence(std::mt19937& rng, int size) {
    std::string source = "sequenceDiagram\n";
    // A small pool makes names recur: size 2 gives P0 and P1, size 41 gives P0 to P14.
    auto actor = [&] { return "P" + std::to_string(rng() % (size / 3 + 2)); };
    // Counts the blocks begun and not yet ended, so that dividers and ends are written only inside
    // one.
    int open = 0;
    for (int i = 0; i < size; ++i) {
        // Values 5 to 8 fall to the default, so four steps in nine are messages.
        switch (rng() % 9) {
            case 0:
                source += "participant " + actor() + (rng() % 2 ? " as " + label(rng) : "") + "\n";
                break;
            case 1:
                source +=
                    pick(rng, {"loop ", "alt ", "opt ", "par ", "critical ", "break ", "rect "}) + label(rng) + "\n";
                ++open;
                break;
            case 2:
                // The divider ignores the kind of block, so an "and" may land in a loop.
                if (open > 0) {
                    source += pick(rng, {"else ", "and "}) + label(rng) + "\n";
                }
                break;
            case 3:
                if (open > 0 && rng() % 2) {
                    source += "end\n";
                    --open;
                }
                break;
            case 4:
                source += "Note " + pick(rng, {"left of ", "right of ", "over "}) + actor() +
                          (rng() % 2 ? "," + actor() : "") + ": " + label(rng) + "\n";
                break;
            default: {
                // Kept so that one message in five surely goes back to its sender.
                const std::string from = actor();
                source += from + pick(rng, {"->>", "-->>", "->", "-->", "-x", "--)", "-)"}) +
                          (rng() % 5 == 0 ? from : actor()) + ": " + label(rng) + "\n";
            }
        }
    }
    while (rng() % 3 && open-- > 0) source += "end\n";
    // Blocks may still be open here: before each end the loop above stops with one chance in
    // three.
    return source;
}

std::string randomClass(std::mt19937& rng, int size) {
    std::string source = "classDiagram\n";
    auto cls = [&] { return "C" + std::to_string(rng() % (size / 2 + 2)); };
    for (int i = 0; i < size; ++i) {
        if (rng() % 3 == 0) {
            source += "class " + cls() + (rng() % 3 == 0 ? "~T~" : "") + " {\n";
            if (rng() % 2) source += "<<" + pick(rng, {"interface", "abstract", "service"}) + ">>\n";
            // The count is drawn once, 0 to 3, so a class body may be empty.
            for (int m = static_cast<int>(rng() % 4); m > 0; --m)
                source += pick(rng, {"+", "-", "#", "~", ""}) +
                          pick(rng, {"int count", "name", "run()", "get(a, b) int", "List~T~ items", "$ static"}) +
                          "\n";
            source += "}\n";
        } else {
            // "Self" is a plain class name that no class block declares; a class relates to itself
            // only when both draws agree.
            source += cls() + " " +
                      pick(rng, {"<|--", "--|>", "<|..", "..|>", "*--", "--*", "o--", "--o", "<--", "-->", "<..", "..>",
                                 "--"}) +
                      " " + (rng() % 6 == 0 ? "Self" : cls()) + (rng() % 2 ? " : " + label(rng) : "") + "\n";
        }
    }
    return source;
}

std::string randomEr(std::mt19937& rng, int size) {
    std::string source = "erDiagram\n";
    auto entity = [&] { return "E" + std::to_string(rng() % (size / 2 + 2)); };
    for (int i = 0; i < size; ++i) {
        if (rng() % 4 == 0) {
            source += entity() + " {\n";
            for (int a = static_cast<int>(rng() % 4); a > 0; --a)
                source += pick(rng, {"string", "int", "float"}) + " " + pick(rng, {"id", "name", "total"}) +
                          pick(rng, {"", " PK", " FK", " PK, FK", " UK \"note\""}) + "\n";
            source += "}\n";
        } else {
            const std::string a = entity();
            // An unquoted label may be the empty one, which leaves nothing after the colon.
            source += a + " " + pick(rng, {"||", "|o", "}|", "}o"}) + pick(rng, {"--", ".."}) +
                      pick(rng, {"||", "o|", "|{", "o{"}) + " " + (rng() % 6 == 0 ? a : entity()) + " : " +
                      (rng() % 3 ? label(rng) : "\"\"") + "\n";
        }
    }
    return source;
}

std::string randomXY(std::mt19937& rng, int size) {
    auto number = [&] {
        // Signs and sizes are mixed, and both ends of a range are drawn separately, so a range may
        // run backwards or have no width, as in 5 --> 5.
        static const std::vector<std::string> values{"0", "5", "-3", "42.5", "100", "1e13", "-1e13", "0.001", "999"};
        return pick(rng, values);
    };
    std::string source = std::string("xychart-beta") + (rng() % 3 == 0 ? " horizontal" : "") + "\n";
    if (rng() % 2) source += "title \"" + label(rng) + "\"\n";
    // Three charts in four list categories; half of the rest give a numeric range and the others
    // have no x-axis.
    if (rng() % 4) {
        source += "x-axis " + std::string(rng() % 2 ? "\"Months\" " : "") + "[";
        const int n = static_cast<int>(rng() % (size + 1));
        // The index keeps a category from being blank: the empty label at 3 becomes "3".
        for (int i = 0; i < n; ++i) source += (i ? ", " : "") + label(rng) + std::to_string(i);
        source += "]\n";
    } else if (rng() % 2) {
        source += "x-axis " + number() + " --> " + number() + "\n";
    }
    if (rng() % 3) source += "y-axis \"" + label(rng) + "\" " + number() + " --> " + number() + "\n";
    for (int s = static_cast<int>(rng() % 4); s > 0; --s) {
        source += pick(rng, {"bar [", "line ["});
        // Drawn apart from the category count, so a series may be empty, shorter or longer than
        // the axis.
        const int n = static_cast<int>(rng() % (size + 2));
        for (int i = 0; i < n; ++i) source += (i ? ", " : "") + number();
        source += "]\n";
    }
    return source;
}

TEST(TextArtEntry, RandomSourcesOfEveryKindRender) {
    // One generator feeds all rounds, so an added or removed draw changes every source after it.
    std::mt19937 rng(20240612);
    std::string (*const generators[])(std::mt19937&, int) = {randomSequence, randomClass, randomEr, randomXY};
    for (int round = 0; round < 40; ++round) {
        for (auto generate : generators) {
            // Sizes run from 2 to 41.
            const std::string source = generate(rng, 2 + round);
            AsciiRenderOptions options;
            options.useAscii = round % 2 == 1;
            if (round % 3 == 2) options.colorMode = ExplicitColorMode{AsciiThemeColorMode::html};
            // Overrides html where both match, as in round 14. The periods 2, 3 and 5 share no
            // factor, so each pairing of character set and colour choice comes up within 30
            // rounds.
            if (round % 5 == 4) options.colorMode = ExplicitColorMode{AsciiThemeColorMode::ansi16};
            options.theme = AsciiTheme{{{"accent", "#10b981"}, {"bg", "#111827"}}};
            std::string first;
            ASSERT_NO_THROW(first = renderMermaidASCII(source, options)) << source;
            // The second render shows up state left over from the first.
            EXPECT_EQ(renderMermaidASCII(source, options), first) << source;
        }
    }
}

}  // namespace
}  // namespace dravix::ascii::index
