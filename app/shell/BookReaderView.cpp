// The book window's sidebar, detail and lifecycle.
#include "app/shell/BookReaderView.h"

#include "app/render/MarkdownReaderViewUnified.h"
#include "app/shell/ColorSchemePalette.h"
#include "app/shell/FolderAccessManager.h"
#include "app/shell/L10n.h"
#include "app/shell/OpenContentTracker.h"
#include "app/shell/OpenFailure.h"
#include "app/shell/SceneEnvironment.h"
#include "app/shell/ThemeManager.h"
#include "app/shell/WrappedText.h"
#include "platform/SystemSymbols.h"

#include <QDir>
#include <QFileInfo>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace folivo {

namespace {

// Shows a folder of chapters as a list beside the page of the chosen one. A click in the list sets
// selectedChapterID_, from which the highlight, the text read from disk and the choice between
// prompt, failure notice and chapter screen all follow. While the code itself changes the list,
// fillingList_ keeps the list's signal from being taken for the user's choice. Showing and hiding
// the window moves the shared count of open content, and the welcome window returns when that
// count is empty.
constexpr int kChapterIDRole = Qt::UserRole;
// Set on header rows only. A row without it yields an invalid QVariant, which toBool() reads as
// false.
constexpr int kHeaderRole = Qt::UserRole + 1;

// An address that is not a local file still gives its path part, so the library always gets a path
// to look at.
std::filesystem::path localPath(const QUrl& url) {
    return std::filesystem::path((url.isLocalFile() ? url.toLocalFile() : url.path()).toStdString());
}

// Derived from the palette's own text colour, so the dimmed shade works on a light and on a dark
// scheme alike.
QColor secondary(const QPalette& palette) {
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.62f);
    return color;
}

QColor tertiary(const QPalette& palette) {
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.35f);
    return color;
}

// Section headers in small secondary text; chapter rows with a document
// symbol and a title of at most two lines.
class ChapterRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFont font = rowFont(option, index);
        const QFontMetricsF metrics(font);
        if (index.data(kHeaderRole).toBool()) return QSize(0, qCeil(metrics.height()) + 14);
        // Font, width and two-line limit must be the same as in paint(). If they differed, a title
        // measured at one line could be painted at two and run into the next row.
        const int lines =
            static_cast<int>(wrappedLines(index.data(Qt::DisplayRole).toString(), font, textWidth(option), 2).size());
        // An empty title still takes one line. The 12 extra pixels are the space around the text:
        // paint() starts it 1 + 5 = 6 pixels below the row's top, which leaves 6 below it.
        return QSize(0, qCeil(std::max(1, lines) * metrics.lineSpacing()) + 12);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QPalette& palette = option.palette;
        const QFont font = rowFont(option, index);
        painter->setFont(font);
        const QRectF area = QRectF(option.rect).adjusted(8, 1, -8, -1);
        if (index.data(kHeaderRole).toBool()) {
            painter->setPen(secondary(palette));
            painter->drawText(area.adjusted(6, 8, -6, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              index.data(Qt::DisplayRole).toString());
            // This early way out needs its own restore(); without it the header's font and pen
            // would carry over to whatever the view paints next.
            painter->restore();
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) {
            painter->setPen(Qt::NoPen);
            QColor fill = palette.color(QPalette::Highlight);
            // Only a tint of the highlight colour, because the title keeps the ordinary text
            // colour when its row is selected.
            fill.setAlphaF(0.22f);
            painter->setBrush(fill);
            painter->drawRoundedRect(area, 6, 6);
        } else if (option.state & QStyle::State_MouseOver) {
            painter->setPen(Qt::NoPen);
            QColor fill = palette.color(QPalette::WindowText);
            fill.setAlphaF(0.06f);
            painter->setBrush(fill);
            painter->drawRoundedRect(area, 6, 6);
        }
        const QColor text = palette.color(QPalette::WindowText);
        const QColor accent = palette.color(QPalette::Highlight);
        const QFontMetricsF metrics(font);
        // Placed by the first line, not by the whole row, so the symbol stays beside the first
        // line when a title wraps. With a line spacing of 18 its top lies 6 + (18 - 16) / 2 = 7
        // pixels below the area's top.
        const QRectF symbol(area.left() + 6, area.top() + 6 + (metrics.lineSpacing() - 16) / 2, 16, 16);
        platform::SystemSymbols::draw(*painter, QStringLiteral("doc.text"), symbol,
                                      selected ? accent : secondary(palette));
        painter->setPen(text);
        qreal y = area.top() + 5;
        for (const QString& line : wrappedLines(index.data(Qt::DisplayRole).toString(), font, textWidth(option), 2)) {
            painter->drawText(QRectF(symbol.right() + 8, y, textWidth(option), metrics.lineSpacing()),
                              Qt::AlignLeft | Qt::AlignVCenter, line);
            y += metrics.lineSpacing();
        }
        painter->restore();
    }

private:
    // Shared by measuring and painting, so both see the same font. Sizes are in pixels,
    // independent of the point size the view's font has.
    static QFont rowFont(const QStyleOptionViewItem& option, const QModelIndex& index) {
        QFont font = option.font;
        if (index.data(kHeaderRole).toBool()) {
            font.setPixelSize(11);
            font.setWeight(QFont::DemiBold);
        } else {
            font.setPixelSize(13);
        }
        return font;
    }
    static qreal textWidth(const QStyleOptionViewItem& option) {
        // The width comes from the list itself where there is one, because a row being measured
        // has no final rectangle yet; painting then arrives at the same number.
        const int width = option.widget ? option.widget->width() : option.rect.width();
        // Takes off what paint() puts beside the title: 16 for the two insets, 6 before the
        // symbol, 16 for the symbol, 8 after it, and 10 at the right. A 240 pixel list leaves 184
        // for text. The floor of 40 keeps the width positive in a very narrow list.
        return std::max(40, width - 16 - 6 - 16 - 8 - 6 - 4);
    }
};

// A symbol above a line of text, centred in its space.
class NoticeView : public QWidget {
public:
    // Opens with a stretch but adds none at the end, so that a caller can put more widgets under
    // the text first. finish() must follow, or the content sinks to the bottom instead of standing
    // centred.
    NoticeView(QString symbol, int symbolSize, int spacing, QString text, QWidget* parent)
        : QWidget(parent), symbol_(std::move(symbol)), symbolSize_(symbolSize) {
        layout_ = new QVBoxLayout(this);
        layout_->setContentsMargins(16, 16, 16, 16);
        layout_->setSpacing(spacing);
        layout_->addStretch(1);
        icon_ = new QLabel(this);
        icon_->setAlignment(Qt::AlignCenter);
        layout_->addWidget(icon_);
        label_ = new QLabel(text, this);
        label_->setAlignment(Qt::AlignCenter);
        label_->setWordWrap(true);
        QFont font = label_->font();
        font.setPixelSize(14);
        label_->setFont(font);
        layout_->addWidget(label_);
    }
    // Hides the QWidget function of the same name, which returns a plain QLayout without the box
    // layout's addWidget() arguments.
    QVBoxLayout* layout() const { return layout_; }
    void finish() { layout_->addStretch(1); }
    QString text() const { return label_->text(); }
    void setText(const QString& text) { label_->setText(text); }

protected:
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::PaletteChange) restyle();
    }
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // The constructor leaves the icon without a pixmap; it is drawn here, when the widget's
        // screen and so its pixel ratio are settled.
        restyle();
    }

private:
    void restyle() {
        // Colour and pixel ratio are fixed in the pixmap once drawn, so a new palette needs a new
        // pixmap, not just a repaint.
        icon_->setPixmap(
            platform::SystemSymbols::pixmap(symbol_, symbolSize_, tertiary(palette()), devicePixelRatioF()));
        QPalette labelPalette = label_->palette();
        labelPalette.setColor(QPalette::WindowText, secondary(palette()));
        label_->setPalette(labelPalette);
    }

    QString symbol_;
    int symbolSize_;
    QVBoxLayout* layout_;
    QLabel* icon_;
    QLabel* label_;
};

}  // namespace

// The library is read from the member folderURL_, because the parameter has already been moved
// from. This depends on folderURL_ being declared before library_ in the class, as members are
// initialised in declaration order.
BookReaderView::BookReaderView(QUrl folderURL, ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent),
      themeManager_(themeManager),
      folderURL_(std::move(folderURL)),
      library_(localPath(folderURL_)),
      splitter_(new QSplitter(Qt::Horizontal, this)),
      sidebar_(new QStackedWidget(splitter_)),
      detail_(new QStackedWidget(splitter_)) {
    setObjectName(QStringLiteral("bookReader"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    // Sidebar: the empty-library notice, or the chapter list.
    auto* empty = new NoticeView(QStringLiteral("folder.badge.questionmark"), 36, 14,
                                 L10n::string(QStringLiteral("book.empty.title")), sidebar_);
    auto* reopen = new QPushButton(L10n::string(QStringLiteral("book.empty.reopen")), empty);
    reopen->setObjectName(QStringLiteral("book.empty.reopen"));
    empty->layout()->addWidget(reopen, 0, Qt::AlignHCenter);
    empty->finish();
    connect(reopen, &QPushButton::clicked, this, &BookReaderView::chooseNewFolder);
    emptyLibrary_ = empty;
    sidebar_->addWidget(emptyLibrary_);

    listPane_ = new QWidget(sidebar_);
    auto* listLayout = new QVBoxLayout(listPane_);
    listLayout->setContentsMargins(0, 12, 0, 0);
    listLayout->setSpacing(4);
    listTitle_ = new QLabel(L10n::string(QStringLiteral("book.chapters.title")), listPane_);
    QFont titleFont = listTitle_->font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::Bold);
    listTitle_->setFont(titleFont);
    listTitle_->setContentsMargins(16, 0, 16, 4);
    listLayout->addWidget(listTitle_);
    list_ = new QListWidget(listPane_);
    list_->setObjectName(QStringLiteral("chapterList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setItemDelegate(new ChapterRowDelegate(list_));
    list_->setResizeMode(QListView::Adjust);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Delivers mouse moves with no button held, which the delegate's hover fill goes with.
    list_->setMouseTracking(true);
    list_->setAccessibleName(listTitle_->text());
    listLayout->addWidget(list_);
    sidebar_->addWidget(listPane_);
    connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // Three cases are not a choice by the user: a change made by the code, a current row that
        // was cleared, and a section header.
        if (fillingList_ || !item || item->data(kHeaderRole).toBool()) return;
        setSelectedChapterID(item->data(kChapterIDRole).toString().toStdString());
    });

    sidebar_->setMinimumWidth(200);
    sidebar_->setMaximumWidth(360);
    sidebar_->setAutoFillBackground(true);

    // Detail: the chosen chapter, or a prompt to choose one.
    auto* placeholder =
        new NoticeView(QStringLiteral("book"), 40, 12, L10n::string(QStringLiteral("book.select_chapter")), detail_);
    placeholder->finish();
    placeholder_ = placeholder;
    detail_->addWidget(placeholder_);
    // Or why the chosen chapter cannot be shown, as its window would say.
    auto* failure = new NoticeView(QStringLiteral("exclamationmark.triangle.fill"), 40, 12, QString(), detail_);
    failure->finish();
    failure->setObjectName(QStringLiteral("chapterFailure"));
    failure_ = failure;
    detail_->addWidget(failure_);

    splitter_->addWidget(sidebar_);
    splitter_->addWidget(detail_);
    // With factors 0 and 1, width gained when the window grows goes to the detail column and the
    // sidebar keeps its own.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setCollapsible(0, false);
    splitter_->setCollapsible(1, false);
    splitter_->setSizes({240, 860});
    splitter_->setHandleWidth(1);

    connect(&themeManager_, &ThemeManager::currentThemeChanged, this, [this] { applyColorScheme(); });
    // Needs the sidebar, list and detail widgets to exist. Nobody can be connected to
    // colorSchemeChanged() yet, so an owner has to take the first palette from the widget itself.
    applyColorScheme();
    // No chapter is selected at this point: the list has no highlight and the detail shows the
    // prompt. The first chapter is read only when the window appears.
    fillSidebar();
    showDetail();
}

BookReaderView::~BookReaderView() {
    // The chapter screen goes first, then the window's own count.
    delete screen_;
    screen_ = nullptr;
    // By the time the base class is destroyed, hideEvent() of this class can no longer be reached,
    // so a view destroyed while on screen leaves the count here. One hidden earlier has onScreen_
    // false and is not counted off twice.
    if (onScreen_) disappear();
}

// cleanPath() drops a trailing slash first: "/books/Guide/" gives "Guide", where fileName() alone
// would give an empty name.
QString BookReaderView::title() const {
    return QFileInfo(QDir::cleanPath(folderURL_.isLocalFile() ? folderURL_.toLocalFile() : folderURL_.path()))
        .fileName();
}

// The pointer leads into library_.chapters, so it must not be kept across switchFolder(), which
// replaces the library. Null when nothing is selected or the id is not in the book.
const BookChapter* BookReaderView::currentChapter() const {
    if (!selectedChapterID_) return nullptr;
    for (const BookChapter& chapter : library_.chapters)
        if (chapter.id == *selectedChapterID_) return &chapter;
    return nullptr;
}

// Groups stand in the order in which they first occur, and chapters keep the library's order
// within them. Group paths "", "A", "", "B" give three groups, the first with two chapters. The
// chapters are copies, so the result does not depend on library_ afterwards.
std::vector<std::pair<std::string, std::vector<BookChapter>>> BookReaderView::groupedChapters() const {
    std::vector<std::pair<std::string, std::vector<BookChapter>>> groups;
    for (const BookChapter& chapter : library_.chapters) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& entry) { return entry.first == chapter.groupPath; });
        if (group == groups.end()) {
            groups.push_back({chapter.groupPath, {}});
            // push_back() may move the vector's storage, so the old iterator cannot be used and
            // the new group is looked up from the end.
            group = std::prev(groups.end());
        }
        group->second.push_back(chapter);
    }
    return groups;
}

void BookReaderView::setSelectedChapterID(std::optional<std::string> id) {
    // Choosing the chapter already shown does nothing, so its file is not read again.
    if (id == selectedChapterID_) return;
    selectedChapterID_ = std::move(id);
    selectInList();
    loadCurrentChapter();
}

void BookReaderView::loadCurrentChapter() {
    if (const BookChapter* chapter = currentChapter()) {
        std::string text;
        // Cleared before each read; a failure left from the last chapter would make showDetail()
        // show the notice in place of this one.
        chapterFailure_.clear();
        try {
            // Decoded as any document is; an unreadable file reads as empty,
            // and its page says why.
            text = MarkdownDocument::read(chapter->url).content;
        } catch (const MarkdownDocument::ReadError& error) {
            chapterFailure_ = OpenFailure::title(QString::fromStdString(chapter->url.filename().string())) +
                              QLatin1Char('\n') + OpenFailure::reason(error);
        }
        // Replaced after a failed read too, with empty text, so the previous chapter's words do
        // not stay behind under the new selection.
        document_ = MarkdownDocument(std::move(text), chapter->url);
        // The list may still show the heading the file had when the book
        // was opened.
        refreshTitle(chapter->id, chapter->url);
    }
    // Also runs when no chapter matches, which brings back the prompt.
    showDetail();
}

void BookReaderView::chapterReloaded(const std::string& id) {
    // Accepts a reload only from the screen now shown. The id was captured when the signal was
    // connected, so a screen made for another chapter cannot overwrite document_.
    if (!screen_ || screenChapterID_ != id) return;
    // The screen read the file again: the book's copy of the text and the
    // chapter's title follow what it now says.
    document_ = screen_->document();
    const std::optional<QUrl>& file = screen_->fileURL();
    if (file && file->isLocalFile()) refreshTitle(id, localPath(*file));
}

void BookReaderView::refreshTitle(const std::string& id, const std::filesystem::path& file) {
    const auto chapter = std::find_if(library_.chapters.begin(), library_.chapters.end(),
                                      [&](const BookChapter& each) { return each.id == id; });
    // The id may belong to no chapter of the present book, for instance after a change of folder.
    if (chapter == library_.chapters.end()) return;
    std::string title = BookLibrary::chapterTitle(file);
    if (title == chapter->title) return;
    // Kept in the library as well as in the row, so a later refill of the sidebar shows the new
    // title. Only the title is assigned: loadCurrentChapter() passes references to this same
    // chapter's id and url, and they must stay intact.
    chapter->title = std::move(title);
    // Only the row's words change: the order follows the file names, and the
    // list keeps its selection and scroll position.
    const QString shown = QString::fromStdString(chapter->title);
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        if (item->data(kHeaderRole).toBool() || item->data(kChapterIDRole).toString().toStdString() != id) continue;
        item->setText(shown);
        item->setToolTip(shown);
    }
}

void BookReaderView::switchFolder(const QUrl& folder) {
    folderURL_ = folder;
    library_ = BookLibrary(localPath(folder));
    // Assigned directly, not through setSelectedChapterID(), which would search the old rows and
    // return early on an equal id. It must precede fillSidebar(), which highlights the row for
    // this id.
    selectedChapterID_ = library_.chapters.empty() ? std::nullopt : std::optional(library_.chapters.front().id);
    fillSidebar();
    // Also when the new first chapter has the id of the old selection.
    loadCurrentChapter();
    emit titleChanged(title());
}

void BookReaderView::chooseNewFolder() {
    // The answer may come after this view is gone; the QPointer is then null and the chosen folder
    // is ignored.
    QPointer<BookReaderView> self(this);
    FolderAccessManager::shared().chooseDirectory([self](const QUrl& folder) {
        if (self) self->switchFolder(folder);
    });
}

bool BookReaderView::showsEmptyLibrary() const {
    return sidebar_->currentWidget() == emptyLibrary_;
}

bool BookReaderView::showsChapterPlaceholder() const {
    return detail_->currentWidget() == placeholder_;
}

QString BookReaderView::shownFailure() const {
    // The cast holds because failure_ is set once, in the constructor, to a NoticeView.
    return detail_->currentWidget() == failure_ ? static_cast<NoticeView*>(failure_)->text() : QString();
}

void BookReaderView::fillSidebar() {
    // Clearing and filling can change the current row, and without the flag each change would load
    // a chapter.
    fillingList_ = true;
    list_->clear();
    for (const auto& [groupPath, chapters] : groupedChapters()) {
        // Chapters with an empty group path get no header above them.
        if (!groupPath.empty()) {
            auto* header = new QListWidgetItem(QString::fromStdString(groupPath), list_);
            header->setData(kHeaderRole, true);
            // Enabled but not selectable, so a header is not greyed out and cannot take the
            // highlight.
            header->setFlags(Qt::ItemIsEnabled);
        }
        for (const BookChapter& chapter : chapters) {
            auto* row = new QListWidgetItem(QString::fromStdString(chapter.title), list_);
            row->setData(kChapterIDRole, QString::fromStdString(chapter.id));
            row->setToolTip(QString::fromStdString(chapter.title));
        }
    }
    // Lowered before selectInList(), which raises and lowers the flag by itself.
    fillingList_ = false;
    sidebar_->setCurrentWidget(library_.chapters.empty() ? emptyLibrary_ : listPane_);
    selectInList();
}

void BookReaderView::selectInList() {
    fillingList_ = true;
    QListWidgetItem* selected = nullptr;
    // Testing the selection in the loop condition is what makes the dereference below valid; with
    // none selected the loop does not run and the highlight is cleared.
    for (int row = 0; row < list_->count() && selectedChapterID_; ++row) {
        QListWidgetItem* item = list_->item(row);
        if (item->data(kChapterIDRole).toString().toStdString() == *selectedChapterID_) selected = item;
    }
    list_->setCurrentItem(selected);
    if (!selected) list_->clearSelection();
    // Set to false whatever it was before, so this function must not be called in the middle of
    // another stretch that relies on the flag.
    fillingList_ = false;
}

void BookReaderView::showDetail() {
    const BookChapter* chapter = currentChapter();
    // No chapter gives the prompt, a chapter that could not be read gives the failure notice, and
    // both remove the screen.
    if (!chapter || !chapterFailure_.isEmpty()) {
        if (chapter) static_cast<NoticeView*>(failure_)->setText(chapterFailure_);
        detail_->setCurrentWidget(chapter ? failure_ : placeholder_);
        if (screen_) {
            MarkdownReaderViewUnified* old = screen_;
            // The member is emptied before the delete, so code that runs while the screen is being
            // destroyed finds none instead of a dying one.
            screen_ = nullptr;
            screenChapterID_.clear();
            delete old;
        }
        return;
    }
    // The same chapter read again goes into the screen already there instead of a new one.
    if (screen_ && screenChapterID_ == chapter->id) {
        screen_->setDocument(document_);
        return;
    }
    // Another chapter gets a screen of its own; the new one is shown before
    // the old one goes, though the window's own count keeps the welcome
    // window away either way.
    MarkdownReaderViewUnified* old = screen_;
    screen_ = new MarkdownReaderViewUnified(
        document_, themeManager_, QUrl::fromLocalFile(QString::fromStdString(chapter->url.string())), detail_);
    screenChapterID_ = chapter->id;
    // The id is captured by value, since the chapter pointer would dangle once the library is
    // replaced.
    connect(screen_, &MarkdownReaderViewUnified::documentChanged, this,
            [this, id = chapter->id] { chapterReloaded(id); });
    // A QStackedWidget can only show a widget it already contains, so adding comes first.
    detail_->addWidget(screen_);
    detail_->setCurrentWidget(screen_);
    // On the first chapter there is no old screen, and deleting null does nothing.
    delete old;
}

void BookReaderView::applyColorScheme() {
    const QPalette palette = colorSchemePalette(colorScheme(themeManager_.currentTheme()));
    setPalette(palette);
    setAutoFillBackground(true);
    QPalette sidebarPalette = palette;
    // Base is the colour an item view fills its background with. Giving it the window colour makes
    // the list merge with the sidebar around it.
    sidebarPalette.setColor(QPalette::Base, palette.color(QPalette::Window));
    sidebar_->setPalette(sidebarPalette);
    list_->setPalette(sidebarPalette);
    // The detail column reads as the page the chapter will sit on.
    QPalette detailPalette = palette;
    detailPalette.setColor(QPalette::Window, palette.color(QPalette::Base));
    detail_->setPalette(detailPalette);
    detail_->setAutoFillBackground(true);
    emit colorSchemeChanged(palette);
}

void BookReaderView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window restored after being minimised gets a show event too; the flag keeps it from being
    // counted a second time.
    if (!onScreen_) appear();
}

void BookReaderView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised. The book
    // is still open then, so it stays counted and no welcome window appears.
    if (onScreen_ && !event->spontaneous()) disappear();
}

void BookReaderView::appear() {
    onScreen_ = true;
    OpenContentTracker::shared().increment();
    SceneEnvironment::current().dismissWindow(SceneID::welcome);
    // A window shown again keeps its chapter.
    if (selectedChapterID_) return;
    // On the first showing this selects and reads the first chapter; an empty library stays at the
    // prompt.
    if (!library_.chapters.empty()) setSelectedChapterID(library_.chapters.front().id);
}

void BookReaderView::disappear() {
    onScreen_ = false;
    OpenContentTracker& tracker = OpenContentTracker::shared();
    // Counted off before the test, so the window does not count itself: as the only one it takes
    // the count from 1 to 0 and the welcome window opens, while from 2 to 1 nothing more happens.
    tracker.decrement();
    if (tracker.isEmpty()) SceneEnvironment::current().openWindow(SceneID::welcome);
}

}  // namespace folivo
