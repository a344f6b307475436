// The read-only document text area.
#include "platform/text/RichTextView.h"

#include "platform/text/FlexibleImageAttachment.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace folivo::platform {

RichTextView::RichTextView(QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    FlexibleImageObjectHandler::install(*document());
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        std::optional<QUrl> target =
            url.isValid() && !url.isEmpty() ? std::optional<QUrl>(url) : linkURL(url.toString());
        if (target) emit linkClicked(*target);
    });
}

void RichTextView::replaceDocument(std::unique_ptr<QTextDocument> document, std::vector<CodeBlockBand> bands) {
    if (!document) return;
    // Qt deletes the previous document itself when the view owned it.
    const QPointer<QTextDocument> previous = this->document();
    // A rebuild after a settings change or a reload keeps the reader where
    // they were: the character at the top of the view stays at the top.
    const int top = verticalScrollBar()->value() > 0 ? topPosition() : 0;
    setExtraSelections({});
    document->setParent(this);
    FlexibleImageObjectHandler::install(*document);
    layoutManager_.setBands(std::move(bands));
    setDocument(document.release());
    if (previous && previous != this->document() && previous->parent() == this) delete previous.data();
    scrollToPosition(top);
    viewport()->update();
}

void RichTextView::scrollToPosition(int position) {
    QTextDocument* doc = document();
    position = std::clamp(position, 0, std::max(doc->characterCount() - 1, 0));
    if (position == 0) {
        verticalScrollBar()->setValue(0);
        return;
    }
    QTextCursor cursor(doc);
    cursor.setPosition(position);
    // The cursor's line in document coordinates, independent of the scroll.
    const QRect line = cursorRect(cursor).translated(0, verticalScrollBar()->value());
    verticalScrollBar()->setValue(line.top());
}

void RichTextView::setScrollBarColor(const QColor& handle) {
    QColor hover = handle;
    hover.setAlphaF(std::min(1.0f, handle.alphaF() * 1.6f));
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 1px 2px 1px; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 32px; }"
                       "QScrollBar::handle:vertical:hover { background: %2; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
            .arg(handle.name(QColor::HexArgb), hover.name(QColor::HexArgb)));
}

void RichTextView::setFindHighlight(const QTextCursor& found) {
    QList<QTextEdit::ExtraSelection> selections;
    if (found.hasSelection()) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = found;
        selection.format.setBackground(QColor(255, 214, 10));
        selection.format.setForeground(QColor(20, 20, 20));
        selections << selection;
    }
    setExtraSelections(selections);
}

int RichTextView::topPosition() {
    return TextLayoutQueries::blockAtY(*document(), verticalScrollBar()->value()).position();
}

std::optional<QUrl> RichTextView::linkURL(const QString& value) {
    if (value.isEmpty()) return std::nullopt;
    const QUrl url(value, QUrl::StrictMode);
    if (url.isValid()) return url;
    return QUrl::fromLocalFile(value);
}

void RichTextView::paintEvent(QPaintEvent* event) {
    if (!layoutManager_.bands().empty()) {
        QPainter painter(viewport());
        const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
        painter.translate(-offset);
        layoutManager_.drawBackground(painter, *document(), QRectF(event->rect()).translated(offset));
    }
    QTextBrowser::paintEvent(event);
}

}  // namespace folivo::platform
