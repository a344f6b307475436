/*
 * Lays out a sequence diagram, renders it as SVG, as recorded drawing operations or as text art,
 * and measures the results against the model and layout. Most checks start from laidOut, reduce
 * what a road shows to boxes, and append one line per fault. Model, layout and rendered items are
 * paired by index, so some checks compare counts first and stop when these differ. noteRoads
 * brings the layout, SVG and drawing into one form, and the two note checks built on it feed the
 * text art comparison or judge the distances directly. Nothing is kept between calls.
 */
#include "tests/diagrams/api/SequenceChecks.h"

#include "diagrams/api/MermaidRenderer.h"
#include "diagrams/draw/DiagramRenderer.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/MultilineUtils.h"
#include "diagrams/model/TextMetrics.h"
#include "diagrams/sequence_xy/SequenceLayout.h"
#include "diagrams/textart/Sequence.h"
#include "tests/diagrams/draw/RecordingContext.h"
#include "tests/diagrams/textart/TextCells.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace dravix::testing {

namespace {

// A frame's side line is a stroke of width 1 centred on the side: a label
// must keep clear of half of it.
constexpr double sideClearance = 0.5;

// The parsed model and its layout side by side. The checks use one index for both: messages[k],
// blocks[b] and notes[n] must mean the same item in each.
struct Laid {
    SequenceDiagram model;
    PositionedSequenceDiagram diagram;
};

// std::get throws std::bad_variant_access when the source parses to another kind of diagram, so
// callers must pass a sequence diagram.
Laid laidOut(std::string_view source) {
    Laid out;
    out.model = std::get<SequenceDiagram>(MermaidParser::parse(source).payload);
    out.diagram = sequence::layout::layoutSequenceDiagram(out.model);
    return out;
}

// The frames (by block index) that hold message k.
std::vector<std::size_t> framesHolding(const SequenceDiagram& model, std::size_t k) {
    std::vector<std::size_t> out;
    // Both ends of a block's range are inclusive: a block from 1 to 3 holds messages 1, 2 and 3. A
    // block that ends before it starts, such as 3 to 2, holds none. The index is made signed to
    // match the block's own fields.
    const auto index = static_cast<std::int64_t>(k);
    for (std::size_t b = 0; b < model.blocks.size(); ++b) {
        if (model.blocks[b].startIndex <= index && index <= model.blocks[b].endIndex) out.push_back(b);
    }
    return out;
}

std::string blockName(const SequenceBlock& block) {
    return block.label.empty() ? block.type : block.type + " [" + block.label + "]";
}

std::string messageName(const SequenceMessage& message, std::size_t k) {
    return "message " + std::to_string(k) + " '" + message.label + "'";
}

// A fault when [left, right] does not lie inside the frame's sides.
void checkInside(double left, double right, double frameLeft, double frameRight, const std::string& what,
                 std::vector<std::string>& faults) {
    // A frame from 100 to 200 accepts a label from 100.5 to 199.5 exactly. The test is written for
    // the good case, so a NaN on either side is reported instead of slipping through.
    if (left >= frameLeft + sideClearance && right <= frameRight - sideClearance) return;
    faults.push_back(what + " spans " + std::to_string(left) + " to " + std::to_string(right) + ", the frame " +
                     std::to_string(frameLeft) + " to " + std::to_string(frameRight));
}

std::optional<double> number(std::string_view tag, std::string_view name) {
    // The leading space keeps a short name from matching the end of a longer one: asking for "x"
    // must not find the value of "rx".
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const char* first = tag.data() + at + key.size();
    double value = 0;
    const auto [end, error] = std::from_chars(first, tag.data() + tag.size(), value);
    // The number has to fill the whole value, so "12px" is refused. The character after the number
    // is read here, so the tag must reach past it, as tags from tagAt do with their closing
    // bracket.
    if (error != std::errc() || *end != '"') return std::nullopt;
    return value;
}

// Returns the value as written, with entities left unread. A missing attribute and an empty one
// both give an empty string.
std::string text(std::string_view tag, std::string_view name) {
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos) return {};
    const std::size_t start = at + key.size();
    return std::string(tag.substr(start, tag.find('"', start) - start));
}

// The opening tag of the first `element` at or after `from`.
std::string_view tagAt(std::string_view svg, std::string_view element, std::size_t from, std::size_t* at = nullptr) {
    // The space after the name keeps "text" from matching "<textPath". Callers also pass a name
    // with its first attribute, such as line class="lifeline", which then needs another attribute
    // behind it. When nothing is found, `at` keeps its value.
    const std::size_t start = svg.find("<" + std::string(element) + " ", from);
    if (start == std::string_view::npos) return {};
    if (at) *at = start;
    return svg.substr(start, svg.find('>', start) + 1 - start);
}

// Each group of a class in document order: its text up to its closing tag.
std::vector<std::string_view> groups(std::string_view svg, std::string_view className) {
    std::vector<std::string_view> out;
    const std::string open = "<g class=\"" + std::string(className) + "\"";
    for (std::size_t at = svg.find(open); at != std::string_view::npos; at = svg.find(open, at + 1)) {
        // Only a closing tag at the very start of a line ends the group, so indented groups nested
        // inside do not cut it short. A group without such a tag runs to the end of the document.
        const std::size_t end = svg.find("\n</g>", at);
        out.push_back(svg.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    }
    return out;
}

}  // namespace

std::vector<std::string> drawnLabelsOutsideFrames(std::string_view source) {
    const Laid laid = laidOut(source);
    const DiagramTheme theme = DiagramTheme::defaultTheme();
    const DiagramRenderer renderer(theme, RenderConfig());
    // Reports every line a quarter wider than the table, at regular weight whatever the font asks
    // for: a line of 80 measures 100. The renderer has to fit the label into its room with these
    // sizes.
    const auto wideFont = [](std::string_view line, const DiagramFont& font) {
        return Size{text_metrics::measureTextWidth(line, font.size, 400) * 1.25, font.size * 1.25};
    };
    std::vector<std::string> faults;
    for (std::size_t k = 0; k < laid.diagram.messages.size(); ++k) {
        const std::vector<std::size_t> frames = framesHolding(laid.model, k);
        if (frames.empty() || laid.diagram.messages[k].label.empty()) continue;
        // The message alone: every text is a line of its label, every fill
        // of the background's colour the ground under them.
        RecordingContext context(wideFont);
        renderer.drawSequenceContent(context, {}, {}, {laid.diagram.messages[k]}, {}, {}, {});
        for (const Recorded& op : context.operations()) {
            double left = 0, right = 0;
            std::string what;
            if (op.isText()) {
                const Rect box = op.deviceBox();
                left = box.minX();
                right = box.maxX();
                what = "the text '" + op.text + "'";
            } else if (op.kind == Recorded::Kind::fill && op.state.fill == theme.groupFillColor()) {
                // Only the horizontal extent of the ground matters here, so the corners are
                // reduced to their least and greatest x.
                const std::vector<Point> corners = op.devicePoints();
                if (corners.empty()) continue;
                left = right = corners.front().x;
                for (const Point& p : corners) {
                    left = std::min(left, p.x);
                    right = std::max(right, p.x);
                }
                what = "the ground";
            } else {
                continue;
            }
            // All holding frames are tested, not just the innermost, so a label that leaves an
            // inner and an outer frame gives a fault for each. The frame's sides come from the
            // layout, since no blocks were drawn.
            for (std::size_t b : frames) {
                const PositionedSequenceBlock& frame = laid.diagram.blocks[b];
                checkInside(left, right, frame.x, frame.x + frame.width,
                            "drawing: " + messageName(laid.model.messages[k], k) + ", " + what + " in " +
                                blockName(laid.model.blocks[b]),
                            faults);
            }
        }
    }
    return faults;
}

std::vector<std::string> svgLabelsOutsideFrames(std::string_view source) {
    const Laid laid = laidOut(source);
    const std::string svg = MermaidRenderer::renderSVG(source);
    const std::vector<std::string_view> blocks = groups(svg, "block");
    const std::vector<std::string_view> messages = groups(svg, "message");
    std::vector<std::string> faults;
    // Below, the k-th group is taken for the k-th message and the b-th for the b-th block. With
    // other counts that pairing would compare unrelated items, so the check ends here with a
    // single fault.
    if (blocks.size() != laid.model.blocks.size() || messages.size() != laid.model.messages.size()) {
        faults.push_back("svg: " + std::to_string(blocks.size()) + " blocks and " + std::to_string(messages.size()) +
                         " messages written for " + std::to_string(laid.model.blocks.size()) + " and " +
                         std::to_string(laid.model.messages.size()));
        return faults;
    }
    for (std::size_t k = 0; k < messages.size(); ++k) {
        const std::vector<std::size_t> frames = framesHolding(laid.model, k);
        // The label is broken the way the layout breaks it, so its lines can be matched one to one
        // with the tspans of the text element.
        const std::string label = sequence::layout::breakAtBrTags(laid.model.messages[k].label);
        if (frames.empty() || label.empty()) continue;
        // Serves as a cursor: tagAt sets it to the text element, and each later search starts one
        // past the last tspan found, so line i gets the i-th tspan.
        std::size_t at = 0;
        const std::string_view textTag = tagAt(messages[k], "text", 0, &at);
        const std::optional<double> x = number(textTag, "x");
        const bool start = text(textTag, "text-anchor") == "start";
        const std::vector<std::string_view> lines = multiline_utils::splitAtLineFeeds(label);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // One line: the text element; several: a tspan each.
            const std::string_view lineTag = lines.size() == 1 ? textTag : tagAt(messages[k], "tspan", at + 1, &at);
            // A fixed textLength wins. Without one, a line of table width 50 is taken as 60 wide.
            const double length =
                number(lineTag, "textLength").value_or(1.2 * sequence::layout::widestLine(lines[i], 11, 400));
            if (!x || lineTag.empty()) {
                faults.push_back("svg: " + messageName(laid.model.messages[k], k) + " has no text to read");
                break;
            }
            // An anchor other than "start" is treated as centred: at x 200 a length of 60 spans
            // 170 to 230, while with "start" it spans 200 to 260.
            const double left = start ? *x : *x - length / 2;
            for (std::size_t b : frames) {
                // The first rect of the group is taken as the frame. If its width cannot be read
                // it counts as 0, and since no label fits into such a frame, the loss shows up as
                // a fault.
                const std::string_view rect = tagAt(blocks[b], "rect", 0);
                const double frameLeft = number(rect, "x").value_or(0);
                checkInside(left, left + length, frameLeft, frameLeft + number(rect, "width").value_or(0),
                            "svg: " + messageName(laid.model.messages[k], k) + ", line '" + std::string(lines[i]) +
                                "' in " + blockName(laid.model.blocks[b]),
                            faults);
            }
        }
    }
    return faults;
}

std::vector<std::string> framesWithoutInset(std::string_view source) {
    const Laid laid = laidOut(source);
    const std::vector<SequenceBlock>& blocks = laid.model.blocks;
    std::vector<std::string> faults;
    // Blocks come in the order they close: one around another closes later,
    // opened no later and ends no earlier.
    for (std::size_t inner = 0; inner < blocks.size(); ++inner) {
        // An empty block holds no message, so its range says nothing about which blocks lie around
        // it.
        if (blocks[inner].endIndex < blocks[inner].startIndex) continue;
        for (std::size_t outer = inner + 1; outer < blocks.size(); ++outer) {
            // Only the ranges decide nesting. Two blocks with the same range count as nested, the
            // later one being the outer.
            if (blocks[outer].startIndex > blocks[inner].startIndex || blocks[outer].endIndex < blocks[inner].endIndex)
                continue;
            const PositionedSequenceBlock& a = laid.diagram.blocks[inner];
            const PositionedSequenceBlock& b = laid.diagram.blocks[outer];
            // Both sides are measured. An inner frame at x 110 in an outer one at 100 passes with
            // exactly 10, one at 109.5 is a fault; the tiny slack absorbs rounding in the layout's
            // sums.
            if (a.x - b.x < 10 - 1e-9 || (b.x + b.width) - (a.x + a.width) < 10 - 1e-9) {
                faults.push_back(blockName(blocks[inner]) + " lies " + std::to_string(a.x - b.x) + " and " +
                                 std::to_string((b.x + b.width) - (a.x + a.width)) + " inside " +
                                 blockName(blocks[outer]));
            }
        }
    }
    return faults;
}

namespace {

// Sides in coordinates that grow downwards, so top is the smaller y. holds accepts equal sides and
// allows for rounding.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool holds(const Box& other) const {
        return left <= other.left + 1e-9 && right >= other.right - 1e-9 && top <= other.top + 1e-9 &&
               bottom >= other.bottom - 1e-9;
    }
};

std::optional<Box> intersection(const Box& a, const Box& b) {
    const Box out{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
    // Boxes that merely touch do not meet: 0 to 50 and 50 to 90 share no width, while 0 to 50 and
    // 49 to 90 share 1. A box of no width therefore meets nothing. A NaN extent fails these
    // comparisons and is not turned away.
    if (out.right - out.left <= 0.01 || out.bottom - out.top <= 0.01) return std::nullopt;
    return out;
}

Box boxOf(const std::vector<Point>& points) {
    // Starts inside out so that the first point sets all four sides. With no points it stays that
    // way, and intersection then finds no overlap with it.
    Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const Point& p : points) {
        box.left = std::min(box.left, p.x), box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y), box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

std::string boxText(const Box& b) {
    return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ")-(" + std::to_string(b.right) + ", " +
           std::to_string(b.bottom) + ")";
}

}  // namespace

std::vector<std::string> groundsOverHeads(std::string_view source) {
    const Laid laid = laidOut(source);
    const DiagramTheme theme = DiagramTheme::zincLight();
    RecordingContext context;
    const PositionedSequenceDiagram& d = laid.diagram;
    // The whole diagram is drawn, since a ground may cover the head of a different message. The
    // operations are recorded in painting order, which the loops below depend on.
    DiagramRenderer(theme, RenderConfig())
        .drawSequenceContent(context, d.blocks, d.lifelines, d.messages, d.actors, d.activations, d.notes);
    const std::vector<Recorded>& ops = context.operations();
    std::vector<std::string> faults;
    for (std::size_t h = 0; h < ops.size(); ++h) {
        // The recording carries no names, so a head is known by having both its fill and its
        // stroke in the arrow colour. A line that merely strokes in that colour does not qualify.
        const bool head =
            ops[h].paints() && ops[h].state.fill == theme.arrowColor() && ops[h].state.stroke == theme.arrowColor();
        if (!head) continue;
        const Box tip = boxOf(ops[h].devicePoints());
        // Only what is painted after the head can hide it, so the search starts behind it; a fill
        // in the same colour painted earlier lies underneath and does no harm.
        for (std::size_t i = h + 1; i < ops.size(); ++i) {
            if (ops[i].kind != Recorded::Kind::fill || ops[i].state.fill != theme.groupFillColor()) continue;
            if (intersection(tip, boxOf(ops[i].devicePoints())))
                faults.push_back("drawing: the arrow head at " + boxText(tip) + " lies under a label's ground " +
                                 boxText(boxOf(ops[i].devicePoints())));
        }
    }
    return faults;
}

namespace {

// Text content as a viewer shows it: tags dropped, entities read.
std::string plainText(std::string_view content) {
    std::string out;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '<') {
            const std::size_t close = content.find('>', i);
            // A tag that is not closed ends the text, and what was read up to there is returned.
            if (close == std::string_view::npos) break;
            i = close;
            continue;
        }
        if (content[i] == '&') {
            bool read = false;
            for (const auto& [entity, c] : {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'},
                                            {"&#39;", '\''}}) {
                // One pass over the input reads each entity once, so "&amp;lt;" becomes "&lt;" and
                // stays so. An ampersand that begins none of the five is kept as a plain
                // character.
                if (content.substr(i).starts_with(entity)) {
                    out += c;
                    // One less than the entity's length, because the loop adds the last step: for
                    // "&lt;" at 10 this sets 13 and the loop goes on at 14.
                    i += std::string_view(entity).size() - 1;
                    read = true;
                    break;
                }
            }
            if (read) continue;
        }
        out += content[i];
    }
    return out;
}

// The glyph boxes of the lines of the text element that starts at `at`:
// each line as long as the document fixes it, or a fifth over its table
// width at the element's size and weight (what a viewer's font may take),
// from 0.8 of the size above its baseline to 0.2 below.
std::vector<std::pair<std::string, Box>> svgTextElementLines(std::string_view svg, std::size_t at) {
    std::vector<std::pair<std::string, Box>> out;
    const std::string_view textTag = tagAt(svg, "text", at);
    // Holds only if `at` is the exact start of the "<text " tag, since the content is found by
    // adding the tag's length to it.
    const std::size_t contentStart = at + textTag.size();
    const std::size_t end = svg.find("</text>", contentStart);
    if (textTag.empty() || end == std::string_view::npos) return out;
    const std::string_view content = svg.substr(contentStart, end - contentStart);
    // Size and position have no sensible default, so a missing one becomes NaN and carries into
    // the boxes; a missing weight is read as regular.
    const double size = number(textTag, "font-size").value_or(NAN);
    const double weight = number(textTag, "font-weight").value_or(400);
    const double x = number(textTag, "x").value_or(NAN);
    double baseline = number(textTag, "y").value_or(NAN);
    const std::string anchor = text(textTag, "text-anchor");
    const auto add = [&](std::string_view lineTag, std::string_view lineContent) {
        const std::string line = plainText(lineContent);
        // Each dy is relative to the line before, so the baseline adds up and must move before an
        // empty line is skipped. With y 100, size 11 and a second line at dy 14, that line's
        // baseline is 114 and its box runs from 105.2 to 116.2.
        baseline += number(lineTag, "dy").value_or(0);
        if (line.empty()) return;
        const double length =
            number(lineTag, "textLength")
                .value_or(1.2 * text_metrics::measureTextWidth(line, size, static_cast<int>(weight)));
        // For x 200 and a length of 60, "middle" gives 170 to 230, "end" 140 to 200, and any other
        // anchor 200 to 260.
        const double left = anchor == "middle" ? x - length / 2 : anchor == "end" ? x - length : x;
        out.push_back({line, {left, baseline - 0.8 * size, left + length, baseline + 0.2 * size}});
    };
    // Several lines are tspans with an x each; a line's own styled pieces
    // are tspans inside it, without one.
    const std::string_view lineOpen = "<tspan x=\"";
    std::size_t line = content.find(lineOpen);
    if (line == std::string_view::npos) {
        add(textTag, content);
        return out;
    }
    while (line != std::string_view::npos) {
        const std::string_view lineTag = content.substr(line, content.find('>', line) + 1 - line);
        // A line runs up to the next tspan that has an x, or to the end of the content. Its inner
        // tspans and closing tags stay in the slice, and plainText drops them.
        const std::size_t next = content.find(lineOpen, line + 1);
        const std::size_t from = line + lineTag.size();
        add(lineTag, content.substr(from, (next == std::string_view::npos ? content.size() : next) - from));
        line = next;
    }
    return out;
}

// The lines of the first text element in `group`.
std::vector<std::pair<std::string, Box>> svgTextLines(std::string_view group) {
    const std::size_t at = group.find("<text ");
    return at == std::string_view::npos ? std::vector<std::pair<std::string, Box>>{} : svgTextElementLines(group, at);
}

}  // namespace

std::vector<std::string> svgLinesThroughMessageText(std::string_view source) {
    const Laid laid = laidOut(source);
    const std::string svg = MermaidRenderer::renderSVG(source);
    // Lifelines (0.75 wide) and activation bars, all written before the
    // messages.
    std::vector<std::pair<std::string, Box>> lines;
    // tagAt moves `at` to the tag it found and the step adds one, so the next search finds the
    // following tag. The loop ends at the first empty result.
    for (std::size_t at = 0; !tagAt(svg, "line class=\"lifeline\"", at, &at).empty(); ++at) {
        const std::string_view tag = tagAt(svg, "line", at);
        const double x = number(tag, "x1").value_or(NAN);
        lines.push_back({"the lifeline of " + text(tag, "data-actor"),
                         {x - 0.375, number(tag, "y1").value_or(NAN), x + 0.375, number(tag, "y2").value_or(NAN)}});
    }
    for (std::size_t at = 0; !tagAt(svg, "rect class=\"activation\"", at, &at).empty(); ++at) {
        const std::string_view tag = tagAt(svg, "rect", at);
        const double x = number(tag, "x").value_or(NAN), y = number(tag, "y").value_or(NAN);
        lines.push_back({"an activation bar of " + text(tag, "data-actor"),
                         {x, y, x + number(tag, "width").value_or(NAN), y + number(tag, "height").value_or(NAN)}});
    }
    const std::vector<std::string_view> messages = groups(svg, "message");
    std::vector<std::string> faults;
    // The counts are not compared here, so the loop stops at the shorter list to keep both indices
    // in range.
    for (std::size_t k = 0; k < messages.size() && k < laid.model.messages.size(); ++k) {
        // Stays empty when the message has no ground; any crossing is then a fault.
        std::optional<Box> ground;
        if (const std::string_view tag = tagAt(messages[k], "rect class=\"label-ground\"", 0); !tag.empty()) {
            const double x = number(tag, "x").value_or(NAN), y = number(tag, "y").value_or(NAN);
            ground = Box{x, y, x + number(tag, "width").value_or(NAN), y + number(tag, "height").value_or(NAN)};
        }
        for (const auto& [row, glyphs] : svgTextLines(messages[k])) {
            for (const auto& [name, line] : lines) {
                const std::optional<Box> crossing = intersection(glyphs, line);
                // Only the crossing has to be covered, not the whole line. A lifeline at 150
                // through glyphs from y 91.2 to 102.2 crosses them from 149.625 to 150.375 at
                // those heights, and the ground must hold just that strip.
                if (crossing && !(ground && ground->holds(*crossing)))
                    faults.push_back("svg: " + name + " runs through the text '" + row + "' of " +
                                     messageName(laid.model.messages[k], k));
            }
        }
    }
    return faults;
}

namespace {

// What a road shows of a diagram's notes and what runs under them: the
// lifelines in the actors' order (a box of no width), the activation bars
// with their actors' ids, and the notes' boxes in the notes' order.
struct NoteRoad {
    std::string name;
    std::vector<Box> lifelines;
    std::vector<std::pair<std::string, Box>> bars;
    std::vector<Box> notes;
};

// The layout, the SVG and the drawing; a line telling what went missing
// when a road shows another number of lifelines, bars or notes.
std::vector<NoteRoad> noteRoads(const Laid& laid, std::string_view source, std::vector<std::string>& faults) {
    const PositionedSequenceDiagram& d = laid.diagram;
    // The names set below serve as keys in the maps of lifelinesUnderNotes, and textArtNotesApart
    // looks up "drawing" there, so a renamed road must be renamed in both places.
    std::vector<NoteRoad> roads(3);
    roads[0].name = "layout";
    for (const SequenceLifeline& lifeline : d.lifelines)
        roads[0].lifelines.push_back({lifeline.x, lifeline.topY, lifeline.x, lifeline.bottomY});
    for (const SequenceActivation& bar : d.activations)
        roads[0].bars.push_back({bar.actorId, {bar.x, bar.topY, bar.x + bar.width, bar.bottomY}});
    for (const PositionedSequenceNote& note : d.notes)
        roads[0].notes.push_back({note.x, note.y, note.x + note.width, note.y + note.height});

    roads[1].name = "svg";
    const std::string svg = MermaidRenderer::renderSVG(source);
    // Lifelines are collected by actor id first and then listed in the model's order, because
    // callers use the position in the list as the actor's index. An actor without a written
    // lifeline is left out, which makes the count below fall short.
    std::map<std::string, Box> written;
    for (std::size_t at = 0; !tagAt(svg, "line class=\"lifeline\"", at, &at).empty(); ++at) {
        const std::string_view tag = tagAt(svg, "line", at);
        const double x = number(tag, "x1").value_or(NAN);
        written[text(tag, "data-actor")] = {x, number(tag, "y1").value_or(NAN), x, number(tag, "y2").value_or(NAN)};
    }
    for (const SequenceActor& actor : laid.model.actors) {
        auto it = written.find(actor.id);
        if (it != written.end()) roads[1].lifelines.push_back(it->second);
    }
    for (std::size_t at = 0; !tagAt(svg, "rect class=\"activation\"", at, &at).empty(); ++at) {
        const std::string_view tag = tagAt(svg, "rect", at);
        const double x = number(tag, "x").value_or(NAN), y = number(tag, "y").value_or(NAN);
        roads[1].bars.push_back(
            {text(tag, "data-actor"),
             {x, y, x + number(tag, "width").value_or(NAN), y + number(tag, "height").value_or(NAN)}});
    }
    for (std::string_view group : groups(svg, "note")) {
        const std::string_view rect = tagAt(group, "rect", 0);
        const double x = number(rect, "x").value_or(NAN), y = number(rect, "y").value_or(NAN);
        roads[1].notes.push_back(
            {x, y, x + number(rect, "width").value_or(NAN), y + number(rect, "height").value_or(NAN)});
    }

    // The drawing: lifelines are its vertical dashed strokes, in the actors'
    // order; bars its rectangles filled in the node colour (participant
    // boxes have rounded corners), in the layout's order; notes its outlines
    // filled in the note colour, in the notes'.
    roads[2].name = "drawing";
    const DiagramTheme theme = DiagramTheme::zincLight();
    RecordingContext context;
    DiagramRenderer(theme, RenderConfig())
        .drawSequenceContent(context, d.blocks, d.lifelines, d.messages, d.actors, d.activations, d.notes);
    for (const Recorded& op : context.paints()) {
        const std::vector<Point> points = op.devicePoints();
        // Vertical is tested by exact equality of the two x values, and the dash pattern must be
        // exactly 6 and 4. A change to how lifelines are stroked has to be followed here, or the
        // road shows too few.
        if (op.kind == Recorded::Kind::stroke && op.state.dash == std::vector<double>{6, 4} && points.size() == 2 &&
            points[0].x == points[1].x)
            roads[2].lifelines.push_back(boxOf(points));
        // A recorded fill does not say whose bar it is, so the n-th match takes the actor of the
        // n-th activation. The size test keeps that index in range and stops later fills of the
        // same shape and colour from being counted as bars.
        if (op.kind == Recorded::Kind::fill && op.state.fill == theme.nodeFillColor() && points.size() == 4 &&
            roads[2].bars.size() < d.activations.size())
            roads[2].bars.push_back({d.activations[roads[2].bars.size()].actorId, boxOf(points)});
        // The colour alone could match other fills, so the number of corners is tested too; an
        // outline with another number of points would no longer be found.
        if (op.kind == Recorded::Kind::fill && op.state.fill == theme.groupHeaderColor() && points.size() == 5)
            roads[2].notes.push_back(boxOf(points));
    }

    for (const NoteRoad& road : roads) {
        // All counts are held against the layout's, so only the SVG and the drawing can differ.
        // The roads are returned even then, and a caller that indexes them must look at the faults
        // first.
        if (road.lifelines.size() == d.lifelines.size() && road.bars.size() == d.activations.size() &&
            road.notes.size() == d.notes.size())
            continue;
        faults.push_back(road.name + ": " + std::to_string(road.notes.size()) + " notes, " +
                         std::to_string(road.lifelines.size()) + " lifelines and " + std::to_string(road.bars.size()) +
                         " bars shown for " + std::to_string(d.notes.size()) + ", " +
                         std::to_string(d.lifelines.size()) + " and " + std::to_string(d.activations.size()));
    }
    return roads;
}

// The actors a note is written over, by their indices: the outer two it
// names for a note over several, the one for a note over one (the first
// actor when it names none), none for a note beside an actor.
std::vector<std::size_t> actorsUnder(const SequenceNote& note, const std::vector<SequenceActor>& actors) {
    if (note.position == "left" || note.position == "right") return {};
    // lo starts past the last index to mean that no actor was found. Ids that name no actor are
    // passed over.
    std::size_t lo = actors.size(), hi = 0;
    for (std::size_t a = 0; a < actors.size(); ++a) {
        if (std::find(note.actorIds.begin(), note.actorIds.end(), actors[a].id) == note.actorIds.end()) continue;
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    if (lo == actors.size()) return {0};
    // The order in which the note names its actors does not matter: one naming the actors at 3 and
    // 1 gives 1 and 3. Those in between are not listed, so the caller must treat the result as a
    // range.
    return lo == hi ? std::vector<std::size_t>{lo} : std::vector<std::size_t>{lo, hi};
}

}  // namespace

std::vector<std::map<std::string, std::string>> lifelinesUnderNotes(std::string_view source) {
    const Laid laid = laidOut(source);
    // Collected only because noteRoads asks for it. A note missing from a road shows up in the
    // result itself as "(not shown)".
    std::vector<std::string> faults;
    const std::vector<NoteRoad> roads = noteRoads(laid, source, faults);
    std::vector<std::map<std::string, std::string>> out(laid.model.notes.size());
    for (const NoteRoad& road : roads) {
        for (std::size_t n = 0; n < out.size(); ++n) {
            std::string& under = out[n][road.name];
            if (n >= road.notes.size()) {
                under = "(not shown)";
                continue;
            }
            for (std::size_t a = 0; a < road.lifelines.size(); ++a) {
                const double x = road.lifelines[a].left;
                // The sides are exclusive: a lifeline exactly on a note's edge does not count as
                // running under it.
                if (road.notes[n].left < x && x < road.notes[n].right)
                    under += (under.empty() ? "" : ",") + laid.model.actors[a].id;
            }
        }
    }
    return out;
}

std::vector<std::string> notesOffTheirLifelines(std::string_view source) {
    // Beside a note, a lifeline or a bar keeps at least this far from it.
    constexpr double clearance = 5;
    const Laid laid = laidOut(source);
    const std::vector<SequenceActor>& actors = laid.model.actors;
    std::vector<std::string> faults;
    const std::vector<NoteRoad> roads = noteRoads(laid, source, faults);
    // From here on the roads are indexed by note and by actor, which is only valid when each shows
    // as many as the layout.
    if (!faults.empty()) return faults;

    for (const NoteRoad& road : roads) {
        // With no notes this stays at minus infinity, and the comparison with the lifelines' ends
        // further down cannot fail.
        double lowest = -INFINITY;
        for (std::size_t n = 0; n < laid.model.notes.size(); ++n) {
            const SequenceNote& note = laid.model.notes[n];
            const Box& box = road.notes[n];
            lowest = std::max(lowest, box.bottom);
            const std::string name = road.name + ": the note '" + note.text + "' spans " + std::to_string(box.left) +
                                     " to " + std::to_string(box.right);
            const std::vector<std::size_t> under = actorsUnder(note, actors);
            // Covers the actors between the outer two as well: for 1 and 3, the lifeline of actor
            // 2 may run under the note without a fault. It is false for all actors when the note
            // stands beside one.
            const auto over = [&](std::size_t a) { return !under.empty() && under.front() <= a && a <= under.back(); };
            for (std::size_t a = 0; a < actors.size(); ++a) {
                const double x = road.lifelines[a].left;
                const bool named = std::find(under.begin(), under.end(), a) != under.end();
                if (named && !(box.left < x && x < box.right))
                    faults.push_back(name + ", off the lifeline of " + actors[a].id + " at " + std::to_string(x));
                // The limits themselves are allowed: next to a note from 100 to 200, lifelines at
                // 95 and 205 pass, those at 96 and 204 are faults.
                if (!over(a) && box.left - clearance < x && x < box.right + clearance)
                    faults.push_back(name + ", over or next to the lifeline of " + actors[a].id + " at " +
                                     std::to_string(x));
            }
            for (const auto& [id, bar] : road.bars) {
                // An id that matches no actor gives an index past the end, which is over no note,
                // so its bar is still held to the clearance.
                const auto a = static_cast<std::size_t>(
                    std::find_if(actors.begin(), actors.end(), [&](const SequenceActor& x) { return x.id == id; }) -
                    actors.begin());
                // A bar matters only where it shares some height with the note; one that ends
                // exactly at the note's top is not beside it. The bars of actors under the note
                // are expected to meet it.
                if (over(a) || bar.bottom <= box.top || bar.top >= box.bottom) continue;
                // The bar's own width counts, so a bar can come too close even when its lifeline
                // keeps the distance.
                if (box.left - clearance < bar.right && bar.left < box.right + clearance)
                    faults.push_back(name + ", over or next to a bar of " + id + " at " + boxText(bar));
            }
            const double textWidth = sequence::layout::widestLine(note.text, 11, 400);
            // The note must be at least 16 wider than its widest line, so a text of 84 needs a box
            // of 100. The slack takes up rounding.
            if (box.right - box.left < textWidth + 16 - 1e-6)
                faults.push_back(name + ", too narrow for a text of " + std::to_string(textWidth));
        }
        for (std::size_t a = 0; a < actors.size(); ++a) {
            // With the lowest note ending at 300, a lifeline that ends at 305 passes and one at
            // 304 is a fault. All lifelines are tested, also those with no note near them.
            if (road.lifelines[a].bottom < lowest + clearance)
                faults.push_back(road.name + ": the lifeline of " + actors[a].id + " ends at " +
                                 std::to_string(road.lifelines[a].bottom) + ", by the lowest note's bottom at " +
                                 std::to_string(lowest));
        }
    }
    return faults;
}

std::vector<std::string> textArtNotesApart(std::string_view source) {
    const std::vector<std::map<std::string, std::string>> drawn = lifelinesUnderNotes(source);
    const Laid laid = laidOut(source);
    ascii::SequenceGeometry geometry;
    // Rendering also fills geometry, so it must come before anything is read from it. The text
    // itself is needed for the cell test at the end.
    const std::string art = ascii::renderSequenceAscii(source, ascii::AsciiConfig{}, geometry);
    std::vector<std::string> faults;
    // Lifelines are matched to actors, and notes to the drawing's entries, by index, so differing
    // counts end the check here.
    if (geometry.lifelines.size() != laid.model.actors.size() || geometry.notes.size() != drawn.size()) {
        faults.push_back("text art: " + std::to_string(geometry.notes.size()) + " notes and " +
                         std::to_string(geometry.lifelines.size()) + " lifelines for " + std::to_string(drawn.size()) +
                         " and " + std::to_string(laid.model.actors.size()));
        return faults;
    }
    // No row is negative, so -1 means that there is no note; the loop over the lifelines at the
    // end is then skipped.
    std::int64_t lowest = -1;
    for (const ascii::SequenceGeometry::Note& note : geometry.notes) {
        std::string under;
        for (std::size_t a = 0; a < geometry.lifelines.size(); ++a) {
            const std::int64_t x = geometry.lifelines[a];
            // Unlike in the drawing, the limits are inclusive: the rectangle names whole cells,
            // and a lifeline in a note's border column is covered by it.
            if (note.rect.min.x <= x && x <= note.rect.max.x)
                under += (under.empty() ? "" : ",") + laid.model.actors[a].id;
        }
        // The record carries the index of the note it belongs to, so the lookup does not depend on
        // the order in which the notes were recorded.
        const std::string& picture = drawn.at(note.note).at("drawing");
        if (under != picture)
            faults.push_back("text art: the note '" + laid.model.notes.at(note.note).text + "' stands over '" + under +
                             "', in the drawing over '" + picture + "'");
        lowest = std::max(lowest, note.rect.max.y);
    }
    // Below the lowest note each lifeline shows as a line of its own before
    // it meets its actor's box at the foot.
    const ascii::testing::TextCells cells(art);
    for (std::size_t a = 0; a < geometry.lifelines.size() && lowest >= 0; ++a) {
        const std::int64_t x = geometry.lifelines[a];
        bool shown = false;
        // Goes down the lifeline's column from the row below the note and stops at the first line
        // cell. Blank or other cells are passed over, but reaching the foot box's joint first, or
        // the end of the text, leaves the lifeline unshown.
        for (std::int64_t y = lowest + 1; y < cells.rowCount() && !shown; ++y) {
            const std::string cell = cells.at(x, y);
            if (cell == "┴") break;
            shown = cell == "│";
        }
        if (!shown)
            faults.push_back("text art: the lifeline of " + laid.model.actors[a].id +
                             " shows no line below the lowest note, on row " + std::to_string(lowest) + "\n" + art);
    }
    return faults;
}

std::vector<std::string> sequenceTextsMeeting(std::string_view source) {
    const Laid laid = laidOut(source);
    std::vector<std::string> faults;
    // The inner loop starts behind the outer one, so a pair is compared once and a text is not
    // compared with itself. Texts are compared within one road only, as the two roads measure them
    // differently.
    const auto compare = [&](const std::string& road, const std::vector<std::pair<std::string, Box>>& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                if (intersection(texts[i].second, texts[j].second))
                    faults.push_back(road + ": '" + texts[i].first + "' at " + boxText(texts[i].second) + " meets '" +
                                     texts[j].first + "' at " + boxText(texts[j].second));
    };

    const std::string svg = MermaidRenderer::renderSVG(source);
    std::vector<std::pair<std::string, Box>> written;
    // Goes through the whole document, not just the message groups, and takes each line as a box
    // of its own, so lines of one label that overlap are reported too.
    for (std::size_t at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at + 1))
        for (auto& line : svgTextElementLines(svg, at)) written.push_back(std::move(line));
    compare("svg", written);

    // The drawing, in a font a quarter wider than the table.
    const auto wideFont = [](std::string_view line, const DiagramFont& font) {
        return Size{text_metrics::measureTextWidth(line, font.size, 400) * 1.25, font.size * 1.25};
    };
    // The font applies to the complete drawing, so names, labels, notes and tabs all grow together
    // and must still fit side by side.
    RecordingContext context(wideFont);
    const PositionedSequenceDiagram& d = laid.diagram;
    DiagramRenderer(DiagramTheme::zincLight(), RenderConfig())
        .drawSequenceContent(context, d.blocks, d.lifelines, d.messages, d.actors, d.activations, d.notes);
    std::vector<std::pair<std::string, Box>> drawn;
    for (const Recorded& op : context.texts()) {
        const Rect box = op.deviceBox();
        drawn.push_back({op.text, {box.minX(), box.minY(), box.maxX(), box.maxY()}});
    }
    compare("drawing", drawn);
    return faults;
}

std::vector<std::string> sequenceFrameFaults(std::string_view source) {
    // Each check parses and lays out the source for itself, so the sequence here decides only the
    // order of the reported lines: drawing, SVG, then insets.
    std::vector<std::string> faults = drawnLabelsOutsideFrames(source);
    for (std::vector<std::string> more : {svgLabelsOutsideFrames(source), framesWithoutInset(source)})
        faults.insert(faults.end(), more.begin(), more.end());
    return faults;
}

}  // namespace dravix::testing
