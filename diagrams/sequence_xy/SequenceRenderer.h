// A laid-out sequence diagram as one SVG document: the theme's open tag and
// style block, arrow markers, then blocks, lifelines, activation bars,
// messages, notes and actors, coloured only through the theme's variables.
#pragma once

#include "diagrams/model/Positioned.h"
#include "diagrams/model/Theme.h"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::sequence::renderer {

std::string renderSequenceSvg(const PositionedSequenceDiagram& diagram, const theme::DiagramColors& colors,
                              std::string_view fontFamily, bool transparent);

// The parts of the document, one element (or group) each.
std::string renderArrowMarkers();
std::string renderBlock(const PositionedSequenceBlock& block);
// The label is held to `labelRoom` across (no bound by default).
std::string renderMessage(const PositionedSequenceMessage& message,
                          double labelRoom = std::numeric_limits<double>::infinity());
// The room a message's label has inside the frames that hold the message,
// each keeping its padding beyond the label; no bound outside frames.
double messageLabelRoomInFrames(const PositionedSequenceMessage& message,
                                const std::vector<PositionedSequenceBlock>& blocks);
std::string renderNote(const PositionedSequenceNote& note);
std::string renderActor(const PositionedSequenceActor& actor);

}  // namespace dravix::sequence::renderer
