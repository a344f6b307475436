// The document screen: what a document window (and a book window, for its
// current chapter) shows of a Markdown document. A toolbar on top (settings,
// table of contents, find, read-aloud, text size, open folder, show in the
// file manager, export); beside the text, when the setting is on, the
// table-of-contents column; above the text, a note when the document is very
// large and the front matter behind a badge that opens its card; behind the
// text, the background picture, tint and frost of the appearance settings;
// over it, the find bar (Ctrl+F) and, while reading aloud, the speech bar.
//
// Lifecycle, which the welcome window and the end of the application rely
// on: when shown it counts itself in OpenContentTracker, then dismisses the
// welcome window and, once, asks for the document's folder when pictures it
// shows cannot be read; when it goes away (hidden, or destroyed while shown)
// it stops reading aloud, counts itself out, and brings the welcome window
// back when nothing else is open. While shown it watches its file: a change
// on disk reloads the text, and a move makes relative links and pictures
// resolve in the new folder.
//
// Line numbers passed between the screen's parts (headings, anchors, find
// matches, read-aloud segments) count the lines of the body shown, the text
// after the front matter, from 0.
#pragma once

#include "app/document/FrontMatter.h"
#include "app/document/MarkdownContentParser.h"
#include "app/document/MarkdownDocument.h"
#include "app/render/LineSearch.h"
#include "app/shell/AppearanceTypes.h"

#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QAbstractButton;
class QAction;
class QSplitter;

namespace folivo {

class DocumentBackground;
class DocumentToolbar;
class FileWatchScope;
class FrontMatterView;
class LargeDocumentBanner;
class SearchBar;
class SpeechControlBar;
class SpeechCoordinator;
class TableOfContentsView;
class ThemeManager;
class UnifiedMarkdownTextView;
class UnifiedTextScrollController;

class MarkdownReaderViewUnified : public QWidget {
    Q_OBJECT
public:
    // One of DocumentExporter's two exports.
    using ExportOperation = void (*)(std::string_view markdown, std::string_view title,
                                     const std::optional<QUrl>& baseURL, MarkdownTheme theme, double fontSize,
                                     std::string_view codeTheme);

    // `fileURL` is the shown file; its folder is the base of the document's
    // relative links and images.
    MarkdownReaderViewUnified(MarkdownDocument document, ThemeManager& themeManager, std::optional<QUrl> fileURL,
                              QWidget* parent = nullptr);
    ~MarkdownReaderViewUnified() override;

    const MarkdownDocument& document() const { return *document_; }
    const std::optional<QUrl>& fileURL() const { return fileURL_; }
    // The folder relative links and images resolve against.
    const std::optional<QUrl>& baseURL() const { return baseURL_; }
    // Replaces the document (another chapter's text, a revert): reading
    // aloud stops and the new text is split, parsed and shown. The same text
    // again changes nothing.
    void setDocument(MarkdownDocument document);
    // Reads the file again, decoded as any document is, and shows it as
    // setDocument does; a file that cannot be read leaves the screen as it
    // was. Logs "Reloaded file: " or "Failed to reload file: " with the path.
    void reloadFromDisk();
    // The file moved there: relative links and pictures resolve in its new
    // folder and the watch follows it.
    void moveToFile(const QUrl& file);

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

    // The screen colour of a document theme.
    static QColor backgroundColor(MarkdownTheme theme);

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
    // Scrolls to the first heading with exactly that title.
    void scrollToHeading(const QString& title);
    // The line an anchor link or a find match last led to.
    const std::optional<std::int64_t>& scrollTargetLineNumber() const { return scrollTargetLineNumber_; }

    // Links clicked in the text. Anchors scroll to the heading whose slug
    // they name (or, failing that, whose slug on the web); Markdown files open
    // in a window of their own; other local files open by the rule of
    // LocalFileLinks (outside the document's folder only after asking);
    // other addresses go by the rule of AddressLinks (web pages, mail and
    // phone numbers to the desktop, other schemes after asking, script
    // addresses never); a local file that is not there raises the
    // link-access alert. False leaves the link unhandled.
    bool handleLink(const QUrl& url);
    // How the screen asks before opening a file outside the document's
    // folder; the answer comes to `decided`. By default a message box.
    std::function<void(const QString& path, std::function<void(bool open)> decided)> confirmOpeningOutside;
    // The name an anchor gives a heading: lower case, runs of characters other
    // than letters, marks and digits turned into single hyphens.
    static QString headingSlug(const QString& title);
    // The name of the file the last failed link pointed to.
    const std::optional<QString>& failedLinkPath() const { return failedLinkPath_; }

    // Starts reading the body aloud with the speech settings, or pauses or
    // resumes the reading under way.
    void toggleSpeech();
    SpeechCoordinator* speechCoordinator() const { return speechCoordinator_; }
    SpeechControlBar* speechBar() const { return speechBar_; }
    // While reading aloud, scrolls once to the heading of each section the
    // reading enters.
    void followSpeechPosition(int index);

    // Shows or hides the find bar.
    void setSearchVisible(bool visible);
    bool isSearchVisible() const;
    // The toolbar's find item: shows the bar (or puts the typing in it), or
    // hides it.
    void toggleSearch();
    // Lines of the body that hold the query, ignoring case, each once.
    const std::vector<std::int64_t>& searchMatchLineNumbers() const { return searchMatchLineNumbers_; }

    // One step up or down the text sizes, for every document; nothing past
    // either end.
    void zoomIn();
    void zoomOut();
    // Shows the file selected in the file manager.
    void showInFinder();
    // Exports the whole text (front matter included) under its display title.
    void exportDocument(ExportOperation operation);

    // The table-of-contents column's tap: scrolls to the heading.
    void handleTOCItemTapped(const TableOfContentsItem& item);
    std::optional<std::int64_t> selectedTOCItemID() const;

    // The note above a very large text: shown above 12,582,912 UTF-8 bytes
    // until dismissed, for as long as the screen lives.
    bool showsLargeDocumentBanner() const;
    void dismissLargeDocumentBanner();

    // Asks once, when pictures of the document's folder cannot be read, for
    // access to the folder; a grant rebuilds the text. The pictures are
    // looked at on a worker; the question comes on a later turn.
    void requestRelativeResourceAccessIfNeeded();
    bool isCheckingResourceAccess() const { return checkingResourceAccess_; }
    // Raised by one for each grant.
    int resourceAccessRevision() const { return resourceAccessRevision_; }

    UnifiedMarkdownTextView* textView() const { return textView_; }
    UnifiedTextScrollController* scrollController() const { return scrollController_; }
    SearchBar* searchBar() const { return searchBar_; }
    FrontMatterView* frontMatterView() const { return frontMatterView_; }
    QAbstractButton* frontMatterBadge() const { return frontMatterBadge_; }
    TableOfContentsView* tableOfContentsView() const { return tableOfContents_; }
    LargeDocumentBanner* largeDocumentBanner() const { return banner_; }
    DocumentBackground* background() const { return textStack_; }
    DocumentToolbar* toolbar() const { return toolbar_; }
    // A toolbar item by its title key ("toolbar.zoom_in" ...); the speech
    // item is "toolbar.speech", the export menu "toolbar.export".
    QAction* toolbarAction(const QString& key) const;
    QSplitter* splitter() const { return splitter_; }

signals:
    void documentChanged();
    // The file moved (moveToFile).
    void fileURLChanged(const QUrl& file);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Stops reading aloud.
    void stopSpeech();

private:
    void appear();
    void disappear();
    void parse();
    // The two halves of parse: the body after the front matter, then what
    // is read off it (headings, lines, the find bar's index).
    void splitFrontMatter();
    void indexBody();
    // After the body changed from `before`: the heading chosen in the table
    // of contents is chosen at its new line.
    void keepTOCSelection(std::string_view before);
    void applyAppearance();
    void showFrontMatter();
    void toggleFrontMatter();
    void updateBanner();
    void buildToolbar();
    void updateToolbar();
    void updateSpeechItem();
    void updateSearchMatches(const QString& query);
    void goToSearchMatch(int index);
    // Marks the match of that line in the text shown, if the text shows it
    // there; whether it did.
    bool markSearchMatch(std::int64_t line);
    // Marks the match the find bar counts.
    void markCurrentSearchMatch();
    void clearSearch();
    void placeSearchBar();
    void placeSpeechBar();
    void showSpeechError();
    void showLinkAccessAlert(const QString& fileName);
    void scrollToPendingLine();
    // Where each line of the body starts, and whether it holds a character
    // whose case folds into ASCII (the find bar's fast path). Made on a
    // worker after each parse; asking waits for it.
    using LineIndex = LineSearch::LineIndex;
    const LineIndex& lineIndex();

    // Shared with the body when the body is the whole text.
    std::shared_ptr<MarkdownDocument> document_;
    ThemeManager& themeManager_;
    std::optional<QUrl> fileURL_;
    std::optional<QUrl> baseURL_;
    std::optional<FrontMatter> frontMatter_;
    mutable std::optional<ParsedContent> parsedContent_;
    // Shared with the text view.
    std::shared_ptr<const std::string> body_;
    std::vector<TableOfContentsItem> headings_;
    std::int64_t bodyLineCount_ = 0;
    std::future<LineIndex> lineIndexJob_;
    std::optional<LineIndex> lineIndex_;
    bool onScreen_ = false;
    bool frontMatterShown_ = false;
    bool largeDocumentBannerDismissed_ = false;
    bool didRequestRelativeResourceAccess_ = false;
    bool checkingResourceAccess_ = false;
    int resourceAccessRevision_ = 0;
    std::optional<std::int64_t> pendingScrollLine_;
    std::optional<int> pendingSearchIndex_;
    std::optional<std::int64_t> scrollTargetLineNumber_;
    std::optional<std::int64_t> lastFollowHeadingLine_;
    std::vector<std::int64_t> searchMatchLineNumbers_;
    std::optional<QString> failedLinkPath_;

    DocumentToolbar* toolbar_ = nullptr;
    QSplitter* splitter_;
    TableOfContentsView* tableOfContents_;
    QWidget* bannerBox_;
    LargeDocumentBanner* banner_;
    QWidget* frontMatterSection_;
    QAbstractButton* frontMatterBadge_;
    FrontMatterView* frontMatterView_ = nullptr;
    DocumentBackground* textStack_;
    UnifiedTextScrollController* scrollController_;
    UnifiedMarkdownTextView* textView_ = nullptr;
    SearchBar* searchBar_ = nullptr;
    SpeechCoordinator* speechCoordinator_;
    SpeechControlBar* speechBar_ = nullptr;
    FileWatchScope* watch_ = nullptr;
};

}  // namespace folivo
