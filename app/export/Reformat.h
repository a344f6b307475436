// New formats for runs of a text document, gathered while its fragments are
// read and made afterwards: a change merges and splits the fragments a walk
// is going through.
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

}  // namespace folivo
