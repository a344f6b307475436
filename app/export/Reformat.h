// New formats for runs of a text document, and line breaks put into it,
// gathered while its fragments are read and made afterwards: a change
// merges and splits the fragments a walk is going through.
#pragma once

#include <QTextCharFormat>

#include <vector>

class QTextDocument;

namespace folivo {

struct Reformat {
    int position;
    int length;
    QTextCharFormat format;
};

// All in one edit, as PdfPageObjects::replaceClusters does its changes.
void reformat(QTextDocument& document, const std::vector<Reformat>& changes);

// A line break (U+2028) before each of the places, given in their order,
// all in one edit: from the last one up, since each moves what follows it.
void breakLinesAt(QTextDocument& document, const std::vector<int>& places);

}  // namespace folivo
