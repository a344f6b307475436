// The Mermaid, math and video scans. Each reproduces one fixed pattern:
//   "```mermaid\r?\n([\s\S]*?)```"    diagrams
//   "\$\$([\s\S]*?)\$\$"              display math
//   "\$([^$\n]+)\$"                   inline math
//   a video tag with a source         videos (see VideoTag.h)
// by direct search, which keeps the whole scan linear. The math searches only
// look at text outside fenced code and code spans: a dollar in a listing is
// no formula.
#include "app/document/MarkdownContentParser.h"

#include "app/document/MarkdownText.h"
#include "app/document/VideoTag.h"

#include <string_view>
#include <utility>

namespace folivo {

namespace {

using Range = std::pair<std::size_t, std::size_t>;

void collectMermaid(std::string_view text, std::vector<MermaidBlock>& out, int& nextId) {
    constexpr std::string_view opener = "```mermaid";
    std::size_t from = 0;
    for (;;) {
        std::size_t at = text.find(opener, from);
        if (at == std::string_view::npos) return;
        std::size_t code = at + opener.size();
        if (text.substr(code, 1) == "\n") {
            code += 1;
        } else if (text.substr(code, 2) == "\r\n") {
            code += 2;
        } else {
            from = at + 1;
            continue;
        }
        std::size_t close = text.find("```", code);
        // Without a closing fence no later opener can close either.
        if (close == std::string_view::npos) return;
        out.push_back({nextId++, std::string(text.substr(code, close - code))});
        from = close + 3;
    }
}

// The byte ranges outside fenced code and code spans, in order. A code span
// runs from a backtick to the next one on its line; an unpaired backtick is
// text.
std::vector<Range> textOutsideCode(std::string_view text) {
    std::vector<Range> ranges;
    std::size_t start = 0;
    auto cut = [&](std::size_t codeBegin, std::size_t codeEnd) {
        if (codeBegin > start) ranges.emplace_back(start, codeBegin);
        start = codeEnd;
    };
    markdown::FenceTracker fences;
    markdown::Lines lines(text);
    std::string_view line;
    for (std::size_t index; lines.next(line, index);) {
        std::size_t lineBegin = static_cast<std::size_t>(line.data() - text.data());
        if (fences.isCode(line)) {
            // The line break after a fenced line stays text: it only matters
            // as the end of a formula's line.
            cut(lineBegin, lineBegin + line.size());
            continue;
        }
        std::size_t open = std::string_view::npos;
        for (std::size_t i = line.find('`'); i != std::string_view::npos; i = line.find('`', i + 1)) {
            if (!markdown::isMarkerAt(line, i)) continue;
            if (open == std::string_view::npos) {
                open = i;
            } else {
                cut(lineBegin + open, lineBegin + i + 1);
                open = std::string_view::npos;
            }
        }
    }
    if (start < text.size()) ranges.emplace_back(start, text.size());
    return ranges;
}

void collectDisplayMath(std::string_view part, std::vector<MathBlock>& out, int& nextId) {
    std::size_t from = 0;
    for (;;) {
        std::size_t open = part.find("$$", from);
        if (open == std::string_view::npos) return;
        std::size_t close = part.find("$$", open + 2);
        if (close == std::string_view::npos) return;
        out.push_back({nextId++, std::string(part.substr(open + 2, close - open - 2)), false});
        from = close + 2;
    }
}

void collectInlineMath(std::string_view part, std::vector<MathBlock>& out, int& nextId) {
    std::size_t open = part.find('$');
    while (open != std::string_view::npos) {
        std::size_t stop = part.find_first_of("$\n", open + 1);
        if (stop == std::string_view::npos) return;
        if (part[stop] == '$' && stop > open + 1) {
            out.push_back({nextId++, std::string(part.substr(open + 1, stop - open - 1)), true});
            open = part.find('$', stop + 1);
        } else {
            // An empty pair or a line break: the next dollar may open instead.
            open = part[stop] == '$' ? stop : part.find('$', stop + 1);
        }
    }
}

}  // namespace

ParsedContent MarkdownContentParser::parse() const {
    ParsedContent result;
    result.processedContent = content;
    std::string_view text = content;
    int nextId = 0;
    collectMermaid(text, result.mermaidBlocks, nextId);

    std::vector<Range> parts = textOutsideCode(text);
    for (auto [begin, end] : parts) collectDisplayMath(text.substr(begin, end - begin), result.mathBlocks, nextId);
    for (auto [begin, end] : parts) collectInlineMath(text.substr(begin, end - begin), result.mathBlocks, nextId);

    for (auto found = videotag::nextTagWithSource(text, 0); found;
         found = videotag::nextTagWithSource(text, found->range.end))
        result.videoBlocks.push_back({nextId++, std::string(found->source)});
    return result;
}

}  // namespace folivo
