// Long Markdown documents for tests and benchmarks, made at run time from
// real ones (the guide, changelog and notes under tests/data/markdown, the
// project's READMEs and the welcome sample): their sections, drawn in a
// seeded order, each heading numbered so that every heading is new. The same
// size and seed always give the same text. Nothing this large is committed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace folivo::testing {

namespace markdownCorpus {

inline std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A document cut before every heading outside fenced code; front matter
// dropped.
inline std::vector<std::string> sections(std::string text) {
    if (text.rfind("---\n", 0) == 0) {
        const std::size_t end = text.find("\n---\n", 3);
        if (end != std::string::npos) text.erase(0, end + 5);
    }
    std::vector<std::string> out;
    std::string current;
    bool fenced = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        if (line.rfind("```", 0) == 0) fenced = !fenced;
        if (!fenced && line.rfind('#', 0) == 0 && !current.empty()) {
            out.push_back(current);
            current.clear();
        }
        current.append(line);
        current.push_back('\n');
        start = end + 1;
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

inline const std::vector<std::string>& corpus() {
    static const std::vector<std::string> all = [] {
        const std::string root = FOLIVO_SOURCE_RESOURCES "/..";
        std::vector<std::string> found;
        for (const char* file :
             {"/tests/data/markdown/guide.md", "/tests/data/markdown/changelog.md", "/tests/data/markdown/notes.md",
              "/README.md", "/layout/layered/README.md", "/resources/samples/welcome.md"}) {
            for (std::string& section : sections(readFile(root + file))) found.push_back(std::move(section));
        }
        return found;
    }();
    return all;
}

}  // namespace markdownCorpus

// About `bytes` bytes of Markdown (never less), whole sections only.
inline std::string largeMarkdown(std::size_t bytes, std::uint64_t seed = 1) {
    const auto& sections = markdownCorpus::corpus();
    std::string out;
    if (sections.empty()) return out;
    out.reserve(bytes + 16 * 1024);
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    std::uint64_t serial = 0;
    while (out.size() < bytes) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const std::string& section = sections[(state >> 33) % sections.size()];
        ++serial;
        // The heading (the section's first line, when it is one) gets a number.
        const std::size_t firstBreak = section.find('\n');
        if (section.rfind('#', 0) == 0 && firstBreak != std::string::npos) {
            out.append(section, 0, firstBreak);
            out += " " + std::to_string(serial);
            out.append(section, firstBreak, std::string::npos);
        } else {
            out += section;
        }
        out += '\n';
    }
    return out;
}

}  // namespace folivo::testing
