// The link between a document screen, which names headings by their line in
// the Markdown body (table of contents, anchors, read-aloud), and its text
// view, which knows character ranges: the text view fills in where each
// heading landed, and the screen asks to scroll to a heading's line.
#pragma once

#include "app/render/MarkdownAttributedStringBuilder.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <map>

namespace folivo {

namespace platform {
class RichTextView;
}

class UnifiedTextScrollController : public QObject {
    Q_OBJECT
public:
    explicit UnifiedTextScrollController(QObject* parent = nullptr) : QObject(parent) {}

    // The document's text view; set by the view itself.
    QPointer<platform::RichTextView> textView;
    // Heading line (0-based in the body shown) to the heading's characters,
    // replaced by every build the view shows.
    std::map<std::int64_t, MarkdownAttributedStringBuilder::TextRange> headingRangesByLine;

    // Brings the heading of that exact line to the top of the view and puts
    // the insertion point before it; nothing for a line that is no heading.
    void scrollToLine(std::int64_t lineNumber);
};

}  // namespace folivo
