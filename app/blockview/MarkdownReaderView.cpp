// The block-view document screen: its parts, its parse, its scrolling and
// its search.
#include "app/blockview/MarkdownReaderView.h"

#include "app/blockview/BlockFindMark.h"
#include "app/blockview/BlockListView.h"
#include "app/blockview/SearchBar.h"
#include "app/document/LargeDocumentLimits.h"
#include "app/document/MarkdownBlockParser.h"
#include "app/render/DocumentBackground.h"
#include "app/render/DocumentToolbar.h"
#include "app/render/LargeDocumentBanner.h"
#include "app/render/LineSearch.h"
#include "app/render/TableOfContentsView.h"
#include "app/shell/ThemeManager.h"
#include "platform/BackgroundDisposal.h"
#include "platform/SystemColors.h"
#include "platform/ThreadPriority.h"
#include "platform/Units.h"
#include "platform/net/ImageFetchService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSplitter>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace folivo {

namespace {

// Runs a document screen: text is parsed on a worker, and the resulting blocks go to a list that
// asks for a view per block when it needs one. parse() starts the work and showParse() swaps in
// the result, after which the list's callbacks read blocks by index from it. Parsing and searching
// each have a counter that drops answers overtaken by a newer request. Scroll targets and search
// matches are line numbers, turned into blocks by binary search, so the blocks must stay sorted by
// their first line. Settings restyle and rebuild the views without a new parse.
constexpr int kTableOfContentsMinimum = 200;
constexpr int kTableOfContentsIdeal = 250;
constexpr int kTableOfContentsMaximum = 350;
constexpr int kSearchBarInset = 12;

std::optional<QUrl> fileOf(const std::optional<std::filesystem::path>& path) {
    if (!path) return std::nullopt;
    return QUrl::fromLocalFile(QString::fromStdString(path->string()));
}

// Runs `work` on a worker and `done` with its result on the GUI thread, if
// `owner` is still there.
template <typename Result, typename Work, typename Done>
void inBackground(QObject* owner, Work work, Done done) {
    // The guard is tested in the posted call, on the GUI thread where the owner lives, so `done`
    // may use the owner freely. The worker itself must not touch it.
    QPointer<QObject> guard(owner);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)]() mutable {
        platform::lowerCurrentThreadPriority();
        auto result = std::make_shared<Result>(work());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done = std::move(done), result]() mutable {
                if (guard) done(std::move(*result));
            },
            Qt::QueuedConnection);
    });
}

}  // namespace

// What one parse yields, kept together so that blocks and headings change in one step. It is not
// changed after the worker hands it over, and the view starts with an empty one, so parse_ can be
// read before the first parse ends.
struct MarkdownReaderView::ParseResult {
    std::vector<MarkdownBlock> blocks;
    std::vector<TableOfContentsItem> headings;
};

// Parts are built and connected first, then styled, and parsing starts last. Its answer comes
// through the event loop, so showParse() cannot run before the constructor has ended.
MarkdownReaderView::MarkdownReaderView(MarkdownDocument document, ThemeManager& themeManager,
                                       std::optional<QUrl> fileURL, QWidget* parent)
    : QWidget(parent),
      document_(std::make_shared<const MarkdownDocument>(std::move(document))),
      themeManager_(themeManager),
      fileURL_(std::move(fileURL)),
      parse_(std::make_shared<const ParseResult>()),
      imageFetcher_(platform::ImageFetchService::shared()),
      splitter_(new QSplitter(Qt::Horizontal, this)),
      tableOfContents_(new TableOfContentsView(themeManager, splitter_)),
      main_(new QWidget(splitter_)),
      list_(new BlockListView(main_)),
      banner_(new LargeDocumentBanner),
      searchBar_(new SearchBar(main_)) {
    setObjectName(QStringLiteral("blockReader"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildToolbar();
    column->addWidget(splitter_, 1);

    splitter_->setChildrenCollapsible(false);
    tableOfContents_->setMinimumWidth(kTableOfContentsMinimum);
    tableOfContents_->setMaximumWidth(kTableOfContentsMaximum);
    // A tap goes through the scroll target rather than straight to the list, so one made during a
    // parse waits for the new blocks.
    tableOfContents_->onItemTapped = [this](const TableOfContentsItem& item) {
        setScrollTargetLineNumber(item.lineNumber);
    };
    splitter_->addWidget(tableOfContents_);
    splitter_->addWidget(main_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({kTableOfContentsIdeal, 800});

    // The search bar floats over the list outside the layout, so it has to be placed again by
    // eventFilter() when this area changes size.
    main_->installEventFilter(this);
    auto* stack = new QVBoxLayout(main_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(list_);
    list_->setHeader(banner_);
    connect(banner_, &LargeDocumentBanner::dismissed, this, &MarkdownReaderView::dismissLargeDocumentBanner);

    searchBar_->setVisible(false);
    searchBar_->onPrevMatch = [this](int index) { scrollToMatch(index); };
    searchBar_->onNextMatch = [this](int index) { scrollToMatch(index); };
    searchBar_->onDismiss = [this] { setShowSearch(false); };
    searchBar_->onClear = [this] {
        searchQuery_.clear();
        searchMatchLineNumbers_.clear();
        searchCurrentIndex_ = 0;
        searchBar_->setTotalMatches(0);
        markSearchMatch();
    };
    connect(searchBar_, &SearchBar::textChanged, this, &MarkdownReaderView::setSearchQuery);
    // The bar moves the index itself; the copy here must follow, because markedBlock() reads the
    // copy.
    connect(searchBar_, &SearchBar::currentMatchIndexChanged, this, [this](int index) {
        searchCurrentIndex_ = index;
        markSearchMatch();
    });
    // Views are made as they come near the view, and made anew by a new
    // text or new settings: the one that holds the match gets its mark then.
    connect(list_, &BlockListView::itemMade, this, [this](std::size_t index, QWidget* view) {
        if (markedBlock() == index) markSearchMatchIn(index, view);
    });

    connect(&themeManager_, &ThemeManager::currentThemeChanged, this, &MarkdownReaderView::applySettings);
    connect(&themeManager_, &ThemeManager::fontSizeChanged, this, &MarkdownReaderView::applySettings);
    connect(&themeManager_, &ThemeManager::lineHeightChanged, this, &MarkdownReaderView::applySettings);
    connect(&themeManager_, &ThemeManager::codeThemeChanged, this, &MarkdownReaderView::applySettings);
    connect(&themeManager_, &ThemeManager::showTableOfContentsChanged, this, [this](bool shown) {
        tableOfContents_->setVisible(shown);
        updateToolbar();
    });
    tableOfContents_->setVisible(themeManager_.showTableOfContents());

    applySettings();
    parse();
}

MarkdownReaderView::~MarkdownReaderView() {
    // A long text's blocks and text are freed off the GUI thread.
    platform::disposeInBackground(std::move(parse_));
    platform::disposeInBackground(std::move(document_));
}

// The old blocks stay on show until the new parse arrives. The cached parsed content is dropped at
// once, as it was made from the old text.
void MarkdownReaderView::setDocument(MarkdownDocument document) {
    if (document == *document_) return;
    platform::disposeInBackground(
        std::exchange(document_, std::make_shared<const MarkdownDocument>(std::move(document))));
    parsedContent_.reset();
    parse();
}

// The file given to the constructor wins over the one the document names.
std::optional<QUrl> MarkdownReaderView::documentURL() const {
    if (fileURL_) return fileURL_;
    return fileOf(document_->fileURL);
}

// The folder without its last slash: for a document at "/notes/a.md" the path becomes "/notes". A
// document without a file has no folder, and relative targets then have nothing to resolve
// against.
std::optional<QUrl> MarkdownReaderView::baseURL() const {
    const std::optional<QUrl> file = documentURL();
    if (!file) return std::nullopt;
    return file->adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
}

// Made on the first call, on the caller's thread, and kept until setDocument() drops it. The
// reference must not be held across that.
const ParsedContent& MarkdownReaderView::parsedContent() const {
    if (!parsedContent_) {
        std::optional<std::filesystem::path> folder;
        if (const auto base = baseURL()) folder = std::filesystem::path(base->toLocalFile().toStdString());
        parsedContent_ = MarkdownContentParser{document_->content, folder}.parse();
    }
    return *parsedContent_;
}

double MarkdownReaderView::pointSize() const {
    return rawValue(themeManager_.fontSize());
}

double MarkdownReaderView::lineSpacing() const {
    // The line height is a factor, of which just the part above 1 is extra space: at size 16 and
    // 1.5 this is 8.
    return pointSize() * (themeManager_.lineHeight() - 1);
}

double MarkdownReaderView::blockSpacing() const {
    // Tight lines still leave blocks apart: size 16 at 1.25 gives 4, which is raised to 8.
    return std::max(lineSpacing(), 8.0);
}

QColor MarkdownReaderView::backgroundColor(MarkdownTheme theme) {
    return DocumentBackground::themeColor(theme);
}

const std::vector<MarkdownBlock>& MarkdownReaderView::blocks() const {
    return parse_->blocks;
}

// The dismissal belongs to the screen, not to the text: setDocument() leaves it in place, so
// another large text does not bring the banner back.
bool MarkdownReaderView::showsLargeDocumentBanner() const {
    return LargeDocumentLimits::isLarge(document_->content) && !largeDocumentBannerDismissed_;
}

void MarkdownReaderView::dismissLargeDocumentBanner() {
    largeDocumentBannerDismissed_ = true;
    list_->setHeaderShown(false);
}

void MarkdownReaderView::parse() {
    // While this is false, setScrollTargetLineNumber() just stores its target, since the blocks on
    // show belong to the earlier text.
    parsed_ = false;
    const std::uint64_t generation = ++parseGeneration_;
    list_->setHeaderShown(showsLargeDocumentBanner());
    inBackground<std::shared_ptr<const ParseResult>>(
        this,
        [document = document_] {
            auto result = std::make_shared<ParseResult>();
            result->blocks = MarkdownBlockParser::parse(document->content);
            result->headings = document->tableOfContents();
            return std::shared_ptr<const ParseResult>(std::move(result));
        },
        [this, generation](std::shared_ptr<const ParseResult> result) { showParse(generation, std::move(result)); });
}

void MarkdownReaderView::showParse(std::uint64_t generation, std::shared_ptr<const ParseResult> result) {
    // A newer parse has started, so this result is dropped. It can be as large as the text, hence
    // the release in the background.
    if (generation != parseGeneration_) {
        platform::disposeInBackground(std::move(result));
        return;
    }
    // The block at the top stays at the top when the text is shown again.
    std::optional<std::size_t> keep;
    if (parsed_ || !parse_->blocks.empty()) {
        const std::size_t top = list_->topItem();
        // The list's top index is checked against the old blocks, as there may be none at that
        // place; `keep` then stays empty.
        if (top < parse_->blocks.size()) {
            const std::int64_t line = parse_->blocks[top].lineNumber;
            const auto& blocks = result->blocks;
            const auto after =
                std::upper_bound(blocks.begin(), blocks.end(), line,
                                 [](std::int64_t l, const MarkdownBlock& b) { return l < b.lineNumber; });
            if (after != blocks.begin()) keep = std::size_t(after - blocks.begin()) - 1;
        }
    }
    // The swap comes before setItems(), whose callbacks look into parse_ with the indices of the
    // new blocks.
    platform::disposeInBackground(std::exchange(parse_, std::move(result)));
    headings_ = parse_->headings;
    tableOfContents_->setItems(headings_);
    parsed_ = true;
    // Only the style here: the list's items still belong to the old text, and
    // setItems measures the new ones.
    applyBlockStyle();
    list_->setItems(
        parse_->blocks.size(),
        [this](std::size_t index) {
            // Theme, size and spacing are read when a view is made, not when the list is filled,
            // so rebuildItems() alone brings in new settings.
            const bool dark = colorScheme(themeManager_.currentTheme()) == ColorScheme::dark;
            return blockView(parse_->blocks[index], dark, baseURL(), pointSize(), lineSpacing());
        },
        [this](std::size_t index, int width) { return estimatedHeight(parse_->blocks[index], width); }, keep);
    emit parsed();
    // Carries out a target stored while the parse ran. A target set by a receiver of parsed() has
    // already been used and cleared, so it does not scroll twice.
    if (scrollTargetLineNumber_) scrollToLine(*scrollTargetLineNumber_);
}

// Also run by the constructor, before there are blocks. The palette is set on the main area and
// reaches its children from there, while the final update() repaints the ground that paintEvent()
// fills itself.
void MarkdownReaderView::applySettings() {
    const MarkdownTheme theme = themeManager_.currentTheme();
    const bool dark = colorScheme(theme) == ColorScheme::dark;
    QPalette colors = palette();
    colors.setColor(QPalette::Window, backgroundColor(theme));
    colors.setColor(QPalette::Base, backgroundColor(theme));
    colors.setColor(QPalette::WindowText, platform::SystemColors::labelColor(dark));
    colors.setColor(QPalette::Text, platform::SystemColors::labelColor(dark));
    main_->setPalette(colors);
    banner_->setColorScheme(dark);
    searchBar_->setColorScheme(dark);
    updateToolbar();
    rebuildBlocks();
    update();
}

void MarkdownReaderView::applyBlockStyle() {
    QFont font(QApplication::font().family());
    font.setPointSizeF(platform::units::fontPointSize(pointSize()));
    list_->setFont(font);
    BlockListView::Spacing spacing = list_->spacing();
    spacing.blocks = int(std::lround(blockSpacing()));
    list_->setSpacing(spacing);
}

// The style goes first, because the list makes its views anew from it. The parse is kept, and the
// search mark returns through the itemMade signal.
void MarkdownReaderView::rebuildBlocks() {
    applyBlockStyle();
    list_->rebuildItems();
}

// Finds a block by its exact first line; a line inside a block gives null. So can a block whose
// view the list has not made.
QWidget* MarkdownReaderView::viewForLine(std::int64_t lineNumber) const {
    const auto& blocks = parse_->blocks;
    const auto at = std::lower_bound(blocks.begin(), blocks.end(), lineNumber,
                                     [](const MarkdownBlock& b, std::int64_t l) { return b.lineNumber < l; });
    if (at == blocks.end() || at->lineNumber != lineNumber) return nullptr;
    return list_->itemWidget(std::size_t(at - blocks.begin()));
}

void MarkdownReaderView::setScrollTargetLineNumber(std::optional<std::int64_t> lineNumber) {
    // Stored before the test, so a target that comes too early is found by showParse(). An empty
    // value cancels one that waits.
    scrollTargetLineNumber_ = lineNumber;
    if (lineNumber && parsed_) scrollToLine(*lineNumber);
}

void MarkdownReaderView::scrollToLine(std::int64_t lineNumber) {
    const auto& blocks = parse_->blocks;
    const auto at = std::lower_bound(blocks.begin(), blocks.end(), lineNumber,
                                     [](const MarkdownBlock& b, std::int64_t l) { return b.lineNumber < l; });
    if (at != blocks.end() && at->lineNumber == lineNumber) {
        list_->scrollToItem(std::size_t(at - blocks.begin()), true);
    }
    // The target is spent even when no block starts at that line; otherwise it would come back
    // after the next parse.
    scrollTargetLineNumber_.reset();
}

void MarkdownReaderView::setSearchQuery(const QString& query) {
    // The same query is skipped when its search is finished. While that search still runs, asking
    // again starts a new one and drops the earlier answer.
    if (query == searchQuery_ && searchDone_) return;
    searchQuery_ = query;
    if (searchBar_->text() != query) {
        // The field keeps one line of a query set from outside; its echo
        // must not replace the query itself.
        const QSignalBlocker quiet(searchBar_);
        searchBar_->setText(query);
    }
    performSearch();
}

void MarkdownReaderView::performSearch() {
    // Raised for an empty query too, or a search still running for the old words would fill the
    // matches again after they were cleared.
    const std::uint64_t generation = ++searchGeneration_;
    searchCurrentIndex_ = 0;
    searchBar_->setCurrentMatchIndex(0);
    if (searchQuery_.isEmpty()) {
        searchMatchLineNumbers_.clear();
        searchBar_->setTotalMatches(0);
        searchDone_ = true;
        searchBar_->setSearching(false);
        markSearchMatch();
        return;
    }
    // Set before markSearchMatch(), which then finds no marked block and just takes the old mark
    // away.
    searchDone_ = false;
    searchBar_->setSearching(true);
    markSearchMatch();
    inBackground<std::vector<std::int64_t>>(
        this,
        [document = document_, query = searchQuery_] { return LineSearch::matchingLines(document->content, query); },
        [this, generation](std::vector<std::int64_t> lines) {
            if (generation != searchGeneration_) return;
            searchMatchLineNumbers_ = std::move(lines);
            searchCurrentIndex_ = 0;
            searchBar_->setTotalMatches(int(searchMatchLineNumbers_.size()));
            searchBar_->setCurrentMatchIndex(0);
            // Must come before markSearchMatch(), as markedBlock() names no block until the search
            // is done.
            searchDone_ = true;
            searchBar_->setSearching(false);
            markSearchMatch();
        });
}

std::optional<std::size_t> MarkdownReaderView::blockHolding(std::int64_t line) const {
    // The last block that starts at or before the line.
    const auto& blocks = parse_->blocks;
    const auto after = std::upper_bound(blocks.begin(), blocks.end(), line,
                                        [](std::int64_t l, const MarkdownBlock& b) { return l < b.lineNumber; });
    if (after == blocks.begin()) return std::nullopt;
    return std::size_t(after - blocks.begin()) - 1;
}

void MarkdownReaderView::scrollToMatch(int index) {
    if (index < 0 || index >= int(searchMatchLineNumbers_.size())) return;
    const auto block = blockHolding(searchMatchLineNumbers_[std::size_t(index)]);
    // scrollToLine() needs the first line of a block, so the match's own line is replaced by its
    // block's. Without a holder the target is 0, which scrolls just when a block starts there.
    setScrollTargetLineNumber(block ? parse_->blocks[*block].lineNumber : 0);
}

std::optional<std::size_t> MarkdownReaderView::markedBlock() const {
    // The matches of a query still being looked for belong to the query
    // before it.
    if (!showSearch_ || !searchDone_ || searchCurrentIndex_ < 0 ||
        std::size_t(searchCurrentIndex_) >= searchMatchLineNumbers_.size())
        return std::nullopt;
    return blockHolding(searchMatchLineNumbers_[std::size_t(searchCurrentIndex_)]);
}

void MarkdownReaderView::markSearchMatch() {
    // The old mark is cleared first, so a match that moves to another block leaves none behind. If
    // the new block has no view yet, the itemMade handler marks it later.
    if (markedView_) BlockFindMark::clear(markedView_);
    markedView_ = nullptr;
    const std::optional<std::size_t> block = markedBlock();
    if (QWidget* view = block ? list_->itemWidget(*block) : nullptr) markSearchMatchIn(*block, view);
}

// `block` must be what markedBlock() returned: that is what makes the current index valid here.
// Both callers see to it.
void MarkdownReaderView::markSearchMatchIn(std::size_t block, QWidget* view) {
    if (markedView_ && markedView_ != view) BlockFindMark::clear(markedView_);
    const MarkdownBlock& holder = parse_->blocks[block];
    const std::int64_t line = searchMatchLineNumbers_[std::size_t(searchCurrentIndex_)];
    // The matches of the block before this one: a table's rows are counted
    // by them.
    const auto first =
        std::lower_bound(searchMatchLineNumbers_.begin(), searchMatchLineNumbers_.end(), holder.lineNumber);
    const std::int64_t before = (searchMatchLineNumbers_.begin() + searchCurrentIndex_) - first;
    BlockFindMark::mark(holder, view, searchQuery_, line - holder.lineNumber, before);
    markedView_ = view;
}

void MarkdownReaderView::setShowSearch(bool shown) {
    showSearch_ = shown;
    // Closed, the bar marks nothing; opened again, it marks the match it
    // counts.
    markSearchMatch();
    // The typing goes back to the text when the bar that had it closes.
    const bool typing = searchBar_->field()->hasFocus();
    // Hiding the bar takes the focus from its field, so the focus had to be read before this.
    searchBar_->setVisible(shown);
    if (shown) {
        // Resizes are not followed while the bar is closed, so its place may be out of date when
        // it opens.
        placeSearchBar();
        searchBar_->raise();
        searchBar_->field()->setFocus();
    } else if (typing) {
        list_->setFocus();
    }
}

void MarkdownReaderView::toggleSearch() {
    setShowSearch(!showSearch_);
}

void MarkdownReaderView::placeSearchBar() {
    const QSize size = searchBar_->sizeHint();
    searchBar_->resize(size);
    // Top right corner: in an area 800 wide, a bar of 300 starts at 800 - 300 - 12 = 488.
    searchBar_->move(main_->width() - size.width() - kSearchBarInset, kSearchBarInset);
}

bool MarkdownReaderView::isTableOfContentsVisible() const {
    // Qt counts a widget as visible only when its ancestors are shown too, so this is false before
    // the window appears, whatever the setting says.
    return tableOfContents_->isVisible();
}

std::optional<std::int64_t> MarkdownReaderView::selectedTOCItemID() const {
    return tableOfContents_->selectedID();
}

void MarkdownReaderView::setImageFetchService(std::shared_ptr<platform::ImageFetchService> fetcher) {
    // Replaces the service and rebuilds nothing, so views already made stay as they are.
    imageFetcher_ = std::move(fetcher);
}

void MarkdownReaderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor(themeManager_.currentTheme()));
}

bool MarkdownReaderView::eventFilter(QObject* watched, QEvent* event) {
    // The event is watched, not consumed: the area still handles its own resize after the bar has
    // moved.
    if (watched == main_ && event->type() == QEvent::Resize && showSearch_) placeSearchBar();
    return QWidget::eventFilter(watched, event);
}

}  // namespace folivo
