// Labels of the diagram drawings: one line placed by an alignment at a point
// or in a rectangle, several lines stacked 1.3 font sizes apart, text
// measurement, and the anchored-text rule every diagram body places its
// labels by.
#pragma once

#include "diagrams/draw/DrawingContext.h"

#include <cstdint>
#include <string_view>

namespace dravix {

enum class TextAlignment : std::uint8_t { left, center, right };
enum class VerticalAlignment : std::uint8_t { top, center, bottom };

// Line pitch of stacked label lines, in font sizes.
inline constexpr double labelLineHeightFactor = 1.3;

class LabelRenderer {
public:
    // One line whose box is centred vertically on the point and placed
    // horizontally by the alignment. An empty text draws nothing.
    void drawText(std::string_view text, Point point, const DiagramFont& font, const Color& color,
                  TextAlignment alignment, DrawingContext& context) const;
    // One line placed inside the rectangle; not clipped, not wrapped.
    void drawTextInRect(std::string_view text, const Rect& rect, const DiagramFont& font, const Color& color,
                        TextAlignment alignment, VerticalAlignment verticalAlignment, DrawingContext& context) const;
    // The lines between line feeds (empty ones keep their slot) as a block
    // centred vertically in the rectangle, each line placed by the alignment.
    void drawMultilineText(std::string_view text, const Rect& rect, const DiagramFont& font, const Color& color,
                           TextAlignment alignment, DrawingContext& context) const;
    Size measureText(std::string_view text, const DiagramFont& font, DrawingContext& context) const;
};

// Draws the text upright with its line box's top-left corner at the
// rectangle's, leaving the graphics state as it was.
void drawAttributedTextUpright(std::string_view text, const DiagramFont& font, const Color& color,
                               DrawingContext& context, const Rect& rect);

// The labels' placement rule: a text with a line feed becomes lines centred
// on the anchor's x, the block centred on its y, whatever the alignment; one
// line is drawn at the anchor with the alignment.
void drawAnchoredText(std::string_view text, Point anchor, const DiagramFont& font, const Color& color,
                      TextAlignment alignment, DrawingContext& context);

// Layouts size boxes from the character-width table, while the drawing
// measures the font it resolves, which can be wider (a fallback font, or
// glyphs the table underrates). The font returned is `font` made smaller,
// where needed, so that the widest line of `text` measures at most `room`;
// `font` unchanged when it fits, or when `room` is not a positive number.
DiagramFont fitFont(std::string_view text, const DiagramFont& font, double room, DrawingContext& context);

// Characters (user-perceived) x font size x 0.6: the width of monospaced
// member rows, estimated without measuring.
double estimateMonospaceWidth(std::string_view text, double fontSize);

}  // namespace dravix
