// Label text of diagram source made canonical ("<br>" to line feeds, Markdown
// emphasis to HTML tags), and canonical label text made SVG text content.
#pragma once

#include <limits>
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
// The room a label's lines have across, and the font the table measures
// them in. No room (the default) holds no line.
struct TextRoom {
    double width = std::numeric_limits<double>::infinity();
    double fontSize = 0;
    int fontWeight = 400;
};
// The viewer draws SVG text in whatever font it finds, up to a fifth wider
// than the table the layout sized the room by. For a line whose table width
// comes within that of its room: textLength of that width (the room, if
// less) with lengthAdjust, so it keeps to its room in any font. Otherwise,
// and for an empty line, nothing. Starts with a blank when not empty.
std::string textLengthAttributes(std::string_view line, const TextRoom& room);
// A whole text element; several lines become tspans centred on y, each
// held to the room.
std::string renderMultilineText(std::string_view text, std::string_view attributes, double x, double y, double fontSize,
                                double baselineShift, const TextRoom& room = {});
// A rect behind the text, a line feed, then the text element.
std::string renderMultilineTextWithBackground(std::string_view text, std::string_view textAttributes,
                                              std::string_view backgroundAttributes, double x, double y, double width,
                                              double height, double fontSize, double padding);

}  // namespace dravix::multiline_utils
