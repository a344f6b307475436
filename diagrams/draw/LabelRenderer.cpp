/*
 * Places labels by measuring first: the measured size becomes a box, the alignment fixes the box's
 * corner, and drawAttributedTextUpright paints the text there. LabelRenderer holds no state, so
 * font, colour and context come with each call. drawAnchoredText picks the single-line or the
 * stacked form by looking for a line feed. fitFont only measures; the caller has to pass the font
 * it returns on to the drawing call.
 */
#include "diagrams/draw/LabelRenderer.h"

#include "diagrams/model/MultilineUtils.h"
#include "diagrams/model/Styles.h"

#include <algorithm>
#include <cmath>

namespace dravix {

void drawAttributedTextUpright(std::string_view text, const DiagramFont& font, const Color& color,
                               DrawingContext& context, const Rect& rect) {
    // Cairo's user space is y-down like the diagram's, so glyphs stand
    // upright without the local flip a y-up context would need.
    context.saveState();
    context.drawText(text, font, color, rect);
    context.restoreState();
}

void LabelRenderer::drawText(std::string_view text, Point point, const DiagramFont& font, const Color& color,
                             TextAlignment alignment, DrawingContext& context) const {
    if (text.empty()) return;
    const Size size = context.measureText(text, font);
    // A text measuring 40 by 12 at point (100, 50) gets its box at x 80 when centred, 100 when
    // left and 60 when right aligned, with y at 44.
    const double x = alignment == TextAlignment::left     ? point.x
                     : alignment == TextAlignment::center ? point.x - size.width / 2
                                                          : point.x - size.width;
    drawAttributedTextUpright(text, font, color, context, {x, point.y - size.height / 2, size.width, size.height});
}

void LabelRenderer::drawTextInRect(std::string_view text, const Rect& rect, const DiagramFont& font, const Color& color,
                                   TextAlignment alignment, VerticalAlignment verticalAlignment,
                                   DrawingContext& context) const {
    if (text.empty()) return;
    const Size size = context.measureText(text, font);
    // A text wider than the rectangle makes the centred offset negative, so it sticks out equally
    // on both sides.
    const double x = alignment == TextAlignment::left     ? rect.minX()
                     : alignment == TextAlignment::center ? rect.minX() + (rect.width - size.width) / 2
                                                          : rect.maxX() - size.width;
    const double y = verticalAlignment == VerticalAlignment::top      ? rect.minY()
                     : verticalAlignment == VerticalAlignment::center ? rect.minY() + (rect.height - size.height) / 2
                                                                      : rect.maxY() - size.height;
    drawAttributedTextUpright(text, font, color, context, {x, y, size.width, size.height});
}

void LabelRenderer::drawMultilineText(std::string_view text, const Rect& rect, const DiagramFont& font,
                                      const Color& color, TextAlignment alignment, DrawingContext& context) const {
    if (text.empty()) return;
    const std::vector<std::string_view> lines = multiline_utils::splitAtLineFeeds(text);
    // The pitch comes from the font size, not from measured heights, so lines stay evenly spaced
    // whatever glyphs they hold. Three lines at size 10 have a pitch of 13 and a block of 39,
    // starting 19.5 above the middle.
    const double lineHeight = font.size * labelLineHeightFactor;
    const double top = rect.midY() - static_cast<double>(lines.size()) * lineHeight / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Skipped only for drawing: the index still advances, so the lines below keep their
        // distance.
        if (lines[i].empty()) continue;
        const Size size = context.measureText(lines[i], font);
        const double x = alignment == TextAlignment::left     ? rect.minX()
                         : alignment == TextAlignment::center ? rect.midX() - size.width / 2
                                                              : rect.maxX() - size.width;
        drawAttributedTextUpright(lines[i], font, color, context,
                                  {x, top + static_cast<double>(i) * lineHeight, size.width, size.height});
    }
}

Size LabelRenderer::measureText(std::string_view text, const DiagramFont& font, DrawingContext& context) const {
    return context.measureText(text, font);
}

void drawAnchoredText(std::string_view text, Point anchor, const DiagramFont& font, const Color& color,
                      TextAlignment alignment, DrawingContext& context) {
    const LabelRenderer renderer;
    if (text.find('\n') != std::string_view::npos) {
        // Only the middle of this rectangle matters, since centred lines use midX and midY and
        // nothing is clipped or wrapped to its sides.
        renderer.drawMultilineText(text, {anchor.x - 500, anchor.y - 500, 1000, 1000}, font, color,
                                   TextAlignment::center, context);
    } else {
        renderer.drawText(text, anchor, font, color, alignment, context);
    }
}

DiagramFont fitFont(std::string_view text, const DiagramFont& font, double room, DrawingContext& context) {
    // The negated comparison rejects NaN as well as zero and negative room.
    if (text.empty() || !std::isfinite(room) || !(room > 0)) return font;
    const auto widest = [&](const DiagramFont& f) {
        double width = 0;
        // Split as in drawMultilineText, because measureText takes one line at a time.
        for (std::string_view line : multiline_utils::splitAtLineFeeds(text)) {
            width = std::max(width, context.measureText(line, f).width);
        }
        return width;
    };
    DiagramFont fitted = font;
    // Widths grow nearly in proportion to the size; a second step takes up
    // what kerning and rounding leave over.
    for (int step = 0; step < 3; ++step) {
        const double width = widest(fitted);
        if (!(width > room)) break;
        // Runs only when the text is too wide, so the size can only shrink. The factor 0.999 aims
        // slightly below the room: at size 10, a width of 100 in a room of 80 gives size 7.992,
        // which the next pass measures again.
        fitted.size *= room / width * 0.999;
    }
    return fitted;
}

double estimateMonospaceWidth(std::string_view text, double fontSize) {
    return styles::estimateMonoTextWidth(text, fontSize);
}

}  // namespace dravix
