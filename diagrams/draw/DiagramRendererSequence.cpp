// Sequence-diagram body of the renderer: block frames with tabs and
// dividers, dashed lifelines, activation bars, messages with heads and
// labels, notes with a folded corner, participant boxes and person figures.
// Labels break at the parser's "<br>"; a label of several lines takes the
// room the sequence layout made for it, as the SVG output does.
#include "diagrams/draw/DiagramRenderer.h"

#include "diagrams/model/MultilineUtils.h"
#include "diagrams/sequence_xy/SequenceLayout.h"

#include <algorithm>
#include <cmath>

namespace dravix {

namespace {

namespace layout = sequence::layout;

// Shared by lifelines, block dividers and messages whose line style is "dashed".
const std::vector<double> sequenceDash{6, 4};
constexpr double thinStroke = 0.75;
constexpr double participantCornerRadius = 4;
constexpr double figureStroke = 1.5;
constexpr double tabExtraWidth = 16;
constexpr double tabTextInset = 6;
constexpr double dividerLabelInset = 8;
constexpr double dividerLabelDrop = 14;
constexpr double messageLabelLift = 8;
constexpr double selfLoopWidth = 28;
constexpr double selfLoopHeight = 20;
constexpr double selfLabelGap = 4;
constexpr double selfLabelDrop = 10;
constexpr double noteFold = 6;
constexpr double noteInsetX = 6;
constexpr double noteInsetY = 4;
// These two serve only when the layout supplies no lifelines: the first is added to the lowest
// message's y, the second is the bottom when there are no messages either.
constexpr double fallbackBelowLastMessage = 60;
constexpr double fallbackBottom = 360;
constexpr double actorLabelInset = 8;

// Half the height the extra lines of a label add, at the font's pitch.
double halfExtra(std::size_t lines, const DiagramFont& font) {
    return static_cast<double>(lines - 1) * font.size * labelLineHeightFactor / 2;
}

// A label at an anchor. One line is placed by the alignment and centred on
// the anchor's y; several lines form a block centred on the anchor's y whose
// lines are centred on its x, or start at it for left alignment, so a tab or
// a self-message label stays where the SVG output puts it.
void drawSequenceLabel(const LabelRenderer& labels, std::string_view label, Point anchor, const DiagramFont& font,
                       const Color& color, TextAlignment alignment, DrawingContext& context) {
    const std::string text = layout::breakAtBrTags(label);
    if (text.empty()) return;
    if (text.find('\n') == std::string::npos) {
        labels.drawText(text, anchor, font, color, alignment, context);
    } else if (alignment == TextAlignment::left) {
        // The box is only a frame for placement: its left edge is the anchor's x and its middle,
        // 500 down, is the anchor's y.
        labels.drawMultilineText(text, {anchor.x, anchor.y - 500, 1000, 1000}, font, color, TextAlignment::left,
                                 context);
    } else {
        drawAnchoredText(text, anchor, font, color, TextAlignment::center, context);
    }
}

}  // namespace

// Paints from back to front: block frames and dividers, lifelines, activation bars, block tabs and
// divider labels, messages, notes, then participants. Blocks are therefore walked twice, and
// moving a pass changes what covers what. Each pass restores the context state it changed, so none
// relies on settings left by the one before.
void DiagramRenderer::drawSequenceContent(DrawingContext& context, const std::vector<PositionedSequenceBlock>& blocks,
                                          const std::vector<SequenceLifeline>& lifelines,
                                          const std::vector<PositionedSequenceMessage>& messages,
                                          const std::vector<PositionedSequenceActor>& actors,
                                          const std::vector<SequenceActivation>& activations,
                                          const std::vector<PositionedSequenceNote>& notes) const {
    const DiagramFont edgeFont = config_.edgeLabelFont();
    const DiagramFont headerFont = config_.groupHeaderFont();
    const DiagramFont nodeFont = config_.nodeLabelFont();
    // The background under a label's lines, a little larger than they are,
    // placed as drawSequenceLabel places them.
    const auto paintLabelGround = [&](std::string_view label, Point anchor, const DiagramFont& font,
                                      TextAlignment alignment, DrawingContext& target) {
        const std::string text = layout::breakAtBrTags(label);
        if (text.empty()) return;
        const std::vector<std::string_view> lines = multiline_utils::splitAtLineFeeds(text);
        // The ground is as wide as the widest line. A single line uses its measured height, while
        // several lines use count times pitch.
        double width = 0, height = 0;
        for (std::string_view line : lines) {
            const Size size = target.measureText(line, font);
            width = std::max(width, size.width);
            height = std::max(height, size.height);
        }
        if (lines.size() > 1) height = static_cast<double>(lines.size()) * font.size * labelLineHeightFactor;
        // Must mirror the alignment used for the text: left-aligned ground starts at the anchor,
        // other ground is centred on it. A centred label measuring 40 by 12 gets a ground of 44 by
        // 14 around the same centre.
        const double x = alignment == TextAlignment::left ? anchor.x : anchor.x - width / 2;
        target.saveState();
        target.setFillColor(theme_.groupFillColor());
        target.fillRect({x - 2, anchor.y - height / 2 - 1, width + 4, height + 2});
        target.restoreState();
    };

    // Frames and dividers go under the lifelines; their tabs and labels,
    // like the messages' labels, go over the lifelines and activation bars
    // on ground of the background, so no line strikes through a text.
    for (const PositionedSequenceBlock& block : blocks) {
        context.saveState();
        context.setStrokeColor(theme_.nodeStrokeColor());
        context.setLineWidth(config_.strokeWidthOuterBox);
        context.strokeRect({block.x, block.y, block.width, block.height});
        context.restoreState();
        for (const PositionedSequenceBlockDivider& divider : block.dividers) {
            context.saveState();
            context.setStrokeColor(theme_.lineColor());
            context.setLineWidth(thinStroke);
            context.setLineDash(0, sequenceDash);
            context.strokeLine({block.x, divider.y}, {block.x + block.width, divider.y});
            context.restoreState();
        }
    }

    // One saved state covers both branches below, so given and derived lifelines look the same.
    context.saveState();
    context.setStrokeColor(theme_.lineColor());
    context.setLineWidth(thinStroke);
    context.setLineDash(0, sequenceDash);
    if (!lifelines.empty()) {
        for (const SequenceLifeline& lifeline : lifelines) {
            context.strokeLine({lifeline.x, lifeline.topY}, {lifeline.x, lifeline.bottomY});
        }
    } else {
        // Derived lifelines run from the bottom of each actor's box to one common end. Messages at
        // y 120 and 180 put that end at 240; without messages it is 360.
        double bottom = fallbackBottom;
        if (!messages.empty()) {
            // Takes the maximum over all messages, so their order in the list doesn't matter.
            double lowest = messages.front().y;
            for (const PositionedSequenceMessage& message : messages) lowest = std::max(lowest, message.y);
            bottom = lowest + fallbackBelowLastMessage;
        }
        for (const PositionedSequenceActor& actor : actors) {
            context.strokeLine({actor.x, actor.y + actor.height}, {actor.x, bottom});
        }
    }
    context.restoreState();

    // The layout gives an activation bar's left edge.
    for (const SequenceActivation& activation : activations) {
        const Rect bar{activation.x, activation.topY, activation.width, activation.bottomY - activation.topY};
        context.saveState();
        context.setFillColor(theme_.nodeFillColor());
        context.fillRect(bar);
        context.setStrokeColor(theme_.nodeStrokeColor());
        context.setLineWidth(config_.strokeWidthInnerBox);
        context.strokeRect(bar);
        context.restoreState();
    }

    // Second walk over the blocks, now above the lifelines and bars. The font is fitted first,
    // then the tab is measured in that fitted font; measuring before fitting would size the tab
    // for text that isn't drawn.
    for (const PositionedSequenceBlock& block : blocks) {
        const std::string header = layout::blockHeader(block.type, block.label);
        const double tabHeight = layout::blockTabHeight(header, config_.sequenceTabHeight,
                                                        config_.fontSizeGroupHeader * labelLineHeightFactor);
        // The tab fits the header as drawn, in the header font, and the
        // header fits the frame.
        const std::string headerLines = layout::breakAtBrTags(header);
        const DiagramFont tabFont = fitFont(headerLines, headerFont, block.width - tabExtraWidth, context);
        double widest = 0;
        // Each line is measured alone because the tab needs the widest one, not the length of the
        // whole header.
        for (std::string_view line : multiline_utils::splitAtLineFeeds(headerLines)) {
            widest = std::max(widest, labelRenderer_.measureText(line, tabFont, context).width);
        }
        // The text starts tabTextInset from the left, so of the 16 extra 6 lie before it and 10
        // after it. A widest line of 60 gives a tab 76 wide.
        const double tabWidth = widest + tabExtraWidth;
        context.saveState();
        context.setStrokeColor(theme_.nodeStrokeColor());
        context.setLineWidth(config_.strokeWidthOuterBox);
        context.setFillColor(theme_.groupHeaderColor());
        const Rect tab{block.x, block.y, tabWidth, tabHeight};
        context.fillRect(tab);
        context.strokeRect(tab);
        context.restoreState();
        drawSequenceLabel(labelRenderer_, header, {block.x + tabTextInset, block.y + tabHeight / 2}, tabFont,
                          theme_.secondaryTextColor(), TextAlignment::left, context);
        for (const PositionedSequenceBlockDivider& divider : block.dividers) {
            if (divider.label.empty()) continue;
            // The brackets are added before counting, fitting and painting the ground, so all of
            // these see the text that is drawn.
            const std::string label = "[" + divider.label + "]";
            // The first line's centre stays 14 below the divider, and further lines extend
            // downwards, because the block's centre moves down by half of the extra height.
            const double y = divider.y + dividerLabelDrop + halfExtra(layout::labelLineCount(label), edgeFont);
            const DiagramFont font =
                fitFont(layout::breakAtBrTags(label), edgeFont, block.width - 2 * dividerLabelInset, context);
            paintLabelGround(label, {block.x + dividerLabelInset, y}, font, TextAlignment::left, context);
            drawSequenceLabel(labelRenderer_, label, {block.x + dividerLabelInset, y}, font, theme_.mutedTextColor(),
                              TextAlignment::left, context);
        }
    }

    for (const PositionedSequenceMessage& message : messages) {
        // Computed from the unfitted edge font, so the shift reflects the full pitch even if the
        // label's font is then fitted to its room.
        const double lift = halfExtra(layout::labelLineCount(message.label), edgeFont);
        // The layout counted the label at its table width.
        const std::string lines = layout::breakAtBrTags(message.label);
        const DiagramFont labelFont = fitFont(lines, edgeFont, layout::messageLabelRoom(message.label), context);
        // An ordinary label sits above its line, and subtracting the lift makes extra lines grow
        // upwards, away from it. A self-message label stands right of the loop, and adding the
        // lift makes it grow downwards. For a self message at x1 100, y 200 with one line, the
        // anchor is (132, 210), 4 beyond the loop's right side at 128.
        const Point anchor = message.isSelf
                                 ? Point{message.x1 + selfLoopWidth + selfLabelGap, message.y + selfLabelDrop + lift}
                                 : Point{(message.x1 + message.x2) / 2, message.y - messageLabelLift - lift};
        const TextAlignment alignment = message.isSelf ? TextAlignment::left : TextAlignment::center;
        // The ground goes under the message's own line and head: a label
        // wider than the gap between its actors reaches over the head.
        paintLabelGround(message.label, anchor, labelFont, alignment, context);
        context.saveState();
        context.setStrokeColor(theme_.lineColor());
        context.setLineWidth(config_.strokeWidthConnector);
        context.setLineCap(LineCap::round);
        context.setLineJoin(LineJoin::round);
        // Must come after saveState, since the restoreState in either branch below is what ends
        // the dash.
        if (message.lineStyle == "dashed") context.setLineDash(0, sequenceDash);
        if (!message.isSelf) {
            context.strokeLine({message.x1, message.y}, {message.x2, message.y});
            // Restored before the head is drawn, so a dashed message still gets a head with solid
            // strokes. The loop branch does the same.
            context.restoreState();
            drawSequenceArrowHead(message.arrowHead, context, {message.x2, message.y}, {message.x1, message.y});
        } else {
            const double loopX = message.x1 + selfLoopWidth, loopY = message.y + selfLoopHeight;
            Path loop;
            // Three sides of a box: out to the right, down by 20, and back to x2 at the lower
            // height.
            loop.addLines({{message.x1, message.y}, {loopX, message.y}, {loopX, loopY}, {message.x2, loopY}});
            context.strokePath(loop);
            context.restoreState();
            // The head sits at the end of the loop's lower side and takes its direction from that
            // side alone, not from the start of the message.
            drawSequenceArrowHead(message.arrowHead, context, {message.x2, loopY}, {loopX, loopY});
        }
        // Drawn after the line and head, with the same anchor, font and alignment as its ground,
        // so the two coincide. Changing one of these here means changing it in the
        // paintLabelGround call too.
        drawSequenceLabel(labelRenderer_, message.label, anchor, labelFont, theme_.mutedTextColor(), alignment,
                          context);
    }

    for (const PositionedSequenceNote& note : notes) {
        const Rect r{note.x, note.y, note.width, note.height};
        const double minX = r.minX(), maxX = r.maxX(), minY = r.minY(), maxY = r.maxY();
        Path outline;
        // The top right corner is cut off diagonally. A note of 100 by 40 at the origin has the
        // corners (0,0), (94,0), (100,6), (100,40) and (0,40).
        outline.addPolygon(
            {{minX, minY}, {maxX - noteFold, minY}, {maxX, minY + noteFold}, {maxX, maxY}, {minX, maxY}});
        Path fold;
        // The triangle shares the cut's diagonal and lies inside the outline. Filled in the
        // border's colour after the outline is stroked, it reads as the folded corner.
        fold.addPolygon({{maxX - noteFold, minY}, {maxX - noteFold, minY + noteFold}, {maxX, minY + noteFold}});
        context.saveState();
        context.setFillColor(theme_.groupHeaderColor());
        context.fillPath(outline, FillRule::nonZero);
        context.setStrokeColor(theme_.nodeStrokeColor());
        context.setLineWidth(config_.strokeWidthInnerBox);
        context.strokePath(outline);
        context.setFillColor(theme_.nodeStrokeColor());
        context.fillPath(fold, FillRule::nonZero);
        context.restoreState();
        if (!note.text.empty()) {
            const std::string text = layout::breakAtBrTags(note.text);
            const Rect inside = r.insetBy(noteInsetX, noteInsetY);
            // The font is fitted to the inset width only; the height plays no part in the fitting.
            labelRenderer_.drawMultilineText(text, inside, fitFont(text, edgeFont, inside.width, context),
                                             theme_.mutedTextColor(), TextAlignment::center, context);
        }
    }

    // Participants come last, so their boxes cover any lifeline or message that reaches into them.
    for (const PositionedSequenceActor& actor : actors) {
        // Only the exact type "actor" gets the figure; any other type falls through to a box.
        if (actor.type == "actor") {
            drawActorFigure(actor, context);
            continue;
        }
        // An actor's x is its centre but its y is its top, unlike blocks and notes, whose x is the
        // left edge. The lifeline fallback above relies on the same convention.
        const Rect box{actor.x - actor.width / 2, actor.y, actor.width, actor.height};
        Path path;
        path.addRoundedRect(box, participantCornerRadius, participantCornerRadius);
        context.saveState();
        context.setFillColor(theme_.nodeFillColor());
        context.fillPath(path, FillRule::nonZero);
        context.setStrokeColor(theme_.nodeStrokeColor());
        context.setLineWidth(1.0);
        context.strokePath(path);
        context.restoreState();
        drawSequenceLabel(
            labelRenderer_, actor.label, {box.midX(), box.midY()},
            fitFont(layout::breakAtBrTags(actor.label), nodeFont, box.width - 2 * actorLabelInset, context),
            theme_.textColor(), TextAlignment::center, context);
    }
}

// Draws a head whose point is at tip, directed away from from. The shape is built once in local
// coordinates with the tip at the origin and the line arriving along the x axis from the negative
// side; the context's transform then places it.
void DiagramRenderer::drawSequenceArrowHead(std::string_view arrowHead, DrawingContext& context, Point tip,
                                            Point from) const {
    const double sw = config_.strokeWidthConnector;
    // Both dimensions scale with the connector's stroke width, so heads grow along with thicker
    // lines.
    const double W = config_.arrowHeadWidth * sw, H = config_.arrowHeadHeight * sw;
    context.saveState();
    // Stroke and fill both get the arrow colour, because the open and cross heads are stroked
    // while the triangle is filled.
    context.setStrokeColor(theme_.arrowColor());
    context.setFillColor(theme_.arrowColor());
    context.setLineWidth(sw);
    // Translate has to come before rotate, so that the turn happens around the tip and not around
    // the drawing's origin. A head going right has angle 0, and one going left, as at the end of a
    // self loop, is turned by half a circle.
    context.translate(tip.x, tip.y);
    context.rotate(std::atan2(tip.y - from.y, tip.x - from.x));
    Path path;
    if (arrowHead == "open") {
        path.addLines({{-W, -H / 2}, {0, 0}, {-W, H / 2}});
        context.strokePath(path);
    } else if (arrowHead == "cross") {
        // The cross uses H for both directions, giving a square from -H to 0 whose centre lies
        // half of H behind the tip.
        path.addLines({{-H, -H / 2}, {0, H / 2}});
        path.addLines({{-H, H / 2}, {0, -H / 2}});
        context.strokePath(path);
    } else {
        // This is also the default: an unrecognised or empty arrowHead gets the filled triangle.
        path.addPolygon({{0, 0}, {-W, -H / 2}, {-W, H / 2}});
        context.fillPath(path, FillRule::nonZero);
    }
    context.restoreState();
}

// Splits the actor's box into the figure above and the name below. The name's share is taken off
// first and the figure is scaled to whatever height is left.
void DiagramRenderer::drawActorFigure(const PositionedSequenceActor& actor, DrawingContext& context) const {
    const DiagramFont font = config_.nodeLabelFont();
    // The name keeps to the bottom of the box, clear of the first message
    // label below it; further lines of the name take their pitch each from
    // the figure's part of the box.
    const double extra = 2 * halfExtra(layout::labelLineCount(actor.label), font);
    // The figure is laid out on a grid 24 units high, and s is the size of one unit. With 48 left
    // over s is 2, and the outer circle spans y + 2 to y + 46.
    const double s = (actor.height - layout::figureNameRoom - extra) / 24;
    const double x = actor.x, y = actor.y;
    // When the name leaves no height, a zero or negative scale would collapse or flip the shapes,
    // so only the name is drawn.
    if (s > 0) {
        context.saveState();
        context.setStrokeColor(theme_.lineColor());
        context.setLineWidth(figureStroke);
        context.setLineCap(LineCap::round);
        context.setLineJoin(LineJoin::round);
        // Outer circle of radius 11 units centred 12 down, which leaves one unit free above and
        // below; the smaller circle has radius 3 and its centre 10 down.
        context.strokeEllipse({x - 11 * s, y + s, 22 * s, 22 * s});
        context.strokeEllipse({x - 3 * s, y + 7 * s, 6 * s, 6 * s});
        Path shoulders;
        shoulders.moveTo({x - 6.4 * s, y + 18.4 * s});
        // The control point lies higher than both ends, so the curve bows upwards; its top is at
        // 17.2 units, halfway between 18.4 and 16.
        shoulders.quadCurveTo({x, y + 16 * s}, {x + 6.4 * s, y + 18.4 * s});
        context.strokePath(shoulders);
        context.restoreState();
    }
    // Subtracting half of extra keeps the last line's centre at half of figureNameRoom above the
    // box's bottom, however many lines the name has; earlier lines stack upwards into the height
    // taken from the figure.
    drawSequenceLabel(labelRenderer_, actor.label, {x, y + actor.height - layout::figureNameRoom / 2 - extra / 2},
                      fitFont(layout::breakAtBrTags(actor.label), font, actor.width - 2 * actorLabelInset, context),
                      theme_.textColor(), TextAlignment::center, context);
}

}  // namespace dravix
