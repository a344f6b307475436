// The pages of a PDF export, cut by the export itself from the one long
// column that Qt lays the document out in.
//
// Qt's own pagination was not to be trusted: after a frame (a code block, a
// table) that ends a few points above a page's foot it counted the page as
// one page further on, so the next line stood across the page's edge, cut
// in half at the foot of one page and again at the top of the next; a table
// row broken by a page took the repeated header row inside it; and a header
// row taller than a page lost most of its words, or all of the document.
//
// Here a page ends where no line is cut: between lines, and between the rows
// of a table when the row fits on a page, so a row moves whole to the next
// page. A page shows only the lines it holds, from the top of its first to
// the foot of its last: the spacing around them is dropped, and nothing of
// the next line (the top edge of its background) shows at the page's foot.
// A heading stays whole, on the page of the line that follows it; a picture
// below a heading, or in a table row, is made to fit a page with what must
// stand above it.
// A table's header rows are shown again at the top of each page the table
// runs on to, but only when they take no more than a third of a page; a
// taller header stands once, as an ordinary row, and breaks like one.
// A box (a code block's) that runs on to a page has its top padding again at
// the top of that page, so its text never stands on the page's edge, and
// as much of its bottom padding as fits at the foot of the page before.
#pragma once

#include <optional>
#include <vector>

class QTextDocument;
class QTextFrame;

namespace folivo {

class PdfPages {
public:
    // A part of the column in points from its top, empty when top == bottom.
    struct Part {
        double top = 0;
        double bottom = 0;

        double height() const { return bottom - top; }
        bool operator==(const Part&) const = default;
    };

    // What one page shows: a table's header rows (when the page continues
    // a table that repeats them), and below them the page's own part of the
    // column, from the top of the first line (or row, or box) it holds to
    // the foot of the last; above that part, when it starts inside a box
    // below the box's first line, `padding` points that the box's
    // background fills (the room above the box's first line), and below it,
    // when it ends inside a box above the box's last line, `footPadding`
    // points of that box's background.
    struct Page {
        Part header;
        Part body;
        double padding = 0;
        QTextFrame* box = nullptr;
        double footPadding = 0;
        QTextFrame* footBox = nullptr;

        bool operator==(const Page&) const = default;
    };

    // A place in the column on the paper: its page (from 0) and its distance
    // below the top of the page's text area, in points.
    struct Place {
        int page = 0;
        double y = 0;
    };

    // A table's header rows are shown again on the pages it runs on to when
    // they take at most this share of a page.
    static constexpr double repeatedHeaderShare = 1.0 / 3;

    // Cuts the document, laid out as one column without pages (the layout
    // is made if it is not there yet), into pages with `height` points of
    // text each. None when that makes more than `maxPages` pages.
    static std::optional<PdfPages> cut(QTextDocument& document, double height, int maxPages);

    // Shrinks the pictures that no page of `height` points could hold with
    // what it must hold together with them (the document laid out as for
    // `cut`): a picture right below a heading to the room the heading leaves
    // it, and a picture in a table row to the room a page leaves the row
    // below the repeated header (and below a heading right above the
    // table, for its first row; the last row with the spacing the rows
    // above it have below them). A picture shrinks to no less than half its
    // height for that (half the height it has on a page of its own, in a
    // table): one that would stays as it is. The pictures of a row that no
    // page holds whatever they do shrink as far as the other rows of their
    // table shrank theirs.
    static void fitPictures(QTextDocument& document, double height);

    const std::vector<Page>& pages() const { return pages_; }

    // Where a point of the column stands on the paper.
    Place place(double y) const;

private:
    std::vector<Page> pages_;
};

}  // namespace folivo
