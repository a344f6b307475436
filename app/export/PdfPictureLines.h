// Pictures that a paragraph of the PDF export shows on one line (two phone
// screenshots after "## Before and after", a row of badges): fitted
// together, side by side at one height where their widths at that height fit
// the paragraph's lines at a size still worth reading, each at the size it
// has alone otherwise (on lines of their own, each fitted to a page).
#pragma once

class QTextBlock;
class QTextDocument;

namespace folivo {

class PdfPictureLines {
public:
    // A picture side by side keeps at least this share of the height it has
    // alone, or this share of a page's height, whichever is less.
    static constexpr double leastShareAlone = 0.5;
    static constexpr double leastSharePage = 1.0 / 3;

    // The width of a paragraph's lines in a column `columnWidth` points wide:
    // the column less the paragraph's margins, its first line's indent, and
    // its own and its list's indentation.
    static double lineWidth(const QTextBlock& block, double columnWidth);

    // Brings the pictures of each line of a paragraph (between its line
    // breaks) side by side at one height when they do not fit beside one
    // another at their own sizes: the tallest height at which they and the
    // text between them fit the line's width, never above any picture's own
    // height (badges stay small). Where that height is less than the least
    // share above (of a page `pageHeight` points tall), the pictures keep
    // their own sizes and go on to lines of their own. Text before the first
    // picture stays on their line while they stay worth reading beside it,
    // and ends a line of its own above them otherwise. Pictures in tables
    // are left to the table's columns. Every picture must have its size
    // written out, the size it has alone; the document must not be laid out
    // yet.
    static void fit(QTextDocument& document, double columnWidth, double pageHeight);
};

}  // namespace folivo
