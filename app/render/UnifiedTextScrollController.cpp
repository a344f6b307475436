// Scrolling to heading lines.
#include "app/render/UnifiedTextScrollController.h"

#include "platform/text/RichTextView.h"

#include <algorithm>

namespace folivo {

void UnifiedTextScrollController::scrollToLine(std::int64_t lineNumber) {
    if (!textView) return;
    const auto found = headingRangesByLine.find(lineNumber);
    if (found == headingRangesByLine.end()) return;
    const qsizetype end = std::max<qsizetype>(textView->document().characterCount() - 1, 0);
    const qsizetype location = std::clamp<qsizetype>(found->second.location, 0, end);
    textView->setSelection(location, location);
    // A heading is read from the top of the view, not from wherever scrolling
    // just far enough would leave it.
    textView->scrollToPosition(location);
}

}  // namespace folivo
