// The document screen: what a document window (and a book window, for its
// current chapter) shows of a Markdown document. The body after the front
// matter is shown as styled text, with the front matter behind a badge that
// opens its card, a find bar (Ctrl+F), the headings listed beside the text
// when the table of contents is on, and links that scroll to headings, open
// other documents in their own windows and web pages in the browser.
//
// Lifecycle, which the welcome window and the end of the application rely
// on: when shown it counts itself in OpenContentTracker, then dismisses the
// welcome window; when it goes away (hidden, or destroyed while shown) it
// stops reading aloud, counts itself out, and brings the welcome window back
// when nothing else is open.
//
// Read-aloud: toggleSpeech (Ctrl+Shift+S until the toolbar offers it) starts,
// pauses and resumes reading the body; the speech bar floats at the bottom of
// the text while reading is active, and a failure shows as an alert.
#pragma once

#include "app/document/FrontMatter.h"
#include "app/document/MarkdownContentParser.h"
#include "app/document/MarkdownDocument.h"

#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QAbstractListModel;
class QListView;

namespace folivo {

class FrontMatterView;
class SearchBar;
class SpeechControlBar;
class SpeechCoordinator;
class ThemeManager;
class UnifiedMarkdownTextView;
class UnifiedTextScrollController;

namespace platform {
class RichTextView;
}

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
    // The folder relative links and images resolve against.
    const std::optional<QUrl>& baseURL() const { return baseURL_; }
    // Replaces the document (a reload from disk, another chapter's text):
    // reading aloud stops and the new text is split, parsed and shown. The
    // same text again changes nothing.
    void setDocument(MarkdownDocument document);

    // What the last parse produced.
    const std::optional<FrontMatter>& frontMatter() const { return frontMatter_; }
    // The content parser's result, parsed when first asked for.
    const ParsedContent& parsedContent() const;
    // The Markdown shown: the document's text after its front matter.
    const std::string& contentWithoutFrontMatter() const { return *body_; }
    // The headings of that text, with its line numbers.
    const std::vector<TableOfContentsItem>& tableOfContents() const { return headings_; }
    // Whether the screen is counted as shown.
    bool isOnScreen() const { return onScreen_; }

    // The Markdown the text view shows, as text (tests).
    QString displayedText() const;
    // Whether the text view shows the newest build of the text.
    bool isTextShown() const;
    bool isTableOfContentsVisible() const;
    // Scrolls a line of the shown Markdown (0-based) to the top of the view;
    // asked before the text is shown, it happens once it is.
    void scrollToLine(std::int64_t lineNumber);
    // The line of the shown Markdown at the top of the view.
    std::int64_t firstVisibleLine() const;

    // Links clicked in the text. Anchors scroll to the heading whose slug they
    // name; Markdown files open in a window of their own; web pages and other
    // files open in the desktop's applications; a local file that is not
    // there raises the link-access alert. False leaves the link to the system.
    bool handleLink(const QUrl& url);
    // The name an anchor gives a heading: lower case, runs of characters other
    // than letters, marks and digits turned into single hyphens.
    static QString headingSlug(const QString& title);
    // Where web pages and files are handed to the desktop; tests replace it.
    static void setExternalOpener(std::function<void(const QUrl&)> opener);
    // The name of the file the last failed link pointed to.
    const std::optional<QString>& failedLinkPath() const { return failedLinkPath_; }

    // Starts reading the body aloud with the speech settings, or pauses or
    // resumes the reading under way.
    void toggleSpeech();
    SpeechCoordinator* speechCoordinator() const { return speechCoordinator_; }
    SpeechControlBar* speechBar() const { return speechBar_; }

    // Shows or hides the find bar.
    void setSearchVisible(bool visible);
    bool isSearchVisible() const;
    // Lines of the whole document text (front matter included) that hold the
    // query, ignoring case.
    const std::vector<std::int64_t>& searchMatchLineNumbers() const { return searchMatchLineNumbers_; }

    UnifiedMarkdownTextView* textView() const { return textView_; }
    UnifiedTextScrollController* scrollController() const { return scrollController_; }
    SearchBar* searchBar() const { return searchBar_; }
    FrontMatterView* frontMatterView() const { return frontMatterView_; }
    QAbstractButton* frontMatterBadge() const { return frontMatterBadge_; }

signals:
    void documentChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Stops reading aloud.
    void stopSpeech();

private:
    void appear();
    void disappear();
    void parse();
    void applyAppearance();
    void fillTableOfContents();
    void showFrontMatter();
    void toggleFrontMatter();
    void updateSearchMatches(const QString& query);
    void goToSearchMatch(int index);
    void clearSearch();
    void placeSearchBar();
    void placeSpeechBar();
    void showSpeechError();
    void showLinkAccessAlert(const QString& fileName);
    void scrollToPendingLine();
    // Where each line of the whole text starts, and whether the text holds a
    // character whose case folds into ASCII (the find bar's fast path). Made
    // on a worker after each parse; asking waits for it.
    struct LineIndex {
        std::vector<std::size_t> starts;
        bool foldsIntoAscii = false;
    };
    const LineIndex& lineIndex();

    MarkdownDocument document_;
    ThemeManager& themeManager_;
    std::optional<QUrl> fileURL_;
    std::optional<QUrl> baseURL_;
    std::optional<FrontMatter> frontMatter_;
    mutable std::optional<ParsedContent> parsedContent_;
    // Shared with the text view.
    std::shared_ptr<const std::string> body_;
    std::vector<TableOfContentsItem> headings_;
    std::int64_t bodyLineCount_ = 0;
    // Lines of the whole text above the body.
    std::int64_t frontMatterLines_ = 0;
    std::future<LineIndex> lineIndexJob_;
    std::optional<LineIndex> lineIndex_;
    bool onScreen_ = false;
    bool frontMatterShown_ = false;
    std::optional<std::int64_t> pendingScrollLine_;
    std::optional<int> pendingSearchIndex_;
    std::optional<std::int64_t> scrollTargetLineNumber_;
    std::vector<std::int64_t> searchMatchLineNumbers_;
    std::optional<QString> failedLinkPath_;

    QListView* tableOfContents_;
    QAbstractListModel* headingModel_;
    QWidget* frontMatterSection_;
    QAbstractButton* frontMatterBadge_;
    FrontMatterView* frontMatterView_ = nullptr;
    QWidget* textStack_;
    UnifiedTextScrollController* scrollController_;
    UnifiedMarkdownTextView* textView_;
    SearchBar* searchBar_;
    SpeechCoordinator* speechCoordinator_;
    SpeechControlBar* speechBar_ = nullptr;
};

}  // namespace folivo
