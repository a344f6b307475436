// How an HTML video tag names its source, shared by every reader of video
// tags (content parser, block parser, tag parser) so that they agree.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace folivo::videotag {

// An opening tag "<video" ... ">" (the first ">" ends it), by byte offsets.
struct TagRange {
    std::size_t begin = 0;
    std::size_t end = 0;  // just past the ">"
};

// The next opening video tag that starts at or after `from`.
std::optional<TagRange> nextTag(std::string_view text, std::size_t from);

// The value of the tag's source attribute: the first "src=" that stands as an
// attribute name of its own (after a blank: "data-src" is not "src"), with a
// value of at least one character between quotes of either kind.
std::optional<std::string_view> source(std::string_view tag);

// The first opening video tag of the text that has a source, with that source.
struct Found {
    TagRange range;
    std::string_view source;
};
std::optional<Found> nextTagWithSource(std::string_view text, std::size_t from);

}  // namespace folivo::videotag
