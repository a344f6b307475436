// Collects the parts of a Markdown body that need a renderer of their own:
// Mermaid diagrams, math formulas and HTML videos. The text itself is kept.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace folivo {

struct MermaidBlock {
    int id = 0;
    std::string code;  // the source between the opening line and the closing fence
    bool operator==(const MermaidBlock&) const = default;
};

struct MathBlock {
    int id = 0;
    std::string formula;  // between the dollar signs, unchanged
    bool isInline = false;
    bool operator==(const MathBlock&) const = default;
};

struct VideoBlock {
    int id = 0;
    std::string src;  // as written, unresolved
    bool operator==(const VideoBlock&) const = default;
};

struct ParsedContent {
    std::string processedContent;  // the scanned text, unchanged
    std::vector<MermaidBlock> mermaidBlocks;
    std::vector<MathBlock> mathBlocks;  // display formulas first, then inline ones
    std::vector<VideoBlock> videoBlocks;
    bool operator==(const ParsedContent&) const = default;
};

// One running id numbers the diagrams, then the display formulas, the inline
// formulas and the videos.
struct MarkdownContentParser {
    std::string content;
    // The document's folder; callers resolve links against it, parsing does not.
    std::optional<std::filesystem::path> baseURL;

    ParsedContent parse() const;
};

}  // namespace folivo
