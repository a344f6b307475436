// Finding the reader's block again in a changed text: edits above, below,
// on both sides and in the block itself, copies of the block, a file emptied
// or written only in part, and Windows line breaks.
#include "app/document/RevisedBlock.h"

#include "base/Unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folivo {
namespace {

const std::vector<std::string> kDiagram = {"```mermaid", "flowchart TD", "  A --> B", "  B --> C", "```"};

// The text the reader was in: the diagram's fence opens line 6.
std::vector<std::string> original() {
    std::vector<std::string> lines = {"# Notes", "", "Stamp: 10:00", "", "A short paragraph.", ""};
    lines.insert(lines.end(), kDiagram.begin(), kDiagram.end());
    lines.insert(lines.end(), {"", "After the diagram.", "", "Footer: 10:00"});
    return lines;
}

std::string joined(const std::vector<std::string>& lines, const char* eol = "\n") {
    std::string text;
    for (const std::string& line : lines) text += line + eol;
    return text;
}

std::vector<std::string> with(std::vector<std::string> lines, std::size_t at, std::vector<std::string> inserted) {
    lines.insert(lines.begin() + std::ptrdiff_t(at), inserted.begin(), inserted.end());
    return lines;
}

std::vector<std::string> without(std::vector<std::string> lines, std::size_t at, std::size_t count) {
    lines.erase(lines.begin() + std::ptrdiff_t(at), lines.begin() + std::ptrdiff_t(at + count));
    return lines;
}

std::vector<std::string> replaced(std::vector<std::string> lines, std::size_t at, std::string line) {
    lines[at] = std::move(line);
    return lines;
}

TEST(RevisedBlock, FindsTheBlockWhereverTheChangesPutIt) {
    const std::string before = joined(original());
    const std::string full = joined(original());
    struct Case {
        const char* name;
        std::string after;
        RevisedBlock expected;
    };
    const auto stampsChanged = [](std::vector<std::string> lines) {
        lines = replaced(std::move(lines), 2, "Stamp: 10:05");
        lines.back() = "Footer: 10:05";
        return lines;
    };
    const std::vector<Case> cases = {
        {"the same text", before, {6, true, false}},
        {"a change below", joined(replaced(original(), 14, "Footer: 10:01")), {6, true, false}},
        {"a short paragraph above deleted", joined(without(original(), 4, 2)), {4, true, false}},
        {"paragraphs added above",
         joined(with(original(), 4, {"One.", "", "Two.", "", "Three.", ""})),
         {12, true, false}},
        {"the blank line after it deleted", joined(without(original(), 11, 1)), {6, true, false}},
        // Edits above and below at once: found by its own lines.
        {"changes above and below", joined(stampsChanged(with(original(), 4, {"New.", ""}))), {8, true, false}},
        // A copy further down: the one nearest where it was wins.
        {"a copy below",
         joined(stampsChanged(with(original(), 13, {kDiagram.begin(), kDiagram.end()}))),
         {6, true, false}},
        // Changed itself: placed by what is unchanged around it.
        {"changed, nothing else", joined(with(original(), 9, {"  C --> D"})), {6, false, false}},
        {"changed, a paragraph above deleted",
         joined(without(with(original(), 9, {"  C --> D"}), 4, 2)),
         {4, false, false}},
        {"cut after it", full.substr(0, full.find("After")), {6, true, false}},
        // Gone for now: the file emptied, or written only in part.
        {"empty", "", {0, false, true}},
        {"written up to its middle, mid-line", full.substr(0, full.find("B --> C")), {6, false, true}},
        {"written up to the paragraph above", joined({"# Notes", "", "Stamp: 10:00", ""}), {4, false, true}},
        {"much shorter and new", "Generating...\n", {1, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RevisedBlock::locate(before, c.after, 6, 6), c.expected)
            << RevisedBlock::locate(before, c.after, 6, 6).line;
    }
}

// A CR LF pair ends one line, as the block parser counts lines; the empty
// last line, and a last line without a line break, are found too.
TEST(RevisedBlock, CountsLinesAsTheBlockParserDoes) {
    const std::string before = joined(original(), "\r\n");
    const std::string after = joined(without(original(), 4, 2), "\r\n");
    EXPECT_EQ(RevisedBlock::locate(before, after, 6, 6), (RevisedBlock{4, true, false}));
    ASSERT_EQ(base::splitLines(after)[4], "```mermaid");

    // The empty last line after a final break (the only line of an empty
    // text) is found in the same text, and after lines put above it.
    EXPECT_EQ(RevisedBlock::locate("", "", 0, 1), (RevisedBlock{0, true, false}));
    EXPECT_EQ(RevisedBlock::locate("a\n", "b\na\n", 1, 1), (RevisedBlock{2, true, false}));

    const std::string last = "# A\n\nThe end.";
    EXPECT_EQ(RevisedBlock::locate(last, "# A\n\nNew.\n\nThe end.", 2, 1), (RevisedBlock{4, true, false}));
    // The last line went on: it changed.
    EXPECT_EQ(RevisedBlock::locate(last, "# A\n\nThe end. And more.", 2, 1), (RevisedBlock{2, false, false}));
}

}  // namespace
}  // namespace folivo
