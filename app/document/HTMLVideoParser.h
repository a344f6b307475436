// The vocabulary of HTML video tags: their attributes and the video
// containers the reader knows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folivo {

struct VideoInfo {
    std::string src;
    // Whether the tag's text holds the word anywhere (its source included).
    bool controls = false;
    bool autoplay = false;
    bool loop = false;
    bool muted = false;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    bool operator==(const VideoInfo&) const = default;
};

namespace HTMLVideoParser {

// Every "<video ...>" (with a "</video>" right after it, if any) of the text
// that names a source, in order. Nested source elements are not read.
std::vector<VideoInfo> extractVideos(std::string_view text);

// One tag; none when it has no source attribute.
std::optional<VideoInfo> parseVideoTag(std::string_view tag);

}  // namespace HTMLVideoParser

enum class SupportedVideoFormat { mp4, mov, m4v, avi, mkv, webm };

// The members of SupportedVideoFormat.
struct SupportedVideoFormats {
    static std::span<const SupportedVideoFormat> allCases();
    // Exact raw value ("mp4"), no case folding.
    static std::optional<SupportedVideoFormat> fromRawValue(std::string_view raw);
    static std::string_view rawValue(SupportedVideoFormat format);
    static std::string displayName(SupportedVideoFormat format);  // the raw value upper-cased
    static std::string_view mimeType(SupportedVideoFormat format);
    // True when the path extension of the URL or file path, lower-cased, is
    // one of the raw values (a query or fragment after the path does not count).
    static bool isSupported(std::string_view urlOrPath);
};

}  // namespace folivo
