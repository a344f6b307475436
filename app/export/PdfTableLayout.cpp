// Tables laid out to the PDF's text column (see PdfTableLayout.h).
#include "app/export/PdfTableLayout.h"

#include "app/document/MarkdownBlock.h"
#include "app/export/Reformat.h"
#include "platform/text/Utf16.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace folivo {

namespace {

// Qt sets text in steps of 1/64 point and rounds on the way: a column this
// much wider than its widest word keeps that word on one line.
constexpr double kSlack = 1;
// What a sum of widths made to fit exactly may come out above it.
constexpr double kRounding = 0.01;
// How often the widths of a slice are shared out again for a column whose
// cells Qt would still break a word in (see widthsKeepingWordsWhole).
constexpr int kWidthRounds = 4;
// The padding a cell keeps on either side of its text when its table is
// too wide, in points.
constexpr double kLeastPadding = 5;
// The least width a picture in a table asks of its column, in points.
constexpr double kLeastPictureWidth = 64;
// The space above and below a table (and each slice of one), in points, as
// the style sheet's box around a table has it.
constexpr double kTableMargin = 12;

// What a column's text asks for, in points, without the cells' padding.
struct Widths {
    double widest = 0;   // the widest piece between two places a line may break
    double natural = 0;  // the longest line when none is broken
    double drawn = 0;    // the widest such piece as Qt sets it on a line (see drawnWidest)
};

// The paragraph's text in `layout` as the document sets it: in the faces
// and the letter spacing it is drawn with (ligatures off), its letters
// shaped together across their runs, in its direction, broken into lines
// between words only (a line too narrow for a word keeps it whole and is
// wider than asked).
void setAsDrawn(QTextLayout& layout, const QTextBlock& block) {
    QList<QTextLayout::FormatRange> formats = block.textFormats();
    for (QTextLayout::FormatRange& range : formats) {
        range.format.setFontLetterSpacingType(QFont::PercentageSpacing);
        range.format.setFontLetterSpacing(100);
    }
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(block.textDirection());
    layout.setTextOption(option);
}

// The widest piece of the paragraph between two places a line may break, as
// Qt sets it on a line of its own, with what its line breaking counts beside
// its advances: how far its last glyph reaches past its advance (a slanted
// letter, or an Arabic one joined to the letter before it, leans out by a
// few points, and a word given no more than its advances was broken before
// its last letter: "staff" in bold set as "staf" above "f"), and, where the
// next piece is what does not fit the line, how far a glyph of that piece
// leans out instead (a bold Arabic word before one that ends in a swash
// counted four points wider than it is). Pictures count for nothing here:
// the advances measure them.
double drawnWidest(const QTextBlock& block, const QFont& font) {
    const QString text = block.text();
    if (text.isEmpty()) return 0;
    QTextLayout layout(text, font);
    setAsDrawn(layout, block);
    // A line no wider than nothing holds one piece, whole, and ends at the
    // blank after it.
    double widest = 0;
    std::vector<std::pair<int, double>> pieces;  // where each starts, and its width
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(0);
        pieces.emplace_back(line.textStart(), line.naturalTextWidth());
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    if (pieces.size() < 2) return widest;
    // A line just as wide as its piece ends where the next piece does not
    // fit.
    std::size_t piece = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        while (piece < pieces.size() && pieces[piece].first < line.textStart()) ++piece;
        const bool known = piece < pieces.size() && pieces[piece].first == line.textStart();
        line.setLineWidth(known ? pieces[piece].second : 0);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return widest;
}

// The widths of one paragraph's text as the document sets it: each run in
// its own font, a picture at the size its format gives. A picture can be
// made smaller to fit its column (as the style sheet's max-width asks), so
// it asks for no more than kLeastPictureWidth as its column's least width.
Widths paragraphWidths(const QTextBlock& block) {
    struct Run {
        int start = 0, end = 0;
        std::optional<QFontMetricsF> metrics;  // none for a picture
        double pictureWidth = 0;
    };
    std::vector<Run> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        Run run{fragment.position() - block.position(), fragment.position() - block.position() + fragment.length(),
                std::nullopt, 0};
        if (format.isImageFormat())
            run.pictureWidth = format.toImageFormat().width();
        else
            run.metrics.emplace(format.font());
        runs.push_back(std::move(run));
    }
    const QString text = block.text();
    // Pieces are measured from the start on: runs before `first` end before
    // the piece now measured.
    std::size_t first = 0;
    const auto advance = [&](int from, int to) {
        while (first < runs.size() && runs[first].end <= from) ++first;
        Widths width;
        for (std::size_t i = first; i < runs.size() && runs[i].start < to; ++i) {
            const int a = std::max(from, runs[i].start), b = std::min(to, runs[i].end);
            if (b <= a) continue;
            if (runs[i].metrics) {
                const double advance = runs[i].metrics->horizontalAdvance(text.mid(a, b - a));
                width.widest += advance;
                width.natural += advance;
            } else {
                width.widest += std::min(runs[i].pictureWidth, kLeastPictureWidth) * (b - a);
                width.natural += runs[i].pictureWidth * (b - a);
            }
        }
        return width;
    };

    Widths widths;
    double line = 0;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    for (int start = 0; start < text.size();) {
        const qsizetype next = breaks.toNextBoundary();
        const int end = next <= start ? int(text.size()) : int(next);
        int trimmed = end;
        while (trimmed > start && text.at(trimmed - 1).isSpace()) --trimmed;
        const Widths piece = advance(start, trimmed);
        widths.widest = std::max(widths.widest, piece.widest);
        line += piece.natural + advance(trimmed, end).natural;
        if (text.at(end - 1) == QChar::LineSeparator) {
            widths.natural = std::max(widths.natural, line);
            line = 0;
        }
        start = end;
    }
    widths.natural = std::max(widths.natural, line);
    widths.drawn = drawnWidest(block, block.document()->defaultFont());
    return widths;
}

// The paragraphs of a cell, in order.
template <typename Visit>
void forEachParagraph(QTextDocument& document, const QTextTableCell& cell, Visit visit) {
    for (QTextBlock block = document.findBlock(cell.firstPosition());
         block.isValid() && block.position() <= cell.lastPosition(); block = block.next()) {
        visit(block);
    }
}

// Every cell of a table once, with its row and column.
template <typename Visit>
void forEachCell(QTextTable& table, Visit visit) {
    for (int row = 0; row < table.rows(); ++row) {
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.isValid() && cell.row() == row && cell.column() == column) visit(cell, column);
        }
    }
}

// The padding of a cell on either side of its text, together.
double horizontalPadding(const QTextTable& table, const QTextTableCell& cell) {
    const QTextTableCellFormat format = cell.format().toTableCellFormat();
    const double padding = table.format().cellPadding();
    return (format.hasProperty(QTextFormat::TableCellLeftPadding) ? format.leftPadding() : padding) +
           (format.hasProperty(QTextFormat::TableCellRightPadding) ? format.rightPadding() : padding);
}

double horizontalBorders(const QTextTableCell& cell) {
    const QTextTableCellFormat format = cell.format().toTableCellFormat();
    return format.leftBorder() + format.rightBorder();
}

// What each column asks for: its text, and its cells' padding and borders
// beside it.
struct Column {
    Widths text;
    double padding = 0;
    double borders = 0;
    // The width its cells' widest line was found to need where Qt lays them
    // out at the width the column was given (see overflowing): more than
    // their widest word as drawn where Qt counts, at the end of a line, how
    // far the next line's word leans out.
    double laidOut = 0;

    // Its widest word, as measured, as drawn or as laid out, whichever is
    // widest.
    double widestWord() const { return std::max({text.widest, text.drawn, laidOut}); }
    // Its least width: its widest word, `slack` to spare and all beside it.
    double least(double slack = kSlack) const { return widestWord() + slack + padding + borders; }
    // Its widest word and all beside it in whole points, where Qt sets a
    // column's edges (see wholePoints): the least it can be given.
    double wholeLeast() const { return std::ceil(least(0) - kRounding); }
};

std::vector<Column> measure(QTextDocument& document, QTextTable& table) {
    std::vector<Column> columns(std::size_t(table.columns()));
    forEachCell(table, [&](const QTextTableCell& cell, int index) {
        Column& column = columns[std::size_t(index)];
        column.padding = std::max(column.padding, horizontalPadding(table, cell));
        column.borders = std::max(column.borders, horizontalBorders(cell));
        forEachParagraph(document, cell, [&](const QTextBlock& block) {
            const Widths widths = paragraphWidths(block);
            column.text.widest = std::max(column.text.widest, widths.widest);
            column.text.natural = std::max(column.text.natural, widths.natural);
            column.text.drawn = std::max(column.text.drawn, widths.drawn);
        });
    });
    return columns;
}

// The width a table takes beside its columns: its margins, border and
// padding, and the spacing around and between its cells.
double frameWidth(const QTextTableFormat& format, int columns) {
    const double spacing = format.borderCollapse() ? 0 : format.cellSpacing();
    return format.leftMargin() + format.rightMargin() + 2 * (format.border() + format.padding()) +
           (columns + 1) * spacing;
}

// The type size of the table's text: that of its first cell.
std::optional<int> typeSize(QTextDocument& document, QTextTable& table) {
    const QTextTableCell cell = table.cellAt(0, 0);
    if (!cell.isValid()) return std::nullopt;
    const QTextCharFormat format = document.findBlock(cell.firstPosition()).charFormat();
    if (!format.hasProperty(QTextFormat::FontPixelSize)) return std::nullopt;
    return format.intProperty(QTextFormat::FontPixelSize);
}

// The table's text, pictures aside, scaled by `type`, and its cells'
// padding by `padding`.
void scale(QTextDocument& document, QTextTable& table, double type, double padding) {
    const auto scaled = [type](int pixels) { return std::max(1, int(std::lround(pixels * type))); };
    const auto scaleText = [&](const QTextBlock& block, std::vector<Reformat>& changes) {
        QTextCharFormat paragraph = block.charFormat();
        if (paragraph.hasProperty(QTextFormat::FontPixelSize)) {
            paragraph.setProperty(QTextFormat::FontPixelSize,
                                  scaled(paragraph.intProperty(QTextFormat::FontPixelSize)));
            QTextCursor(block).setBlockCharFormat(paragraph);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat() || !format.hasProperty(QTextFormat::FontPixelSize)) continue;
            format.setProperty(QTextFormat::FontPixelSize, scaled(format.intProperty(QTextFormat::FontPixelSize)));
            changes.push_back({fragment.position(), fragment.length(), format});
        }
    };
    std::vector<Reformat> changes;
    forEachCell(table, [&](QTextTableCell cell, int) {
        if (type != 1) forEachParagraph(document, cell, [&](const QTextBlock& block) { scaleText(block, changes); });
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        format.setLeftPadding(format.leftPadding() * padding);
        format.setRightPadding(format.rightPadding() * padding);
        format.setTopPadding(format.topPadding() * padding);
        format.setBottomPadding(format.bottomPadding() * padding);
        cell.setFormat(format);
    });
    reformat(document, changes);
}

// Room for the widest words side by side, taken first from the cells'
// padding, down to kLeastPadding a side, then from the type, down to its
// floor; the factor the type was scaled by (1 when the padding alone gave
// the room), none when they fit as they are or nothing could change.
std::optional<double> makeRoom(QTextDocument& document, QTextTable& table, const std::vector<Column>& columns,
                               double room) {
    double text = 0, fixed = 0, padding = 0;
    for (const Column& column : columns) {
        text += column.widestWord();
        fixed += kSlack + column.borders;
        padding += column.padding;
    }
    if (text + fixed + padding <= room) return std::nullopt;
    const double leastPadding = padding > 0 ? std::min(1.0, 2 * kLeastPadding * double(columns.size()) / padding) : 1.0;
    const double paddingFactor = padding > 0 ? std::clamp((room - text - fixed) / padding, leastPadding, 1.0) : 1.0;
    double typeFactor = 1;
    const std::optional<int> size = typeSize(document, table);
    if (size && text > 0 && text + fixed + paddingFactor * padding > room && *size > PdfTableLayout::minimumFontSize) {
        const double wanted = *size * (room - fixed - paddingFactor * padding) / text;
        typeFactor = double(std::clamp(int(std::floor(wanted)), PdfTableLayout::minimumFontSize, *size)) / *size;
    }
    if (typeFactor == 1 && paddingFactor == 1) return std::nullopt;
    scale(document, table, typeFactor, paddingFactor);
    return typeFactor;
}

// The columns of each slice of a table, in order. The first slice starts
// with the first column and takes the next ones while their widest words
// fit side by side within `capacity`; every further slice repeats the first
// column, but for a column whose widest word fits the `room` of a line
// alone and not beside it, which makes a slice alone.
std::vector<std::vector<int>> slices(const std::vector<Column>& columns, double room, double capacity) {
    room += kRounding;
    capacity += kRounding;
    const auto width = [&](int column) { return columns[std::size_t(column)].least(); };
    std::vector<std::vector<int>> out;
    std::vector<int> slice{0};
    double used = width(0);
    for (int column = 1; column < int(columns.size()); ++column) {
        // A column wider than the room breaks its widest word anyway: it
        // stands beside the first column alone.
        const bool breaks = width(column) > room;
        if (slice.front() == 0 && (used + width(column) <= capacity || (breaks && slice.size() == 1))) {
            slice.push_back(column);
            used += width(column);
            continue;
        }
        out.push_back(std::move(slice));
        if (width(0) + width(column) <= room || breaks) {
            slice = {0, column};
            used = width(0) + width(column);
        } else {
            slice = {column};
            used = width(column);
        }
    }
    out.push_back(std::move(slice));
    return out;
}

// As few slices as the room allows, as even as they can be: the least
// capacity that needs no more slices than the whole room does, so the
// last slice is not a column or two stretched across the page.
std::vector<std::vector<int>> evenSlices(const std::vector<Column>& columns, double room) {
    std::vector<std::vector<int>> best = slices(columns, room, room);
    if (best.size() <= 1) return best;
    double low = 0, high = room;
    for (int step = 0; step < 32; ++step) {
        const double middle = (low + high) / 2;
        std::vector<std::vector<int>> tried = slices(columns, room, middle);
        if (tried.size() <= best.size()) {
            high = middle;
            best = std::move(tried);
        } else {
            low = middle;
        }
    }
    return best;
}

// Each column at least as wide as its widest word as drawn (with `slack` to
// spare), what that takes from the columns wider than theirs shared out as
// they are wider; false, and nothing changes, when the words as drawn do
// not all fit side by side. Words that fit exactly fit: the sums may differ
// in their last digits.
bool fitDrawnWords(const std::vector<Column>& columns, const std::vector<int>& slice, std::vector<double>& widths,
                   double slack) {
    double missing = 0, spare = 0;
    for (std::size_t i = 0; i < slice.size(); ++i) {
        const double least = columns[std::size_t(slice[i])].least(slack);
        if (widths[i] < least)
            missing += least - widths[i];
        else
            spare += widths[i] - least;
    }
    if (missing <= 0) return true;
    if (spare + kRounding < missing) return false;
    const double share = spare > 0 ? std::min(1.0, missing / spare) : 0;
    for (std::size_t i = 0; i < slice.size(); ++i) {
        const double least = columns[std::size_t(slice[i])].least(slack);
        widths[i] = widths[i] < least ? least : widths[i] - (widths[i] - least) * share;
    }
    return true;
}

// The widths in whole points. Qt sets the edges of a table's columns on
// whole points, rounding widths given in fractions in a way of its own (a
// column given 79.43 points after one given 99.98 was 79 wide, eight columns
// given 10.2 were 10 each), and a word given less than a point more than its
// width broke before its last letter. Each column here keeps its least width
// rounded up where it had that width (its widest word and all beside it),
// taken a point at a time from the columns with most to spare above theirs;
// the others lose their fractions, and what that leaves of the room's whole
// points goes a point each to those that lost most.
std::vector<double> wholePoints(const std::vector<double>& widths, const std::vector<double>& least, double room) {
    const std::size_t count = widths.size();
    std::vector<double> whole(count), kept(count);
    double used = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double down = std::floor(widths[i] + kRounding);
        kept[i] = widths[i] + kRounding >= least[i] ? std::ceil(least[i] - kRounding) : down;
        whole[i] = std::max(down, kept[i]);
        used += whole[i];
    }
    const double total = std::floor(room + kRounding);
    while (used > total + kRounding) {
        std::size_t from = 0;
        for (std::size_t i = 1; i < count; ++i)
            if (whole[i] - kept[i] > whole[from] - kept[from]) from = i;
        // None has a point to spare: the widest gives it.
        if (whole[from] - kept[from] < 1) {
            for (std::size_t i = 1; i < count; ++i)
                if (whole[i] > whole[from]) from = i;
            if (whole[from] < 1) break;
        }
        whole[from] -= 1;
        used -= 1;
    }
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return widths[a] - whole[a] > widths[b] - whole[b]; });
    for (const std::size_t i : order) {
        if (used + 1 > total + kRounding || widths[i] - whole[i] <= kRounding) break;
        whole[i] += 1;
        used += 1;
    }
    return whole;
}

// The widths of a slice's columns, padding included, filling `room` as the
// style sheet asks: each column its text's natural width when all fit, else
// its widest word and a share of what is left as its text asks for more,
// and never less than its widest word as drawn. When the widest words do not
// fit side by side (one is wider than the room and breaks), the narrower
// columns keep theirs and the wider ones share the rest alike.
std::vector<double> columnWidths(const std::vector<Column>& columns, const std::vector<int>& slice, double room) {
    double beside = 0;
    std::vector<double> least, most;
    for (const int index : slice) {
        const Column& column = columns[std::size_t(index)];
        beside += column.padding + column.borders;
        least.push_back(column.text.widest + kSlack);
        most.push_back(std::max(column.text.natural, column.text.widest) + kSlack);
    }
    const double text = std::max(0.0, room - beside);
    // The least widths no wider than a cap that makes them fit, when any
    // must be.
    std::vector<double> sorted = least;
    std::sort(sorted.begin(), sorted.end());
    double below = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const double cap = (text - below) / double(sorted.size() - i);
        if (sorted[i] > cap) {
            for (std::size_t j = 0; j < least.size(); ++j) {
                least[j] = std::min(least[j], cap);
                most[j] = std::min(most[j], cap);
            }
            break;
        }
        below += sorted[i];
    }
    double widest = 0, natural = 0;
    for (std::size_t i = 0; i < least.size(); ++i) {
        widest += least[i];
        natural += most[i];
    }
    std::vector<double> widths;
    for (std::size_t i = 0; i < slice.size(); ++i) {
        const Column& column = columns[std::size_t(slice[i])];
        double width = least[i];
        if (natural <= text)
            width = most[i] + (text - natural) * most[i] / natural;
        else if (natural > widest)
            width = least[i] + (text - widest) * (most[i] - least[i]) / (natural - widest);
        widths.push_back(width + column.padding + column.borders);
    }
    // With nothing to spare beside the widest words where they fit no other
    // way: laid out, they fit (see widthsKeepingWordsWhole).
    if (!fitDrawnWords(columns, slice, widths, kSlack)) fitDrawnWords(columns, slice, widths, 0);
    std::vector<double> words;
    for (const int index : slice) words.push_back(columns[std::size_t(index)].least(0));
    return wholePoints(widths, words, room);
}

// What Qt takes from a cell's width beside its text, in points, the cell
// standing in its table as drawn (a table that reads from right to left
// mirrored): its padding, as Qt keeps it (cut down to 64ths of a point), and
// its borders, beside each other, or, collapsed, half the wider of the two
// borders on each of its edges (the table's own at the table's sides).
double takenBeside(const QTextTable& table, const QTextTableCell& cell, bool mirrored) {
    const QTextTableFormat tableFormat = table.format();
    const QTextTableCellFormat format = cell.format().toTableCellFormat();
    const auto kept = [](double points) { return std::floor(points * 64) / 64; };
    const double padding = tableFormat.cellPadding();
    double taken = kept(format.hasProperty(QTextFormat::TableCellLeftPadding) ? format.leftPadding() : padding) +
                   kept(format.hasProperty(QTextFormat::TableCellRightPadding) ? format.rightPadding() : padding);
    if (!tableFormat.borderCollapse()) return taken + format.leftBorder() + format.rightBorder();
    const int before = cell.column() - 1, after = cell.column() + cell.columnSpan();
    const auto neighbour = [&](int column) -> std::optional<QTextTableCellFormat> {
        if (column < 0 || column >= table.columns()) return std::nullopt;
        return table.cellAt(cell.row(), column).format().toTableCellFormat();
    };
    const std::optional<QTextTableCellFormat> left = neighbour(mirrored ? after : before);
    const std::optional<QTextTableCellFormat> right = neighbour(mirrored ? before : after);
    const double leftEdge = std::max(format.leftBorder(), left ? left->rightBorder() : tableFormat.border());
    const double rightEdge = std::max(format.rightBorder(), right ? right->leftBorder() : tableFormat.border());
    return taken + (leftEdge + rightEdge) / 2;
}

// The width each of a slice's columns was found to need, where Qt would
// break a word of its cells at the given widths (padding included), or 0.
// Laid out at the width a cell leaves its text, a paragraph's line can be
// wider than the line: a word wider than the line, or a line to which Qt's
// line breaking counts what the first word it leaves to the next line leans
// out past its advance ("summary" and "render" in italics, an Arabic word
// before another that ends in a swash). Qt then breaks that line anywhere,
// before the last letter of a word that fits. A paragraph with a picture
// is left as it is: a layout of its own would not know its picture's size.
std::vector<double> overflowing(QTextDocument& document, QTextTable& table, const std::vector<double>& widths) {
    const bool mirrored = table.format().layoutDirection() == Qt::RightToLeft;
    std::vector<double> needed(widths.size(), 0);
    forEachCell(table, [&](const QTextTableCell& cell, int column) {
        // A line as wide as Qt keeps it, in 64ths of a point.
        const double room = std::floor((widths[std::size_t(column)] - takenBeside(table, cell, mirrored)) * 64) / 64;
        forEachParagraph(document, cell, [&](const QTextBlock& block) {
            const QString text = block.text();
            if (text.isEmpty() || text.contains(QChar::ObjectReplacementCharacter)) return;
            QTextLayout layout(text, document.defaultFont());
            setAsDrawn(layout, block);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(std::max(0.0, room));
                if (line.naturalTextWidth() > room)
                    needed[std::size_t(column)] = std::max(needed[std::size_t(column)], line.naturalTextWidth());
            }
            layout.endLayout();
        });
    });
    return needed;
}

// The widths of a slice's columns (see columnWidths), shared out again
// while Qt would break a word in a column that can be made wider: that
// column's least width becomes what the word's line was found to need.
std::vector<double> widthsKeepingWordsWhole(QTextDocument& document, QTextTable& table, std::vector<Column>& columns,
                                            const std::vector<int>& slice, double room) {
    std::vector<double> widths = columnWidths(columns, slice, room);
    for (int round = 0; round < kWidthRounds; ++round) {
        const std::vector<double> needed = overflowing(document, table, widths);
        bool wider = false;
        for (std::size_t i = 0; i < slice.size(); ++i) {
            Column& column = columns[std::size_t(slice[i])];
            if (needed[i] <= column.widestWord()) continue;
            column.laidOut = needed[i];
            wider = true;
        }
        if (!wider) break;
        std::vector<double> again = columnWidths(columns, slice, room);
        if (again == widths) break;
        widths = std::move(again);
    }
    return widths;
}

// The text and formats of one cell put into another, empty one.
void copyCell(QTextDocument& document, const QTextTableCell& from, QTextTableCell to) {
    to.setFormat(from.format());
    QTextCursor text(&document);
    text.setPosition(from.firstPosition());
    text.setPosition(from.lastPosition(), QTextCursor::KeepAnchor);
    const QTextBlock block = document.findBlock(from.firstPosition());
    QTextCursor cell = to.firstCursorPosition();
    cell.setBlockFormat(block.blockFormat());
    cell.setBlockCharFormat(block.charFormat());
    cell.insertFragment(QTextDocumentFragment(text));
}

// A new table right after `previous` holding the given columns of
// `source`.
QTextTable* sliceAfter(QTextDocument& document, QTextTable& source, const std::vector<int>& columns,
                       const QTextTable& previous) {
    QTextCursor at(&document);
    at.setPosition(previous.lastPosition() + 1);
    QTextTable* slice = at.insertTable(source.rows(), int(columns.size()), source.format());
    for (int row = 0; row < source.rows(); ++row) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const QTextTableCell from = source.cellAt(row, columns[i]);
            if (from.isValid()) copyCell(document, from, slice->cellAt(row, int(i)));
        }
    }
    return slice;
}

// Keeps only the given columns (in order) of the table, removing each run
// of the others at once.
void keepColumns(QTextTable& table, const std::vector<int>& kept) {
    for (int column = table.columns() - 1; column >= 0;) {
        if (std::binary_search(kept.begin(), kept.end(), column)) {
            --column;
            continue;
        }
        int from = column;
        while (from > 0 && !std::binary_search(kept.begin(), kept.end(), from - 1)) --from;
        table.removeColumns(from, column - from + 1);
        column = from - 1;
    }
}

// The table's columns at the given widths (padding included); its pictures
// no wider than their cells.
void setWidths(QTextDocument& document, QTextTable& table, const std::vector<double>& widths) {
    QTextTableFormat format = table.format();
    QList<QTextLength> constraints;
    for (const double width : widths) constraints << QTextLength(QTextLength::FixedLength, width);
    format.setColumnWidthConstraints(constraints);
    format.setWidth(QTextLength());
    format.setTopMargin(std::max(format.topMargin(), kTableMargin));
    format.setBottomMargin(std::max(format.bottomMargin(), kTableMargin));
    table.setFormat(format);

    std::vector<Reformat> changes;
    forEachCell(table, [&](const QTextTableCell& cell, int column) {
        const double room = std::max(
            1.0, widths[std::size_t(column)] - horizontalPadding(table, cell) - horizontalBorders(cell) - kSlack);
        forEachParagraph(document, cell, [&](const QTextBlock& block) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.charFormat().isImageFormat()) continue;
                QTextImageFormat picture = fragment.charFormat().toImageFormat();
                if (picture.width() <= room) continue;
                picture.setHeight(picture.height() * room / picture.width());
                picture.setWidth(room);
                changes.push_back({fragment.position(), fragment.length(), picture});
            }
        });
    });
    reformat(document, changes);
}

// A table that reads from right to left with its columns in that order,
// made anew in its place: Qt lays a table's columns out from the left
// whatever its direction. Each cell's text starts at the cell's right, and
// Qt's own "right" in a right-to-left paragraph is its left.
void mirror(QTextDocument& document, QTextTable& table) {
    std::vector<int> columns(std::size_t(table.columns()));
    for (int i = 0; i < table.columns(); ++i) columns[std::size_t(i)] = table.columns() - 1 - i;
    QTextTable* mirrored = sliceAfter(document, table, columns, table);
    QTextTableFormat format = table.format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    std::reverse(widths.begin(), widths.end());
    format.setColumnWidthConstraints(widths);
    mirrored->setFormat(format);
    forEachCell(*mirrored, [&](const QTextTableCell& cell, int) {
        forEachParagraph(document, cell, [&](const QTextBlock& block) {
            QTextBlockFormat paragraph = block.blockFormat();
            paragraph.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
            QTextCursor(block).setBlockFormat(paragraph);
        });
    });
    // Removing every row removes the table.
    table.removeRows(0, table.rows());
}

// Each cell reads in its own direction, that of its first letter that has
// one (a cell without one keeps the table's, which Qt's reader gives every
// cell), its text still starting on the table's side of its column: an
// English cell of a right-to-left table keeps its "!" at its end.
void setCellDirections(QTextDocument& document, QTextTable& table) {
    const bool rightToLeft = table.format().layoutDirection() == Qt::RightToLeft;
    forEachCell(table, [&](const QTextTableCell& cell, int) {
        std::optional<bool> own;
        forEachParagraph(document, cell, [&](const QTextBlock& block) {
            if (!own) own = MarkdownBlock::Table::directionOf(platform::utf16View(block.text()));
        });
        if (!own || *own == rightToLeft) return;
        forEachParagraph(document, cell, [&](const QTextBlock& block) {
            QTextBlockFormat paragraph = block.blockFormat();
            paragraph.setLayoutDirection(*own ? Qt::RightToLeft : Qt::LeftToRight);
            paragraph.setAlignment((rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
            QTextCursor(block).setBlockFormat(paragraph);
        });
    });
}

void fitTable(QTextDocument& document, QTextTable& table, double columnWidth) {
    if (table.columns() <= 0 || table.rows() <= 0) return;
    setCellDirections(document, table);
    const double room = columnWidth - frameWidth(table.format(), table.columns());
    std::vector<Column> columns = measure(document, table);
    std::vector<int> allColumns(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) allColumns[i] = int(i);
    std::vector<std::vector<int>> parts;
    // The widths of a table of one slice, found while room is made for it.
    std::vector<double> oneSlice;
    for (int round = 0; round <= kWidthRounds; ++round) {
        oneSlice.clear();
        // Room for its widest words, then measured again in the padding and
        // type the room left them (what its words were found to need laid
        // out still so where their type kept its size).
        if (const std::optional<double> type =
                round < kWidthRounds ? makeRoom(document, table, columns, room) : std::nullopt) {
            std::vector<Column> again = measure(document, table);
            if (*type == 1)
                for (std::size_t i = 0; i < again.size(); ++i) again[i].laidOut = columns[i].laidOut;
            columns = std::move(again);
            continue;
        }
        // Sliced only where the widest words do not fit side by side with
        // nothing to spare.
        double tight = 0;
        for (const Column& column : columns) tight += column.wholeLeast();
        parts = tight <= room + kRounding ? std::vector<std::vector<int>>{allColumns} : evenSlices(columns, room);
        if (parts.size() > 1) break;
        // A word Qt would break where its column can hold it only with more
        // room than the other columns leave: room made again for it.
        oneSlice = widthsKeepingWordsWhole(document, table, columns, parts.front(), room);
        double least = 0;
        for (const Column& column : columns) least += column.wholeLeast();
        if (least <= room + kRounding) break;
    }
    // Each further slice is made from the whole table before the table
    // itself keeps only the first slice's columns.
    std::vector<QTextTable*> tables{&table};
    for (std::size_t i = 1; i < parts.size(); ++i)
        tables.push_back(sliceAfter(document, table, parts[i], *tables.back()));
    keepColumns(table, parts.front());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const double sliceRoom = columnWidth - frameWidth(tables[i]->format(), int(parts[i].size()));
        setWidths(
            document, *tables[i],
            oneSlice.empty() ? widthsKeepingWordsWhole(document, *tables[i], columns, parts[i], sliceRoom) : oneSlice);
    }
    if (table.format().layoutDirection() == Qt::RightToLeft) {
        for (QTextTable* slice : tables) mirror(document, *slice);
    }
}

}  // namespace

void PdfTableLayout::fit(QTextDocument& document, double columnWidth) {
    std::vector<QTextTable*> tables;
    std::vector<QTextFrame*> frames{document.rootFrame()};
    while (!frames.empty()) {
        QTextFrame* frame = frames.back();
        frames.pop_back();
        for (QTextFrame* child : frame->childFrames()) {
            if (auto* table = qobject_cast<QTextTable*>(child))
                tables.push_back(table);
            else
                frames.push_back(child);
        }
    }
    // All in one edit: Qt looks through the whole document for its frames
    // after each edit, and doing so after each slice made the time grow with
    // the square of the slices.
    QTextCursor edit(&document);
    edit.beginEditBlock();
    for (QTextTable* table : tables) fitTable(document, *table, columnWidth);
    edit.endEditBlock();
}

}  // namespace folivo
