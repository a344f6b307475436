#include "diagrams/sequence_xy/SequenceLayout.h"

#include "base/Unicode.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/MultilineUtils.h"
#include "diagrams/model/TextMetrics.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace dravix::sequence::layout {

namespace {

constexpr double margin = 30;
constexpr double actorTop = 30;
constexpr double actorHeight = 40;
constexpr double actorFontSize = 13;
constexpr int actorFontWeight = 500;
constexpr double actorPadding = 32;
constexpr double minActorWidth = 80;
constexpr double actorGap = 40;
constexpr double minActorSpacing = 140;
constexpr double firstRow = 90;
constexpr double rowAdvance = 40;
constexpr double selfRowAdvance = 70;
constexpr double blockStartSpace = 28;
constexpr double dividerSpace = 24;
constexpr double activationWidth = 10;
constexpr double activationStep = 4;
constexpr double blockAbove = 40;
constexpr double blockBelow = 20;
constexpr double blockSide = 10;
constexpr double dividerOffset = 28;
constexpr double dividerOffsetClear = 36;
constexpr double dividerLabelInset = 8;
constexpr double noteFontSize = 11;
constexpr int noteFontWeight = 400;
constexpr double noteLineGap = 4;
constexpr double notePadding = 16;
constexpr double minNoteWidth = 120;
constexpr double noteSideGap = 10;
constexpr double noteBelowMessage = 4;
constexpr double noteAboveNext = 10;
constexpr double minWidth = 200;
constexpr double minHeight = 100;
constexpr double labelFontSize = 11;
constexpr int labelFontWeight = 400;
// A label's room across beyond its table width.
constexpr double labelRoomOver = 8;
// A block inside another keeps this far from its parent's sides, and from
// its bottom when both end at one message; stacked tabs of blocks that start
// at one message keep this far apart.
constexpr double nestInset = 10;
constexpr double tabGap = 4;
constexpr double selfLoopDepth = 20;
// A note written after a block's end keeps this far below the block.
constexpr double noteBelowBlock = 8;
// The tab text as the drawing sets it (12/600, wider than the SVG's
// 11/600), and the tab's room beyond it.
constexpr double tabFontSize = 12;
constexpr int tabFontWeight = 600;
constexpr double tabPadding = 16;

double noteHeight(std::size_t lines) {
    const auto n = static_cast<double>(lines);
    return noteFontSize * n + noteLineGap * (n - 1) + notePadding;
}

std::size_t indexOf(const std::unordered_map<std::string, std::size_t>& actorIndex, const std::string& id) {
    auto it = actorIndex.find(id);
    return it == actorIndex.end() ? 0 : it->second;
}

// A message index of the model as a position in the positioned list, when
// there is a message there.
const PositionedSequenceMessage* messageAt(const std::vector<PositionedSequenceMessage>& messages, std::int64_t index) {
    if (index < 0 || static_cast<std::uint64_t>(index) >= messages.size()) return nullptr;
    return &messages[static_cast<std::size_t>(index)];
}

struct OpenActivation {
    double top = 0;
    std::size_t depth = 0;
};

}  // namespace

std::string breakAtBrTags(std::string_view label) {
    return base::replaceAll(std::string(label), "<br>", "\n");
}

double widestLine(std::string_view label, double fontSize, int fontWeight) {
    const std::string lines = breakAtBrTags(label);
    double widest = 0;
    for (std::string_view line : multiline_utils::splitAtLineFeeds(lines)) {
        widest = std::max(widest, text_metrics::measureTextWidth(line, fontSize, fontWeight));
    }
    return widest;
}

std::size_t labelLineCount(std::string_view label) {
    return multiline_utils::splitAtLineFeeds(breakAtBrTags(label)).size();
}

double messageLabelRoom(std::string_view label) {
    return widestLine(label, labelFontSize, labelFontWeight) + labelRoomOver;
}

std::string blockHeader(std::string_view type, std::string_view label) {
    std::string header(type);
    if (!label.empty()) header += " [" + std::string(label) + "]";
    return header;
}

double blockTabHeight(std::string_view header, double baseHeight, double lineHeight) {
    return baseHeight + static_cast<double>(labelLineCount(header) - 1) * lineHeight;
}

PositionedSequenceNote positionNote(const SequenceNote& note, const std::vector<PositionedSequenceMessage>& messages,
                                    const std::unordered_map<std::string, std::size_t>& actorIndex,
                                    const std::vector<double>& actorCentres, const std::vector<double>& actorWidths,
                                    double actorsBottom) {
    const std::vector<std::string_view> lines = multiline_utils::splitAtLineFeeds(note.text);
    const double width = std::max(widestLine(note.text, noteFontSize, noteFontWeight) + notePadding, minNoteWidth);
    const double height = noteHeight(lines.size());

    const PositionedSequenceMessage* after = messageAt(messages, note.afterIndex);
    const double baseY = after ? after->y : actorsBottom;

    const std::size_t anchor = note.actorIds.empty() ? 0 : indexOf(actorIndex, note.actorIds.front());
    const double anchorCentre = actorCentres[anchor];
    const double anchorHalf = actorWidths[anchor] / 2;
    double x = 0;
    if (note.position == "left") {
        x = anchorCentre - anchorHalf - width - noteSideGap;
    } else if (note.position == "right") {
        x = anchorCentre + anchorHalf + noteSideGap;
    } else if (note.actorIds.size() < 2) {
        x = anchorCentre - width / 2;
    } else {
        const std::size_t last = indexOf(actorIndex, note.actorIds.back());
        x = (anchorCentre + actorCentres[last]) / 2 - width / 2;
    }
    return PositionedSequenceNote{note.text, x, baseY + noteBelowMessage, width, height, note.position, note.actorIds};
}

PositionedSequenceDiagram layoutSequenceDiagram(const SequenceDiagram& diagram) {
    limits::check(diagram);
    PositionedSequenceDiagram out;
    if (diagram.actors.empty()) return out;

    const std::size_t actorCount = diagram.actors.size();
    std::vector<double> widths(actorCount), centres(actorCount);
    for (std::size_t i = 0; i < actorCount; ++i) {
        widths[i] =
            std::max(widestLine(diagram.actors[i].label, actorFontSize, actorFontWeight) + actorPadding, minActorWidth);
    }
    // Participant boxes share one height, grown for the most lines any of
    // them has; a person figure keeps its size and grows by its own lines.
    const auto extraLines = [](const std::string& label) { return static_cast<double>(labelLineCount(label) - 1); };
    double participantExtra = 0;
    for (const SequenceActor& actor : diagram.actors) {
        if (actor.type != "actor") participantExtra = std::max(participantExtra, extraLines(actor.label));
    }
    std::vector<double> heights(actorCount);
    double actorsBottom = actorTop + actorHeight;
    for (std::size_t i = 0; i < actorCount; ++i) {
        const SequenceActor& actor = diagram.actors[i];
        heights[i] =
            actorHeight + (actor.type == "actor" ? extraLines(actor.label) : participantExtra) * actorLineHeight;
        actorsBottom = std::max(actorsBottom, actorTop + heights[i]);
    }
    const double actorsExtra = actorsBottom - (actorTop + actorHeight);
    centres[0] = widths[0] / 2 + margin;
    for (std::size_t i = 1; i < actorCount; ++i) {
        centres[i] = centres[i - 1] + std::max(minActorSpacing, widths[i - 1] / 2 + widths[i] / 2 + actorGap);
    }
    std::unordered_map<std::string, std::size_t> actorIndex;
    for (std::size_t i = 0; i < actorCount; ++i) actorIndex[diagram.actors[i].id] = i;
    auto centreOf = [&](const std::string& id) { return centres[indexOf(actorIndex, id)]; };

    for (std::size_t i = 0; i < actorCount; ++i) {
        const SequenceActor& actor = diagram.actors[i];
        out.actors.push_back({actor.id, actor.label, actor.type, centres[i], actorTop, widths[i], heights[i]});
    }

    std::map<std::int64_t, double> extraSpace;
    auto raise = [&](std::int64_t index, double space) {
        auto [it, inserted] = extraSpace.try_emplace(index, 0.0);
        it->second = std::max(space, it->second);
    };
    // A tab or divider label of several lines needs that much more room.
    const auto tabExtra = [](const SequenceBlock& block) {
        return blockTabHeight(blockHeader(block.type, block.label)) - baseTabHeight;
    };
    const auto dividerExtra = [](const std::string& label) {
        return static_cast<double>(labelLineCount(label) - 1) * messageLineHeight;
    };
    // Nesting, from the blocks' order of closing: a block's parent is the
    // first block closed after it that had opened by its start.
    const std::size_t blockCount = diagram.blocks.size();
    std::vector<std::size_t> parent(blockCount, blockCount);
    for (std::size_t i = 0; i < blockCount; ++i) {
        for (std::size_t j = i + 1; j < blockCount; ++j) {
            if (diagram.blocks[j].startIndex <= diagram.blocks[i].startIndex) {
                parent[i] = j;
                break;
            }
        }
    }
    // Blocks that open at one message stack their tabs, the outer above the
    // inner: stackAbove is the room the tabs inside a block take above its
    // own top's place. Children close first, so come first.
    std::vector<double> stackAbove(blockCount, 0.0);
    for (std::size_t i = 0; i < blockCount; ++i) {
        const SequenceBlock& block = diagram.blocks[i];
        raise(block.startIndex, blockStartSpace + tabExtra(block) + stackAbove[i]);
        for (const SequenceBlockDivider& divider : block.dividers) {
            raise(divider.index, dividerSpace + dividerExtra(divider.label));
        }
        const std::size_t p = parent[i];
        if (p < blockCount && diagram.blocks[p].startIndex == block.startIndex) {
            stackAbove[p] =
                std::max(stackAbove[p], stackAbove[i] + blockTabHeight(blockHeader(block.type, block.label)) + tabGap);
        }
    }
    // Blocks that end at one message keep their bottoms apart; the row
    // after them moves down by as much.
    std::vector<double> stackBelow(blockCount, 0.0);
    std::map<std::int64_t, double> pushAfter;
    for (std::size_t i = 0; i < blockCount; ++i) {
        const std::size_t p = parent[i];
        if (p < blockCount && diagram.blocks[p].endIndex == diagram.blocks[i].endIndex) {
            stackBelow[p] = std::max(stackBelow[p], stackBelow[i] + nestInset);
        }
        double& push = pushAfter[diagram.blocks[i].endIndex];
        push = std::max(push, stackBelow[i]);
    }

    // The notes that follow each message, in note order, by the message index.
    std::map<std::int64_t, std::vector<std::size_t>> notesAfter;
    for (std::size_t n = 0; n < diagram.notes.size(); ++n) notesAfter[diagram.notes[n].afterIndex].push_back(n);
    std::vector<double> noteTops(diagram.notes.size(), 0.0);
    const auto noteHeightOf = [&](std::size_t n) {
        return noteHeight(multiline_utils::splitAtLineFeeds(diagram.notes[n].text).size());
    };

    // Activation stacks by actor id, in the order the ids were first used.
    std::vector<std::pair<std::string, std::vector<OpenActivation>>> stacks;
    std::unordered_map<std::string, std::size_t> stackIndex;
    auto stackOf = [&](const std::string& id) -> std::vector<OpenActivation>& {
        auto [it, inserted] = stackIndex.try_emplace(id, stacks.size());
        if (inserted) stacks.emplace_back(id, std::vector<OpenActivation>{});
        return stacks[it->second].second;
    };

    // The extra lines of a message label: above the arrow for a message
    // between two actors (its last line stays where one line sits), below
    // the first line for a self-message, beside its loop.
    std::vector<double> labelExtra(diagram.messages.size());
    // Block bottoms, set once the notes in each block below its last
    // message are placed.
    std::vector<double> bottoms(blockCount, 0.0);
    std::vector<bool> bottomSet(blockCount, false);
    const auto messageBottom = [&](std::int64_t index) {
        const PositionedSequenceMessage* message = messageAt(out.messages, index);
        if (!message) return 0.0;
        // A self-message's loop reaches 20 below its row, and its label's
        // extra lines further.
        const double self = message->isSelf ? selfLoopDepth + labelExtra[static_cast<std::size_t>(index)] : 0.0;
        return message->y + self;
    };
    // The bottom of a block, from its last message row, the notes inside it
    // after that row and the blocks inside it that end there too; blocks
    // inside it close first, so theirs are known.
    const auto bottomOf = [&](std::size_t b, double fallback) {
        if (bottomSet[b]) return bottoms[b];
        const SequenceBlock& block = diagram.blocks[b];
        double bottom =
            (messageAt(out.messages, block.endIndex) ? messageBottom(block.endIndex) : fallback) + blockBelow;
        if (auto it = notesAfter.find(block.endIndex); it != notesAfter.end()) {
            for (std::size_t n : it->second) {
                if (static_cast<std::int64_t>(b) >= diagram.notes[n].blocksClosedBefore) {
                    bottom = std::max(bottom, noteTops[n] + noteHeightOf(n) + blockBelow / 2);
                }
            }
        }
        for (std::size_t c = 0; c < b; ++c) {
            if (parent[c] == b && diagram.blocks[c].endIndex == block.endIndex && bottomSet[c]) {
                bottom = std::max(bottom, bottoms[c] + nestInset);
            }
        }
        bottoms[b] = bottom;
        bottomSet[b] = true;
        return bottom;
    };
    // Places the notes written after message `index` (or after the actor
    // row for -1) from `top` down, one below the other, each below the
    // blocks that had ended before it was written; the bottom of the last.
    const auto placeNotes = [&](std::int64_t index, double top, double fallback) {
        auto it = notesAfter.find(index);
        if (it == notesAfter.end()) return top;
        double bottom = top;
        for (std::size_t n : it->second) {
            for (std::int64_t b = 0;
                 b < diagram.notes[n].blocksClosedBefore && b < static_cast<std::int64_t>(blockCount); ++b) {
                if (diagram.blocks[static_cast<std::size_t>(b)].endIndex == index) {
                    top = std::max(top, bottomOf(static_cast<std::size_t>(b), fallback) + noteBelowBlock);
                }
            }
            noteTops[n] = top;
            bottom = top + noteHeightOf(n);
            top = bottom + noteBelowMessage + noteAboveNext;
        }
        return bottom;
    };
    double cursor = firstRow + actorsExtra;
    double previousY = actorsBottom;
    for (std::size_t i = 0; i < diagram.messages.size(); ++i) {
        const SequenceMessage& message = diagram.messages[i];
        const auto index = static_cast<std::int64_t>(i);
        const bool isSelf = message.from == message.to;
        labelExtra[i] = static_cast<double>(labelLineCount(message.label) - 1) * messageLineHeight;
        double y = cursor;
        if (auto it = extraSpace.find(index); it != extraSpace.end() && it->second > 0) y += it->second;
        if (auto it = pushAfter.find(index - 1); it != pushAfter.end()) y += it->second;
        if (notesAfter.count(index - 1) != 0) {
            const double top = previousY + noteBelowMessage;
            y += placeNotes(index - 1, top, cursor) - top + noteBelowMessage + noteAboveNext;
        }
        if (!isSelf) y += labelExtra[i];
        out.messages.push_back({message.from, message.to, message.label, message.lineStyle, message.arrowHead,
                                centreOf(message.from), centreOf(message.to), y, isSelf});
        if (message.activate) {
            std::vector<OpenActivation>& stack = stackOf(message.to);
            stack.push_back({y, stack.size()});
        }
        if (message.deactivate) {
            std::vector<OpenActivation>& stack = stackOf(message.from);
            if (!stack.empty()) {
                const OpenActivation open = stack.back();
                stack.pop_back();
                out.activations.push_back(
                    {message.from,
                     centreOf(message.from) - activationWidth / 2 + activationStep * static_cast<double>(open.depth),
                     open.top, y, activationWidth});
            }
        }
        cursor = y + (isSelf ? selfRowAdvance + labelExtra[i] : rowAdvance);
        previousY = y;
    }
    // Notes after the last message (or of a diagram without messages).
    const auto lastIndex = static_cast<std::int64_t>(diagram.messages.size()) - 1;
    placeNotes(lastIndex, previousY + noteBelowMessage, cursor);
    // How far a message's label reaches above the place of a one-line label.
    const auto extraOf = [&](const PositionedSequenceMessage* message) {
        return message ? labelExtra[static_cast<std::size_t>(message - out.messages.data())] : 0.0;
    };
    const auto raisedBy = [&](const PositionedSequenceMessage* message) {
        return message && !message->isSelf ? extraOf(message) : 0.0;
    };

    for (const auto& [id, stack] : stacks) {
        for (const OpenActivation& open : stack) {
            out.activations.push_back(
                {id, centreOf(id) - activationWidth / 2 + activationStep * static_cast<double>(open.depth), open.top,
                 cursor - 20, activationWidth});
        }
    }

    const std::size_t messageCount = out.messages.size();
    // Measured once: a message inside nested blocks counts for each of them.
    std::vector<double> labelRooms(messageCount, 0.0);
    for (std::size_t k = 0; k < messageCount; ++k) {
        if (!out.messages[k].label.empty()) labelRooms[k] = messageLabelRoom(out.messages[k].label);
    }
    std::vector<double> lefts(blockCount, 0.0), rights(blockCount, 0.0);
    for (std::size_t b = 0; b < blockCount; ++b) {
        const SequenceBlock& block = diagram.blocks[b];
        const PositionedSequenceMessage* first = messageAt(out.messages, block.startIndex);
        const double top = (first ? first->y : cursor) - raisedBy(first) - blockAbove - tabExtra(block) - stackAbove[b];
        const double bottom = bottomOf(b, cursor);

        std::size_t lowest = actorCount, highest = 0;
        const std::int64_t from = std::max<std::int64_t>(block.startIndex, 0);
        const std::int64_t to = std::min<std::int64_t>(block.endIndex, static_cast<std::int64_t>(messageCount) - 1);
        for (std::int64_t k = from; k <= to; ++k) {
            const PositionedSequenceMessage& message = out.messages[static_cast<std::size_t>(k)];
            for (const std::string* id : {&message.from, &message.to}) {
                const std::size_t at = indexOf(actorIndex, *id);
                lowest = std::min(lowest, at);
                highest = std::max(highest, at);
            }
        }
        if (lowest == actorCount) {
            lowest = 0;
            highest = actorCount - 1;
        }
        // Wide enough for its tab, its divider labels and the label of every
        // message inside it, so no word runs over a side line; and around
        // the blocks inside it with room to spare, so no two frames share a
        // side.
        double left = centres[lowest] - widths[lowest] / 2 - blockSide;
        double right = centres[highest] + widths[highest] / 2 + blockSide;
        for (std::int64_t k = from; k <= to; ++k) {
            const PositionedSequenceMessage& message = out.messages[static_cast<std::size_t>(k)];
            if (message.label.empty()) continue;
            const double room = labelRooms[static_cast<std::size_t>(k)];
            if (message.isSelf) {
                right = std::max(right, message.x1 + selfLabelStart + room + frameLabelPadding);
            } else {
                const double middle = (message.x1 + message.x2) / 2;
                left = std::min(left, middle - room / 2 - frameLabelPadding);
                right = std::max(right, middle + room / 2 + frameLabelPadding);
            }
        }
        for (std::size_t c = 0; c < b; ++c) {
            if (parent[c] != b) continue;
            left = std::min(left, lefts[c] - nestInset);
            right = std::max(right, rights[c] + nestInset);
        }
        right = std::max(
            right, left + widestLine(blockHeader(block.type, block.label), tabFontSize, tabFontWeight) + tabPadding);
        for (const SequenceBlockDivider& divider : block.dividers) {
            if (divider.label.empty()) continue;
            right = std::max(right, left + dividerLabelInset +
                                        widestLine("[" + divider.label + "]", labelFontSize, labelFontWeight) +
                                        frameLabelPadding);
        }
        lefts[b] = left;
        rights[b] = right;

        std::vector<PositionedSequenceBlockDivider> dividers;
        for (const SequenceBlockDivider& divider : block.dividers) {
            const PositionedSequenceMessage* message = messageAt(out.messages, divider.index);
            const double baseY = message ? message->y : cursor;
            double offset = dividerOffset;
            if (!divider.label.empty() && message) {
                const double labelWidth = widestLine("[" + divider.label + "]", labelFontSize, labelFontWeight);
                const double messageLabelWidth = widestLine(message->label, labelFontSize, labelFontWeight);
                const double messageLabelStart =
                    message->isSelf ? message->x1 + 36 : (message->x1 + message->x2) / 2 - messageLabelWidth / 2;
                const double dividerLabelStart = left + dividerLabelInset;
                if (messageLabelStart < dividerLabelStart + labelWidth) {
                    offset =
                        messageLabelStart + messageLabelWidth > dividerLabelStart ? dividerOffsetClear : dividerOffset;
                }
            }
            dividers.push_back({baseY - offset - raisedBy(message) - dividerExtra(divider.label), divider.label});
        }
        out.blocks.push_back({block.type, block.label, left, top, right - left, bottom - top, std::move(dividers)});
    }

    for (std::size_t n = 0; n < diagram.notes.size(); ++n) {
        PositionedSequenceNote note =
            positionNote(diagram.notes[n], out.messages, actorIndex, centres, widths, actorsBottom);
        note.y = noteTops[n];
        out.notes.push_back(std::move(note));
    }

    // Horizontal extent. Every label counts, so nothing is cut off by the view
    // box: notes, frames, self-message labels and the centred labels of the
    // other messages.
    double minX = margin, maxX = 0;
    auto take = [&](double left, double right) {
        minX = std::min(minX, left);
        maxX = std::max(maxX, right);
    };
    for (const PositionedSequenceActor& actor : out.actors) take(actor.x - actor.width / 2, actor.x + actor.width / 2);
    for (const PositionedSequenceBlock& block : out.blocks) take(block.x, block.x + block.width);
    for (const PositionedSequenceNote& note : out.notes) take(note.x, note.x + note.width);
    for (const PositionedSequenceMessage& message : out.messages) {
        if (message.isSelf) {
            maxX = std::max(maxX, message.x1 + selfLabelStart + messageLabelRoom(message.label));
        } else if (!message.label.empty()) {
            const double half = widestLine(message.label, labelFontSize, labelFontWeight) / 2;
            const double middle = (message.x1 + message.x2) / 2;
            take(middle - half, middle + half);
        }
    }

    const double shift = minX < margin ? margin - minX : 0;
    if (shift != 0) {
        for (PositionedSequenceActor& actor : out.actors) actor.x += shift;
        for (PositionedSequenceMessage& message : out.messages) {
            message.x1 += shift;
            message.x2 += shift;
        }
        for (SequenceActivation& activation : out.activations) activation.x += shift;
        for (PositionedSequenceBlock& block : out.blocks) block.x += shift;
        for (PositionedSequenceNote& note : out.notes) note.x += shift;
        for (double& centre : centres) centre += shift;
    }

    for (std::size_t i = 0; i < actorCount; ++i) {
        out.lifelines.push_back({diagram.actors[i].id, centres[i], actorTop + heights[i], cursor});
    }

    // Notes below the last message reach past the cursor: they count too.
    double bottom = cursor;
    for (const PositionedSequenceNote& note : out.notes) bottom = std::max(bottom, note.y + note.height);
    out.width = std::max(minWidth, maxX + shift + margin);
    out.height = std::max(minHeight, bottom + margin);
    return out;
}

}  // namespace dravix::sequence::layout
