/*
 * Prepares label text and renders it as SVG text elements. normalizeLabelText turns Markdown marks
 * and breaks into a small set of tags and line feeds, the only forms the rendering half
 * understands. renderMultilineText then cuts at the line feeds and passes each line through
 * renderFormattedText, which escapes it and, where it holds tags, splits it into styled segments.
 * Styles start afresh on each line, so a tag left open does not carry over a line feed.
 */
#include "diagrams/model/MultilineUtils.h"

#include "base/NumberText.h"
#include "base/Regex.h"
#include "base/Unicode.h"
#include "base/Xml.h"
#include "diagrams/model/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace dravix::multiline_utils {

namespace {

using base::Regex;

// Must name the same tags as the pattern in parseFormattedSegments: renderFormattedText asks this
// one whether to split at all, and a tag missing here would be shown as escaped text. Tags with
// attributes do not match.
const Regex& formattingTag() {
    static const Regex pattern("</?(?:b|strong|i|em|u|s|del)\\s*>", Regex::CaseInsensitive);
    return pattern;
}

}  // namespace

// Gives at least one line: "" yields one empty line, and "a\n" yields "a" and "". The views point
// into the caller's text, which must outlive them.
std::vector<std::string_view> splitAtLineFeeds(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

std::string normalizeLabelText(std::string_view input) {
    static const Regex br("<br\\s*/?>", Regex::CaseInsensitive);
    static const Regex minorTags("</?(?:sub|sup|small|mark)\\s*>", Regex::CaseInsensitive);
    static const Regex bold("\\*\\*(.+?)\\*\\*");
    // The marked text may neither start nor end with a blank, so "2 * 3 * 4" keeps its asterisks.
    static const Regex italic("\\*([^\\s*](?:[^*]*[^\\s*])?)\\*");
    static const Regex strike("~~(.+?)~~");

    std::string text(input);
    // The size test keeps a lone quote, which is both first and last character, from being taken
    // for a pair.
    if (text.size() > 1 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    bool hasTag = text.find('<') != std::string::npos;
    if (hasTag) text = br.replaceAll(text, "\n");
    // This replaces a backslash followed by the letter n, as typed in the source, not a real line
    // feed.
    text = base::replaceAll(std::move(text), "\\n", "\n");
    if (hasTag) text = minorTags.replaceAll(text, "");
    if (text.find('*') != std::string::npos) {
        // Bold goes first: the italic pattern would match inside "**a**" and leave "*<i>a</i>*".
        text = bold.replaceAll(text, "<b>$1</b>");
        text = italic.replaceAll(text, "<i>$1</i>");
    }
    if (text.find("~~") != std::string::npos) text = strike.replaceAll(text, "<s>$1</s>");
    return text;
}

std::string escapeXml(std::string_view text) {
    return base::escapeXml(text);
}

std::string stripFormattingTags(std::string_view text) {
    return formattingTag().replaceAll(text, "");
}

std::vector<StyledSegment> parseFormattedSegments(std::string_view utf8) {
    static const Regex tag("<(\\/)?(?:(b|strong)|(i|em)|(u)|(s|del))\\s*>", Regex::CaseInsensitive);
    std::vector<StyledSegment> segments;
    // The match positions count UTF-16 units, so the text is cut in that form and each piece
    // converted back.
    const std::u16string input = base::toUtf16(utf8);
    // Holds the styles in force and no text; each segment starts as a copy. They are switches, not
    // counters, so one closing tag ends a style however often it was opened.
    StyledSegment flags;
    std::int32_t position = 0;
    auto emit = [&](std::int32_t from, std::int32_t to) {
        if (to <= from) return;
        StyledSegment segment = flags;
        segment.text = base::toUtf8(
            std::u16string_view(input).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
        segments.push_back(std::move(segment));
    };
    for (const Regex::Match& match : tag.allMatches(input)) {
        // The text before a tag goes out before the tag changes the flags: "a<b>c</b>" gives a
        // plain "a", then a bold "c".
        emit(position, match.start());
        bool opening = !match.hasGroup(1);
        if (match.hasGroup(2))
            flags.bold = opening;
        else if (match.hasGroup(3))
            flags.italic = opening;
        else if (match.hasGroup(4))
            flags.underline = opening;
        else if (match.hasGroup(5))
            flags.strikethrough = opening;
        position = match.end();
    }
    emit(position, static_cast<std::int32_t>(input.size()));
    return segments;
}

std::string renderSegment(const StyledSegment& segment) {
    std::string escaped = base::escapeXml(segment.text);
    if (!segment.bold && !segment.italic && !segment.underline && !segment.strikethrough) return escaped;
    std::string tag = "<tspan";
    if (segment.bold) tag += " font-weight=\"bold\"";
    if (segment.italic) tag += " font-style=\"italic\"";
    // Both decorations share one attribute, as XML forbids repeating an attribute on an element.
    if (segment.underline || segment.strikethrough) {
        tag += " text-decoration=\"";
        if (segment.underline) tag += "underline";
        if (segment.underline && segment.strikethrough) tag += ' ';
        if (segment.strikethrough) tag += "line-through";
        tag += '"';
    }
    return tag + ">" + escaped + "</tspan>";
}

std::string renderFormattedText(std::string_view line) {
    if (line.find('<') == std::string_view::npos || !formattingTag().contains(line)) return base::escapeXml(line);
    std::string out;
    for (const StyledSegment& segment : parseFormattedSegments(line)) out += renderSegment(segment);
    return out;
}

std::string textLengthAttributes(std::string_view line, const TextRoom& room) {
    // The negated comparison also turns away a NaN font size. A width that is not finite sets no
    // limit.
    if (line.empty() || !(room.fontSize > 0) || !std::isfinite(room.width)) return {};
    const double width = text_metrics::measureMultilineText(line, room.fontSize, room.fontWeight).width;
    // Acts once the measured width plus a fifth exceeds the room. A line measured at 100 gets
    // nothing in a room of 130, length 100 in a room of 110, and is squeezed to 80 in a room of
    // 80.
    if (!(width > 0) || width * 1.2 <= room.width) return {};
    const double length = room.width > 0 ? std::min(width, room.width) : width;
    return " textLength=\"" + base::formatDoubleOrZero(length) + "\" lengthAdjust=\"spacingAndGlyphs\"";
}

std::string renderMultilineText(std::string_view text, std::string_view attributes, double x, double y, double fontSize,
                                double baselineShift, const TextRoom& room) {
    const std::vector<std::string_view> lines = splitAtLineFeeds(text);
    const std::string xs = base::formatDoubleOrZero(x), ys = base::formatDoubleOrZero(y);
    if (lines.size() == 1) {
        return "<text x=\"" + xs + "\" y=\"" + ys + "\" " + std::string(attributes) + " dy=\"" +
               base::formatDoubleOrZero(fontSize * baselineShift) + "\"" + textLengthAttributes(lines[0], room) + ">" +
               renderFormattedText(lines[0]) + "</text>";
    }
    const double lineHeight = text_metrics::lineHeightRatio * fontSize;
    // Raises the first baseline by half the height of the lines after it, which centres the block
    // on y. With three lines the baselines lie one line height above, at and below the place a
    // single line would take.
    const double first = baselineShift * fontSize + (static_cast<double>(lines.size() - 1) * -0.5) * lineHeight;
    std::string out = "<text x=\"" + xs + "\" y=\"" + ys + "\" " + std::string(attributes) + ">";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Repeating x brings each line back to the same anchor, while dy counts from the line
        // before, so just the first needs its own offset.
        out += "<tspan x=\"" + xs + "\" dy=\"" + base::formatDoubleOrZero(i == 0 ? first : lineHeight) + "\"" +
               textLengthAttributes(lines[i], room) + ">" + renderFormattedText(lines[i]) + "</tspan>";
    }
    return out + "</text>";
}

std::string renderMultilineTextWithBackground(std::string_view text, std::string_view textAttributes,
                                              std::string_view backgroundAttributes, double x, double y, double width,
                                              double height, double fontSize, double padding) {
    // x and y are the centre of the box: width 60 with padding 8 gives 76, starting at x - 38.
    const double boxWidth = width + (padding + padding);
    const double boxHeight = (padding + padding) + height;
    std::string rect = "<rect x=\"" + base::formatDoubleOrZero(x - boxWidth * 0.5) + "\" y=\"" +
                       base::formatDoubleOrZero(y - boxHeight * 0.5) + "\" width=\"" +
                       base::formatDoubleOrZero(boxWidth) + "\" height=\"" + base::formatDoubleOrZero(boxHeight) +
                       "\" " + std::string(backgroundAttributes) + " />";
    // SVG paints in document order, so the rectangle must come first to lie behind the text.
    return rect + "\n" + renderMultilineText(text, textAttributes, x, y, fontSize, 0.35);
}

}  // namespace dravix::multiline_utils
