/*
 * Applies gathered changes to a QTextDocument through one cursor, each batch inside a single edit
 * block, so that one undo takes the whole batch back.
 */
#include "app/export/Reformat.h"

#include <QTextCursor>
#include <QTextDocument>

namespace folivo {

void reformat(QTextDocument& document, const std::vector<Reformat>& changes) {
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const Reformat& change : changes) {
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        // Replaces the run's format rather than merging into it, so change.format must carry every
        // property the run is to keep.
        cursor.setCharFormat(change.format);
    }
    cursor.endEditBlock();
}

void breakLinesAt(QTextDocument& document, const std::vector<int>& places) {
    if (places.empty()) return;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (auto at = places.rbegin(); at != places.rend(); ++at) {
        cursor.setPosition(*at);
        cursor.insertText(QString(QChar::LineSeparator));
    }
    cursor.endEditBlock();
}

}  // namespace folivo
