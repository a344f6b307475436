// Scrolling to heading lines.
#include "app/render/UnifiedTextScrollController.h"

#include "platform/text/RichTextView.h"

#include <QTextCursor>

#include <algorithm>

namespace folivo {

void UnifiedTextScrollController::scrollToLine(std::int64_t lineNumber) {
    if (!textView) return;
    const auto found = headingRangesByLine.find(lineNumber);
    if (found == headingRangesByLine.end()) return;
    QTextDocument* document = textView->document();
    const qsizetype end = document ? std::max(document->characterCount() - 1, 0) : 0;
    const int location = int(std::clamp<qsizetype>(found->second.location, 0, end));
    QTextCursor cursor(document);
    cursor.setPosition(location);
    textView->setTextCursor(cursor);
    // A heading is read from the top of the view, not from wherever scrolling
    // just far enough would leave it.
    textView->scrollToPosition(location);
}

}  // namespace folivo
