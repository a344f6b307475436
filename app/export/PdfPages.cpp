// Page breaks of the PDF export (see PdfPages.h).
#include "app/export/PdfPages.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <limits>

namespace folivo {

namespace {

using Part = PdfPages::Part;

// Positions closer than this are one (Qt sets text in steps of 1/64 point).
constexpr double kSame = 0.02;

// Whether a paragraph draws anything: text, a bullet or a rule. Empty ones
// (the spacers the export puts around code) only take room.
bool drawsSomething(const QTextBlock& block) {
    return block.length() > 1 || block.textList() ||
           block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
}

// The laid-out lines of a paragraph that draws something; none for one
// that is hidden, not laid out or draws nothing.
const QTextLayout* drawnLines(const QTextBlock& block) {
    const QTextLayout* text = block.layout();
    return block.isVisible() && text && text->lineCount() > 0 && drawsSomething(block) ? text : nullptr;
}

// Every line the document draws, in points from the column's top.
std::vector<Part> linesOf(QTextDocument& document) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    std::vector<Part> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* text = drawnLines(block);
        if (!text) continue;
        const double top = layout->blockBoundingRect(block).top();
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            lines.push_back({top + line.y(), top + line.y() + line.height()});
        }
    }
    std::sort(lines.begin(), lines.end(), [](const Part& a, const Part& b) { return a.top < b.top; });
    return lines;
}

// The rows of a table as pages must keep them: runs of rows that cells
// spanning several rows hold together, each from the top of its cells'
// boxes to the top of the next run (the last to its cells' bottom).
struct TableRows {
    std::vector<Part> runs;
    int headerRuns = 0;  // how many runs the header rows make; 0 for none
};

// The top (or bottom) of a cell's box: its text's, and the padding and
// border above (or below) it.
double cellTop(QTextDocument& document, const QTextTable& table, const QTextTableCell& cell) {
    const QTextBlock first = document.findBlock(cell.firstPosition());
    const QTextTableCellFormat format = cell.format().toTableCellFormat();
    const double padding =
        format.hasProperty(QTextFormat::TableCellTopPadding) ? format.topPadding() : table.format().cellPadding();
    return document.documentLayout()->blockBoundingRect(first).top() - first.blockFormat().topMargin() - padding -
           format.topBorder();
}

double cellBottom(QTextDocument& document, const QTextTable& table, const QTextTableCell& cell) {
    const QTextBlock last = document.findBlock(cell.lastPosition());
    const QTextTableCellFormat format = cell.format().toTableCellFormat();
    const double padding =
        format.hasProperty(QTextFormat::TableCellBottomPadding) ? format.bottomPadding() : table.format().cellPadding();
    return document.documentLayout()->blockBoundingRect(last).bottom() + last.blockFormat().bottomMargin() + padding +
           format.bottomBorder();
}

TableRows rowsOf(QTextDocument& document, const QTextTable& table) {
    const int rows = table.rows(), columns = table.columns();
    TableRows out;
    if (rows <= 0 || columns <= 0) return out;
    std::vector<double> tops(std::size_t(rows), std::numeric_limits<double>::infinity());
    // The last row each row's run reaches, through the cells that start in
    // it or above it and span into it.
    std::vector<int> reach(static_cast<std::size_t>(rows));
    double bottom = -std::numeric_limits<double>::infinity();
    for (int row = 0; row < rows; ++row) {
        reach[std::size_t(row)] = row;
        for (int column = 0; column < columns; ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (!cell.isValid() || cell.row() != row || cell.column() != column) continue;
            tops[std::size_t(row)] = std::min(tops[std::size_t(row)], cellTop(document, table, cell));
            const int last = std::min(rows - 1, row + std::max(1, cell.rowSpan()) - 1);
            reach[std::size_t(row)] = std::max(reach[std::size_t(row)], last);
            if (last == rows - 1) bottom = std::max(bottom, cellBottom(document, table, cell));
        }
    }
    const int header = std::clamp(table.format().headerRowCount(), 0, rows);
    for (int row = 0; row < rows;) {
        int end = reach[std::size_t(row)];
        for (int inside = row + 1; inside <= end; ++inside) end = std::max(end, reach[std::size_t(inside)]);
        const double top = tops[std::size_t(row)];
        if (std::isfinite(top)) {
            if (!out.runs.empty()) out.runs.back().bottom = top;
            out.runs.push_back({top, top});
        }
        row = end + 1;
        if (row == header) out.headerRuns = int(out.runs.size());
        // A header that ends inside a run is no header pages can repeat.
        if (row > header && out.headerRuns == 0 && header > 0) out.headerRuns = -1;
    }
    if (!out.runs.empty()) out.runs.back().bottom = std::max(out.runs.back().top, bottom);
    if (out.headerRuns < 0 || out.headerRuns >= int(out.runs.size())) out.headerRuns = 0;
    return out;
}

// A table with header rows that the pages it runs on to show again.
struct RepeatedHeader {
    Part header;
    double bodyBottom = 0;
};

// The frames of the document that are in no table, the root aside (the
// boxes of code), and the tables that are in no other table, each in order.
struct Frames {
    std::vector<QTextFrame*> boxes;
    std::vector<QTextTable*> tables;
};

Frames framesOf(QTextDocument& document) {
    Frames out;
    std::vector<QTextFrame*> frames{document.rootFrame()};
    while (!frames.empty()) {
        QTextFrame* frame = frames.back();
        frames.pop_back();
        if (frame != document.rootFrame()) out.boxes.push_back(frame);
        const QList<QTextFrame*> children = frame->childFrames();
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            if (auto* table = qobject_cast<QTextTable*>(*child))
                out.tables.push_back(table);
            else
                frames.push_back(*child);
        }
    }
    const auto order = [](const QTextFrame* a, const QTextFrame* b) { return a->firstPosition() < b->firstPosition(); };
    std::sort(out.boxes.begin(), out.boxes.end(), order);
    std::sort(out.tables.begin(), out.tables.end(), order);
    return out;
}

// A box (a frame in no table) from its top to its bottom, its margins
// aside, and the room above its first line and below its last.
struct Box {
    QTextFrame* frame = nullptr;
    Part part;
    double padding = 0;
    double bottomPadding = 0;
};

// The box of a frame (its margins aside) from its top to the foot of its
// first line, and from the top of its last line to its bottom: the padding
// of a box stays with its text, not alone as an empty strip at a page's
// foot or top. The box itself; none for a box without lines.
std::optional<Box> keepBoxEdges(QTextDocument& document, QTextFrame& frame, std::vector<Part>& keep) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const QTextFrameFormat format = frame.frameFormat();
    const QRectF box = layout->frameBoundingRect(&frame);
    const double top = box.top() + format.topMargin(), bottom = box.bottom() - format.bottomMargin();
    const auto edge = [&](QTextBlock block, bool forward) -> std::optional<Part> {
        // Bounded by the frame's own paragraphs.
        while (block.isValid() && block.position() >= frame.firstPosition() &&
               block.position() <= frame.lastPosition()) {
            if (const QTextLayout* text = drawnLines(block)) {
                const double at = layout->blockBoundingRect(block).top();
                const QTextLine line = text->lineAt(forward ? 0 : text->lineCount() - 1);
                return Part{at + line.y(), at + line.y() + line.height()};
            }
            block = forward ? block.next() : block.previous();
        }
        return std::nullopt;
    };
    const std::optional<Part> first = edge(document.findBlock(frame.firstPosition()), true);
    const std::optional<Part> last = edge(document.findBlock(frame.lastPosition()), false);
    if (first) keep.push_back({top, first->bottom});
    if (last) keep.push_back({last->top, bottom});
    if (!first || !last) return std::nullopt;
    return Box{&frame, {top, bottom}, std::max(0.0, first->top - top), std::max(0.0, bottom - last->bottom)};
}

// The lines of each heading, from the top of its first to the foot of its
// last, in order.
std::vector<Part> headingsOf(QTextDocument& document) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    std::vector<Part> headings;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* text = drawnLines(block);
        if (block.blockFormat().headingLevel() <= 0 || !text) continue;
        const double top = layout->blockBoundingRect(block).top();
        const QTextLine first = text->lineAt(0), last = text->lineAt(text->lineCount() - 1);
        headings.push_back({top + first.y(), top + last.y() + last.height()});
    }
    std::sort(headings.begin(), headings.end(), [](const Part& a, const Part& b) { return a.top < b.top; });
    return headings;
}

// Parts that no page break may cut, sorted and merged where they overlap.
std::vector<Part> merged(std::vector<Part> parts) {
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.top < b.top; });
    std::vector<Part> out;
    for (const Part& part : parts) {
        if (part.height() <= kSame) continue;
        if (!out.empty() && part.top < out.back().bottom - kSame)
            out.back().bottom = std::max(out.back().bottom, part.bottom);
        else
            out.push_back(part);
    }
    return out;
}

// Where a page from `start` to at most `most` ends when lines reach across
// every place in between (cells side by side whose lines never end at the
// same height): at the top or foot of a line in the page's lower half that
// cuts the fewest lines, the lowest of those, so as little as can be is cut
// in half.
double leastCut(const std::vector<Part>& lines, double start, double most) {
    const double from = start + (most - start) / 2;
    // Lines are sorted by their tops; none is taller than two pages' worth
    // here, as no picture or text is.
    const double reach = 2 * (most - start) + 1;
    const auto first = std::lower_bound(lines.begin(), lines.end(), from - reach,
                                        [](const Part& line, double y) { return line.top < y; });
    const auto last =
        std::lower_bound(first, lines.end(), most, [](const Part& line, double y) { return line.top < y; });
    std::vector<double> tops, bottoms, places;
    for (auto line = first; line != last; ++line) {
        tops.push_back(line->top);
        bottoms.push_back(line->bottom);
        for (const double y : {line->top, line->bottom})
            if (y > from && y <= most) places.push_back(y);
    }
    std::sort(tops.begin(), tops.end());
    std::sort(bottoms.begin(), bottoms.end());
    double best = most;
    auto fewest = std::numeric_limits<std::ptrdiff_t>::max();
    for (const double y : places) {
        // Lines that start above y and end below it.
        const auto above = std::lower_bound(tops.begin(), tops.end(), y - kSame) - tops.begin();
        const auto ended = std::upper_bound(bottoms.begin(), bottoms.end(), y + kSame) - bottoms.begin();
        const auto cut = above - ended;
        if (cut < fewest || (cut == fewest && y > best)) {
            fewest = cut;
            best = y;
        }
    }
    return best;
}

// Where the page after one that ends at `y` starts: at y when a line is
// cut there, else at the top of the first line below it, the spacing
// between them dropped.
double resumeAt(const std::vector<Part>& lines, double y, double reach) {
    const auto byTop = [](const Part& line, double at) { return line.top < at; };
    for (auto line = std::lower_bound(lines.begin(), lines.end(), y - reach, byTop);
         line != lines.end() && line->top < y + kSame; ++line)
        if (line->bottom > y + kSame) return y;
    const auto below = std::lower_bound(lines.begin(), lines.end(), y, byTop);
    return below == lines.end() ? y : below->top;
}

// The parts that no break may cut with each heading kept together with
// what follows it (its first line, its box's first line, its table's first
// row), unless the two are taller than a page: a heading never ends a page
// whose next page starts with its text. Headings in a row keep together too,
// as far as a page holds them, the last one with what follows it first: a
// run of headings taller than a page lets go of those at its top, each of
// them whole. A heading that cannot keep with what follows (nothing does, or
// a picture as tall as a page) still keeps its own lines together: its last
// words never stand alone at the top of a page.
std::vector<Part> withHeadingsKept(std::vector<Part> unbroken, const std::vector<Part>& headings, double height) {
    std::vector<Part> kept;  // from the last heading up
    for (auto heading = headings.rbegin(); heading != headings.rend(); ++heading) {
        const auto next = std::lower_bound(unbroken.begin(), unbroken.end(), heading->bottom - kSame,
                                           [](const Part& part, double y) { return part.top < y; });
        Part together = *heading;
        if (next != unbroken.end() && next->bottom - heading->top <= height) together.bottom = next->bottom;
        if (together.height() > height) continue;
        // What follows it is the start of the headings below, kept already.
        if (!kept.empty() && kept.back().top < together.bottom - kSame) {
            if (kept.back().bottom - heading->top <= height) {
                kept.back().top = std::min(kept.back().top, heading->top);
                continue;
            }
            together.bottom = heading->bottom;
            if (kept.back().top < together.bottom - kSame) continue;
        }
        kept.push_back(together);
    }
    if (kept.empty()) return unbroken;
    unbroken.insert(unbroken.end(), kept.begin(), kept.end());
    return merged(std::move(unbroken));
}

}  // namespace

std::optional<PdfPages> PdfPages::cut(QTextDocument& document, double height, int maxPages) {
    // Qt lays a document out lazily, as far as it is asked about: all of it,
    // before a line is looked at.
    document.documentLayout()->blockBoundingRect(document.lastBlock());
    const std::vector<Part> lines = linesOf(document);

    std::vector<Part> keep = lines;
    std::vector<RepeatedHeader> headers;
    const Frames frames = framesOf(document);
    std::vector<Box> boxes;
    for (QTextFrame* frame : frames.boxes)
        if (const std::optional<Box> box = keepBoxEdges(document, *frame, keep)) boxes.push_back(*box);
    for (QTextTable* table : frames.tables) {
        const TableRows rows = rowsOf(document, *table);
        if (rows.runs.empty()) continue;
        Part header{rows.runs.front().top, rows.runs[std::size_t(std::max(0, rows.headerRuns - 1))].bottom};
        const bool repeated = rows.headerRuns > 0 && header.height() <= repeatedHeaderShare * height;
        if (repeated) headers.push_back({header, rows.runs.back().bottom});
        // Each run of rows that fits on a page stays on one; a repeated
        // header stays with the first row below it.
        const double room = height - (repeated ? header.height() : 0);
        for (std::size_t run = repeated ? std::size_t(rows.headerRuns) : 0; run < rows.runs.size(); ++run) {
            const Part& part = rows.runs[run];
            if (part.height() <= room) keep.push_back(part);
        }
        if (repeated) {
            const Part first{header.top, rows.runs[std::size_t(rows.headerRuns)].bottom};
            keep.push_back(first.height() <= height ? first : header);
        }
    }
    const std::vector<Part> unbroken = withHeadingsKept(merged(std::move(keep)), headingsOf(document), height);

    // Each page shows the parts it holds whole, from the top of the first to
    // the foot of the last, and nothing of the spacing around them or of the
    // parts before and after: a background that starts right at the next
    // line's top (inline code, a table's header) is not drawn as a strip at
    // the page's foot, and no page holds only spacing.
    PdfPages out;
    std::size_t next = 0;  // the first part not yet shown to its end
    double start = unbroken.empty() ? 0 : unbroken.front().top;
    std::size_t table = 0, box = 0;
    while (next < unbroken.size()) {
        if (int(out.pages_.size()) >= maxPages) return std::nullopt;
        // A page that starts inside a table's body shows its header first.
        while (table < headers.size() && headers[table].bodyBottom - kSame <= start) ++table;
        const Part header =
            table < headers.size() && headers[table].header.bottom - kSame <= start ? headers[table].header : Part{};
        // A page that starts inside a box, below its first line, gives it
        // its top padding again (boxes follow one another down the column;
        // code boxes hold none of their own).
        while (box < boxes.size() && boxes[box].part.bottom - kSame <= start) ++box;
        const Box* inside = box < boxes.size() && boxes[box].part.top + kSame < start ? &boxes[box] : nullptr;
        // Never so much padding that no line fits below it.
        const double padding = inside ? std::min(inside->padding, (height - header.height()) / 4) : 0;
        const double most = start + height - header.height() - padding;

        std::size_t last = next;
        while (last < unbroken.size() && unbroken[last].bottom <= most + kSame) ++last;
        double bottom = 0, following = 0;
        if (last > next) {
            bottom = unbroken[last - 1].bottom;
            next = last;
            following = next < unbroken.size() ? unbroken[next].top : bottom;
        } else {
            // A part taller than the page: cut where the fewest lines are.
            bottom = leastCut(lines, start, most);
            if (bottom <= start + kSame) bottom = most;
            following = resumeAt(lines, bottom, 2 * height + 1);
            if (unbroken[next].bottom <= following + kSame && ++next < unbroken.size())
                following = std::max(bottom, std::min(following, unbroken[next].top));
        }

        Page shown{header, {start, bottom}};
        if (inside && padding > 0) {
            shown.padding = padding;
            shown.box = inside->frame;
        }
        // A page that ends inside a box, above its last line, closes it
        // with as much of its bottom padding as the page has room for.
        while (box < boxes.size() && boxes[box].part.bottom - kSame <= bottom) ++box;
        if (box < boxes.size() && boxes[box].part.top + kSame < bottom) {
            shown.footBox = boxes[box].frame;
            shown.footPadding = std::max(0.0, std::min(boxes[box].bottomPadding, most - bottom));
        }
        out.pages_.push_back(shown);
        start = following;
    }
    if (out.pages_.empty()) out.pages_.push_back({});
    return out;
}

PdfPages::Place PdfPages::place(double y) const {
    const auto after = std::upper_bound(pages_.begin(), pages_.end(), y,
                                        [](double at, const Page& page) { return at < page.body.top; });
    std::size_t index = after == pages_.begin() ? 0 : std::size_t(after - pages_.begin()) - 1;
    if (index >= pages_.size()) return {};
    // A point in the spacing between two pages' parts stands at the top of
    // the later page.
    if (y > pages_[index].body.bottom + kSame && index + 1 < pages_.size()) ++index;
    const Page& page = pages_[index];
    return {int(index), page.header.height() + page.padding + std::clamp(y - page.body.top, 0.0, page.body.height())};
}

}  // namespace folivo
