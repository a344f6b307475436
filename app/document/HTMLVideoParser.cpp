// Video tags and video containers.
#include "app/document/HTMLVideoParser.h"

#include "app/document/VideoTag.h"
#include "base/NumberText.h"
#include "base/Regex.h"
#include "base/Unicode.h"

#include <array>

namespace folivo {

namespace {

// Reads HTML video tags into VideoInfo records and maps video containers between enum value, raw
// name and MIME type. extractVideos walks the text from tag to tag, hands each slice to
// parseVideoTag and keeps those that give a source; parseVideoTag reads the size through
// dimension, which takes the captured digits of a match or gives none. The container functions
// share kFormats, searched by raw name or indexed by enum value through entry, so the enum, that
// table and kAllCases have to change together.
std::optional<std::int64_t> dimension(const base::Regex& pattern, std::string_view tag) {
    auto groups = pattern.matchGroups(tag);
    if (!groups || !(*groups)[1]) return std::nullopt;
    // \d also takes other scripts' digits; only ASCII digits make a number.
    return base::parseInteger(*(*groups)[1]);
}

}  // namespace

std::optional<VideoInfo> HTMLVideoParser::parseVideoTag(std::string_view tag) {
    static const base::Regex widthPattern(R"(width=["']?(\d+)["']?)");
    static const base::Regex heightPattern(R"(height=["']?(\d+)["']?)");
    std::optional<std::string_view> src = videotag::source(tag);
    if (!src) return std::nullopt;
    VideoInfo info;
    info.src = std::string(*src);
    info.controls = tag.find("controls") != std::string_view::npos;
    info.autoplay = tag.find("autoplay") != std::string_view::npos;
    info.loop = tag.find("loop") != std::string_view::npos;
    info.muted = tag.find("muted") != std::string_view::npos;
    info.width = dimension(widthPattern, tag);
    info.height = dimension(heightPattern, tag);
    return info;
}

std::vector<VideoInfo> HTMLVideoParser::extractVideos(std::string_view text) {
    constexpr std::string_view closing = "</video>";
    std::vector<VideoInfo> videos;
    for (auto tag = videotag::nextTag(text, 0); tag; tag = videotag::nextTag(text, tag->end)) {
        // A closing tag counts only when it stands right at the end of the opening one, in small
        // letters. Moving tag->end past it also moves the place where the loop looks for the next
        // tag.
        if (text.substr(tag->end, closing.size()) == closing) tag->end += closing.size();
        if (auto info = parseVideoTag(text.substr(tag->begin, tag->end - tag->begin))) videos.push_back(*info);
    }
    return videos;
}

namespace {

struct FormatEntry {
    SupportedVideoFormat format;
    std::string_view raw;
    std::string_view mime;
};

// Rows stand in the order of the enumerators, because entry uses the enum value as the index: webm
// is 5 and finds the sixth row.
constexpr std::array<FormatEntry, 6> kFormats{{
    {SupportedVideoFormat::mp4, "mp4", "video/mp4"},
    {SupportedVideoFormat::mov, "mov", "video/quicktime"},
    {SupportedVideoFormat::m4v, "m4v", "video/x-m4v"},
    {SupportedVideoFormat::avi, "avi", "video/x-msvideo"},
    {SupportedVideoFormat::mkv, "mkv", "video/x-matroska"},
    {SupportedVideoFormat::webm, "webm", "video/webm"},
}};

constexpr std::array<SupportedVideoFormat, 6> kAllCases{SupportedVideoFormat::mp4, SupportedVideoFormat::mov,
                                                        SupportedVideoFormat::m4v, SupportedVideoFormat::avi,
                                                        SupportedVideoFormat::mkv, SupportedVideoFormat::webm};

const FormatEntry& entry(SupportedVideoFormat format) {
    return kFormats[static_cast<std::size_t>(format)];
}

}  // namespace

std::span<const SupportedVideoFormat> SupportedVideoFormats::allCases() {
    return kAllCases;
}

std::optional<SupportedVideoFormat> SupportedVideoFormats::fromRawValue(std::string_view raw) {
    for (const FormatEntry& e : kFormats)
        if (e.raw == raw) return e.format;
    return std::nullopt;
}

std::string_view SupportedVideoFormats::rawValue(SupportedVideoFormat format) {
    return entry(format).raw;
}

std::string SupportedVideoFormats::displayName(SupportedVideoFormat format) {
    return base::toUpper(entry(format).raw);
}

std::string_view SupportedVideoFormats::mimeType(SupportedVideoFormat format) {
    return entry(format).mime;
}

bool SupportedVideoFormats::isSupported(std::string_view urlOrPath) {
    std::string_view path = urlOrPath;
    // Only a text with "://" loses its query and fragment; in a plain path "?" and "#" stay part
    // of the file name.
    if (path.find("://") != std::string_view::npos) path = path.substr(0, path.find_first_of("?#"));
    std::size_t slash = path.find_last_of('/');
    // The name is cut out first so that a dot in a folder does not count: "v1.2/clip" leaves
    // "clip", which has no extension.
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    // A name that starts with its only dot (".mp4") has no extension.
    if (dot == std::string_view::npos || dot == 0) return false;
    // fromRawValue compares exactly, so "MP4" has to become "mp4" first. A name ending in a dot
    // gives an empty extension, which no row matches.
    std::string extension = base::toLower(name.substr(dot + 1));
    return fromRawValue(extension).has_value();
}

}  // namespace folivo
