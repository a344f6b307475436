// The parsed sequence diagram: participants, messages, notes and the blocks
// around messages. Indices count messages from 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dravix {

struct SequenceActor {
    std::string id;
    std::string label;
    std::string type;  // "participant" or "actor"
    bool operator==(const SequenceActor&) const = default;
};

struct SequenceMessage {
    std::string from;
    std::string to;
    std::string label;
    std::string lineStyle;  // "solid" or "dashed"
    std::string arrowHead;  // "filled" or "open"
    bool activate = false;
    bool deactivate = false;
    bool operator==(const SequenceMessage&) const = default;
};

struct SequenceBlockDivider {
    std::int64_t index = 0;  // first message after the divider
    std::string label;
    // Its place, from 1, among the block openings and dividers read since
    // the message before it, as a note's `opensBefore` counts them.
    std::int64_t order = 0;
    bool operator==(const SequenceBlockDivider&) const = default;
};

struct SequenceBlock {
    std::string type;  // loop, alt, opt, par, critical, break, rect
    std::string label;
    std::int64_t startIndex = 0;
    // The last message inside, but never below `startIndex`: a block that
    // holds no message has both at the message that follows it.
    std::int64_t endIndex = 0;
    std::vector<SequenceBlockDivider> dividers;
    // How many messages stand inside: 0 for a block that holds only notes,
    // other such blocks or nothing, which then lies wholly between two
    // messages.
    std::int64_t messageCount = 0;
    // Its opening's place, from 1, among the block openings and dividers
    // read since the message before it: of two blocks opened in one gap it
    // tells which came first, so nested and side-by-side ones differ.
    std::int64_t order = 0;
    bool operator==(const SequenceBlock&) const = default;
};

struct SequenceNote {
    std::vector<std::string> actorIds;
    std::string text;      // line breaks as "\n"
    std::string position;  // "left", "right" or "over"
    std::int64_t afterIndex = -1;
    // How many blocks had ended when the note was written: those come
    // first in the diagram's list of blocks, so a note written after a
    // block's "end" is known to lie outside it.
    std::int64_t blocksClosedBefore = 0;
    // How many block openings and dividers were read between the message
    // before the note and the note: it stands after them, inside the blocks
    // and sections they start, although no message of those came before it.
    std::int64_t opensBefore = 0;
    bool operator==(const SequenceNote&) const = default;
};

struct SequenceDiagram {
    std::vector<SequenceActor> actors;
    std::vector<SequenceMessage> messages;
    std::vector<SequenceBlock> blocks;  // in the order their "end" lines close them
    std::vector<SequenceNote> notes;
    bool operator==(const SequenceDiagram&) const = default;
};

}  // namespace dravix
