// The read-only text area of a document: a text browser that shows a styled
// document built elsewhere, lays out image attachments at the text width,
// paints code-block bands behind the text and reports clicked links. It
// draws no background of its own; the screen behind it does.
#pragma once

#include "platform/text/CodeBlockLayoutManager.h"

#include <QTextBrowser>
#include <QUrl>

#include <functional>
#include <memory>

namespace folivo::platform {

class RichTextView : public QTextBrowser {
    Q_OBJECT
public:
    explicit RichTextView(QWidget* parent = nullptr);

    // Shows `document` in place of the current one, which is deleted. The
    // view takes the document over (it must live on the GUI thread by now)
    // and installs the attachment handler on it.
    void replaceDocument(std::unique_ptr<QTextDocument> document, std::vector<CodeBlockBand> bands = {});

    // Scrolls so that the line of a character position is at the top (as far
    // as the text reaches).
    void scrollToPosition(int position);
    // Marks the found text (a selection of the cursor) the way find results
    // are marked, whatever has the focus; a cursor without a selection clears
    // the mark.
    void setFindHighlight(const QTextCursor& found);

    // The position where the block at the top of the view begins.
    int topPosition();

    // A slim scroll bar with a handle in this colour over a bare track, so it
    // sits on the document's own background.
    void setScrollBarColor(const QColor& handle);

    const CodeBlockLayoutManager& layoutManager() const { return layoutManager_; }

    // The link value of a clicked link as a URL: the URL it parses to, or a
    // file URL of its text when it does not parse; none for an empty value.
    static std::optional<QUrl> linkURL(const QString& value);

signals:
    // A link was clicked; the view itself never navigates.
    void linkClicked(const QUrl& url);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CodeBlockLayoutManager layoutManager_;
};

}  // namespace folivo::platform
