#include "diagrams/sequence_xy/SequenceLayout.h"

#include "base/Unicode.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/MultilineUtils.h"
#include "diagrams/model/TextMetrics.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <utility>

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
constexpr double dividerOffsetClear = 40;
constexpr double dividerLabelInset = 8;
constexpr double noteFontSize = 11;
constexpr int noteFontWeight = 400;
constexpr double noteLineGap = 4;
constexpr double notePadding = 16;
constexpr double minNoteWidth = 120;
constexpr double noteSideGap = 10;
// A note over several actors reaches this far beyond the outer lifelines it
// names, past their activation bars, so each of them plainly runs under it.
constexpr double noteOverReach = 20;
constexpr double noteBelowMessage = 4;
constexpr double noteAboveNext = 10;
// A note over one actor or beside one keeps this far from the lifeline of
// the actor next to it, or from that actor's activation bars: running over
// it, the note would read as a note about that actor too, or hide its line.
constexpr double noteNeighbourClearance = 10;
// The lifelines reach this far below the lowest note: as far as they always
// reached below a note of one line after the last message (a row's 40 less
// the note's 4 below the row and 27 of height), which keeps that length.
constexpr double lifelineBelowNotes = 9;
constexpr double minWidth = 200;
constexpr double minHeight = 100;
constexpr double labelFontSize = 11;
constexpr int labelFontWeight = 400;
// A label's room across beyond its table width.
constexpr double labelRoomOver = 8;
// A font may set a text up to this much wider than the character table
// (the SVG's viewer as the picture's), and texts side by side keep this far
// apart: whether two labels meet is judged by both.
constexpr double fontWidthAllowance = 1.25;
constexpr double labelGap = 4;
// A block inside another keeps this far from its parent's sides, and from
// its bottom when both end at one message; stacked tabs of blocks that start
// at one message keep this far apart.
constexpr double nestInset = 10;
constexpr double tabGap = 4;
constexpr double selfLoopDepth = 20;
// A note written after a block's end keeps this far below the block.
constexpr double noteBelowBlock = 8;
// A note or a divider right after a block opens keeps this far below its
// tab; a note after a divider this far below it, under the divider's label.
constexpr double noteBelowTab = 8;
constexpr double dividerBelowTab = 8;
constexpr double noteBelowDivider = 26;
// A frame keeps this far beyond the notes inside it.
constexpr double frameNotePadding = 10;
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

double noteWidth(std::string_view text) {
    return std::max(widestLine(text, noteFontSize, noteFontWeight) + notePadding, minNoteWidth);
}

bool standsOver(const SequenceNote& note) {
    return note.position != "left" && note.position != "right";
}

// The leftmost and the rightmost of the actors a note names, in the order
// the actors stand (whatever order the source names them in); ids that
// name no actor are left out. Nothing when it names none.
std::optional<std::pair<std::size_t, std::size_t>> namedSpan(
    const SequenceNote& note, const std::unordered_map<std::string, std::size_t>& actorIndex) {
    std::optional<std::pair<std::size_t, std::size_t>> span;
    for (const std::string& id : note.actorIds) {
        auto it = actorIndex.find(id);
        if (it == actorIndex.end()) continue;
        span = span ? std::pair{std::min(span->first, it->second), std::max(span->second, it->second)}
                    : std::pair{it->second, it->second};
    }
    return span;
}

// Where a note over one actor, or beside one, stands across: its actor and
// how far its left and right edges lie from that actor's centre. Nothing
// for a note over several actors. The anchor is the first id (actor 0 when
// it names none); among several ids that name one actor alone, that actor.
struct OneActorReach {
    std::size_t actor = 0;
    double left = 0;
    double right = 0;
};

std::optional<OneActorReach> oneActorReach(const SequenceNote& note,
                                           const std::unordered_map<std::string, std::size_t>& actorIndex,
                                           const std::vector<double>& actorWidths, double width) {
    const std::size_t anchor = note.actorIds.empty() ? 0 : indexOf(actorIndex, note.actorIds.front());
    const double half = actorWidths[anchor] / 2;
    if (note.position == "left") return OneActorReach{anchor, -half - noteSideGap - width, -half - noteSideGap};
    if (note.position == "right") return OneActorReach{anchor, half + noteSideGap, half + noteSideGap + width};
    std::size_t actor = anchor;
    if (note.actorIds.size() >= 2) {
        const auto [lo, hi] = namedSpan(note, actorIndex).value_or(std::pair{anchor, anchor});
        if (hi > lo) return std::nullopt;
        actor = lo;
    }
    return OneActorReach{actor, -width / 2, width / 2};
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
    double width = noteWidth(note.text);
    const double height = noteHeight(lines.size());

    const PositionedSequenceMessage* after = messageAt(messages, note.afterIndex);
    const double baseY = after ? after->y : actorsBottom;

    double x = 0;
    if (const auto one = oneActorReach(note, actorIndex, actorWidths, width)) {
        const double centre = actorCentres[one->actor], half = actorWidths[one->actor] / 2;
        if (note.position == "left") {
            x = centre - half - width - noteSideGap;
        } else if (note.position == "right") {
            x = centre + half + noteSideGap;
        } else {
            x = centre - width / 2;
        }
    } else {
        // Over several actors: from the leftmost lifeline named to the
        // rightmost, with the reach beyond each; a text wider than that
        // stays centred over them.
        const auto [lo, hi] = *namedSpan(note, actorIndex);
        const double left = actorCentres[lo] - noteOverReach, right = actorCentres[hi] + noteOverReach;
        if (width <= right - left) {
            x = left;
            width = right - left;
        } else {
            x = (actorCentres[lo] + actorCentres[hi]) / 2 - width / 2;
        }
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
    std::unordered_map<std::string, std::size_t> actorIndex;
    for (std::size_t i = 0; i < actorCount; ++i) actorIndex[diagram.actors[i].id] = i;
    // A note over several actors holds its text between its outer lifelines
    // (and its reach beyond them), so it never spreads over actors it does
    // not name: the gaps between them share what its text needs.
    std::vector<double> noteGaps(actorCount, 0.0);
    for (const SequenceNote& note : diagram.notes) {
        if (!standsOver(note) || note.actorIds.size() < 2) continue;
        const auto span = namedSpan(note, actorIndex);
        if (!span || span->first == span->second) continue;
        const double need =
            (noteWidth(note.text) - 2 * noteOverReach) / static_cast<double>(span->second - span->first);
        for (std::size_t g = span->first; g < span->second; ++g) noteGaps[g] = std::max(noteGaps[g], need);
    }
    // A note over one actor, or beside one, keeps clear of the lifelines
    // next to it and of the activation bars on them. A bar stands 5 either
    // side of its lifeline, each deeper one 4 further right: how far the
    // bars of each actor reach left and right of its lifeline.
    std::vector<double> barsLeft(actorCount, 0.0), barsRight(actorCount, 0.0);
    {
        std::unordered_map<std::string, std::size_t> open;
        for (const SequenceMessage& message : diagram.messages) {
            if (message.activate) {
                const std::size_t depth = open[message.to]++;
                const std::size_t at = indexOf(actorIndex, message.to);
                barsLeft[at] = activationWidth / 2;
                barsRight[at] =
                    std::max(barsRight[at], activationWidth / 2 + activationStep * static_cast<double>(depth));
            }
            if (message.deactivate) {
                auto it = open.find(message.from);
                if (it != open.end() && it->second > 0) --it->second;
            }
        }
    }
    // The frames of the blocks a note is written in reach round it, each 10
    // beyond the one inside: their sides keep clear of the lifeline too.
    // A block holds the note when it had opened and not yet ended when the
    // note was written.
    const auto framesRound = [&](const SequenceNote& note) {
        std::size_t frames = 0;
        for (std::size_t b = static_cast<std::size_t>(std::max<std::int64_t>(note.blocksClosedBefore, 0));
             b < diagram.blocks.size(); ++b) {
            const SequenceBlock& block = diagram.blocks[b];
            const bool openedBefore = block.messageCount > 0 && block.startIndex <= note.afterIndex;
            const bool openedRightBefore = note.opensBefore > 0 && block.startIndex == note.afterIndex + 1 &&
                                           block.order > 0 && block.order <= note.opensBefore;
            if (openedBefore || openedRightBefore) ++frames;
        }
        return frames == 0 ? 0.0 : frameNotePadding + nestInset * static_cast<double>(frames - 1);
    };
    for (const SequenceNote& note : diagram.notes) {
        const auto one = oneActorReach(note, actorIndex, widths, noteWidth(note.text));
        if (!one) continue;
        const std::size_t a = one->actor;
        const double clear = noteNeighbourClearance + framesRound(note);
        if (a > 0 && one->left < 0) noteGaps[a - 1] = std::max(noteGaps[a - 1], -one->left + clear + barsRight[a - 1]);
        if (a + 1 < actorCount && one->right > 0)
            noteGaps[a] = std::max(noteGaps[a], one->right + clear + barsLeft[a + 1]);
    }
    centres[0] = widths[0] / 2 + margin;
    for (std::size_t i = 1; i < actorCount; ++i) {
        centres[i] =
            centres[i - 1] + std::max({minActorSpacing, widths[i - 1] / 2 + widths[i] / 2 + actorGap, noteGaps[i - 1]});
    }
    auto centreOf = [&](const std::string& id) { return centres[indexOf(actorIndex, id)]; };

    for (std::size_t i = 0; i < actorCount; ++i) {
        const SequenceActor& actor = diagram.actors[i];
        out.actors.push_back({actor.id, actor.label, actor.type, centres[i], actorTop, widths[i], heights[i]});
    }

    // A tab or divider label of several lines needs that much more room.
    const auto tabExtra = [](const SequenceBlock& block) {
        return blockTabHeight(blockHeader(block.type, block.label)) - baseTabHeight;
    };
    const auto dividerExtra = [](const std::string& label) {
        return static_cast<double>(labelLineCount(label) - 1) * messageLineHeight;
    };
    // Nesting, from the blocks' order of closing: a block's parent is the
    // first block closed after it that had opened before it.
    const std::size_t blockCount = diagram.blocks.size();
    std::vector<std::size_t> parent(blockCount, blockCount);
    for (std::size_t i = 0; i < blockCount; ++i) {
        const SequenceBlock& block = diagram.blocks[i];
        for (std::size_t j = i + 1; j < blockCount; ++j) {
            const SequenceBlock& other = diagram.blocks[j];
            if (other.startIndex < block.startIndex ||
                (other.startIndex == block.startIndex && other.order <= block.order)) {
                parent[i] = j;
                break;
            }
        }
    }
    // A block without messages stands between two messages, placed with the
    // notes and openings there; it takes no part in the stacking of tabs and
    // bottoms at a message.
    const auto empty = [&](std::size_t b) { return diagram.blocks[b].messageCount == 0; };
    // Blocks that open at one message stack their tabs, the outer above the
    // inner: stackAbove is the room the tabs inside a block take above its
    // own top's place. Children close first, so come first.
    std::vector<double> stackAbove(blockCount, 0.0);
    for (std::size_t i = 0; i < blockCount; ++i) {
        const SequenceBlock& block = diagram.blocks[i];
        const std::size_t p = parent[i];
        if (p < blockCount && !empty(i) && diagram.blocks[p].startIndex == block.startIndex) {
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
        if (empty(i)) continue;
        if (p < blockCount && diagram.blocks[p].endIndex == diagram.blocks[i].endIndex) {
            stackBelow[p] = std::max(stackBelow[p], stackBelow[i] + nestInset);
        }
        double& push = pushAfter[diagram.blocks[i].endIndex];
        push = std::max(push, stackBelow[i]);
    }

    // The notes that follow each message, in note order, by the message index.
    // A note written after a block opened or a divider, before the next
    // message, waits for that message instead: it stands below the openings
    // and dividers read before it, inside the blocks and sections they start.
    const auto messageTotal = static_cast<std::int64_t>(diagram.messages.size());
    std::map<std::int64_t, std::vector<std::size_t>> notesAfter, waitingBefore;
    for (std::size_t n = 0; n < diagram.notes.size(); ++n) {
        const SequenceNote& note = diagram.notes[n];
        if (note.opensBefore > 0) {
            waitingBefore[std::clamp<std::int64_t>(note.afterIndex + 1, 0, messageTotal)].push_back(n);
        } else {
            notesAfter[note.afterIndex].push_back(n);
        }
    }
    // Openings by the message they come before, outermost first; dividers
    // likewise, in the blocks' order.
    std::map<std::int64_t, std::vector<std::size_t>> opensAt;
    for (std::size_t b = blockCount; b-- > 0;) opensAt[diagram.blocks[b].startIndex].push_back(b);
    // Blocks that hold messages by their last one, in closing order.
    std::map<std::int64_t, std::vector<std::size_t>> endsAt;
    for (std::size_t b = 0; b < blockCount; ++b) {
        if (!empty(b)) endsAt[diagram.blocks[b].endIndex].push_back(b);
    }
    std::map<std::int64_t, std::vector<std::pair<std::size_t, std::size_t>>> dividersAt;
    for (std::size_t b = 0; b < blockCount; ++b) {
        for (std::size_t d = 0; d < diagram.blocks[b].dividers.size(); ++d) {
            dividersAt[diagram.blocks[b].dividers[d].index].push_back({b, d});
        }
    }
    // Where an opening stands among the openings and dividers before its
    // first message (from 1), and whether a note stands inside a block: the
    // block had opened and not yet ended when the note was written.
    std::vector<std::int64_t> openOrder(blockCount, 0);
    const auto holds = [&](std::size_t b, std::size_t n) {
        const SequenceNote& note = diagram.notes[n];
        const SequenceBlock& block = diagram.blocks[b];
        if (static_cast<std::int64_t>(b) < note.blocksClosedBefore) return false;
        if (empty(b)) {
            return note.opensBefore > 0 && block.startIndex == note.afterIndex + 1 && block.order > 0 &&
                   block.order <= note.opensBefore;
        }
        if (block.startIndex <= note.afterIndex) return true;
        return note.opensBefore > 0 && block.startIndex == note.afterIndex + 1 && openOrder[b] > 0 &&
               openOrder[b] <= note.opensBefore;
    };
    // A block and the blocks round it, marked.
    std::vector<char> chain(blockCount, 0);
    const auto markChain = [&](std::size_t inner) {
        std::fill(chain.begin(), chain.end(), 0);
        for (std::size_t p = inner; p < blockCount; p = parent[p]) chain[p] = 1;
    };
    // Tops of frames and places of dividers that notes or other openings
    // and dividers stand between, so that they cannot be measured up from
    // the message below them.
    std::vector<std::optional<double>> placedTop(blockCount);
    // Bottoms of frames whose "end" stands between two messages, placed
    // there: those without messages, and those whose last message is
    // followed by more of them.
    std::vector<std::optional<double>> closedBottom(blockCount);
    // Whether block `inner` is `outer` or lies inside it. Blocks are listed
    // as they close, inner ones first, so the blocks inside one are the run
    // of those just before it.
    std::vector<std::size_t> nested(blockCount, 1);
    for (std::size_t b = 0; b < blockCount; ++b) {
        if (parent[b] < blockCount) nested[parent[b]] += nested[b];
    }
    const auto within = [&](std::size_t inner, std::size_t outer) {
        return inner <= outer && outer - inner < nested[outer];
    };
    std::vector<std::vector<std::optional<double>>> placedDivider(blockCount);
    for (std::size_t b = 0; b < blockCount; ++b) placedDivider[b].resize(diagram.blocks[b].dividers.size());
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
            if (parent[c] == b && !empty(c) && diagram.blocks[c].endIndex == block.endIndex && bottomSet[c]) {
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
                if (diagram.blocks[static_cast<std::size_t>(b)].endIndex == index &&
                    !empty(static_cast<std::size_t>(b))) {
                    top = std::max(top, bottomOf(static_cast<std::size_t>(b), fallback) + noteBelowBlock);
                }
            }
            noteTops[n] = top;
            bottom = top + noteHeightOf(n);
            top = bottom + noteBelowMessage + noteAboveNext;
        }
        return bottom;
    };

    // Lays out, from `base` down, the openings, dividers and waiting notes
    // that come before message `index` (or after the last one, `trailing`),
    // in the order they were written as far as the model tells it: a
    // divider of a block round an opening comes before it. Returns the y of
    // the message row (without a label's extra lines). Alone before their
    // message, openings and dividers stand as they always did: measured up
    // from the message.
    const auto placeGap = [&](std::int64_t index, double base, bool trailing) {
        enum class Kind { opening, divider, note, closing };
        struct Item {
            Kind kind;
            std::size_t block = 0;
            std::size_t divider = 0;
            double at = 0;  // top of a frame, y of a divider
        };
        std::vector<Item> items;
        const auto* waiting = [&]() -> const std::vector<std::size_t>* {
            auto it = waitingBefore.find(index);
            return it == waitingBefore.end() ? nullptr : &it->second;
        }();
        // The openings and dividers before the message in the order they
        // were written. Without a known order, blocks that open at one
        // message open outermost first, and the dividers of the blocks round
        // an opening come before it.
        struct Written {
            std::size_t block = 0;
            std::optional<std::size_t> divider;
            std::int64_t order = 0;
        };
        std::vector<Written> written;
        {
            std::map<std::size_t, std::vector<std::size_t>> dividersOf;
            if (auto it = dividersAt.find(index); it != dividersAt.end()) {
                for (const auto& [b, d] : it->second) dividersOf[b].push_back(d);
            }
            const auto listDividers = [&](std::size_t b) {
                auto it = dividersOf.find(b);
                if (it == dividersOf.end()) return;
                for (std::size_t d : it->second) written.push_back({b, d, diagram.blocks[b].dividers[d].order});
                dividersOf.erase(it);
            };
            if (auto it = opensAt.find(index); it != opensAt.end()) {
                for (std::size_t b : it->second) {
                    std::vector<std::size_t> around;
                    for (std::size_t p = parent[b]; p < blockCount; p = parent[p]) around.push_back(p);
                    for (auto a = around.rbegin(); a != around.rend(); ++a) listDividers(*a);
                    written.push_back({b, std::nullopt, diagram.blocks[b].order});
                }
            }
            while (!dividersOf.empty()) listDividers(dividersOf.begin()->first);
            std::stable_sort(written.begin(), written.end(),
                             [](const Written& x, const Written& y) { return x.order < y.order; });
        }

        // The lower edge of the last item (a tab's bottom, a divider, a
        // note's bottom, the bottom of a frame that closed) and the extra
        // lines of the last divider's label.
        std::optional<Kind> last;
        double edge = base;
        double lastExtra = 0;
        std::size_t lastOpened = 0;
        // The lowest note, or the lowest frame without messages that closed.
        std::optional<std::size_t> lowestNote, lowestFrame;
        std::int64_t events = 0;
        std::size_t nextWaiting = 0;
        // Below the frames that end between the lowest note (or closed
        // frame) and the next item: those round it that do not hold the
        // item.
        const auto belowClosedFrames = [&](double at, const auto& holdsNext) {
            if (!lowestNote && !lowestFrame) return at;
            double frames = 0;
            for (std::size_t b = 0; b < blockCount; ++b) {
                const bool round = lowestNote ? holds(b, *lowestNote) : b != *lowestFrame && within(*lowestFrame, b);
                if (round && !holdsNext(b)) frames += frames == 0 ? blockBelow / 2 : nestInset;
            }
            if (frames == 0) return at;
            const double lowest =
                lowestNote ? noteTops[*lowestNote] + noteHeightOf(*lowestNote) : *closedBottom[*lowestFrame];
            return std::max(at, lowest + frames + noteBelowBlock);
        };
        // Frames whose "end" is still to come, innermost last: each closes
        // before the first item written after its end. Those without
        // messages open here; a block whose last message came before holds
        // on when the source writes more in it (a divider, a note, a block
        // without messages), and so do the blocks that end after it.
        std::vector<std::size_t> pending;
        if (auto it = endsAt.find(index - 1); it != endsAt.end()) {
            const auto reachesPast = [&](std::size_t b) {
                for (const SequenceBlockDivider& divider : diagram.blocks[b].dividers) {
                    if (divider.index == index) return true;
                }
                if (waiting) {
                    for (std::size_t n : *waiting) {
                        if (holds(b, n)) return true;
                    }
                }
                if (auto opens = opensAt.find(index); opens != opensAt.end()) {
                    for (std::size_t c : opens->second) {
                        if (c != b && within(c, b)) return true;
                    }
                }
                return false;
            };
            std::vector<std::size_t> later;
            for (std::size_t b : it->second) {
                if (!later.empty() || reachesPast(b)) later.push_back(b);
            }
            pending.assign(later.rbegin(), later.rend());
        }
        const auto closeUntil = [&](const auto& holdsNext) {
            while (!pending.empty() && !holdsNext(pending.back())) {
                const std::size_t b = pending.back();
                pending.pop_back();
                double bottom = edge + blockBelow;
                if (last == Kind::divider) bottom = edge + dividerOffset + lastExtra;
                if (last == Kind::note) bottom = edge + blockBelow / 2;
                if (last == Kind::closing) bottom = edge + nestInset;
                closedBottom[b] = bottom;
                items.push_back({Kind::closing, b, 0, bottom});
                last = Kind::closing;
                edge = bottom;
                lowestNote.reset();
                lowestFrame = b;
            }
        };
        // Where the next item goes below the last one: `fresh` when none
        // came before it in this gap, `belowTab` under an opening's tab,
        // `belowDivider` (and the divider label's extra lines) under a
        // divider; below a note or a closed frame as every item goes.
        const auto belowLast = [&](double fresh, double belowTab, double belowDivider) {
            if (!last) return fresh;
            switch (*last) {
                case Kind::opening: return edge + belowTab;
                case Kind::divider: return edge + belowDivider + lastExtra;
                case Kind::note: return edge + noteBelowMessage + noteAboveNext;
                case Kind::closing: return edge + noteBelowBlock;
            }
            return fresh;
        };
        const auto placeNote = [&](std::size_t n) {
            closeUntil([&](std::size_t b) { return holds(b, n); });
            // A block that opened and ended before the note holds nothing.
            const bool closedBefore = last == Kind::opening && !holds(lastOpened, n);
            double top = belowLast(base - (blockAbove - blockStartSpace) + noteBelowMessage,
                                   closedBefore ? blockBelow + noteBelowBlock : noteBelowTab, noteBelowDivider);
            top = belowClosedFrames(top, [&](std::size_t b) { return holds(b, n); });
            noteTops[n] = top;
            items.push_back({Kind::note, 0, 0, top});
            last = Kind::note;
            edge = top + noteHeightOf(n);
            lowestNote = n;
            lowestFrame.reset();
        };
        const auto placeWaiting = [&](std::int64_t upTo) {
            while (waiting && nextWaiting < waiting->size() &&
                   diagram.notes[(*waiting)[nextWaiting]].opensBefore <= upTo) {
                placeNote((*waiting)[nextWaiting++]);
            }
        };
        const auto open = [&](std::size_t b) {
            closeUntil([&](std::size_t e) { return b != e && within(b, e); });
            double top = belowLast(base - (blockAbove - blockStartSpace), tabGap, dividerSpace);
            if (lowestNote || lowestFrame) markChain(b);
            top = belowClosedFrames(top, [&](std::size_t c) { return chain[c] != 0; });
            openOrder[b] = ++events;
            lastOpened = b;
            items.push_back({Kind::opening, b, 0, top});
            last = Kind::opening;
            edge = top + blockTabHeight(blockHeader(diagram.blocks[b].type, diagram.blocks[b].label));
            if (empty(b)) pending.push_back(b);
            placeWaiting(events);
        };
        const auto divide = [&](std::size_t b, std::size_t d) {
            closeUntil([&](std::size_t e) { return within(b, e); });
            double y = belowLast(base + dividerSpace - dividerOffset, dividerBelowTab, dividerSpace);
            if (lowestNote || lowestFrame) markChain(b);
            y = belowClosedFrames(y, [&](std::size_t c) { return chain[c] != 0; });
            ++events;
            items.push_back({Kind::divider, b, d, y});
            last = Kind::divider;
            edge = y;
            lastExtra = dividerExtra(diagram.blocks[b].dividers[d].label);
            placeWaiting(events);
        };
        for (const Written& item : written) {
            if (item.divider) {
                divide(item.block, *item.divider);
            } else {
                open(item.block);
            }
        }
        // Notes of blocks the model lost (never closed) come last.
        placeWaiting(std::numeric_limits<std::int64_t>::max());
        closeUntil([](std::size_t) { return false; });

        // A divider alone above the message is measured up from it, 28
        // or, when its label meets the message's, 40; one below other items
        // keeps its place under them, 40 above the message, so that it
        // never rises into them.
        const bool loneDivider = items.size() == 1 && last == Kind::divider;
        double y = base;
        if (last == Kind::opening) y = edge + blockAbove - baseTabHeight;
        if (last == Kind::divider) y = edge + (loneDivider ? dividerOffset : dividerOffsetClear) + lastExtra;
        if (last == Kind::note) {
            y = edge + (trailing ? noteBelowMessage + noteAboveNext : noteAboveNext + rowAdvance);
        }
        if (last == Kind::closing) {
            // Clear of the frames that closed round the last one, with the
            // room of a row above the message.
            const auto holdsMessage = [&](std::size_t b) {
                const SequenceBlock& block = diagram.blocks[b];
                return !empty(b) && block.startIndex <= index && index <= block.endIndex;
            };
            const double clear = belowClosedFrames(edge + noteBelowBlock, holdsMessage) - noteBelowBlock;
            y = clear + (trailing ? noteBelowMessage + noteAboveNext : rowAdvance);
        }
        // Openings right above the message, or a lone divider, are measured
        // up from it; everything above them keeps its place.
        std::size_t keep = items.size();
        if (!trailing) {
            if (loneDivider) {
                --keep;
            } else {
                while (keep > 0 && items[keep - 1].kind == Kind::opening) --keep;
            }
        }
        for (std::size_t i = 0; i < keep; ++i) {
            const Item& item = items[i];
            if (item.kind == Kind::opening) placedTop[item.block] = item.at;
            if (item.kind == Kind::divider) placedDivider[item.block][item.divider] = item.at;
        }
        return y;
    };
    double cursor = firstRow + actorsExtra;
    // Notes written after a message stand below it: below a self-message's
    // loop and the label beside it, which a note beside its actor would
    // otherwise cover.
    double previousBottom = actorsBottom;
    for (std::size_t i = 0; i < diagram.messages.size(); ++i) {
        const SequenceMessage& message = diagram.messages[i];
        const auto index = static_cast<std::int64_t>(i);
        const bool isSelf = message.from == message.to;
        labelExtra[i] = static_cast<double>(labelLineCount(message.label) - 1) * messageLineHeight;
        double base = cursor;
        if (auto it = pushAfter.find(index - 1); it != pushAfter.end()) base += it->second;
        if (notesAfter.count(index - 1) != 0) {
            const double top = previousBottom + noteBelowMessage;
            base += placeNotes(index - 1, top, cursor) - top + noteBelowMessage + noteAboveNext;
        }
        double y = placeGap(index, base, false);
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
        previousBottom = messageBottom(index);
    }
    // Notes after the last message (or of a diagram without messages).
    const auto lastIndex = static_cast<std::int64_t>(diagram.messages.size()) - 1;
    {
        const double top = previousBottom + noteBelowMessage;
        const double notesBottom = placeNotes(lastIndex, top, cursor);
        // What the source writes after the last message (openings,
        // dividers, notes inside them) makes rows of its own below it, below
        // the frames that end there and the notes that follow it, one below
        // or inside the other, and the lifelines reach down to them. Measured
        // up from the cursor instead, a block would stand across the last
        // message and the frames round it, its tab over the actors' names
        // when no message came before, and a divider's label below its
        // frame.
        if (waitingBefore.count(messageTotal) != 0 || opensAt.count(messageTotal) != 0 ||
            dividersAt.count(messageTotal) != 0) {
            double base = cursor;
            if (auto it = pushAfter.find(lastIndex); it != pushAfter.end()) base += it->second;
            if (notesAfter.count(lastIndex) != 0) base += notesBottom - top + noteBelowMessage + noteAboveNext;
            cursor = std::max(cursor, placeGap(messageTotal, base, true));
        }
    }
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
    for (std::size_t n = 0; n < diagram.notes.size(); ++n) {
        PositionedSequenceNote note =
            positionNote(diagram.notes[n], out.messages, actorIndex, centres, widths, actorsBottom);
        note.y = noteTops[n];
        out.notes.push_back(std::move(note));
    }
    // The notes inside each block: its frame reaches round them.
    constexpr double none = std::numeric_limits<double>::infinity();
    std::vector<double> notesLeft(blockCount, none), notesRight(blockCount, -none), notesBottom(blockCount, -none);
    for (std::size_t b = 0; b < blockCount; ++b) {
        for (std::size_t n = 0; n < out.notes.size(); ++n) {
            if (!holds(b, n)) continue;
            const PositionedSequenceNote& note = out.notes[n];
            notesLeft[b] = std::min(notesLeft[b], note.x - frameNotePadding);
            notesRight[b] = std::max(notesRight[b], note.x + note.width + frameNotePadding);
            notesBottom[b] = std::max(notesBottom[b], note.y + note.height + blockBelow / 2);
        }
    }

    std::vector<double> lefts(blockCount, 0.0), rights(blockCount, 0.0), lows(blockCount, 0.0);
    for (std::size_t b = 0; b < blockCount; ++b) {
        const SequenceBlock& block = diagram.blocks[b];
        const PositionedSequenceMessage* first = messageAt(out.messages, block.startIndex);
        const double top =
            placedTop[b] ? *placedTop[b]
                         : (first ? first->y : cursor) - raisedBy(first) - blockAbove - tabExtra(block) - stackAbove[b];
        // A block opened after the last message ends below what it holds,
        // or a row below its tab when it holds nothing.
        double bottom = !messageAt(out.messages, block.endIndex) && placedTop[b]
                            ? *placedTop[b] + blockTabHeight(blockHeader(block.type, block.label)) + blockBelow
                            : bottomOf(b, cursor);
        if (closedBottom[b]) bottom = empty(b) ? *closedBottom[b] : std::max(bottom, *closedBottom[b]);
        bottom = std::max(bottom, notesBottom[b]);
        for (std::size_t c = 0; c < b; ++c) {
            if (parent[c] == b) bottom = std::max(bottom, lows[c] + nestInset);
        }
        lows[b] = bottom;

        std::size_t lowest = actorCount, highest = 0;
        const std::int64_t from = std::max<std::int64_t>(block.startIndex, 0);
        const std::int64_t to =
            empty(b) ? from - 1 : std::min<std::int64_t>(block.endIndex, static_cast<std::int64_t>(messageCount) - 1);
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
        // A block without messages reaches round only the notes and blocks
        // written in it; holding nothing, it spans every actor.
        bool holdsBlocks = false;
        for (std::size_t c = 0; c < b && !holdsBlocks; ++c) holdsBlocks = parent[c] == b;
        if (empty(b) && (notesLeft[b] != none || holdsBlocks)) {
            left = none;
            right = -none;
        }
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
        left = std::min(left, notesLeft[b]);
        right = std::max(right, notesRight[b]);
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
        for (std::size_t d = 0; d < block.dividers.size(); ++d) {
            const SequenceBlockDivider& divider = block.dividers[d];
            if (placedDivider[b][d]) {
                dividers.push_back({*placedDivider[b][d], divider.label});
                continue;
            }
            const PositionedSequenceMessage* message = messageAt(out.messages, divider.index);
            const double baseY = message ? message->y : cursor;
            double offset = dividerOffset;
            if (!divider.label.empty() && message) {
                // Both labels as wide as a font may set them, so that they
                // never meet in the picture or in a viewer of the SVG.
                const double labelWidth =
                    fontWidthAllowance * widestLine("[" + divider.label + "]", labelFontSize, labelFontWeight);
                const double messageLabelWidth =
                    fontWidthAllowance * widestLine(message->label, labelFontSize, labelFontWeight);
                const double messageLabelStart =
                    message->isSelf ? message->x1 + 36 : (message->x1 + message->x2) / 2 - messageLabelWidth / 2;
                const double dividerLabelStart = left + dividerLabelInset;
                if (messageLabelStart < dividerLabelStart + labelWidth + labelGap &&
                    messageLabelStart + messageLabelWidth + labelGap > dividerLabelStart) {
                    offset = dividerOffsetClear;
                }
            }
            dividers.push_back({baseY - offset - raisedBy(message) - dividerExtra(divider.label), divider.label});
        }
        out.blocks.push_back({block.type, block.label, left, top, right - left, bottom - top, std::move(dividers)});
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

    // The lifelines run on below the notes written after the last message.
    // A note that ends where the cursor would have it (its lengths added in
    // another order, different in the last bits) leaves the cursor as it is.
    double bottom = cursor;
    for (const PositionedSequenceNote& note : out.notes) {
        const double below = note.y + note.height + lifelineBelowNotes;
        if (below > bottom + 1e-6) bottom = below;
    }
    for (std::size_t i = 0; i < actorCount; ++i) {
        out.lifelines.push_back({diagram.actors[i].id, centres[i], actorTop + heights[i], bottom});
    }
    out.width = std::max(minWidth, maxX + shift + margin);
    out.height = std::max(minHeight, bottom + margin);
    return out;
}

}  // namespace dravix::sequence::layout
