// Where a sequence diagram's source puts its notes, messages and blocks, read
// from its lines alone, for tests that check a drawing against it.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::sequence::testing {

inline std::string trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

inline bool startsWord(const std::string& line, std::string_view word) {
    return line.rfind(word, 0) == 0 && (line.size() == word.size() || line[word.size()] == ' ');
}

// Which blocks each note, each message and each block is written inside,
// read from the source's lines: blocks are numbered in the order their "end"
// lines close them, as the diagram lists them.
struct Nesting {
    std::vector<std::set<std::size_t>> notes, messages;
    std::map<std::size_t, std::set<std::size_t>> blocks;  // by closing number
};

inline Nesting nesting(std::string_view source) {
    static const char* const kOpeners[] = {"loop", "alt", "opt", "par", "critical", "break", "rect"};
    std::vector<std::size_t> open;  // opening serials
    std::vector<std::vector<std::size_t>> notes, messages, around;
    std::vector<std::optional<std::size_t>> closed;
    std::size_t closings = 0;
    std::istringstream lines{std::string(source)};
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (startsWord(lower, "note")) {
            notes.push_back(open);
        } else if (std::any_of(std::begin(kOpeners), std::end(kOpeners),
                               [&](const char* k) { return startsWord(line, k); })) {
            around.push_back(open);
            open.push_back(closed.size());
            closed.emplace_back();
        } else if (line == "end" && !open.empty()) {
            closed[open.back()] = closings++;
            open.pop_back();
        } else if (const std::string head = line.substr(0, line.find(':'));
                   line.find(':') != std::string::npos &&
                   (head.find("->") != std::string::npos || head.find("-)") != std::string::npos ||
                    head.find("-x") != std::string::npos)) {
            messages.push_back(open);
        }
    }
    auto resolve = [&](const std::vector<std::vector<std::size_t>>& all) {
        std::vector<std::set<std::size_t>> out;
        for (const auto& serials : all) {
            std::set<std::size_t> blocks;
            for (std::size_t serial : serials)
                if (closed[serial]) blocks.insert(*closed[serial]);
            out.push_back(std::move(blocks));
        }
        return out;
    };
    Nesting out{resolve(notes), resolve(messages), {}};
    const auto blocks = resolve(around);
    for (std::size_t serial = 0; serial < closed.size(); ++serial)
        if (closed[serial]) out.blocks[*closed[serial]] = blocks[serial];
    return out;
}

// Blocks without a message, in the picture's tests and the text art's: each
// stands as its own frame round only what is written in it, with what
// follows its "end" below it. Bodies after the header line.
inline const char* const kEmptyBlocks[] = {
    // Only a note: the frame once reached down round "after" and "two".
    "A->>B: one\nloop wait\nNote over A: only a note\nend\nNote over B: after\nA->>B: two",
    // Nothing at all, between two messages.
    "A->>B: one\nloop idle\nend\nA->>B: two",
    // Inside a block that holds messages, and one holding only an empty one.
    "loop outer\nA->>B: one\nopt nothing\nend\nA->>B: two\nend",
    "A->>B: one\nloop outer\nopt inner\nNote over B: deep\nend\nend\nA->>B: two",
    // Two side by side, one with a note.
    "A->>B: one\nloop first\nend\nopt second\nNote over A: in the second\nend\nA->>B: two",
    // The last statement.
    "A->>B: one\nloop last\nNote over B: at the end\nend",
    "A->>B: one\nloop last\nend\nNote over A: after the last",
    // An "else" holding only a note, and one holding nothing.
    "alt ok\nA->>B: one\nelse failed\nNote over B: nothing sent\nend\nB->>A: two",
    "alt ok\nA->>B: one\nelse\nend\nNote over A: after",
    // Two side by side after the last message; one inside a block that
    // holds messages, before its first one and after its last one.
    "A->>B: one\nloop a\nend\nopt b\nend",
    "loop outer\nopt inner\nNote over A: first\nend\nA->>B: one\nend",
    "A->>B: one\nloop outer\nA->>B: two\nopt after\nNote over B: inside outer\nend\nend\nNote over A: outside\n"
    "A->>B: three",
    // An "else" holding a block without messages.
    "alt ok\nA->>B: one\nelse\nopt never\nNote over A: inside\nend\nend",
};

}  // namespace dravix::sequence::testing
