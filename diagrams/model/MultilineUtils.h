// Label text of diagram source made canonical ("<br>" to line feeds, Markdown
// emphasis to HTML tags), and canonical label text made SVG text content.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dravix::multiline_utils {

struct StyledSegment {
    std::string text;  // raw, not yet escaped
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool operator==(const StyledSegment&) const = default;
};

// The pieces of label text between line feeds, as views into it, empty
// pieces kept; the empty text is one empty line. Only a line feed breaks a
// label: other newline characters are text.
std::vector<std::string_view> splitAtLineFeeds(std::string_view text);

std::string normalizeLabelText(std::string_view text);
std::string escapeXml(std::string_view text);
std::string stripFormattingTags(std::string_view text);
std::vector<StyledSegment> parseFormattedSegments(std::string_view text);
std::string renderSegment(const StyledSegment& segment);
// SVG text content of one line of label text: escaped text, or tspans where
// the line holds formatting tags.
std::string renderFormattedText(std::string_view line);
// A whole text element; several lines become tspans centred on y.
std::string renderMultilineText(std::string_view text, std::string_view attributes, double x, double y, double fontSize,
                                double baselineShift);
// A rect behind the text, a line feed, then the text element.
std::string renderMultilineTextWithBackground(std::string_view text, std::string_view textAttributes,
                                              std::string_view backgroundAttributes, double x, double y, double width,
                                              double height, double fontSize, double padding);

}  // namespace dravix::multiline_utils
