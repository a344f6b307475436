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

// Every line the document draws, in points from the column's top.
std::vector<Part> linesOf(QTextDocument& document) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    std::vector<Part> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* text = block.layout();
        if (!block.isVisible() || !text || text->lineCount() == 0 || !drawsSomething(block)) continue;
        const double top = layout->blockBoundingRect(block).top();
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            lines.push_back({top + line.y(), top + line.y() + line.height()});
        }
    }
    std::sort(lines.begin(), lines.end(), [](const Part& a, const Part& b) { return a.top < b.top; });
    return lines;
}

// Where the document's content ends: empty paragraphs at the end (the
// spacer of a final blank line) and the margin below a last box make no
// page of their own.
double contentBottom(QTextDocument& document) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    double bottom = 0;
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            bottom = std::max(bottom, layout->frameBoundingRect(frame).bottom() - frame->frameFormat().bottomMargin());
        } else if (const QTextBlock block = it.currentBlock(); drawsSomething(block)) {
            bottom = std::max(bottom, layout->blockBoundingRect(block).bottom());
        }
    }
    return bottom;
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
// aside, and the room above its first line.
struct Box {
    QTextFrame* frame = nullptr;
    Part part;
    double padding = 0;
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
            const QTextLayout* text = block.layout();
            if (block.isVisible() && text && text->lineCount() > 0 && drawsSomething(block)) {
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
    if (!first) return std::nullopt;
    return Box{&frame, {top, bottom}, std::max(0.0, first->top - top)};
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

}  // namespace

std::optional<PdfPages> PdfPages::cut(QTextDocument& document, double height, int maxPages) {
    // Qt lays a document out lazily, as far as it is asked about: all of it,
    // before a line is looked at.
    document.documentLayout()->blockBoundingRect(document.lastBlock());
    const std::vector<Part> lines = linesOf(document);
    const double end = contentBottom(document);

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
    const std::vector<Part> unbroken = merged(std::move(keep));

    PdfPages out;
    std::size_t table = 0, box = 0;
    for (double start = 0;;) {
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
        const auto page = [&](double bottom) {
            Page shown{header, {start, bottom}};
            if (inside && padding > 0) {
                shown.padding = padding;
                shown.box = inside->frame;
            }
            out.pages_.push_back(shown);
        };
        if (most >= end - kSame) {
            page(most);
            break;
        }
        // The part that no break may cut which holds the page's last point.
        double cut = most;
        const auto after = std::upper_bound(unbroken.begin(), unbroken.end(), most,
                                            [](double y, const Part& part) { return y < part.top; });
        if (after != unbroken.begin() && std::prev(after)->bottom > most + kSame) {
            const Part& across = *std::prev(after);
            cut = across.top > start + kSame ? across.top : leastCut(lines, start, most);
        }
        if (cut <= start + kSame) cut = most;
        page(cut);
        start = cut;
    }
    return out;
}

PdfPages::Place PdfPages::place(double y) const {
    const auto after = std::upper_bound(pages_.begin(), pages_.end(), y,
                                        [](double at, const Page& page) { return at < page.body.top; });
    const std::size_t index = after == pages_.begin() ? 0 : std::size_t(after - pages_.begin()) - 1;
    if (index >= pages_.size()) return {};
    const Page& page = pages_[index];
    return {int(index), page.header.height() + page.padding + std::max(0.0, y - page.body.top)};
}

}  // namespace folivo
