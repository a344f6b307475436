// A short styled text shown in place, as one block of a longer column: read
// only, selectable, its links clickable, with no frame, background or
// scroll bars of its own. Its height follows its width (heightForWidth), so
// the column around it can place it without laying it out twice; the wheel
// and the keys that move through a page go to that column.
#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/ChunkedDocument.h"

#include <QTextBrowser>

#include <optional>

namespace folivo::platform {

class TextBlockView : public QTextBrowser {
    Q_OBJECT
public:
    explicit TextBlockView(QWidget* parent = nullptr);

    // Replaces the whole text; every line gets `lineSpacing` points of room
    // below it, and reads in `direction`: its own (that of its first letter
    // that has one) or, for code, from left to right. Slanted letters that
    // their own face lacks are drawn in a face that has them.
    void setAttributedString(const AttributedString& text, double lineSpacing,
                             Qt::LayoutDirection direction = Qt::LayoutDirectionAuto);
    const AttributedString& attributedString() const { return text_; }
    double lineSpacing() const { return lineSpacing_; }

    // Marks found text (character positions) the way the reader marks find
    // results. The mark stays through a new text that reaches that far: the
    // highlighted code that replaces the same code shown plain.
    void setFindHighlight(std::optional<ChunkedDocument::Range> found);
    const std::optional<ChunkedDocument::Range>& findHighlight() const { return findHighlight_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void showFindHighlight();

    AttributedString text_;
    std::optional<ChunkedDocument::Range> findHighlight_;
    double lineSpacing_ = 0;
    mutable int measuredWidth_ = -1;
    mutable int measuredHeight_ = 0;
};

}  // namespace folivo::platform
