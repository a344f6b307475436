// The document screen: what a document window (and a book window, for its
// current chapter) shows of a Markdown document. For now it shows the text
// as it is, read-only, in the document theme's colours and text size, with
// the headings listed beside it when the table of contents is on; the styled
// text view takes its place inside later, behind the same interface.
//
// Lifecycle, which the welcome window and the end of the application rely
// on: when shown it counts itself in OpenContentTracker, then dismisses the
// welcome window; when it goes away (hidden, or destroyed while shown) it
// stops reading aloud, counts itself out, and brings the welcome window back
// when nothing else is open.
#pragma once

#include "app/document/FrontMatter.h"
#include "app/document/MarkdownContentParser.h"
#include "app/document/MarkdownDocument.h"

#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <optional>

class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;

namespace folivo {

class ThemeManager;

class MarkdownReaderViewUnified : public QWidget {
    Q_OBJECT
public:
    // `fileURL` is the shown file; its folder is the base of the document's
    // relative links and images.
    MarkdownReaderViewUnified(MarkdownDocument document, ThemeManager& themeManager, std::optional<QUrl> fileURL,
                              QWidget* parent = nullptr);
    ~MarkdownReaderViewUnified() override;

    const MarkdownDocument& document() const { return document_; }
    const std::optional<QUrl>& fileURL() const { return fileURL_; }
    // Replaces the document (a reload from disk, another chapter's text):
    // reading aloud stops and the new text is split and parsed. The same
    // text again changes nothing.
    void setDocument(MarkdownDocument document);

    // What the last parse produced.
    const std::optional<FrontMatter>& frontMatter() const { return frontMatter_; }
    const ParsedContent& parsedContent() const { return parsedContent_; }
    // Whether the screen is counted as shown.
    bool isOnScreen() const { return onScreen_; }

    // The text as shown, and the heading list (tests).
    QString displayedText() const;
    bool isTableOfContentsVisible() const;
    // Scrolls the line (0-based, as the heading list counts lines) into view.
    void scrollToLine(std::int64_t lineNumber);
    // The first line the view shows.
    std::int64_t firstVisibleLine() const;

signals:
    void documentChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Stops reading aloud; nothing reads aloud yet.
    virtual void stopSpeech() {}

private:
    void appear();
    void disappear();
    void parse();
    void applyAppearance();
    void fillTableOfContents();

    MarkdownDocument document_;
    ThemeManager& themeManager_;
    std::optional<QUrl> fileURL_;
    std::optional<FrontMatter> frontMatter_;
    ParsedContent parsedContent_;
    bool onScreen_ = false;

    QListWidget* tableOfContents_;
    QPlainTextEdit* text_;
};

}  // namespace folivo
