// A laid-out sequence diagram as one SVG document: the theme's open tag and
// style block, arrow markers, then blocks, lifelines, activation bars,
// messages, notes and actors, coloured only through the theme's variables.
#pragma once

#include "diagrams/model/Positioned.h"
#include "diagrams/model/Theme.h"

#include <string>
#include <string_view>

namespace dravix::sequence::renderer {

std::string renderSequenceSvg(const PositionedSequenceDiagram& diagram, const theme::DiagramColors& colors,
                              std::string_view fontFamily, bool transparent);

// The parts of the document, one element (or group) each.
std::string renderArrowMarkers();
std::string renderBlock(const PositionedSequenceBlock& block);
std::string renderMessage(const PositionedSequenceMessage& message);
std::string renderNote(const PositionedSequenceNote& note);
std::string renderActor(const PositionedSequenceActor& actor);

}  // namespace dravix::sequence::renderer
