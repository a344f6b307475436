/*
 * Checks how video tags are read out of HTML text, and which file names count as playable video.
 * One test scans a text with several tags, the next feeds single tags to the parser that yields a
 * source, flags and sizes, and the last covers the format table and the check on paths and URLs.
 */
#include "app/document/HTMLVideoParser.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(HTMLVideoParser, ExtractsTags) {
    auto videos = HTMLVideoParser::extractVideos(
        "<video src=\"a.mp4\" controls width=\"640px\" height=abc></video>\n<video controls></video>\n"
        "<VIDEO src='b.mp4'>\n<video><source src=\"c.mp4\"></video>");
    // Only the first of the four tags qualifies: the second has no source, the third is in
    // capitals, and the fourth has its source on a nested element. The size is asserted first
    // because the next line indexes the list.
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(videos[0], (VideoInfo{"a.mp4", true, false, false, false, 640, std::nullopt}));
}

// Attribute values must be quoted to be read. A width that overflows or uses digits outside ASCII
// is dropped on its own, while the source and the other size are kept.
TEST(HTMLVideoParser, ParsesOneTag) {
    struct Case {
        const char* tag;
        std::optional<VideoInfo> info;
    } cases[] = {
        {"<video>", std::nullopt},
        {"<video src=a.mp4>", std::nullopt},
        // The source is an attribute of its own: data-src does not count.
        {"<video data-src=\"lazy.mp4\" src='real.mp4'>", VideoInfo{"real.mp4", false, false, false, false, {}, {}}},
        {"<video data-src=\"lazy.mp4\">", std::nullopt},
        {"<video src=\"loop/clip.mp4\" muted autoplay>", VideoInfo{"loop/clip.mp4", false, true, true, true, {}, {}}},
        {"<video src='x' width='99999999999999999999' height=\"12\">",
         VideoInfo{"x", false, false, false, false, std::nullopt, 12}},
        {"<video src='x' width=\"\u0666\u0664\">", VideoInfo{"x", false, false, false, false, {}, {}}},
        {"<video src='x' width= 5 height='7'>", VideoInfo{"x", false, false, false, false, std::nullopt, 7}},
    };
    for (const Case& c : cases) EXPECT_EQ(HTMLVideoParser::parseVideoTag(c.tag), c.info) << c.tag;
}

TEST(SupportedVideoFormat, Formats) {
    using F = SupportedVideoFormats;
    ASSERT_EQ(F::allCases().size(), 6u);
    EXPECT_EQ(F::allCases()[1], SupportedVideoFormat::mov);
    EXPECT_EQ(F::rawValue(SupportedVideoFormat::webm), "webm");
    EXPECT_EQ(F::displayName(SupportedVideoFormat::m4v), "M4V");
    EXPECT_EQ(F::mimeType(SupportedVideoFormat::mov), "video/quicktime");
    EXPECT_EQ(F::mimeType(SupportedVideoFormat::mkv), "video/x-matroska");
    EXPECT_EQ(F::fromRawValue("avi"), SupportedVideoFormat::avi);
    // Raw values match by exact case, whereas the check on file names below ignores it.
    EXPECT_EQ(F::fromRawValue("MP4"), std::nullopt);
    for (const char* yes : {"clip.MP4", "/v/a.webm", "https://x.org/a/b.mov?t=1#x", "file:///c.m4v"})
        EXPECT_TRUE(F::isSupported(yes)) << yes;
    // The extension must belong to the last path component and follow a name, so a query, a
    // directory name or a bare ".mp4" doesn't count.
    for (const char* no : {"clip.mpeg", "clip", ".mp4", "https://x.org/mp4?f=a.mp4", "dir.mp4/clip"})
        EXPECT_FALSE(F::isSupported(no)) << no;
}

}  // namespace
}  // namespace folivo
