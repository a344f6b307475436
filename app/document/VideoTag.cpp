// Video tags and their source attribute.
#include "app/document/VideoTag.h"

namespace folivo::videotag {

namespace {

bool isAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isQuote(char c) {
    return c == '"' || c == '\'';
}

}  // namespace

std::optional<TagRange> nextTag(std::string_view text, std::size_t from) {
    std::size_t begin = text.find("<video", from);
    if (begin == std::string_view::npos) return std::nullopt;
    // The search starts past the six characters of "<video"; a tag still open at the end of the
    // text counts as none.
    std::size_t close = text.find('>', begin + 6);
    if (close == std::string_view::npos) return std::nullopt;
    // In "a<video>" begin is 1 and the ">" at 7, giving {1, 8}.
    return TagRange{begin, close + 1};
}

std::optional<std::string_view> source(std::string_view tag) {
    for (std::size_t at = tag.find("src="); at != std::string_view::npos; at = tag.find("src=", at + 1)) {
        // Testing for 0 first keeps at - 1 from wrapping around.
        if (at == 0 || !isAsciiBlank(tag[at - 1])) continue;
        std::size_t open = at + 4;
        if (open >= tag.size() || !isQuote(tag[open])) continue;
        std::size_t close = tag.find_first_of("\"'", open + 1);
        // An empty value doesn't end the search: a later "src=" may still supply one.
        if (close == std::string_view::npos || close == open + 1) continue;
        // The view points into the caller's text, which must outlive it. In ` src="a.mp4"` open is
        // 5 and close 11, leaving five characters from 6.
        return tag.substr(open + 1, close - open - 1);
    }
    return std::nullopt;
}

std::optional<Found> nextTagWithSource(std::string_view text, std::size_t from) {
    // Resuming at the previous tag's end moves forward each round, so the loop finishes.
    for (std::optional<TagRange> tag = nextTag(text, from); tag; tag = nextTag(text, tag->end)) {
        if (std::optional<std::string_view> src = source(text.substr(tag->begin, tag->end - tag->begin)))
            return Found{*tag, *src};
    }
    return std::nullopt;
}

}  // namespace folivo::videotag
