// The block-view document screen: one Markdown document shown as a column of
// views, one per parsed block (inline text with code spans and links, list
// items, code blocks with copy buttons, tables, Mermaid diagrams, images,
// link lines, videos, rules), with a table-of-contents column, a find bar
// over its top-trailing corner, a toolbar, a banner for very large documents
// and routing of clicked links with an alert for files that cannot be opened.
// The application shows it in place of the text-view screen when its block
// view switch is on.
//
// The text is parsed into blocks off the GUI thread; block views are made
// only for the part of the column near the view (BlockListView), so a
// document of any size opens at once. Block views carry the identity of the
// line their block starts on (0-based): scrolling to a line means scrolling
// to the block that starts on it.
//
// The members, the scroll and search state and the view tree are here
// (MarkdownReaderView.cpp); the block list and the views of each kind of
// block in MarkdownReaderViewBlocks.cpp; link routing and anchors in
// MarkdownReaderViewLinks.cpp; the toolbar in MarkdownReaderViewToolbar.cpp.
#pragma once

#include "app/document/MarkdownBlock.h"
#include "app/document/MarkdownContentParser.h"
#include "app/document/MarkdownDocument.h"
#include "app/shell/AppearanceTypes.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QAction;
class QMessageBox;
class QSplitter;

namespace folivo {

namespace platform {
class ImageFetchService;
}

class BlockListView;
class DocumentToolbar;
class LargeDocumentBanner;
class SearchBar;
class TableOfContentsView;
class ThemeManager;

class MarkdownReaderView : public QWidget {
    Q_OBJECT
public:
    // One of DocumentExporter's two exports.
    using ExportOperation = void (*)(std::string_view markdown, std::string_view title,
                                     const std::optional<QUrl>& baseURL, MarkdownTheme theme, double fontSize,
                                     std::string_view codeTheme);

    MarkdownReaderView(MarkdownDocument document, ThemeManager& themeManager, std::optional<QUrl> fileURL,
                       QWidget* parent = nullptr);
    ~MarkdownReaderView() override;

    // The document shown. A new text is parsed and shown again; the search
    // matches stay until the query changes.
    const MarkdownDocument& document() const { return *document_; }
    void setDocument(MarkdownDocument document);
    const std::optional<QUrl>& fileURL() const { return fileURL_; }
    ThemeManager& themeManager() const { return themeManager_; }
    // The folder relative links, images and videos resolve against: the
    // file's folder (the screen's file, else the document's); none without.
    std::optional<QUrl> baseURL() const;
    // The document's own file (the screen's, else the document's).
    std::optional<QUrl> documentURL() const;
    // The content parser's result for the text, made when first asked for.
    const ParsedContent& parsedContent() const;

    // Settings as the block list uses them: the point size P, the line
    // spacing S = P x (line height - 1) and the block spacing max(S, 8).
    double pointSize() const;
    double lineSpacing() const;
    double blockSpacing() const;
    // The page colour of a document theme.
    static QColor backgroundColor(MarkdownTheme theme);

    // Whether the last parse of the current text is done, and its blocks.
    bool isParsed() const { return parsed_; }
    const std::vector<MarkdownBlock>& blocks() const;
    const std::vector<TableOfContentsItem>& tableOfContents() const { return headings_; }
    // The view of one block, as the list shows it (P and S as above).
    QWidget* blockView(const MarkdownBlock& block, bool isDark, const std::optional<QUrl>& baseURL, double pointSize,
                       double lineSpacing);
    // A guess of a block's height at a width, before its view is made.
    int estimatedHeight(const MarkdownBlock& block, int width) const;
    BlockListView* blockList() const { return list_; }
    // The view of the block that starts on a line, when it is made.
    QWidget* viewForLine(std::int64_t lineNumber) const;

    // The very large document banner: shown above 12,582,912 UTF-8 bytes
    // until dismissed, for as long as the screen lives.
    bool showsLargeDocumentBanner() const;
    void dismissLargeDocumentBanner();
    LargeDocumentBanner* largeDocumentBanner() const { return banner_; }

    // A one-shot request to bring the block that starts on a line to the top
    // (glides there); cleared once scrolled. A line no block starts on
    // scrolls nothing. Asked before the text is parsed, it waits for it.
    void setScrollTargetLineNumber(std::optional<std::int64_t> lineNumber);
    const std::optional<std::int64_t>& scrollTargetLineNumber() const { return scrollTargetLineNumber_; }

    // Search: the lines (0-based, ascending, each once) that hold the query,
    // ignoring case. Matches of a new query arrive from a worker; the screen
    // scrolls only on a step of the bar. While the bar shows, the match it
    // counts is marked in its block's view, whenever that view is made.
    void setSearchQuery(const QString& query);
    const QString& searchQuery() const { return searchQuery_; }
    const std::vector<std::int64_t>& searchMatchLineNumbers() const { return searchMatchLineNumbers_; }
    int searchCurrentIndex() const { return searchCurrentIndex_; }
    // Whether the matches of the current query are known.
    bool isSearchDone() const { return searchDone_; }
    // Scrolls to the block that holds the match; an index outside the
    // matches does nothing.
    void scrollToMatch(int index);
    void setShowSearch(bool shown);
    bool showSearch() const { return showSearch_; }
    void toggleSearch();

    // Links. Anchors ("folivo://anchor/name") scroll to the heading of that
    // slug (or, failing that, of that slug on the web); relative paths
    // resolve in the document's folder (never in the working folder);
    // Markdown files open in the reader; other addresses go by the rule of
    // AddressLinks (web addresses to the desktop, other schemes after
    // asking, script addresses never); files in the document's folder open
    // with the desktop's application; files elsewhere are opened only after
    // the reader agrees; programs and launchers are never run, only shown in
    // the file manager; a target that is not there raises the link-access
    // alert, once. True when the link was handled.
    bool handleLink(const QUrl& url);
    void scrollToAnchor(const QString& name);
    static QString anchorSlug(const QString& title);
    bool showLinkAccessAlert() const { return failedLinkPath_.has_value(); }
    const std::optional<QString>& failedLinkPath() const { return failedLinkPath_; }
    // Whether a file would be run, not opened, by the desktop: an executable
    // file, a launcher, a script or an installer.
    // Whether a path lies in the folder or below it (links resolved).
    static bool isInsideFolder(const QString& path, const QString& folder);
    // How the screen asks before opening a file outside the document's
    // folder; the answer comes to `decided`. By default a message box.
    std::function<void(const QString& path, std::function<void(bool open)> decided)> confirmOpeningOutside;

    // Toolbar.
    void zoomIn();
    void zoomOut();
    void showInFinder();
    void exportDocument(ExportOperation operation);
    DocumentToolbar* toolbar() const { return toolbar_; }
    QAction* toolbarAction(const QString& key) const;

    SearchBar* searchBar() const { return searchBar_; }
    TableOfContentsView* tableOfContentsView() const { return tableOfContents_; }
    bool isTableOfContentsVisible() const;
    QSplitter* splitter() const { return splitter_; }
    std::optional<std::int64_t> selectedTOCItemID() const;

    // Where downloaded pictures come from (tests put a fake in).
    void setImageFetchService(std::shared_ptr<platform::ImageFetchService> fetcher);

signals:
    // A parse of the current text finished and the list shows its blocks.
    void parsed();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ParseResult;
    void parse();
    void showParse(std::uint64_t generation, std::shared_ptr<const ParseResult> result);
    void applySettings();
    // The list's font and block spacing from the settings.
    void applyBlockStyle();
    // The style, and every block made again with it.
    void rebuildBlocks();
    void scrollToLine(std::int64_t lineNumber);
    void performSearch();
    void placeSearchBar();
    // The block a line belongs to.
    std::optional<std::size_t> blockHolding(std::int64_t line) const;
    // The block that holds the match the bar counts; none while the bar is
    // closed or without matches.
    std::optional<std::size_t> markedBlock() const;
    // Marks the match the bar counts in its block's view, if made; takes
    // any other mark away.
    void markSearchMatch();
    void markSearchMatchIn(std::size_t block, QWidget* view);
    void presentLinkAccessAlert(const QString& fileName);
    void openLocalFile(const QString& path);
    void buildToolbar();
    void updateToolbar();

    // Shared with the workers that parse and search it.
    std::shared_ptr<const MarkdownDocument> document_;
    ThemeManager& themeManager_;
    std::optional<QUrl> fileURL_;
    mutable std::optional<ParsedContent> parsedContent_;
    std::shared_ptr<const ParseResult> parse_;
    std::vector<TableOfContentsItem> headings_;
    std::uint64_t parseGeneration_ = 0;
    bool parsed_ = false;
    bool largeDocumentBannerDismissed_ = false;
    std::optional<std::int64_t> scrollTargetLineNumber_;
    QString searchQuery_;
    bool showSearch_ = false;
    std::vector<std::int64_t> searchMatchLineNumbers_;
    int searchCurrentIndex_ = 0;
    std::uint64_t searchGeneration_ = 0;
    bool searchDone_ = true;
    QPointer<QWidget> markedView_;
    std::optional<QString> failedLinkPath_;
    std::shared_ptr<platform::ImageFetchService> imageFetcher_;

    DocumentToolbar* toolbar_ = nullptr;
    QSplitter* splitter_;
    TableOfContentsView* tableOfContents_;
    QWidget* main_;
    BlockListView* list_;
    LargeDocumentBanner* banner_;
    SearchBar* searchBar_;
    QMessageBox* linkAccessAlert_ = nullptr;
};

}  // namespace folivo
