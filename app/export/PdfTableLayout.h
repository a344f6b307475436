// The tables of the PDF export, laid out to the text column by the export
// itself. Qt's own table layout shares a narrow column's width out without
// regard to its words (it set "Header00" as "He/ad/er/00") and lets a table
// wider than the column run off the page, where its right-hand columns were
// cut away without a word.
//
// Here each column takes its width from whole words: at least its widest
// word, more as its text asks and the column allows. A table whose widest
// words do not fit side by side is set in a smaller type (no smaller than a
// readable floor); one that still does not fit is cut into slices of
// columns, one below the other, each repeating the first column so its rows
// can still be told apart. A word breaks only when it alone is wider than
// the whole width a table has.
#pragma once

class QTextDocument;

namespace folivo {

class PdfTableLayout {
public:
    // The type size no table is set below, in points; a table whose text is
    // smaller to begin with keeps its size.
    static constexpr int minimumFontSize = 9;

    // Lays out every table of the document within `columnWidth` points (its
    // margins included). Every picture in a table must have its size
    // written out; the document must not be laid out yet.
    static void fit(QTextDocument& document, double columnWidth);
};

}  // namespace folivo
