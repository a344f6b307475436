// A styled text block that sizes itself to its width.
#include "platform/text/TextBlockView.h"

#include "platform/Units.h"
#include "platform/text/FindHighlight.h"
#include "platform/text/ColourEmoji.h"
#include "platform/text/ScriptFamilies.h"
#include "platform/text/SlantedFaces.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

#include <cmath>

namespace folivo::platform {

namespace {

// Characters without a break between them beyond which a text breaks
// anywhere: longer than any word, far shorter than a costly run.
constexpr qsizetype kLongestRun = 1000;

bool hasLongRun(const QString& text) {
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() || c == u'-' ? 0 : run + 1;
        if (run > kLongestRun) return true;
    }
    return false;
}

}  // namespace

TextBlockView::TextBlockView(QWidget* parent) : QTextBrowser(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    document()->setDocumentMargin(0);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
}

void TextBlockView::setAttributedString(const AttributedString& text, double lineSpacing,
                                        Qt::LayoutDirection direction) {
    text_ = text;
    lineSpacing_ = lineSpacing;
    QTextDocument* doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    AttributedString shown = text;
    SlantedFaces(doc->defaultFont()).drawEveryLetter(shown);
    ScriptFamilies(doc->defaultFont()).drawWordsWhole(shown);
    ColourEmoji(doc->defaultFont()).drawInColour(shown);
    shown.insertInto(cursor);
    QTextBlockFormat spacing;
    spacing.setLineHeight(units::length(lineSpacing), QTextBlockFormat::LineDistanceHeight);
    if (direction != Qt::LayoutDirectionAuto) spacing.setLayoutDirection(direction);
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(spacing);
    // Looking for a word boundary along a run without one costs the whole
    // run per line, which grows with the square of a long run's length: such
    // a text breaks anywhere instead.
    setWordWrapMode(hasLongRun(doc->toPlainText()) ? QTextOption::WrapAnywhere
                                                   : QTextOption::WrapAtWordBoundaryOrAnywhere);
    measuredWidth_ = -1;
    updateGeometry();
    showFindHighlight();
}

void TextBlockView::setFindHighlight(std::optional<ChunkedDocument::Range> found) {
    if (found && found->start >= found->end) found.reset();
    findHighlight_ = found;
    showFindHighlight();
}

void TextBlockView::showFindHighlight() {
    QList<ExtraSelection> marks;
    // The last position is the document's closing break, no character.
    if (findHighlight_ && findHighlight_->end < document()->characterCount()) {
        QTextCursor cursor(document());
        cursor.setPosition(int(findHighlight_->start));
        cursor.setPosition(int(findHighlight_->end), QTextCursor::KeepAnchor);
        marks.push_back({cursor, findHighlightFormat()});
    }
    setExtraSelections(marks);
}

int TextBlockView::heightForWidth(int width) const {
    if (width != measuredWidth_) {
        // Laid out at the width asked for: the column places the view at that
        // width next, and the view then keeps the layout.
        document()->setTextWidth(width);
        measuredWidth_ = width;
        measuredHeight_ = int(std::ceil(document()->size().height()));
    }
    return measuredHeight_;
}

QSize TextBlockView::sizeHint() const {
    const int width = this->width() > 0 ? this->width() : int(std::ceil(document()->idealWidth()));
    return {width, heightForWidth(width)};
}

QSize TextBlockView::minimumSizeHint() const {
    return {0, 0};
}

void TextBlockView::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    // Never scrolled inside: the whole text is always in view.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    if (measuredWidth_ != viewport()->width()) updateGeometry();
}

void TextBlockView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Space:
            if (!(event->modifiers() & Qt::ShiftModifier)) {
                event->ignore();
                return;
            }
            break;
        default:
            break;
    }
    QTextBrowser::keyPressEvent(event);
}

void TextBlockView::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

}  // namespace folivo::platform
