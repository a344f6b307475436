/*
 * Turns an already positioned sequence diagram into SVG text by joining strings; beyond small
 * offsets for labels, tabs, folds and figures, every place is taken from the layout.
 * renderSequenceSvg drives it: head and marker definitions first, then one element or group per
 * item. SVG paints in document order, so the order of appending is also the stacking order. The
 * part functions keep no state and return text without a trailing line feed, so whoever joins the
 * pieces puts the line feed in front of each. Room and pitch values shared with the layout come
 * from its namespace, so that drawn text fits the space reserved for it.
 */
#include "diagrams/sequence_xy/SequenceRenderer.h"

#include "base/NumberText.h"
#include "base/Xml.h"
#include "diagrams/model/MultilineUtils.h"
#include "diagrams/model/TextMetrics.h"
#include "diagrams/sequence_xy/SequenceLayout.h"

#include <algorithm>
#include <limits>

namespace dravix::sequence::renderer {

namespace {

using base::formatDoubleOrZero;

constexpr double markerWidth = 8;
constexpr double markerHeight = 5;
constexpr double labelFontSize = 11;
constexpr double actorFontSize = 13;
constexpr double baselineShift = 0.35;

// Attribute values: numbers in their shortest round-trip form, texts escaped.
std::string attr(std::string_view name, std::string_view text) {
    // The leading space lets calls be chained directly after a tag name or another attribute.
    return " " + std::string(name) + "=\"" + base::escapeXmlAttribute(text) + "\"";
}

std::string attr(std::string_view name, double value) {
    return " " + std::string(name) + "=\"" + formatDoubleOrZero(value) + "\"";
}

// One pair of a points list; the callers put the space between pairs.
std::string point(double x, double y) {
    return formatDoubleOrZero(x) + "," + formatDoubleOrZero(y);
}

// The parser keeps a line break in a label as the canonical "<br>" (notes
// already hold "\n"); written as text it would show as markup, so it breaks
// the line here.
// Each line is held to `room` across, measured at the font size and weight.
std::string multilineText(std::string_view text, double x, double y, double fontSize, std::string_view attributes,
                          double room = std::numeric_limits<double>::infinity(), int weight = 400) {
    // Callers state the font weight twice, in `attributes` for the drawing and in `weight` for the
    // measuring. The two have to agree, or the lines are held to a width measured for another
    // face.
    const std::string lines = layout::breakAtBrTags(text);
    return multiline_utils::renderMultilineText(lines, attributes, x, y, fontSize, baselineShift,
                                                {room, fontSize, weight});
}

// The reference point is the tip of the head (full width, half height), so the tip and not the
// back lands on the end of the line. The automatic orientation turns the head along the line, so
// one definition serves messages running either way. The element is left open for the caller to
// fill and close.
std::string markerOpen(std::string_view id) {
    return "  <marker" + attr("id", id) + attr("markerWidth", markerWidth) + attr("markerHeight", markerHeight) +
           attr("refX", markerWidth) + attr("refY", markerHeight / 2) + " orient=\"auto-start-reverse\">";
}

// With the sizes above this is "0 0, 8 2.5, 0 5": the two back corners with the tip between them.
// The tip has to stay in the middle, since the open head is a polyline through these points and
// its missing side is the one at the back.
std::string markerPoints() {
    return "0 0, " + formatDoubleOrZero(markerWidth) + " " + formatDoubleOrZero(markerHeight / 2) + ", 0 " +
           formatDoubleOrZero(markerHeight);
}

// How far the middle of a label's lines lies from its first line.
double halfExtra(std::string_view label, double lineHeight) {
    // Three message lines at a pitch of 14.3 give 2 * 14.3 / 2 = 14.3, and a single line gives 0.
    // The subtraction is unsigned, so this relies on a line count of at least 1, for an empty
    // label too.
    return static_cast<double>(layout::labelLineCount(label) - 1) * lineHeight / 2;
}

// Ground of the background under a message label's lines, so that the
// lifelines and bars it passes over do not strike through its text: as wide
// as a viewer's font may set the widest line (a fifth over the table, held
// to the room) and 2 more a side, and the lines' pitch high. A rect element
// (written before the message's line and head, which stay over it), or
// nothing for an empty label.
std::string labelGround(std::string_view label, double x, double centreY, bool startsAtX, double room) {
    const std::string lines = layout::breakAtBrTags(label);
    if (lines.empty()) return {};
    double width = 0;
    // The fifth is added before the cap, so a label near its room gets a ground no wider than the
    // room plus the margin.
    for (std::string_view line : multiline_utils::splitAtLineFeeds(lines))
        width = std::max(width, std::min(room, 1.2 * layout::widestLine(line, labelFontSize, 400)));
    // Two lines give a half of 14.3 and so a ground 28.6 high around centreY. The callers pass the
    // same centre to the text, which keeps the two aligned.
    const double half = static_cast<double>(layout::labelLineCount(label)) * layout::messageLineHeight / 2;
    const double top = centreY - half;
    // startsAtX tells a label that begins at x from one centred on it. The 2 taken off here and
    // the 4 added to the width leave the same margin on both sides.
    const double left = (startsAtX ? x : x - width / 2) - 2;
    return "\n  <rect class=\"label-ground\"" + attr("x", left) + attr("y", top) + attr("width", width + 4) +
           attr("height", 2 * half) + " fill=\"var(--bg)\" />";
}

}  // namespace

// renderMessage refers to these two ids by url, so they have to change together. Both heads share
// one outline: a filled polygon for one, a bare stroke for the other.
std::string renderArrowMarkers() {
    return markerOpen("seq-arrow") + "\n    <polygon points=\"" + markerPoints() + "\" fill=\"var(--_arrow)\" />" +
           "\n  </marker>\n" + markerOpen("seq-arrow-open") + "\n    <polyline points=\"" + markerPoints() +
           "\" fill=\"none\" stroke=\"var(--_arrow)\" stroke-width=\"1\" />" + "\n  </marker>";
}

std::string renderBlock(const PositionedSequenceBlock& block) {
    std::string out = "<g class=\"block\"" + attr("data-type", block.type);
    // The attribute carries the label as stored, break tags included and escaped; only the drawn
    // text is split into lines.
    if (!block.label.empty()) out += attr("data-label", block.label);
    out += ">";
    out += "\n  <rect" + attr("x", block.x) + attr("y", block.y) + attr("width", block.width) +
           attr("height", block.height) +
           " rx=\"0\" ry=\"0\" fill=\"none\" stroke=\"var(--_node-stroke)\" stroke-width=\"1.0\" />";
    const std::string header = layout::blockHeader(block.type, block.label);
    // Measured at weight 600, the weight the header is drawn in. The text starts 6 from the
    // frame's left, so the 16 leaves about 10 free after the widest line.
    const double tabWidth = 16 + layout::widestLine(header, labelFontSize, 600);
    const double tabHeight = layout::blockTabHeight(header);
    out += "\n  <rect" + attr("x", block.x) + attr("y", block.y) + attr("width", tabWidth) + attr("height", tabHeight) +
           " fill=\"var(--_group-hdr)\" stroke=\"var(--_node-stroke)\" stroke-width=\"1.0\" />";
    // The text is centred on the tab, whose height already counts the header's lines, so no
    // halfExtra is needed here. Its room is the frame's width less 6 on each side.
    out += "\n  " + multilineText(header, block.x + 6, block.y + tabHeight / 2, labelFontSize,
                                  "font-size=\"11.0\" font-weight=\"600\" fill=\"var(--_text-sec)\"", block.width - 12,
                                  600);
    for (const PositionedSequenceBlockDivider& divider : block.dividers) {
        out += "\n  <line" + attr("x1", block.x) + attr("y1", divider.y) + attr("x2", block.x + block.width) +
               attr("y2", divider.y) + " stroke=\"var(--_line)\" stroke-width=\"0.75\" stroke-dasharray=\"6 4\" />";
        // A divider without a label still gets its dashed line above, but no pair of empty
        // brackets.
        if (!divider.label.empty()) {
            const std::string label = "[" + divider.label + "]";
            // The y handed over is the middle of all lines. Adding halfExtra keeps the first line
            // centred 14 below the divider and lets the others grow downward: two lines have their
            // middle at 14 + 7.15.
            out += "\n  " + multilineText(label, block.x + 8,
                                          divider.y + 14 + halfExtra(label, layout::messageLineHeight), labelFontSize,
                                          "font-size=\"11.0\" text-anchor=\"start\" font-weight=\"400\" "
                                          "fill=\"var(--_text-muted)\"",
                                          block.width - 16);
        }
    }
    return out + "\n</g>";
}

double messageLabelRoomInFrames(const PositionedSequenceMessage& message,
                                const std::vector<PositionedSequenceBlock>& blocks) {
    // Starts without a bound and takes the smallest room over all frames around the message, so
    // nested frames need no special order.
    double room = std::numeric_limits<double>::infinity();
    // A message may run from right to left, so its ends are sorted before they are compared with a
    // frame's sides.
    const double left = std::min(message.x1, message.x2), right = std::max(message.x1, message.x2);
    for (const PositionedSequenceBlock& block : blocks) {
        const double frameRight = block.x + block.width;
        // A frame counts only if the message lies strictly between its top and bottom and both
        // ends are within its sides. A message that reaches out of a frame is not narrowed by it.
        if (!(message.y > block.y && message.y < block.y + block.height && left >= block.x && right <= frameRight))
            continue;
        if (message.isSelf) {
            // This label grows only to the right, so just the right side matters: with the frame's
            // right at 200 and the actor at 100, the room is 200 - 10 - 138 = 52.
            room = std::min(room, frameRight - layout::frameLabelPadding - (message.x1 + layout::selfLabelStart));
        } else {
            // The label is centred on the arrow, so the nearer side limits both halves. In a frame
            // from 0 to 300, a message from 50 to 150 has its middle at 100 and gets 2 * (100 -
            // 10) = 180.
            const double middle = (message.x1 + message.x2) / 2;
            room = std::min(room, 2 * (std::min(middle - block.x, frameRight - middle) - layout::frameLabelPadding));
        }
    }
    return room;
}

std::string renderMessage(const PositionedSequenceMessage& message, double labelRoom) {
    std::string out = "<g class=\"message\"" + attr("data-from", message.from) + attr("data-to", message.to) +
                      attr("data-label", message.label) + attr("data-line-style", message.lineStyle) +
                      attr("data-arrow-head", message.arrowHead) +
                      attr("data-self", message.isSelf ? "true" : "false") + ">";
    // Every head other than "filled" gets the open marker, and every style other than "dashed" a
    // solid line, so an unexpected value still draws an arrow.
    const std::string marker = message.arrowHead == "filled" ? "seq-arrow" : "seq-arrow-open";
    const std::string dash = message.lineStyle == "dashed" ? " stroke-dasharray=\"6 4\"" : "";
    // This also closes the element, so it has to come last in both branches.
    const std::string markerEnd = " marker-end=\"url(#" + marker + ")\" />";
    if (message.isSelf) {
        // The loop goes 30 right, 20 down and back to the lifeline, where the head sits. The label
        // starts at 38, which leaves 8 between it and the loop.
        const double loopX = message.x1 + 30, loopY = message.y + 20;
        const double labelX = message.x1 + layout::selfLabelStart;
        // The first line is centred on the loop's height, 10 below its top, and further lines go
        // downward.
        const double labelY = message.y + 10 + halfExtra(message.label, layout::messageLineHeight);
        out += labelGround(message.label, labelX, labelY, true, labelRoom);
        out += "\n  <polyline points=\"" + point(message.x1, message.y) + " " + point(loopX, message.y) + " " +
               point(loopX, loopY) + " " + point(message.x2, loopY) +
               "\" fill=\"none\" stroke=\"var(--_line)\" stroke-width=\"1.0\"" + dash + markerEnd;
        out += "\n  " + multilineText(message.label, labelX, labelY, labelFontSize,
                                      "font-size=\"11.0\" text-anchor=\"start\" font-weight=\"400\" "
                                      "fill=\"var(--_text-muted)\"",
                                      labelRoom);
    } else {
        const double labelX = (message.x1 + message.x2) / 2;
        // The last line stays centred 6 above the arrow whatever the line count. With three lines
        // the middle lies 6 + 14.3 above it, and the last line is 14.3 below that middle.
        const double labelY = message.y - 6 - halfExtra(message.label, layout::messageLineHeight);
        out += labelGround(message.label, labelX, labelY, false, labelRoom);
        out += "\n  <line" + attr("x1", message.x1) + attr("y1", message.y) + attr("x2", message.x2) +
               attr("y2", message.y) + " stroke=\"var(--_line)\" stroke-width=\"1.0\"" + dash + markerEnd;
        out += "\n  " + multilineText(message.label, labelX, labelY, labelFontSize,
                                      "font-size=\"11.0\" text-anchor=\"middle\" font-weight=\"400\" "
                                      "fill=\"var(--_text-muted)\"",
                                      labelRoom);
    }
    return out + "\n</g>";
}

std::string renderNote(const PositionedSequenceNote& note) {
    std::string out = "<g class=\"note\"";
    // Position and actors are optional, and an empty one leaves its attribute out altogether.
    if (!note.position.empty()) out += attr("data-position", note.position);
    if (!note.actors.empty()) {
        std::string joined;
        for (std::size_t i = 0; i < note.actors.size(); ++i) joined += (i ? "," : "") + note.actors[i];
        out += attr("data-actors", joined);
    }
    out += ">";
    out += "\n  <rect" + attr("x", note.x) + attr("y", note.y) + attr("width", note.width) +
           attr("height", note.height) +
           " fill=\"var(--_group-hdr)\" stroke=\"var(--_node-stroke)\" stroke-width=\"0.75\" />";
    // A triangle with sides of 6 marks a fold at the top right corner. It is painted over the full
    // rect, so it has to follow it.
    const double right = note.x + note.width;
    out += "\n  <polygon points=\"" + point(right - 6, note.y) + " " + point(right, note.y + 6) + " " +
           point(right - 6, note.y + 6) + "\" fill=\"var(--_inner-stroke)\" />";
    // The middle of the lines sits on the middle of the box for any line count, with 6 kept free
    // on each side.
    out += "\n  " + multilineText(note.text, note.x + note.width / 2, note.y + note.height / 2, labelFontSize,
                                  "font-size=\"11.0\" text-anchor=\"middle\" font-weight=\"400\" "
                                  "fill=\"var(--_text-muted)\"",
                                  note.width - 12);
    return out + "\n</g>";
}

// The actor's x is the centre of its box while its y is the top, so half the width is taken off
// for the rect but nothing off the height.
std::string renderActor(const PositionedSequenceActor& actor) {
    std::string out = "<g class=\"actor\"" + attr("data-id", actor.id) + attr("data-label", actor.label) +
                      attr("data-type", actor.type) + ">";
    const bool stickFigure = actor.type == "actor";
    // A person figure and its name share the box, as in the drawing: the
    // name in the bottom of it, clear of the first message's label below;
    // each further line of the name takes its pitch from the figure.
    const double extraLines = 2 * halfExtra(actor.label, layout::actorLineHeight);
    // A box 40 high with a name of one line gives (40 - 16) / 24 = 1. A second line takes 16.9
    // more and leaves a scale of about 0.3.
    const double figureScale = (actor.height - layout::figureNameRoom - extraLines) / 24;
    if (!stickFigure) {
        out += "\n  <rect" + attr("x", actor.x - actor.width / 2) + attr("y", actor.y) + attr("width", actor.width) +
               attr("height", actor.height) +
               " rx=\"4\" ry=\"4\" fill=\"var(--_node-fill)\" stroke=\"var(--_node-stroke)\" stroke-width=\"1.0\" />";
    } else if (figureScale > 0) {
        // Only a positive scale gets here: when the name uses up the box, the figure is left out
        // and the name still drawn, and 1 / s below never divides by zero. The paths are the
        // outline ring, the head and the shoulders, around the centre (12, 12).
        static constexpr const char* paths[] = {
            "M21 12C21 16.9706 16.9706 21 12 21C7.02944 21 3 16.9706 3 12C3 7.02944 7.02944 3 12 3C16.9706 3 21 "
            "7.02944 21 12Z",
            "M15 10C15 11.6569 13.6569 13 12 13C10.3431 13 9 11.6569 9 10C9 8.34315 10.3431 7 12 7C13.6569 7 15 "
            "8.34315 15 10Z",
            "M5.62842 18.3563C7.08963 17.0398 9.39997 16 12 16C14.6 16 16.9104 17.0398 18.3716 18.3563",
        };
        // The outline ring (radius 9 of the icon's grid of 24) as large as
        // the drawing's: radius 11 of the figure's grid, centred 12 down.
        const double s = figureScale * 11 / 9;
        // Scaling applies to the paths before the shift, so 12 * s is taken off to bring the
        // icon's centre onto the actor's x, 12 figure units below the top. At a figure scale of 1
        // the ring's radius is 11, so it spans 1 to 23 of the 24 units.
        out += "\n  <g transform=\"translate(" + formatDoubleOrZero(actor.x - 12 * s) + "," +
               formatDoubleOrZero(actor.y + 12 * figureScale - 12 * s) + ") scale(" + formatDoubleOrZero(s) + ")\">";
        for (const char* d : paths) {
            // Dividing by the scale of the group cancels it, so the strokes stay one unit thick at
            // any figure size.
            out += "\n    <path d=\"" + std::string(d) + "\" fill=\"none\" stroke=\"var(--_line)\"" +
                   attr("stroke-width", 1 / s) + " />";
        }
        out += "\n  </g>";
    }
    // Under a figure the last line keeps its place, 8 above the bottom: a name of two lines has
    // its middle 8 + 8.45 above it. In a plain box the name is simply centred.
    const double labelY =
        stickFigure ? actor.y + actor.height - layout::figureNameRoom / 2 - extraLines / 2 : actor.y + actor.height / 2;
    out += "\n  " + multilineText(actor.label, actor.x, labelY, actorFontSize,
                                  "font-size=\"13.0\" text-anchor=\"middle\" font-weight=\"500\" fill=\"var(--_text)\"",
                                  actor.width - 16, 500);
    return out + "\n</g>";
}

std::string renderSequenceSvg(const PositionedSequenceDiagram& diagram, const theme::DiagramColors& colors,
                              std::string_view fontFamily, bool transparent) {
    std::string out = theme::svgOpenTag(colors, transparent, diagram.width, diagram.height);
    out += "\n" + theme::svgStyleBlock(fontFamily, false);
    out += "\n<defs>\n" + renderArrowMarkers() + "\n</defs>";
    // Frames go first, so lifelines, bars and arrows are painted over them.
    for (const PositionedSequenceBlock& block : diagram.blocks) out += "\n" + renderBlock(block);
    for (const SequenceLifeline& lifeline : diagram.lifelines) {
        out += "\n<line class=\"lifeline\"" + attr("data-actor", lifeline.actorId) + attr("x1", lifeline.x) +
               attr("y1", lifeline.topY) + attr("x2", lifeline.x) + attr("y2", lifeline.bottomY) +
               " stroke=\"var(--_line)\" stroke-width=\"0.75\" stroke-dasharray=\"6 4\" />";
    }
    // Bars are filled and follow the lifelines, so they hide the dashes they cover; the messages
    // come later and stay visible on top of the bars.
    for (const SequenceActivation& activation : diagram.activations) {
        out += "\n<rect class=\"activation\"" + attr("data-actor", activation.actorId) + attr("x", activation.x) +
               attr("y", activation.topY) + attr("width", activation.width) +
               attr("height", activation.bottomY - activation.topY) +
               " fill=\"var(--_node-fill)\" stroke=\"var(--_node-stroke)\" stroke-width=\"0.75\" />";
    }
    // A label inside a frame keeps to the room the frame has for it, in
    // whatever font the viewer sets it.
    for (const PositionedSequenceMessage& message : diagram.messages)
        out += "\n" + renderMessage(message, messageLabelRoomInFrames(message, diagram.blocks));
    // Notes and actor boxes are filled too, so coming last they cover whatever part of a line
    // reaches under them.
    for (const PositionedSequenceNote& note : diagram.notes) out += "\n" + renderNote(note);
    for (const PositionedSequenceActor& actor : diagram.actors) out += "\n" + renderActor(actor);
    return out + "\n</svg>";
}

}  // namespace dravix::sequence::renderer
