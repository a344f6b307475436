// Sequence diagrams as text art. The layout is fixed: columns come from the
// actor boxes and the message labels between them, rows from the messages,
// block lines and notes in source order.
#include "diagrams/textart/Sequence.h"

#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/SequenceParser.h"
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/KindSupport.h"
#include "diagrams/textart/MultilineUtils.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace dravix::ascii {

namespace {

using kinds::floorDiv;

struct SequenceChars {
    std::string_view horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
    std::string_view teeLeft, teeRight, teeDown, teeUp;  // teeDown/teeUp empty: not drawn
    std::string_view dashed, divider;
    std::string_view rightFilled, rightOpen, leftFilled, leftOpen;
};

const SequenceChars& sequenceChars(bool useAscii) {
    static const SequenceChars unicode{"─", "│", "┌", "┐", "└", "┘", "├", "┤", "┬", "┴", "╌", "╌", "▶", "▷", "◀", "◁"};
    static const SequenceChars ascii{"-", "|", "+", "+", "+", "+", "+", "+", "", "", ".", "-", ">", ">", "<", "<"};
    return useAscii ? ascii : unicode;
}

struct NotePlacement {
    std::size_t note = 0;  // position in the diagram's notes
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t indent = 0;  // blanks before the lines, beyond the border's padding
    std::vector<std::string> lines;
};

// Writes the characters of one line from column x on row y, role text,
// only in columns below `limit` (none when limit is absent); the cells
// written go to `cells` when given.
void writeLine(Canvas& canvas, RoleCanvas& roles, std::int64_t x, std::int64_t y, std::string_view line,
               std::optional<std::int64_t> limit, std::vector<DrawingCoord>* cells = nullptr) {
    const auto characters = lineCharacters(line);
    for (std::size_t k = 0; k < characters.size(); ++k) {
        const std::int64_t col = x + static_cast<std::int64_t>(k);
        if (limit && col >= *limit) break;
        setCharWithRole(canvas, roles, col, y, characters[k], CharRole::text);
        if (cells && col >= 0 && y >= 0) cells->push_back({col, y});
    }
}

// The lines of a block's tab text and of a divider's label: the first on
// the frame's top line or the divider, each further one on a row of its own
// below it, inside the frame.
std::vector<std::string> headerLines(const AsciiSequenceBlock& block) {
    return splitLines(block.label ? block.type + " [" + *block.label + "]" : block.type);
}

std::vector<std::string> dividerLines(const AsciiSequenceDivider& divider) {
    return divider.label ? splitLines("[" + *divider.label + "]") : std::vector<std::string>{};
}

// A new line of text on the record, and where its cells go; nothing
// without a record.
std::vector<DrawingCoord>* recordText(std::vector<SequenceGeometry::Text>* texts, std::string_view line) {
    if (!texts) return nullptr;
    texts->push_back({std::string(line), {}});
    return &texts->back().cells;
}

}  // namespace

void drawActorBox(std::int64_t centerX, std::int64_t topY, std::string_view label, std::int64_t paddingX,
                  Canvas& canvas, RoleCanvas& roles, std::string_view topLeft, std::string_view horizontal,
                  std::string_view topRight, std::string_view vertical, std::string_view bottomLeft,
                  std::string_view bottomRight, std::vector<SequenceGeometry::Text>* texts) {
    const auto lines = splitLines(label);
    const std::int64_t w = maxLineWidth(label);
    const std::int64_t inner = w + 2 * paddingX;
    const std::int64_t boxWidth = inner + 2;
    const std::int64_t boxHeight = static_cast<std::int64_t>(lines.size()) + 2;
    const std::int64_t left = centerX - floorDiv(boxWidth, 2);
    const std::int64_t bottom = topY + boxHeight - 1;
    setCharWithRole(canvas, roles, left, topY, topLeft, CharRole::border);
    setCharWithRole(canvas, roles, left, bottom, bottomLeft, CharRole::border);
    for (std::int64_t x = left + 1; x <= left + inner; ++x) {
        setCharWithRole(canvas, roles, x, topY, horizontal, CharRole::border);
        setCharWithRole(canvas, roles, x, bottom, horizontal, CharRole::border);
    }
    setCharWithRole(canvas, roles, left + boxWidth - 1, topY, topRight, CharRole::border);
    setCharWithRole(canvas, roles, left + boxWidth - 1, bottom, bottomRight, CharRole::border);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::int64_t row = topY + 1 + static_cast<std::int64_t>(i);
        setCharWithRole(canvas, roles, left, row, vertical, CharRole::border);
        setCharWithRole(canvas, roles, left + boxWidth - 1, row, vertical, CharRole::border);
        const std::int64_t start = left + paddingX + 1 + floorDiv(w - characterCount(lines[i]), 2);
        writeLine(canvas, roles, start, row, lines[i], std::nullopt, recordText(texts, lines[i]));
    }
}

namespace {

AsciiSequenceDiagram convert(std::string_view source) {
    const SequenceDiagram parsed =
        sequence::parser::parseSequenceDiagram(kinds::significantLines(source, kinds::LineBreaks::everyNewline));
    limits::check(parsed);
    AsciiSequenceDiagram diagram;
    for (const auto& actor : parsed.actors) diagram.actors.push_back({actor.id, labelText(actor.label)});
    for (const auto& m : parsed.messages)
        diagram.messages.push_back({m.from, m.to, labelText(m.label), m.lineStyle, m.arrowHead});
    for (const auto& b : parsed.blocks) {
        AsciiSequenceBlock block{b.type, std::nullopt, b.startIndex, b.endIndex, {}, b.messageCount == 0, b.order};
        if (!b.label.empty()) block.label = labelText(b.label);
        for (const auto& d : b.dividers) {
            AsciiSequenceDivider divider{d.index, std::nullopt, d.order};
            if (!d.label.empty()) divider.label = labelText(d.label);
            block.dividers.push_back(std::move(divider));
        }
        diagram.blocks.push_back(std::move(block));
    }
    for (const auto& n : parsed.notes)
        diagram.notes.push_back(
            {n.afterIndex, labelText(n.text), n.position, n.actorIds, n.blocksClosedBefore, n.opensBefore});
    return diagram;
}

}  // namespace

std::string renderSequenceAscii(std::string_view source, const AsciiConfig& config, std::optional<ColorMode> colorMode,
                                const std::optional<AsciiTheme>& theme) {
    return renderSequenceAsciiDiagram(convert(source), config, colorMode, theme);
}

std::string renderSequenceAscii(std::string_view source, const AsciiConfig& config, SequenceGeometry& geometry) {
    return renderSequenceAsciiDiagram(convert(source), config, std::nullopt, std::nullopt, &geometry);
}

std::string renderSequenceAsciiDiagram(const AsciiSequenceDiagram& diagram, const AsciiConfig& config,
                                       std::optional<ColorMode> colorMode, const std::optional<AsciiTheme>& theme,
                                       SequenceGeometry* geometry) {
    if (geometry) *geometry = {};
    if (diagram.actors.empty()) return {};
    const SequenceChars& ch = sequenceChars(config.useAscii);
    const auto actorCount = static_cast<std::int64_t>(diagram.actors.size());
    const auto messageCount = static_cast<std::int64_t>(diagram.messages.size());
    const std::size_t blockCount = diagram.blocks.size();

    std::map<std::string, std::int64_t> actorIndex;
    for (std::int64_t i = 0; i < actorCount; ++i) actorIndex[diagram.actors[static_cast<std::size_t>(i)].id] = i;
    auto indexOf = [&](const std::string& id) -> std::optional<std::int64_t> {
        auto found = actorIndex.find(id);
        if (found == actorIndex.end()) return std::nullopt;
        return found->second;
    };

    // Columns.
    std::vector<std::int64_t> halfWidth(static_cast<std::size_t>(actorCount));
    std::int64_t boxHeight = 3;
    for (std::int64_t i = 0; i < actorCount; ++i) {
        const auto& label = diagram.actors[static_cast<std::size_t>(i)].label;
        const std::int64_t width = maxLineWidth(label) + 4;
        halfWidth[static_cast<std::size_t>(i)] = (width + 1) / 2;
        boxHeight = std::max(boxHeight, lineCount(label) + 2);
    }
    std::vector<std::int64_t> gaps(static_cast<std::size_t>(actorCount - 1), 0);
    for (const auto& m : diagram.messages) {
        const auto a = indexOf(m.from);
        const auto b = indexOf(m.to);
        if (!a || !b || *a == *b) continue;
        const std::int64_t lo = std::min(*a, *b);
        const std::int64_t hi = std::max(*a, *b);
        const std::int64_t need = maxLineWidth(m.label) + 4;
        const std::int64_t perGap = (need + (hi - lo) - 1) / (hi - lo);
        for (std::int64_t g = lo; g < hi; ++g) {
            auto& gap = gaps[static_cast<std::size_t>(g)];
            gap = std::max(gap, perGap);
        }
    }
    // Notes take room between lifelines too, so that each covers the
    // lifelines it names and no other: one over several names widens the
    // gaps between the outer two, sharing what its text needs beyond their
    // reach (placeNote); one over a single actor, or beside one, keeps a
    // blank column between its border and the next lifeline. `reach` is how
    // far a note's box runs left and right of its actor's lifeline.
    std::vector<std::int64_t> noteRoom(static_cast<std::size_t>(actorCount - 1), 0);
    std::vector<std::int64_t> reachLeft(static_cast<std::size_t>(actorCount), 0);
    std::vector<std::int64_t> reachRight(static_cast<std::size_t>(actorCount), 0);
    for (const AsciiSequenceNote& note : diagram.notes) {
        const std::int64_t width = maxLineWidth(note.text) + 4;
        std::optional<std::int64_t> lo, hi;
        for (const std::string& id : note.actorIds) {
            if (const auto at = indexOf(id)) {
                lo = std::min(lo.value_or(*at), *at);
                hi = std::max(hi.value_or(*at), *at);
            }
        }
        if (!lo) lo = hi = note.actorIds.empty() ? 0 : indexOf(note.actorIds.front()).value_or(0);
        if (note.position == "left") {
            reachLeft[static_cast<std::size_t>(*lo)] = std::max(reachLeft[static_cast<std::size_t>(*lo)], width + 1);
        } else if (note.position == "right") {
            reachRight[static_cast<std::size_t>(*lo)] = std::max(reachRight[static_cast<std::size_t>(*lo)], width + 1);
        } else if (note.actorIds.size() < 2 || *lo == *hi) {
            // Centred as placeNote centres it; kept off the drawing's left
            // edge over the first actor, which sends it further right.
            const std::int64_t left = floorDiv(width, 2);
            auto& right = reachRight[static_cast<std::size_t>(*lo)];
            reachLeft[static_cast<std::size_t>(*lo)] = std::max(reachLeft[static_cast<std::size_t>(*lo)], left);
            right = std::max(right, width - 1 - left + (*lo == 0 ? std::max<std::int64_t>(0, left - halfWidth[0]) : 0));
        } else {
            const std::int64_t need = (width - 5 + (*hi - *lo) - 1) / (*hi - *lo);
            for (std::int64_t g = *lo; g < *hi; ++g)
                noteRoom[static_cast<std::size_t>(g)] = std::max(noteRoom[static_cast<std::size_t>(g)], need);
        }
    }
    std::vector<std::int64_t> position(static_cast<std::size_t>(actorCount));
    position[0] = halfWidth[0];
    for (std::size_t k = 0; k + 1 < position.size(); ++k) {
        position[k + 1] = position[k] + std::max({halfWidth[k] + halfWidth[k + 1] + 2, gaps[k] + 2, std::int64_t{10},
                                                  noteRoom[k], reachRight[k] + 2, reachLeft[k + 1] + 2});
    }
    auto positionOf = [&](const std::string& id) {
        return position[static_cast<std::size_t>(indexOf(id).value_or(0))];
    };

    // Rows.
    const std::int64_t H = boxHeight;
    std::int64_t c = H;
    std::vector<std::int64_t> labelRow(static_cast<std::size_t>(messageCount));
    std::vector<std::int64_t> arrowRow(static_cast<std::size_t>(messageCount));
    std::map<std::size_t, std::int64_t> blockStart;
    std::map<std::size_t, std::int64_t> blockEnd;
    std::map<std::pair<std::size_t, std::size_t>, std::int64_t> dividerRow;
    std::vector<NotePlacement> notes;
    // The blocks each placed note stands inside: those open when it is
    // placed.
    std::vector<std::size_t> open;
    std::vector<std::vector<std::size_t>> noteInside;

    auto placeNote = [&](std::size_t index) {
        const AsciiSequenceNote& note = diagram.notes[index];
        NotePlacement p;
        p.note = index;
        p.y = c + 1;
        p.lines = splitLines(note.text);
        std::int64_t longest = 0;
        for (const auto& line : p.lines) longest = std::max(longest, characterCount(line));
        p.width = longest + 4;
        p.height = static_cast<std::int64_t>(p.lines.size()) + 2;
        const std::int64_t anchor = note.actorIds.empty() ? position[0] : positionOf(note.actorIds.front());
        if (note.position == "left") {
            p.x = anchor - p.width - 1;
        } else if (note.position == "right") {
            p.x = anchor + 2;
        } else if (note.actorIds.size() < 2) {
            p.x = anchor - floorDiv(p.width, 2);
        } else {
            // Over several lifelines: the box reaches from the leftmost named
            // to the rightmost, two columns past each, so neither runs along
            // its side. Ids of no actor are passed over (all of them: the
            // anchor alone).
            std::optional<std::int64_t> lo, hi;
            for (const std::string& id : note.actorIds) {
                const auto at = indexOf(id);
                if (!at) continue;
                const std::int64_t x = position[static_cast<std::size_t>(*at)];
                lo = std::min(lo.value_or(x), x);
                hi = std::max(hi.value_or(x), x);
            }
            if (!lo) lo = hi = anchor;
            if (p.width <= *hi - *lo + 5) {
                p.indent = (*hi - *lo + 5 - p.width) / 2;
                p.width = *hi - *lo + 5;
                p.x = *lo - 2;
            } else {
                p.x = floorDiv(*lo + *hi, 2) - floorDiv(p.width, 2);
            }
        }
        // A note over the first actor may start at the edge and still be
        // over it; one left of it moves the drawing right below.
        if (note.position != "left") p.x = std::max<std::int64_t>(p.x, 0);
        c = p.y + p.height;
        notes.push_back(std::move(p));
        noteInside.push_back(open);
    };
    // A note written after block openings or dividers that no message
    // followed yet waits for them, by the message it comes before: it stands
    // inside the blocks and sections they start.
    std::map<std::int64_t, std::vector<std::size_t>> waiting;
    for (std::size_t n = 0; n < diagram.notes.size(); ++n) {
        const AsciiSequenceNote& note = diagram.notes[n];
        if (note.opensBefore > 0) waiting[std::clamp<std::int64_t>(note.afterIndex + 1, 0, messageCount)].push_back(n);
    }
    // A block's parent is the first block after it in the list (which is in
    // closing order, inner blocks first) that had opened before it.
    std::vector<std::size_t> parent(blockCount, blockCount);
    for (std::size_t b = 0; b < blockCount; ++b) {
        const AsciiSequenceBlock& block = diagram.blocks[b];
        for (std::size_t p = b + 1; p < blockCount; ++p) {
            const AsciiSequenceBlock& other = diagram.blocks[p];
            if (other.startIndex > block.startIndex) continue;
            if (other.startIndex == block.startIndex && other.order > block.order) continue;
            parent[b] = p;
            break;
        }
    }
    // Whether block `inner` is `outer` or lies inside it. Blocks are listed
    // as they close, inner ones first, so the blocks inside one are the run
    // of those just before it.
    std::vector<std::size_t> nested(blockCount, 1);
    for (std::size_t b = 0; b < blockCount; ++b)
        if (parent[b] < blockCount) nested[parent[b]] += nested[b];
    const auto within = [&](std::size_t inner, std::size_t outer) {
        return inner <= outer && outer - inner < nested[outer];
    };
    // A tab or a divider takes its rows and one blank row below them.
    const auto rowsOf = [](const std::vector<std::string>& lines) {
        return std::max<std::int64_t>(1, static_cast<std::int64_t>(lines.size())) + 1;
    };
    auto openBlock = [&](std::size_t b) {
        blockStart[b] = c + 1;
        c += rowsOf(headerLines(diagram.blocks[b]));
        open.push_back(b);
    };
    auto closeBlock = [&](std::size_t b) {
        blockEnd[b] = c + 1;
        c += 2;
        std::erase(open, b);
    };
    // Blocks whose "end" is still to come between two messages: those that
    // hold no message, and those whose last message is followed by what
    // they hold (a divider, a note, a block without messages). Innermost
    // last; each closes before the first thing written after its end.
    std::vector<std::size_t> pending;
    const auto closeUntil = [&](const auto& holds) {
        while (!pending.empty() && !holds(pending.back())) {
            closeBlock(pending.back());
            pending.pop_back();
        }
    };
    const std::vector<std::size_t>* waitingHere = nullptr;
    std::size_t nextWaiting = 0;
    std::int64_t opened = 0;  // openings and dividers before the coming message
    auto comingTo = [&](std::int64_t m) {
        auto found = waiting.find(m);
        waitingHere = found == waiting.end() ? nullptr : &found->second;
        nextWaiting = 0;
        opened = 0;
    };
    auto placeWaiting = [&](std::int64_t upTo) {
        while (waitingHere && nextWaiting < waitingHere->size() &&
               diagram.notes[(*waitingHere)[nextWaiting]].opensBefore <= upTo) {
            const std::size_t n = (*waitingHere)[nextWaiting++];
            closeUntil(
                [&](std::size_t b) { return static_cast<std::int64_t>(b) >= diagram.notes[n].blocksClosedBefore; });
            placeNote(n);
        }
    };

    // A note written before the first message (or in a diagram without
    // messages) stands above the first message.
    for (std::size_t n = 0; n < diagram.notes.size(); ++n)
        if (diagram.notes[n].afterIndex < 0 && diagram.notes[n].opensBefore == 0) placeNote(n);
    // The openings and dividers before message m (or after the last one),
    // in the order they were written, and the notes waiting among them.
    // Without a known order, blocks that open at one message open outermost
    // first, and a divider of a block round one of them comes before it.
    struct GapItem {
        std::size_t block = 0;
        std::optional<std::size_t> divider;
        std::int64_t order = 0;
    };
    auto gap = [&](std::int64_t m) {
        comingTo(m);
        std::vector<GapItem> items;
        std::set<std::pair<std::size_t, std::size_t>> listed;
        auto listDividers = [&](std::size_t b) {
            const auto& dividers = diagram.blocks[b].dividers;
            for (std::size_t d = 0; d < dividers.size(); ++d) {
                if (dividers[d].index != m || !listed.insert({b, d}).second) continue;
                items.push_back({b, d, dividers[d].order});
            }
        };
        for (std::size_t b = blockCount; b-- > 0;) {
            // After the last message every block not yet opened opens.
            const std::int64_t start = diagram.blocks[b].startIndex;
            if ((m < messageCount ? start != m : start < m) || blockStart.contains(b)) continue;
            std::vector<std::size_t> around;
            for (std::size_t p = parent[b]; p < blockCount; p = parent[p]) around.push_back(p);
            for (auto it = around.rbegin(); it != around.rend(); ++it) listDividers(*it);
            items.push_back({b, std::nullopt, diagram.blocks[b].order});
            if (m == messageCount) listDividers(b);
        }
        for (std::size_t b = 0; b < blockCount; ++b) listDividers(b);
        std::stable_sort(items.begin(), items.end(),
                         [](const GapItem& x, const GapItem& y) { return x.order < y.order; });
        for (const GapItem& item : items) {
            if (item.divider) {
                closeUntil([&](std::size_t b) { return within(item.block, b); });
                dividerRow[{item.block, *item.divider}] = c + 1;
                c += rowsOf(dividerLines(diagram.blocks[item.block].dividers[*item.divider]));
            } else {
                closeUntil(
                    [&](std::size_t b) { return parent[item.block] < blockCount && within(parent[item.block], b); });
                openBlock(item.block);
                if (diagram.blocks[item.block].empty) pending.push_back(item.block);
            }
            opened = item.order > 0 ? item.order : opened + 1;
            placeWaiting(opened);
        }
        // Notes of blocks that were never closed come last.
        placeWaiting(std::numeric_limits<std::int64_t>::max());
        closeUntil([](std::size_t) { return false; });
    };
    // Whether what is written after message m and before the next one
    // (openings, dividers, waiting notes) lies inside block b.
    const auto reachesPast = [&](std::size_t b, std::int64_t m) {
        for (std::size_t c2 = 0; c2 < blockCount; ++c2)
            if (diagram.blocks[c2].startIndex == m + 1 && parent[c2] < blockCount && within(parent[c2], b)) return true;
        for (const AsciiSequenceDivider& divider : diagram.blocks[b].dividers)
            if (divider.index == m + 1) return true;
        if (auto found = waiting.find(m + 1); found != waiting.end())
            for (std::size_t n : found->second)
                if (diagram.notes[n].blocksClosedBefore <= static_cast<std::int64_t>(b)) return true;
        return false;
    };
    for (std::int64_t m = 0; m < messageCount; ++m) {
        gap(m);
        const auto& message = diagram.messages[static_cast<std::size_t>(m)];
        const std::int64_t v = c + 1;
        const std::int64_t lines = lineCount(message.label);
        if (message.from == message.to) {
            arrowRow[static_cast<std::size_t>(m)] = v;
            labelRow[static_cast<std::size_t>(m)] = v + 1;
            c = v + lines + 2;
        } else {
            labelRow[static_cast<std::size_t>(m)] = v;
            arrowRow[static_cast<std::size_t>(m)] = v + lines;
            c = v + lines + 1;
        }
        // The notes after the message and the blocks that end there, in the
        // order the source gives them: a note written after a block's "end"
        // stands below its frame, one written before it inside. A block
        // that still holds what follows the message ends among that, and so
        // do the blocks round it.
        std::vector<std::size_t> after;
        for (std::size_t n = 0; n < diagram.notes.size(); ++n)
            if (diagram.notes[n].afterIndex == m && diagram.notes[n].opensBefore == 0) after.push_back(n);
        std::size_t next = 0;
        std::vector<std::size_t> later;
        for (std::size_t b = 0; b < blockCount; ++b) {
            if (diagram.blocks[b].endIndex != m || diagram.blocks[b].empty || !blockStart.contains(b)) continue;
            if (!later.empty() || reachesPast(b, m)) {
                later.push_back(b);
                continue;
            }
            while (next < after.size() && diagram.notes[after[next]].blocksClosedBefore <= static_cast<std::int64_t>(b))
                placeNote(after[next++]);
            closeBlock(b);
        }
        while (next < after.size()) placeNote(after[next++]);
        pending.assign(later.rbegin(), later.rend());
    }
    // Blocks opened after the last message and notes after it stand below
    // the last message, in that order, and every block still open closes.
    gap(messageCount);
    for (std::size_t n = 0; n < diagram.notes.size(); ++n)
        if (diagram.notes[n].afterIndex >= messageCount && diagram.notes[n].opensBefore == 0) placeNote(n);
    for (std::size_t b = 0; b < blockCount; ++b)
        if (blockStart.contains(b) && !blockEnd.contains(b)) closeBlock(b);

    // Block frames: round their messages' lifelines, and wide enough for the
    // loops and labels of their messages to a lifeline's own actor and for
    // their header and divider labels, which would otherwise be cut or run
    // into the frame; round the notes written inside them; and two columns
    // inside the frames round them. A frame that would then start left of
    // the first column moves the whole drawing right.
    struct Span {
        std::int64_t left = 0;
        std::int64_t right = 0;
    };
    std::map<std::size_t, Span> blockSpan;
    // A block without messages that holds notes or blocks is as wide as
    // they are; one that holds nothing spans every lifeline.
    std::vector<char> heldSomething(blockCount, 0);
    for (const auto& inside : noteInside)
        for (std::size_t b : inside) heldSomething[b] = 1;
    for (std::size_t b = 0; b < blockCount; ++b)
        if (parent[b] < blockCount && blockStart.contains(b) && blockEnd.contains(b)) heldSomething[parent[b]] = 1;
    const auto fitLabels = [&](std::size_t bi, Span& span) {
        const auto& block = diagram.blocks[bi];
        for (const std::string& line : headerLines(block))
            span.right = std::max(span.right, span.left + 1 + maxLineWidth(line));
        for (const auto& divider : block.dividers)
            for (const std::string& line : dividerLines(divider))
                span.right = std::max(span.right, span.left + 1 + maxLineWidth(line));
    };
    const auto fitsItsContent = [&](std::size_t bi) { return diagram.blocks[bi].empty && heldSomething[bi]; };
    for (std::size_t bi = 0; bi < blockCount; ++bi) {
        const auto& block = diagram.blocks[bi];
        if (!blockStart.contains(bi) || !blockEnd.contains(bi)) continue;
        if (fitsItsContent(bi)) {
            blockSpan[bi] = {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
            continue;
        }
        std::int64_t minX = std::numeric_limits<std::int64_t>::max();
        std::int64_t maxX = std::numeric_limits<std::int64_t>::min();
        if (!block.empty && block.endIndex >= block.startIndex && block.startIndex < messageCount) {
            const std::int64_t last = std::min(block.endIndex, messageCount - 1);
            for (std::int64_t i = std::max<std::int64_t>(block.startIndex, 0); i <= last; ++i) {
                const auto& message = diagram.messages[static_cast<std::size_t>(i)];
                const std::int64_t a = indexOf(message.from).value_or(0);
                const std::int64_t b = indexOf(message.to).value_or(0);
                minX = std::min(minX, position[static_cast<std::size_t>(std::min(a, b))]);
                maxX = std::max(maxX, position[static_cast<std::size_t>(std::max(a, b))]);
                if (a == b)
                    maxX = std::max(maxX, position[static_cast<std::size_t>(a)] + 3 + maxLineWidth(message.label));
            }
        }
        // A block around no message spans every lifeline.
        if (minX > maxX) {
            minX = position.front();
            maxX = position.back();
        }
        Span span{std::max<std::int64_t>(0, minX - 4), maxX + 4};
        fitLabels(bi, span);
        blockSpan[bi] = span;
    }
    // Notes first, then frames round frames, inner ones first. A side that
    // would run along a lifeline, on it or next to it, moves out past it.
    for (std::size_t n = 0; n < notes.size(); ++n) {
        for (std::size_t b : noteInside[n]) {
            auto it = blockSpan.find(b);
            if (it == blockSpan.end()) continue;
            it->second.left = std::min(it->second.left, notes[n].x - 2);
            it->second.right = std::max(it->second.right, notes[n].x + notes[n].width + 1);
        }
    }
    std::vector<std::int64_t> lifelines = position;
    std::sort(lifelines.begin(), lifelines.end());
    for (std::size_t bi = 0; bi < blockCount; ++bi) {
        auto inner = blockSpan.find(bi);
        if (inner == blockSpan.end()) continue;
        Span& span = inner->second;
        if (fitsItsContent(bi)) fitLabels(bi, span);
        for (auto it = lifelines.rbegin(); it != lifelines.rend(); ++it)
            if (std::abs(*it - span.left) <= 1) span.left = *it - 2;
        for (const std::int64_t x : lifelines)
            if (std::abs(x - span.right) <= 1) span.right = x + 2;
        if (auto outer = blockSpan.find(parent[bi]); outer != blockSpan.end()) {
            outer->second.left = std::min(outer->second.left, span.left - 2);
            outer->second.right = std::max(outer->second.right, span.right + 2);
        }
    }
    // A note left of the first actor moves the drawing right as a frame
    // does, rather than standing on the lifeline it is written beside.
    std::int64_t shift = 0;
    for (const auto& [b, span] : blockSpan) shift = std::max(shift, -span.left);
    for (const NotePlacement& p : notes) shift = std::max(shift, -p.x);
    if (shift > 0) {
        for (std::int64_t& x : position) x += shift;
        for (NotePlacement& p : notes) p.x += shift;
        for (auto& [b, span] : blockSpan) {
            span.left += shift;
            span.right += shift;
        }
    }

    // Canvas.
    const std::int64_t F = c + 1;
    std::int64_t W = position.back() + halfWidth.back() + 2;
    for (const auto& m : diagram.messages) {
        if (m.from != m.to) continue;
        W = std::max(W, positionOf(m.from) + characterCount(m.label) + 9);
    }
    for (const auto& p : notes) W = std::max(W, p.x + p.width + 1);

    for (const auto& [b, span] : blockSpan) W = std::max(W, span.right + 1);
    limits::checkOutputCells(W + 1, F + H);
    Canvas canvas = mkCanvas(W, F + H - 1);
    RoleCanvas roles = mkRoleCanvas(W, F + H - 1);

    for (std::int64_t x : position)
        for (std::int64_t y = H; y <= F; ++y) setCharWithRole(canvas, roles, x, y, ch.vertical, CharRole::line);
    if (geometry) geometry->lifelines = position;
    std::vector<SequenceGeometry::Text>* texts = geometry ? &geometry->texts : nullptr;

    for (std::int64_t i = 0; i < actorCount; ++i) {
        const std::int64_t x = position[static_cast<std::size_t>(i)];
        const auto& label = diagram.actors[static_cast<std::size_t>(i)].label;
        for (std::int64_t top : {std::int64_t{0}, F})
            drawActorBox(x, top, label, 1, canvas, roles, ch.topLeft, ch.horizontal, ch.topRight, ch.vertical,
                         ch.bottomLeft, ch.bottomRight, texts);
        if (!ch.teeDown.empty()) {
            setCharWithRole(canvas, roles, x, H - 1, ch.teeDown, CharRole::junction);
            setCharWithRole(canvas, roles, x, F, ch.teeUp, CharRole::junction);
        }
    }

    // Messages.
    for (std::int64_t m = 0; m < messageCount; ++m) {
        const auto& message = diagram.messages[static_cast<std::size_t>(m)];
        const auto a = indexOf(message.from);
        const auto b = indexOf(message.to);
        if (!a || !b) continue;
        const std::int64_t fx = position[static_cast<std::size_t>(*a)];
        const std::int64_t tx = position[static_cast<std::size_t>(*b)];
        const std::string_view line = message.lineStyle == "dashed" ? ch.dashed : ch.horizontal;
        const bool filled = message.arrowHead == "filled";
        const auto labels = splitLines(message.label);
        SequenceGeometry::Message drawn{static_cast<std::size_t>(m), arrowRow[static_cast<std::size_t>(m)], {}};
        // Each line on the record as a text of its own and as a part of the
        // message's label.
        const auto writeLabelLine = [&](std::int64_t x, std::int64_t y, std::string_view text) {
            std::vector<DrawingCoord>* cells = recordText(texts, text);
            writeLine(canvas, roles, x, y, text, W, cells);
            if (cells) drawn.label.insert(drawn.label.end(), cells->begin(), cells->end());
        };
        if (*a == *b) {
            const std::int64_t r = arrowRow[static_cast<std::size_t>(m)];
            setCharWithRole(canvas, roles, fx, r, ch.teeLeft, CharRole::junction);
            for (std::int64_t x = fx + 1; x <= fx + 3; ++x) {
                setCharWithRole(canvas, roles, x, r, line, CharRole::line);
                setCharWithRole(canvas, roles, x, r + 2, line, CharRole::line);
            }
            setCharWithRole(canvas, roles, fx + 4, r, ch.topRight, CharRole::corner);
            setCharWithRole(canvas, roles, fx + 4, r + 1, ch.vertical, CharRole::line);
            for (std::size_t i = 0; i < labels.size(); ++i)
                writeLabelLine(fx + 6, r + 1 + static_cast<std::int64_t>(i), labels[i]);
            setCharWithRole(canvas, roles, fx, r + 2, filled ? ch.leftFilled : ch.leftOpen, CharRole::arrow);
            setCharWithRole(canvas, roles, fx + 4, r + 2, ch.bottomRight, CharRole::corner);
            if (geometry) geometry->messages.push_back(std::move(drawn));
            continue;
        }
        const std::int64_t mx = floorDiv(fx + tx, 2);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            writeLabelLine(mx - floorDiv(characterCount(labels[i]), 2),
                           labelRow[static_cast<std::size_t>(m)] + static_cast<std::int64_t>(i), labels[i]);
        }
        const std::int64_t r = arrowRow[static_cast<std::size_t>(m)];
        if (geometry) geometry->messages.push_back(std::move(drawn));
        for (std::int64_t x = std::min(fx, tx) + 1; x < std::max(fx, tx); ++x)
            setCharWithRole(canvas, roles, x, r, line, CharRole::line);
        const std::string_view head =
            tx > fx ? (filled ? ch.rightFilled : ch.rightOpen) : (filled ? ch.leftFilled : ch.leftOpen);
        setCharWithRole(canvas, roles, tx, r, head, CharRole::arrow);
    }

    // Blocks.
    for (std::size_t bi = 0; bi < diagram.blocks.size(); ++bi) {
        const auto& block = diagram.blocks[bi];
        auto startIt = blockStart.find(bi);
        auto endIt = blockEnd.find(bi);
        if (startIt == blockStart.end() || endIt == blockEnd.end()) continue;
        const std::int64_t T = startIt->second;
        const std::int64_t B = endIt->second;
        const auto [left, right] = blockSpan.at(bi);
        if (geometry) geometry->frames.push_back({bi, {{left, T}, {right, B}}, {}});
        setCharWithRole(canvas, roles, left, T, ch.topLeft, CharRole::border);
        for (std::int64_t x = left + 1; x < right; ++x) {
            setCharWithRole(canvas, roles, x, T, ch.horizontal, CharRole::border);
            setCharWithRole(canvas, roles, x, B, ch.horizontal, CharRole::border);
        }
        setCharWithRole(canvas, roles, right, T, ch.topRight, CharRole::border);
        const std::vector<std::string> header = headerLines(block);
        for (std::size_t i = 0; i < header.size(); ++i) {
            const std::int64_t row = T + static_cast<std::int64_t>(i);
            if (row >= B) break;
            writeLine(canvas, roles, left + 1, row, header[i], right, recordText(texts, header[i]));
        }
        setCharWithRole(canvas, roles, left, B, ch.bottomLeft, CharRole::border);
        setCharWithRole(canvas, roles, right, B, ch.bottomRight, CharRole::border);
        for (std::int64_t y = T + 1; y < B; ++y) {
            setCharWithRole(canvas, roles, left, y, ch.vertical, CharRole::border);
            setCharWithRole(canvas, roles, right, y, ch.vertical, CharRole::border);
        }
        for (std::size_t d = 0; d < block.dividers.size(); ++d) {
            auto rowIt = dividerRow.find({bi, d});
            if (rowIt == dividerRow.end()) continue;
            const std::int64_t row = rowIt->second;
            if (geometry) geometry->frames.back().dividers.push_back(row);
            setCharWithRole(canvas, roles, left, row, ch.teeLeft, CharRole::junction);
            for (std::int64_t x = left + 1; x < right; ++x)
                setCharWithRole(canvas, roles, x, row, ch.divider, CharRole::line);
            setCharWithRole(canvas, roles, right, row, ch.teeRight, CharRole::junction);
            const std::vector<std::string> label = dividerLines(block.dividers[d]);
            for (std::size_t i = 0; i < label.size() && row + static_cast<std::int64_t>(i) < B; ++i)
                writeLine(canvas, roles, left + 1, row + static_cast<std::int64_t>(i), label[i], right,
                          recordText(texts, label[i]));
        }
    }

    // Notes, over the lifelines they stand on: blank inside, so that no
    // lifeline runs through a note's text.
    for (const auto& p : notes) {
        increaseSize(canvas, p.x + p.width, p.y + p.height);
        increaseRoleCanvasSize(roles, p.x + p.width, p.y + p.height);
        const std::int64_t right = p.x + p.width - 1;
        const std::int64_t bottom = p.y + p.height - 1;
        if (geometry) geometry->notes.push_back({p.note, {{p.x, p.y}, {right, bottom}}});
        for (std::int64_t x = p.x + 1; x < right; ++x) {
            for (std::int64_t y = p.y + 1; y < bottom; ++y) {
                canvas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = " ";
                roles[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].reset();
            }
        }
        setCharWithRole(canvas, roles, p.x, p.y, ch.topLeft, CharRole::border);
        setCharWithRole(canvas, roles, p.x, bottom, ch.bottomLeft, CharRole::border);
        for (std::int64_t x = p.x + 1; x <= right - 1; ++x) {
            setCharWithRole(canvas, roles, x, p.y, ch.horizontal, CharRole::border);
            setCharWithRole(canvas, roles, x, bottom, ch.horizontal, CharRole::border);
        }
        setCharWithRole(canvas, roles, right, p.y, ch.topRight, CharRole::border);
        setCharWithRole(canvas, roles, right, bottom, ch.bottomRight, CharRole::border);
        for (std::size_t i = 0; i < p.lines.size(); ++i) {
            const std::int64_t row = p.y + 1 + static_cast<std::int64_t>(i);
            setCharWithRole(canvas, roles, p.x, row, ch.vertical, CharRole::border);
            setCharWithRole(canvas, roles, right, row, ch.vertical, CharRole::border);
            writeLine(canvas, roles, p.x + 2 + p.indent, row, p.lines[i], std::nullopt, recordText(texts, p.lines[i]));
        }
    }

    return canvasToString(canvas, CanvasToStringOptions{roles, colorMode, theme});
}

}  // namespace dravix::ascii
