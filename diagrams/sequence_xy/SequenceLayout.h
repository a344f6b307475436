// Places a parsed sequence diagram on the plane: a row of actor boxes, a
// lifeline under each, one row per message, activation bars, block frames
// with their dividers and notes. Every distance is a fixed constant, grown by
// one line pitch for each extra line of a multi-line label, so labels of
// several lines keep clear of their arrows and fit their boxes and tabs.
#pragma once

#include "diagrams/model/Positioned.h"
#include "diagrams/model/SequenceDiagram.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dravix::sequence::layout {

PositionedSequenceDiagram layoutSequenceDiagram(const SequenceDiagram& diagram);

// One note beside or over its actors, below the message it follows (or below
// the actor boxes, whose lowest bottom is `actorsBottom`, when it follows
// none). A note over several actors reaches from the leftmost lifeline it
// names to the rightmost, a little beyond each, and is at least as wide as
// its text. Ids not in the map count as actor 0 (and among several, not at
// all).
PositionedSequenceNote positionNote(const SequenceNote& note, const std::vector<PositionedSequenceMessage>& messages,
                                    const std::unordered_map<std::string, std::size_t>& actorIndex,
                                    const std::vector<double>& actorCentres, const std::vector<double>& actorWidths,
                                    double actorsBottom);

// A label with the parser's canonical "<br>" line breaks turned into line
// feeds (note texts already hold line feeds).
std::string breakAtBrTags(std::string_view label);
// The estimated width of the widest line of a label.
double widestLine(std::string_view label, double fontSize, int fontWeight);
// The number of lines of a label once its breaks are line feeds.
std::size_t labelLineCount(std::string_view label);

// The room a message label has across: its widest line by the character
// table, and a little over. The drawing and the SVG hold the label to it.
double messageLabelRoom(std::string_view label);
// A self-message's label starts this far right of its actor's centre (in
// the SVG; the drawing's starts a little left of it).
inline constexpr double selfLabelStart = 38;
// A frame keeps this much beyond the room of every message label inside it,
// and beyond its divider labels, on each side.
inline constexpr double frameLabelPadding = 10;

// A person figure's box holds the figure above its name: the name's last
// line is centred half this room above the box's bottom, and each further
// line a pitch higher; the figure, on a grid of 24, fills the rest.
inline constexpr double figureNameRoom = 16;

// Pitches of stacked label lines (1.3 font sizes): message, divider and note
// texts, actor names, and block tab texts.
inline constexpr double messageLineHeight = 11 * 1.3;
inline constexpr double actorLineHeight = 13 * 1.3;
inline constexpr double tabLineHeight = 12 * 1.3;
inline constexpr double baseTabHeight = 18;

// The tab text of a block: its type, then " [label]" when it has a label.
std::string blockHeader(std::string_view type, std::string_view label);
// The height of a block's tab: the base height for one line of header text,
// one line pitch more for each further line.
double blockTabHeight(std::string_view header, double baseHeight = baseTabHeight, double lineHeight = tabLineHeight);

}  // namespace dravix::sequence::layout
