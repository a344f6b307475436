// Page breaks of the PDF export (see PdfPages.h).
#include "app/export/PdfPages.h"

#include "app/export/Reformat.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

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
    // The first and last row of each run.
    std::vector<std::pair<int, int>> rows;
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
            out.rows.emplace_back(row, end);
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

// The header rows of a table that the pages it runs on to show again: only
// those that take at most a share of a page; none for a table without.
std::optional<Part> repeatedHeaderOf(const TableRows& rows, double height) {
    if (rows.headerRuns <= 0) return std::nullopt;
    const Part header{rows.runs.front().top, rows.runs[std::size_t(rows.headerRuns - 1)].bottom};
    if (header.height() > PdfPages::repeatedHeaderShare * height) return std::nullopt;
    return header;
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

// Pictures never shrink below this share of the height they had before
// they were fitted, to stand with what must stand above them: a page of
// their own shows them larger.
constexpr double kLeastPictureShare = 0.5;
// What a picture shrinks by beyond what it must, for Qt's rounding of the
// lines it sets.
constexpr double kShrinkMargin = 0.5;

// The heights of the pictures before they were fitted, by their places in
// the document: each round of fitting shrinks them no further than their
// share of those, however often it shrinks them.
using Heights = std::map<int, double>;

// The pictures that stand on one line of a paragraph: each one's place in
// the document and height, the tallest one's height, and how much of that
// height it may still give up.
struct LinePictures {
    std::vector<std::pair<int, double>> pictures;
    double tallest = 0;
    double spare = 0;
    double height = 0;  // the line's
};

LinePictures picturesOn(const QTextBlock& block, const QTextLine& line, const Heights& before) {
    LinePictures out;
    double least = 0;
    const int from = block.position() + line.textStart(), to = from + line.textLength();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (end <= start || !fragment.charFormat().isImageFormat()) continue;
        const double height = fragment.charFormat().toImageFormat().height();
        for (int at = start; at < end; ++at) {
            out.pictures.emplace_back(at, height);
            const auto known = before.find(at);
            least = std::max(least, kLeastPictureShare * (known == before.end() ? height : known->second));
        }
        out.tallest = std::max(out.tallest, height);
    }
    out.spare = std::max(0.0, out.tallest - least);
    out.height = line.height();
    return out;
}

// The heights pictures are to shrink to, by their places in the document.
using Shrinks = std::map<int, double>;

// The pictures of a line made `by` points shorter: each no taller than the
// tallest less that, which makes the line as much shorter.
void shrinkLine(const LinePictures& line, double by, Shrinks& shrinks) {
    const double most = std::max(1.0, line.tallest - by);
    for (const auto& [at, height] : line.pictures) {
        if (height <= most) continue;
        const auto [found, added] = shrinks.emplace(at, most);
        if (!added) found->second = std::min(found->second, most);
    }
}

// The top of the headings that stand right above `y`, no line between the
// last of them and y, as many of them from the last one up as leave `least`
// points of a page's `height` below them; none when no heading stands there
// or the last one leaves too little.
std::optional<double> headingsAbove(const std::vector<Part>& lines, const std::vector<Part>& headings, double y,
                                    double height, double least) {
    const auto byTop = [](const Part& part, double at) { return part.top < at; };
    std::optional<double> top;
    for (double at = y;;) {
        const auto below = std::lower_bound(lines.begin(), lines.end(), at - kSame, byTop);
        if (below == lines.begin()) return top;
        const Part& line = *std::prev(below);
        // The heading whose lines reach down to it, if the line is a
        // heading's last.
        const auto after = std::upper_bound(headings.begin(), headings.end(), line.top + kSame,
                                            [](double at, const Part& part) { return at < part.top; });
        if (after == headings.begin()) return top;
        const Part& heading = *std::prev(after);
        if (std::abs(heading.bottom - line.bottom) > kSame || y - heading.top + least > height + kSame) return top;
        top = at = heading.top;
    }
}

// The line of a picture right below headings, and what the page must hold
// together: the headings and the picture's line. Its pictures shrink when
// that is more than a page.
void fitBelowHeadings(QTextDocument& document, const std::vector<Part>& lines, const std::vector<Part>& headings,
                      double height, const Heights& before, Shrinks& shrinks) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* text = drawnLines(block);
        if (!text || block.blockFormat().headingLevel() > 0) continue;
        const QTextLine first = text->lineAt(0);
        const LinePictures pictures = picturesOn(block, first, before);
        // Rows of tables are fitted as rows.
        if (pictures.tallest <= 0 || QTextCursor(block).currentTable()) continue;
        const double top = layout->blockBoundingRect(block).top() + first.y();
        const double least = first.height() - pictures.spare;
        const std::optional<double> heading = headingsAbove(lines, headings, top, height, least);
        const double excess = heading ? top + first.height() - *heading - height : 0;
        if (excess > kSame) shrinkLine(pictures, excess + kShrinkMargin, shrinks);
    }
}

// A cell of a table row as its pictures can make room: how far down it
// reaches, and the lines in it that hold pictures.
struct PictureCell {
    double bottom = 0;
    std::vector<LinePictures> lines;
    double spare = 0;    // what the lines' pictures may give up, together
    double padding = 0;  // above its first line
};

// The cells that start in the rows `first` to `last` of a table.
std::vector<PictureCell> pictureCellsOf(QTextDocument& document, const QTextTable& table, int first, int last,
                                        const Heights& before) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    std::vector<PictureCell> cells;
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (!cell.isValid() || cell.row() != row || cell.column() != column) continue;
            PictureCell seen{cellBottom(document, table, cell), {}, 0, 0};
            const QTextBlock top = document.findBlock(cell.firstPosition());
            seen.padding = layout->blockBoundingRect(top).top() - cellTop(document, table, cell);
            for (QTextBlock block = top; block.isValid() && block.position() <= cell.lastPosition();
                 block = block.next()) {
                const QTextLayout* text = drawnLines(block);
                for (int i = 0; text && i < text->lineCount(); ++i) {
                    LinePictures pictures = picturesOn(block, text->lineAt(i), before);
                    if (pictures.tallest <= 0) continue;
                    seen.spare += pictures.spare;
                    seen.lines.push_back(std::move(pictures));
                }
            }
            cells.push_back(std::move(seen));
        }
    }
    return cells;
}

// The spacing below the cells of a table's last run but one, down to the
// top of the last run (which ends at its own cells' foot); none for a table
// of one run.
double spacingAboveLastRun(QTextDocument& document, const QTextTable& table, const TableRows& rows) {
    if (rows.runs.size() < 2) return 0;
    const std::size_t before = rows.runs.size() - 2;
    double bottom = rows.runs[before].top;
    for (int row = rows.rows[before].first; row <= rows.rows[before].second; ++row) {
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (!cell.isValid() || cell.row() != row || cell.column() != column) continue;
            bottom = std::max(bottom, cellBottom(document, table, cell));
        }
    }
    return std::max(0.0, rows.runs[before].bottom - bottom);
}

// The runs of each table's rows that a page holds whole below the header it
// repeats (and the first one below a heading right above the table too):
// their pictures shrink when a run is taller than that room. The last of
// several runs is fitted with the spacing the runs above it have below
// them, so its pictures come out as large as theirs.
void fitTableRows(QTextDocument& document, const std::vector<Part>& lines, const std::vector<Part>& headings,
                  double height, Heights& before, Shrinks& shrinks) {
    for (QTextTable* table : framesOf(document).tables) {
        const TableRows rows = rowsOf(document, *table);
        if (rows.runs.empty()) continue;
        const std::optional<Part> header = repeatedHeaderOf(rows, height);
        const std::size_t firstRun = header ? std::size_t(rows.headerRuns) : 0;
        const double room = height - (header ? header->height() : 0);
        // The least share of their height that pictures kept to fit their
        // run in the room, and the cells of the runs no page holds whatever
        // their pictures do.
        double share = 1;
        std::vector<std::vector<PictureCell>> tooTall;
        for (std::size_t run = firstRun; run < rows.runs.size(); ++run) {
            Part part = rows.runs[run];
            if (run > firstRun && run + 1 == rows.runs.size())
                part.bottom += spacingAboveLastRun(document, *table, rows);
            // The top of the headings right above the table, when the
            // table's top, its header and its first run are more than a
            // page from them on.
            std::optional<double> heading;
            if (run == firstRun) {
                const double top = rows.runs.front().top;
                const double least = part.top - top + kLeastPictureShare * part.height();
                heading = headingsAbove(lines, headings, top, height, least);
                if (heading && part.bottom - *heading <= height + kSame) heading.reset();
            }
            // Only a run too tall for its room has its cells looked into.
            if (!heading && part.height() <= room + kSame) continue;
            std::vector<PictureCell> cells =
                pictureCellsOf(document, *table, rows.rows[run].first, rows.rows[run].second, before);
            double lowest = part.top;
            for (const PictureCell& cell : cells) lowest = std::max(lowest, cell.bottom);
            // Each cell that reaches below where the run must end gives up
            // that much of its pictures' height, shared out among them: all
            // of the cells, or none when one cannot. The least share of
            // its height a picture kept; none when the cells cannot.
            const auto fit = [&](double within) -> std::optional<double> {
                const double end = lowest - (part.height() - within);
                const auto over = [end](const PictureCell& cell) { return cell.bottom - end; };
                if (!std::all_of(cells.begin(), cells.end(), [&](const PictureCell& cell) {
                        return over(cell) <= kSame || over(cell) <= cell.spare;
                    }))
                    return std::nullopt;
                double kept = 1;
                for (const PictureCell& cell : cells) {
                    if (over(cell) <= kSame) continue;
                    for (const LinePictures& line : cell.lines) {
                        const double by = over(cell) * line.spare / cell.spare + kShrinkMargin;
                        shrinkLine(line, by, shrinks);
                        kept = std::min(kept, std::max(0.0, 1 - by / line.tallest));
                    }
                }
                return kept;
            };
            if (heading && fit(height - (part.top - *heading))) continue;
            if (part.height() <= room + kSame) continue;
            if (const std::optional<double> kept = fit(room)) {
                share = std::min(share, *kept);
                continue;
            }
            tooTall.push_back(std::move(cells));
        }
        // A row taller than a page whatever its pictures do breaks between
        // lines: each picture's line fits a page below the header, as a
        // picture outside a table fits a page, and its pictures shrink as
        // far as those of the table's other rows did to fit theirs. The
        // height they have on a page is the one they keep a share of when
        // the row is fitted again.
        for (const std::vector<PictureCell>& cells : tooTall) {
            for (const PictureCell& cell : cells) {
                for (const LinePictures& line : cell.lines) {
                    const double page = line.height - (room - cell.padding);
                    for (const auto& [at, own] : line.pictures) {
                        const auto known = before.find(at);
                        if (known != before.end()) known->second = std::min(known->second, line.tallest - page);
                    }
                    const double over = std::max(page, (1 - share) * line.tallest);
                    if (over > kSame) shrinkLine(line, over + kShrinkMargin, shrinks);
                }
            }
        }
    }
}

// Pictures shrunk where they are taller than the room a page leaves them
// below what it must hold with them; how many changed.
std::size_t fitPicturesOnce(QTextDocument& document, double height, Heights& before) {
    document.documentLayout()->blockBoundingRect(document.lastBlock());
    const std::vector<Part> lines = linesOf(document);
    const std::vector<Part> headings = headingsOf(document);
    Shrinks shrinks;
    fitBelowHeadings(document, lines, headings, height, before, shrinks);
    fitTableRows(document, lines, headings, height, before, shrinks);
    std::vector<Reformat> changes;
    for (const auto& [at, most] : shrinks) {
        QTextCursor cursor(&document);
        // A cursor's format is that of the character before it.
        cursor.setPosition(at + 1);
        QTextImageFormat picture = cursor.charFormat().toImageFormat();
        if (!picture.isValid() || picture.height() <= most) continue;
        picture.setWidth(picture.width() * most / picture.height());
        picture.setHeight(most);
        changes.push_back({at, 1, picture});
    }
    reformat(document, changes);
    return changes.size();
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
        const std::optional<Part> repeatedHeader = repeatedHeaderOf(rows, height);
        const bool repeated = repeatedHeader.has_value();
        const Part header = repeatedHeader.value_or(Part{});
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

void PdfPages::fitPictures(QTextDocument& document, double height) {
    Heights before;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) continue;
            const double height = fragment.charFormat().toImageFormat().height();
            for (int i = 0; i < fragment.length(); ++i)
                before.emplace_hint(before.end(), fragment.position() + i, height);
        }
    }
    if (before.empty()) return;
    // Each round lays the document out again: a line whose pictures shrank
    // may come out a little taller than they made room for (text that moved
    // up beside them), and is fitted again.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round)
        if (fitPicturesOnce(document, height, before) == 0) break;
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
