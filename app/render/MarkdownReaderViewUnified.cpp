// The document screen: its parts and their places, lifecycle, parsing,
// reloading and moves, the front matter, the large-document note, access to
// the document's folder and read-aloud. The toolbar lives in
// MarkdownReaderViewUnifiedToolbar.cpp; links, find, the table of contents and
// scrolling in MarkdownReaderViewUnifiedNavigation.cpp.
#include "app/render/MarkdownReaderViewUnified.h"

#include "app/blockview/FrontMatterView.h"
#include "app/blockview/SearchBar.h"
#include "app/document/LargeDocumentLimits.h"
#include "app/document/RevisedBlock.h"
#include "app/render/DocumentBackground.h"
#include "app/render/DocumentToolbar.h"
#include "app/render/LargeDocumentBanner.h"
#include "app/render/SpeechControlBar.h"
#include "app/render/TableOfContentsView.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "app/render/UnifiedTextScrollController.h"
#include "app/shell/Alerts.h"
#include "app/shell/FileWatcher.h"
#include "app/shell/FolderAccessManager.h"
#include "app/shell/L10n.h"
#include "app/shell/OpenContentTracker.h"
#include "app/shell/SceneEnvironment.h"
#include "app/shell/ThemeManager.h"
#include "app/shell/URLResolver.h"
#include "app/speech/SpeechCoordinator.h"
#include "base/Unicode.h"
#include "platform/Log.h"
#include "platform/SystemColors.h"
#include "platform/SystemSymbols.h"
#include "platform/ThreadPriority.h"
#include "platform/Units.h"
#include "platform/text/RichTextView.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QShowEvent>
#include <QSplitter>
#include <QThreadPool>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace folivo {

namespace {

// The table-of-contents column: at least and at most (it starts at its
// ideal width).
constexpr int kTableOfContentsMinWidth = 200;
// Equal neither to a fixed width nor to the ideal one: the splitter can be dragged between this
// and the minimum above.
constexpr int kTableOfContentsMaxWidth = 350;

// Walks the text with the line reader instead of counting line breaks, so the result follows the
// reader's own rule for where a line ends. The text is only viewed, never copied.
std::int64_t lineCount(std::string_view text) {
    base::LineReader reader(text, true);
    std::string_view line;
    std::int64_t count = 0;
    while (reader.next(line)) ++count;
    return count;
}

QUrl folderOf(const QUrl& file) {
    return QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath());
}

// The front-matter badge: a symbol, its title and a chevron on a faint
// rounded plate.
class BadgeButton : public QAbstractButton {
public:
    // Takes keyboard focus by Tab only, so a click on the badge does not move the focus away from
    // where the reader had it.
    explicit BadgeButton(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        QFont caption = font();
        platform::units::setFontSize(caption, 12);
        setFont(caption);
    }
    void setExpanded(bool expanded) {
        expanded_ = expanded;
        update();
    }
    void setDark(bool dark) {
        dark_ = dark;
        update();
    }
    QSize sizeHint() const override {
        // The widths are, from the left: margin 10, symbol 14, gap 6, the title, gap 6, chevron
        // 10, margin 10. A title 70 wide gives 126. The paint code steps through the same numbers,
        // so change both together or the chevron leaves its place.
        const QFontMetrics metrics(font());
        return {10 + 14 + 6 + metrics.horizontalAdvance(text()) + 6 + 10 + 10, std::max(metrics.height(), 14) + 12};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor label = platform::SystemColors::labelColor(dark_);
        QColor plate = platform::SystemColors::secondaryLabelColor(dark_);
        // The plate is nearly twice as strong under the pointer, which is the button's only hover
        // sign.
        plate.setAlphaF(underMouse() ? 0.14f : 0.08f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, plate);
        double x = 10;
        const double middle = height() / 2.0;
        platform::SystemSymbols::draw(painter, QStringLiteral("info.circle.fill"), QRectF(x, middle - 7, 14, 14),
                                      label);
        x += 14 + 6;
        painter.setPen(label);
        const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
        // One unit wider than measured, so that rounding in the text's width does not clip its
        // last letter; the step to the chevron uses the measured width alone.
        painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        x += textWidth + 6;
        platform::SystemSymbols::draw(painter,
                                      expanded_ ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                                      QRectF(x, middle - 3, 10, 6), label);
    }

private:
    bool expanded_ = false;
    bool dark_ = false;
};

}  // namespace

// Builds the widgets once, in an order that matters: the body must be split off before the text
// view is made, and the final three calls need the widgets they set up. Nothing here counts the
// document as open; that waits for the first show event. The document is held by shared pointer
// because the body may point into it.
MarkdownReaderViewUnified::MarkdownReaderViewUnified(MarkdownDocument document, ThemeManager& themeManager,
                                                     std::optional<QUrl> fileURL, QWidget* parent)
    : QWidget(parent),
      document_(std::make_shared<MarkdownDocument>(std::move(document))),
      themeManager_(themeManager),
      fileURL_(std::move(fileURL)),
      splitter_(new QSplitter(Qt::Horizontal, this)),
      tableOfContents_(new TableOfContentsView(themeManager, splitter_)),
      bannerBox_(new QWidget(this)),
      banner_(new LargeDocumentBanner(bannerBox_)),
      frontMatterSection_(new QWidget(this)),
      frontMatterBadge_(new BadgeButton(frontMatterSection_)),
      textStack_(new DocumentBackground(themeManager, this)),
      scrollController_(new UnifiedTextScrollController(this)),
      speechCoordinator_(new SpeechCoordinator(this)) {
    setObjectName(QStringLiteral("documentScreen"));
    // The folder comes from the file the screen was opened with, else from the document's own
    // path. With neither, there is no base folder, and the folder access request later does
    // nothing.
    if (fileURL_ && fileURL_->isLocalFile()) {
        baseURL_ = folderOf(*fileURL_);
    } else if (document_->fileURL) {
        baseURL_ = QUrl::fromLocalFile(QString::fromStdString(document_->fileURL->parent_path().string()));
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolbar();
    layout->addWidget(toolbar_);
    layout->addWidget(splitter_, 1);

    tableOfContents_->setMinimumWidth(kTableOfContentsMinWidth);
    tableOfContents_->setMaximumWidth(kTableOfContentsMaxWidth);
    tableOfContents_->onItemTapped = [this](const TableOfContentsItem& item) { handleTOCItemTapped(item); };

    auto* column = new QWidget(splitter_);
    column->setObjectName(QStringLiteral("mainColumn"));
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);

    auto* bannerLayout = new QVBoxLayout(bannerBox_);
    bannerLayout->addWidget(banner_);
    connect(banner_, &LargeDocumentBanner::dismissed, this, [this] { dismissLargeDocumentBanner(); });
    columnLayout->addWidget(bannerBox_);

    frontMatterSection_->setObjectName(QStringLiteral("frontMatterSection"));
    auto* sectionLayout = new QVBoxLayout(frontMatterSection_);
    sectionLayout->setSpacing(0);
    auto* badgeRow = new QHBoxLayout();
    badgeRow->setContentsMargins(0, 0, 0, 0);
    frontMatterBadge_->setText(L10n::string(QStringLiteral("front_matter.badge")));
    frontMatterBadge_->setObjectName(QStringLiteral("frontMatterBadge"));
    badgeRow->addWidget(frontMatterBadge_);
    badgeRow->addStretch();
    sectionLayout->addLayout(badgeRow);
    connect(frontMatterBadge_, &QAbstractButton::clicked, this, [this] { toggleFrontMatter(); });
    columnLayout->addWidget(frontMatterSection_);

    // The text view starts building the body at once; the headings and
    // lines of a long text are read meanwhile.
    splitFrontMatter();
    auto* stackLayout = new QVBoxLayout(textStack_);
    textView_ = new UnifiedMarkdownTextView(
        themeManager_, body_, baseURL_, [this](const QUrl& url) { handleLink(url); }, scrollController_, textStack_);
    // The two halves of parse() are called apart here, with the text view made between them;
    // elsewhere they run back to back.
    indexBody();
    stackLayout->addWidget(textView_);
    columnLayout->addWidget(textStack_, 1);
    // A jump to a line can be asked for before the text exists, so the pending one is tried each
    // time a build has been applied.
    connect(textView_, &UnifiedMarkdownTextView::buildApplied, this, [this] { scrollToPendingLine(); });

    splitter_->addWidget(tableOfContents_);
    splitter_->addWidget(column);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setCollapsible(0, false);
    splitter_->setCollapsible(1, false);
    splitter_->setHandleWidth(1);

    searchBar_ = new SearchBar(textStack_);
    searchBar_->hide();
    // Both directions share one handler, since the bar hands over the index to go to.
    searchBar_->onPrevMatch = [this](int index) { goToSearchMatch(index); };
    searchBar_->onNextMatch = [this](int index) { goToSearchMatch(index); };
    searchBar_->onClear = [this] { clearSearch(); };
    connect(searchBar_, &SearchBar::textChanged, this, [this](const QString& query) {
        updateSearchMatches(query);
        // Typing finds the first match at once; Return and the arrows go on.
        if (!searchMatchLineNumbers_.empty()) goToSearchMatch(0);
    });
    searchBar_->onDismiss = [this] { setSearchVisible(false); };

    speechBar_ = new SpeechControlBar(*speechCoordinator_, textStack_);
    speechBar_->hide();
    connect(speechCoordinator_, &SpeechCoordinator::stateChanged, this, [this] {
        // Visibility is set first because placeSpeechBar returns at once for a hidden bar. While
        // the screen itself is hidden, isVisible stays false and the bar is not placed.
        speechBar_->setVisible(speechCoordinator_->isActive());
        if (speechBar_->isVisible()) {
            placeSpeechBar();
            speechBar_->raise();
        }
        updateSpeechItem();
    });
    connect(speechCoordinator_, &SpeechCoordinator::currentIndexChanged, this,
            [this](int index) { followSpeechPosition(index); });
    connect(speechCoordinator_, &SpeechCoordinator::lastErrorChanged, this, [this] { showSpeechError(); });

    // Each of these settings leads to the same full pass, which reads them all again, so their
    // signals can arrive in any order.
    connect(&themeManager_, &ThemeManager::currentThemeChanged, this, [this] { applyAppearance(); });
    connect(&themeManager_, &ThemeManager::horizontalPaddingChanged, this, [this] { applyAppearance(); });
    connect(&themeManager_, &ThemeManager::verticalPaddingChanged, this, [this] { applyAppearance(); });
    connect(&themeManager_, &ThemeManager::showTableOfContentsChanged, this, [this] { applyAppearance(); });

    // The floating bars keep their corners whenever the text's area changes
    // (the column opening beside it, the note above it going), and the find
    // bar its place below the remote-images prompt.
    textStack_->installEventFilter(this);
    // The prompt is watched apart from the text's area, since it can appear, go or change size
    // while that area keeps its own.
    textView_->imagePrompt()->installEventFilter(this);

    // The screen watches its own file, wherever it is shown (a document
    // window, or a book window's chapter).
    watch_ = watchingFile(
        this, fileURL_, [this] { reloadFromDisk(); }, [this](const QUrl& file) { moveToFile(file); });

    // These run last: the first may create the front matter's view, and applyAppearance then sets
    // margins and colours on sections that all exist.
    showFrontMatter();
    updateBanner();
    applyAppearance();
}

MarkdownReaderViewUnified::~MarkdownReaderViewUnified() {
    // A screen destroyed while showing gets no hide event of its own any more, so the count of
    // open documents is given back here. The flag keeps it from being given back twice.
    if (onScreen_) disappear();
}

QColor MarkdownReaderViewUnified::backgroundColor(MarkdownTheme theme) {
    return DocumentBackground::themeColor(theme);
}

// Swaps in a new text while keeping the reader's place. An equal document returns early, so saving
// a file unchanged neither stops the speech nor rebuilds. Otherwise the old body is kept until the
// chosen heading has been looked up in both texts.
void MarkdownReaderViewUnified::setDocument(MarkdownDocument document) {
    if (document == *document_) return;
    stopSpeech();
    lastFollowHeadingLine_.reset();
    // Holds the old text alive: body_ may point into the old document, which the next assignment
    // would otherwise let go.
    const std::shared_ptr<const std::string> before = body_;
    document_ = std::make_shared<MarkdownDocument>(std::move(document));
    // Must come before keepTOCSelection, which compares against the new body_ and looks through
    // the new headings_.
    parse();
    keepTOCSelection(*before);
    showFrontMatter();
    updateBanner();
    // The view keeps the reader's place while it rebuilds.
    textView_->setContent(body_);
    emit documentChanged();
}

void MarkdownReaderViewUnified::keepTOCSelection(std::string_view before) {
    const std::optional<std::int64_t> selected = tableOfContents_->selectedID();
    if (!selected) return;
    // The chosen heading stays chosen wherever the change put its line; one
    // that is gone or was rewritten leaves nothing chosen (its old line may
    // now hold another).
    const RevisedBlock revised = RevisedBlock::locate(before, *body_, *selected, 1);
    const bool present = revised.unchanged &&
                         std::any_of(headings_.begin(), headings_.end(),
                                     [&](const TableOfContentsItem& item) { return item.lineNumber == revised.line; });
    tableOfContents_->setSelectedID(present ? std::optional<std::int64_t>(revised.line) : std::nullopt);
}

// Uses the screen's own file first, then the document's path; with neither there is nothing to
// read. A read error is logged and the shown text is left as it was.
void MarkdownReaderViewUnified::reloadFromDisk() {
    std::optional<QUrl> file = fileURL_;
    if (!file && document_->fileURL) file = QUrl::fromLocalFile(QString::fromStdString(document_->fileURL->string()));
    if (!file) return;
    const QString path = file->toLocalFile();
    try {
        MarkdownDocument reloaded = MarkdownDocument::read(path.toStdString());
        // Only the text is new: the same text again changes nothing.
        reloaded.fileURL = document_->fileURL;
        // setDocument does the comparing, so with the path put back above, a file whose text did
        // not change ends there.
        setDocument(std::move(reloaded));
        platform::logDetail(QStringLiteral("Reloaded file: ") + path);
    } catch (const MarkdownDocument::ReadError& error) {
        // A file saved away or deleted leaves the last text on screen.
        platform::logLine(QStringLiteral("Failed to reload file: ") + path + QStringLiteral(" - ") +
                          QString::fromUtf8(error.what()));
    }
}

// Follows a renamed or moved file without reading it again: the text is the same, only what
// depends on its folder changes. A URL that is not local, or the one already held, is ignored.
void MarkdownReaderViewUnified::moveToFile(const QUrl& file) {
    if (!file.isLocalFile() || file == fileURL_) return;
    fileURL_ = file;
    // The document's own path is updated only if it had one, so a document without a path does not
    // gain one here.
    if (document_->fileURL) document_->fileURL = std::filesystem::path(file.toLocalFile().toStdString());
    baseURL_ = folderOf(file);
    // The parsed content was made with the old base folder; dropping it makes the next use parse
    // with the new one.
    parsedContent_.reset();
    textView_->setBaseURL(baseURL_);
    if (watch_) watch_->setFile(file);
    platform::logDetail(QStringLiteral("Document moved to: ") + file.toLocalFile());
    // Sent last, when the base folder and the watcher already agree with the new file.
    emit fileURLChanged(file);
}

void MarkdownReaderViewUnified::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag makes appear() run once per stay on screen; a window restored from minimised was
    // never marked as gone, so it is not counted again.
    if (!onScreen_) appear();
    placeSearchBar();
}

void MarkdownReaderViewUnified::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimised window is still open.
    if (onScreen_ && !event->spontaneous()) disappear();
}

void MarkdownReaderViewUnified::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeSearchBar();
    placeSpeechBar();
}

// Only looks at the events and passes them on. Both bars are placed again when the text's area is
// resized, but the prompt's changes move the find bar alone.
bool MarkdownReaderViewUnified::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textStack_ && event->type() == QEvent::Resize) {
        placeSearchBar();
        placeSpeechBar();
    }
    if (watched == textView_->imagePrompt() && (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
                                                event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        placeSearchBar();
    }
    return QWidget::eventFilter(watched, event);
}

// Voice, rate and emotion are read at each press, so a changed setting counts from the next one.
// The body is what is read aloud, without front matter.
void MarkdownReaderViewUnified::toggleSpeech() {
    const SpeechOptions options{themeManager_.selectedVoiceIdentifier(), themeManager_.speechRate(),
                                themeManager_.speechEmotion()};
    speechCoordinator_->togglePlayback(QString::fromStdString(*body_), options, themeManager_.speechEngineConfig());
}

void MarkdownReaderViewUnified::stopSpeech() {
    speechCoordinator_->stop();
}

void MarkdownReaderViewUnified::placeSpeechBar() {
    // Also covers the calls that come before the bar is made or while it is hidden; the state
    // change that shows it places it again.
    if (!speechBar_ || !speechBar_->isVisible()) return;
    // At the bottom centre of the text, 12 points from the edges.
    const int width = std::min(speechBar_->maximumWidth(), std::max(0, textStack_->width() - 24));
    const int height = speechBar_->sizeHint().height();
    // With a text area 600 wide and a bar of at most 480, the bar is 480 wide and starts at 60. In
    // an area 300 wide it shrinks to 276, unless its own minimum is larger, which then wins.
    speechBar_->resize(std::max(width, speechBar_->minimumSizeHint().width()), height);
    speechBar_->move((textStack_->width() - speechBar_->width()) / 2, textStack_->height() - height - 12);
}

void MarkdownReaderViewUnified::showSpeechError() {
    const std::optional<QString>& error = speechCoordinator_->lastError();
    // Clearing the error also passes through here if it is signalled, and ends at this test
    // instead of opening an empty alert.
    if (!error) return;
    QMessageBox* alert =
        Alerts::make(this, "speechErrorAlert", QMessageBox::Warning, QStringLiteral("speech.error.title"));
    alert->setInformativeText(*error);
    alert->addButton(L10n::string(QStringLiteral("speech.error.dismiss")), QMessageBox::RejectRole);
    // The error is cleared only once the alert closes. Tying the connection to the screen drops it
    // if the screen goes first.
    connect(alert, &QMessageBox::finished, this, [this] { speechCoordinator_->setLastError(std::nullopt); });
    Alerts::present(alert);
}

void MarkdownReaderViewUnified::appear() {
    onScreen_ = true;
    // Counted before the welcome window goes, which ends the program when it
    // goes with nothing counted.
    OpenContentTracker::shared().increment();
    SceneEnvironment::current().dismissWindow(SceneID::welcome);
    requestRelativeResourceAccessIfNeeded();
}

// The counterpart of appear(), run on a real hide or from the destructor. The count is lowered
// before it is tested, so the last document to go is the one that brings the welcome window back.
void MarkdownReaderViewUnified::disappear() {
    onScreen_ = false;
    stopSpeech();
    OpenContentTracker& tracker = OpenContentTracker::shared();
    tracker.decrement();
    if (tracker.isEmpty()) SceneEnvironment::current().openWindow(SceneID::welcome);
}

void MarkdownReaderViewUnified::parse() {
    // The order is fixed: indexBody reads the body_ that this call sets.
    splitFrontMatter();
    indexBody();
}

// Sets body_ in one of two ways: its own string when front matter was cut off, or a pointer to the
// document's content that shares ownership of the document. In the second case body_ keeps the
// whole document alive, even after document_ is replaced.
void MarkdownReaderViewUnified::splitFrontMatter() {
    FrontMatterParser::Split split = FrontMatterParser::split(document_->content);
    frontMatter_ = std::move(split.frontMatter);
    // The body is the document's own text unless front matter was cut off:
    // a long text is held once.
    body_ = split.body ? std::make_shared<const std::string>(std::move(*split.body))
                       : std::shared_ptr<const std::string>(document_, &document_->content);
}

// Renews everything derived from body_ together: headings, line count, parsed content, find index
// and the column's items. Whoever changes body_ must call this, or line numbers would belong to
// the old text.
void MarkdownReaderViewUnified::indexBody() {
    // The body read as a document of its own for its headings.
    headings_ = MarkdownDocument::tableOfContents(*body_);
    bodyLineCount_ = lineCount(*body_);
    parsedContent_.reset();
    // The find bar's index of the body is made meanwhile elsewhere; the job
    // holds the body it reads.
    lineIndex_.reset();
    // Replacing a future made by std::async waits for its job if that is still running, so a
    // second change soon after the first pauses here until the earlier index is done.
    lineIndexJob_ = std::async(std::launch::async, [body = body_] {
        platform::lowerCurrentThreadPriority();
        return LineSearch::LineIndex::of(*body);
    });
    tableOfContents_->setItems(headings_);
}

// Parsed on first use and then kept until the body or the base folder changes. There is no lock,
// so calls belong on the screen's own thread, and the returned reference lasts only until the next
// reset.
const ParsedContent& MarkdownReaderViewUnified::parsedContent() const {
    if (!parsedContent_) {
        MarkdownContentParser parser;
        parser.content = *body_;
        if (baseURL_) parser.baseURL = std::filesystem::path(baseURL_->toLocalFile().toStdString());
        parsedContent_ = parser.parse();
    }
    return *parsedContent_;
}

const MarkdownReaderViewUnified::LineIndex& MarkdownReaderViewUnified::lineIndex() {
    // A future gives its value once, so the index is moved into lineIndex_ and later calls read it
    // there. The first call waits if the job is still running; indexBody starts a new job whenever
    // it clears the index.
    if (!lineIndex_) lineIndex_ = lineIndexJob_.get();
    return *lineIndex_;
}

// Hides the whole section when there is no front matter or it is empty. The view is made for the
// first document that has some and then refilled, and whether it is open carries over from one
// text to the next.
void MarkdownReaderViewUnified::showFrontMatter() {
    const bool present = frontMatter_ && !frontMatter_->isEmpty();
    frontMatterSection_->setVisible(present);
    if (!present) return;
    if (!frontMatterView_) {
        frontMatterView_ = new FrontMatterView(*frontMatter_, themeManager_, frontMatterSection_);
        frontMatterSection_->layout()->addWidget(frontMatterView_);
    } else {
        frontMatterView_->setFrontMatter(*frontMatter_);
    }
    frontMatterView_->setVisible(frontMatterShown_);
}

// Turns the chevron, shows or hides the view, and then runs applyAppearance, because the section's
// margin and spacing depend on the open state.
void MarkdownReaderViewUnified::toggleFrontMatter() {
    frontMatterShown_ = !frontMatterShown_;
    // The cast holds because the constructor makes this button as a BadgeButton.
    static_cast<BadgeButton*>(frontMatterBadge_)->setExpanded(frontMatterShown_);
    if (frontMatterView_) frontMatterView_->setVisible(frontMatterShown_);
    applyAppearance();
}

bool MarkdownReaderViewUnified::showsLargeDocumentBanner() const {
    // The dismissal belongs to the screen, not to the text: setDocument leaves it alone, so a
    // reload does not bring the note back.
    return LargeDocumentLimits::isLarge(document_->content) && !largeDocumentBannerDismissed_;
}

void MarkdownReaderViewUnified::dismissLargeDocumentBanner() {
    largeDocumentBannerDismissed_ = true;
    updateBanner();
}

void MarkdownReaderViewUnified::updateBanner() {
    bannerBox_->setVisible(showsLargeDocumentBanner());
}

// Asks for the document's folder only if a picture in it cannot be read. One flag blocks a second
// scan while the first runs; the other is set just before asking, so a refusal is not followed by
// another question. A scan that finds all readable sets neither for good, and the next appearance
// scans again.
void MarkdownReaderViewUnified::requestRelativeResourceAccessIfNeeded() {
    if (didRequestRelativeResourceAccess_ || checkingResourceAccess_) return;
    if (themeManager_.imageLoadingPolicy() == ImageLoadingPolicy::never) return;
    if (!baseURL_) return;
    // The pictures are listed and looked at on a worker: a long text holds
    // many, and scanning it takes a while.
    checkingResourceAccess_ = true;
    // The screen may be closed during the scan. The worker only carries this pointer along and
    // works on its own hold of the body and a copy of the folder; the pointer is tested back on
    // the GUI thread.
    QPointer<MarkdownReaderViewUnified> guard(this);
    QThreadPool::globalInstance()->start([guard, body = body_, base = *baseURL_] {
        const QList<QUrl> images = URLResolver::localImageURLs(std::string_view(*body), base);
        // A text without local pictures counts as all readable, so no question is asked for it.
        const bool allReadable = std::all_of(images.begin(), images.end(), [](const QUrl& image) {
            const QFileInfo file(image.toLocalFile());
            return file.isFile() && file.isReadable();
        });
        // Sent to the application object, not to the screen, so the call has a living receiver on
        // the GUI thread even when the screen is gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, base, allReadable] {
                if (!guard) return;
                guard->checkingResourceAccess_ = false;
                // The state is tested again because time has passed: if the document moved to
                // another folder meanwhile, this answer is about the old one and is dropped.
                if (allReadable || guard->didRequestRelativeResourceAccess_ || guard->baseURL_ != base) return;
                FolderAccessManager& access = FolderAccessManager::shared();
                if (access.hasAccess(base)) return;
                guard->didRequestRelativeResourceAccess_ = true;
                // The answer can come much later, so the screen is tested once more. Only a
                // granted request raises the revision and rebuilds the text.
                access.requestAccess(base, [guard](bool granted) {
                    if (!granted || !guard) return;
                    ++guard->resourceAccessRevision_;
                    // The text starts again from scratch, so its pictures load.
                    guard->textView_->rebuild();
                });
            },
            Qt::QueuedConnection);
    });
}

// Sets colours, margins and the column's visibility from the current settings in one pass. It can
// be called at any time and as often as needed, since it sets values outright and adds nothing to
// earlier ones.
void MarkdownReaderViewUnified::applyAppearance() {
    const MarkdownTheme theme = themeManager_.currentTheme();
    const QColor background = backgroundColor(theme);
    const QColor foreground = textColor(theme);
    const bool dark = colorScheme(theme) == ColorScheme::dark;
    QPalette palette = this->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window}) palette.setColor(role, background);
    // Button text is included so that buttons inheriting this palette stay readable on the theme's
    // background.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        palette.setColor(role, foreground);
    }
    palette.setColor(QPalette::Highlight, dark ? QColor(0x26, 0x4f, 0x78) : QColor(0xb4, 0xd5, 0xfe));
    palette.setColor(QPalette::HighlightedText, foreground);
    setPalette(palette);
    setAutoFillBackground(true);

    // The divider between the column and the text: a hairline.
    QPalette divider = splitter_->palette();
    QColor rule = platform::SystemColors::secondaryLabelColor(dark);
    rule.setAlphaF(0.2f);
    // The divider shows the splitter's window colour, so only the splitter's palette takes this
    // faint tone.
    divider.setColor(QPalette::Window, rule);
    splitter_->setPalette(divider);
    tableOfContents_->setVisible(themeManager_.showTableOfContents());

    const int horizontal = qRound(platform::units::length(themeManager_.horizontalPadding()));
    const int vertical = qRound(platform::units::length(themeManager_.verticalPadding()));
    textStack_->layout()->setContentsMargins(horizontal, vertical, horizontal, vertical);
    bannerBox_->layout()->setContentsMargins(horizontal, 8, horizontal, 0);
    // Closed, the section ends right below the badge; open, it leaves 12 below the table and 8
    // between badge and table.
    frontMatterSection_->layout()->setContentsMargins(horizontal, vertical, horizontal, frontMatterShown_ ? 12 : 0);
    static_cast<QVBoxLayout*>(frontMatterSection_->layout())->setSpacing(frontMatterShown_ ? 8 : 0);
    static_cast<BadgeButton*>(frontMatterBadge_)->setDark(dark);
    banner_->setColorScheme(dark);
    // The bars are tested because they are held by pointers that are filled late in the
    // constructor.
    if (searchBar_) searchBar_->setColorScheme(dark);
    if (speechBar_) speechBar_->setColorScheme(dark);
    updateToolbar();
}

// The text as Markdown without its front matter, not the styled characters on screen, so positions
// in the two differ.
QString MarkdownReaderViewUnified::displayedText() const {
    return QString::fromStdString(*body_);
}

bool MarkdownReaderViewUnified::isTextShown() const {
    // Generation 0 means nothing has been applied yet. With build 3 asked for and build 2 applied,
    // an older text is showing and the answer is no.
    return textView_->appliedGeneration() > 0 && textView_->appliedGeneration() == textView_->renderGeneration();
}

bool MarkdownReaderViewUnified::isTableOfContentsVisible() const {
    // Asks whether the column was hidden on purpose; isVisible would also be false whenever the
    // whole screen is not showing.
    return !tableOfContents_->isHidden();
}

}  // namespace folivo
