// Sequence diagrams as text art: actor boxes at the top and bottom, one
// lifeline per actor, one group of rows per message, block frames around the
// messages and notes they enclose and note boxes between the messages.
#pragma once

#include "diagrams/textart/Draw.h"
#include "diagrams/textart/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::ascii {

struct AsciiSequenceActor {
    std::string id;
    std::string label;
    bool operator==(const AsciiSequenceActor&) const = default;
};

struct AsciiSequenceMessage {
    std::string from;
    std::string to;
    std::string label;
    std::string lineStyle;  // "dashed" draws a dashed line
    std::string arrowHead;  // "filled" draws a filled head
    bool operator==(const AsciiSequenceMessage&) const = default;
};

struct AsciiSequenceDivider {
    std::int64_t index = 0;  // the message the divider stands before
    std::optional<std::string> label;
    // Its place, from 1, among the openings and dividers written since the
    // message before it (0: not known, the drawing's own order holds).
    std::int64_t order = 0;
    bool operator==(const AsciiSequenceDivider&) const = default;
};

struct AsciiSequenceBlock {
    std::string type;
    std::optional<std::string> label;
    std::int64_t startIndex = 0;
    std::int64_t endIndex = 0;
    std::vector<AsciiSequenceDivider> dividers;
    // A block that holds no message stands wholly between two messages (or
    // after the last), round only the notes and blocks written in it.
    bool empty = false;
    // Its opening's place, from 1, among the openings and dividers written
    // since the message before it (0: not known).
    std::int64_t order = 0;
    bool operator==(const AsciiSequenceBlock&) const = default;
};

struct AsciiSequenceNote {
    std::int64_t afterIndex = -1;  // -1: before the first message
    std::string text;
    std::string position;  // "left", "right", anything else: over
    std::vector<std::string> actorIds;
    // How many of the diagram's blocks (the first ones of its list, which is
    // in closing order) had ended when the note was written: the note stands
    // below those that end at its message, inside the others.
    std::int64_t blocksClosedBefore = 0;
    // How many block openings and dividers came between the message before
    // the note and the note: it stands after them, inside what they start.
    std::int64_t opensBefore = 0;
    bool operator==(const AsciiSequenceNote&) const = default;
};

struct AsciiSequenceDiagram {
    std::vector<AsciiSequenceActor> actors;
    std::vector<AsciiSequenceMessage> messages;
    std::vector<AsciiSequenceBlock> blocks;
    std::vector<AsciiSequenceNote> notes;
    bool operator==(const AsciiSequenceDiagram&) const = default;
};

// Where a sequence drawing put its pieces, in canvas cells, for those who
// read a drawing back. Rectangles include their borders.
struct SequenceGeometry {
    struct Frame {
        std::size_t block = 0;  // position in the diagram's blocks
        DrawnRect rect;
        std::vector<std::int64_t> dividers;  // the row of each divider line drawn
    };
    struct Note {
        std::size_t note = 0;  // position in the diagram's notes
        DrawnRect rect;
    };
    struct Message {
        std::size_t message = 0;  // position in the diagram's messages
        std::int64_t arrowRow = 0;
        std::vector<DrawingCoord> label;  // every cell the label's text takes
    };
    // One line of text: a name, a message label, a tab, a divider label or a
    // note.
    struct Text {
        std::string text;
        std::vector<DrawingCoord> cells;  // the cells its characters took, in order
    };
    std::vector<std::int64_t> lifelines;  // the column of each actor's lifeline
    std::vector<Frame> frames;
    std::vector<Note> notes;
    std::vector<Message> messages;
    std::vector<Text> texts;  // every line of text, in the order drawn
};

// Throws what the sequence parser throws. Of the configuration only useAscii
// is read.
std::string renderSequenceAscii(std::string_view source, const AsciiConfig& config,
                                std::optional<ColorMode> colorMode = std::nullopt,
                                const std::optional<AsciiTheme>& theme = std::nullopt);
// The same, with the record of where each piece went.
std::string renderSequenceAscii(std::string_view source, const AsciiConfig& config, SequenceGeometry& geometry);
std::string renderSequenceAsciiDiagram(const AsciiSequenceDiagram& diagram, const AsciiConfig& config,
                                       std::optional<ColorMode> colorMode = std::nullopt,
                                       const std::optional<AsciiTheme>& theme = std::nullopt,
                                       SequenceGeometry* geometry = nullptr);

// One box of centred text lines around column centerX, from row topY down;
// its lines go to `texts` when given.
void drawActorBox(std::int64_t centerX, std::int64_t topY, std::string_view label, std::int64_t paddingX,
                  Canvas& canvas, RoleCanvas& roles, std::string_view topLeft, std::string_view horizontal,
                  std::string_view topRight, std::string_view vertical, std::string_view bottomLeft,
                  std::string_view bottomRight, std::vector<SequenceGeometry::Text>* texts = nullptr);

}  // namespace dravix::ascii
