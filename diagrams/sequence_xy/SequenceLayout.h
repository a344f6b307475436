// Places a parsed sequence diagram on the plane: a row of actor boxes, a
// lifeline under each, one row per message, activation bars, block frames
// with their dividers and notes. Every distance is a fixed constant.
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
// the actor boxes when it follows none). Ids not in the map count as actor 0.
PositionedSequenceNote positionNote(const SequenceNote& note, const std::vector<PositionedSequenceMessage>& messages,
                                    const std::unordered_map<std::string, std::size_t>& actorIndex,
                                    const std::vector<double>& actorCentres, const std::vector<double>& actorWidths,
                                    double actorTop);

// A label with the parser's canonical "<br>" line breaks turned into line
// feeds (note texts already hold line feeds).
std::string breakAtBrTags(std::string_view label);

}  // namespace dravix::sequence::layout
