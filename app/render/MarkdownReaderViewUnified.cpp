// The document screen: lifecycle, parsing, the styled text with its front
// matter and find bar, the heading list and link handling.
#include "app/render/MarkdownReaderViewUnified.h"

#include "app/blockview/FrontMatterView.h"
#include "app/blockview/SearchBar.h"
#include "app/render/SpeechControlBar.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "app/render/UnifiedTextScrollController.h"
#include "app/shell/FolderAccessManager.h"
#include "app/shell/L10n.h"
#include "app/shell/OpenContentTracker.h"
#include "app/shell/SceneEnvironment.h"
#include "app/shell/ThemeManager.h"
#include "app/speech/SpeechCoordinator.h"
#include "base/Unicode.h"
#include "platform/SystemColors.h"
#include "platform/SystemSymbols.h"
#include "platform/ThreadPriority.h"
#include "platform/Units.h"
#include "platform/text/RichTextView.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace folivo {

namespace {

QColor documentBackground(MarkdownTheme theme) {
    switch (theme) {
        case MarkdownTheme::githubLight:
            return QColor::fromRgbF(1, 1, 1);
        case MarkdownTheme::githubDark:
            return QColor::fromRgbF(0.1f, 0.1f, 0.1f);
        case MarkdownTheme::docc:
            return QColor::fromRgbF(0.98f, 0.98f, 0.98f);
        case MarkdownTheme::sepia:
            return QColor::fromRgbF(0.98f, 0.95f, 0.88f);
        case MarkdownTheme::oled:
            return QColor(0, 0, 0);
    }
    return Qt::white;
}

std::function<void(const QUrl&)>& externalOpener() {
    static std::function<void(const QUrl&)> opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return opener;
}

std::int64_t lineCount(std::string_view text) {
    base::LineReader reader(text, true);
    std::string_view line;
    std::int64_t count = 0;
    while (reader.next(line)) ++count;
    return count;
}

// Where `lower` (ASCII, lower case) stands at or after `from`, ignoring the
// case of ASCII letters; npos when nowhere.
std::size_t findIgnoringAsciiCase(std::string_view text, std::size_t from, std::string_view lower) {
    if (lower.empty() || text.size() < lower.size()) return std::string_view::npos;
    const char first = lower[0];
    const char upper = first >= 'a' && first <= 'z' ? char(first - 32) : first;
    const std::size_t last = text.size() - lower.size();
    while (from <= last) {
        const char* base = text.data() + from;
        const std::size_t span = last - from + 1;
        const auto* a = static_cast<const char*>(std::memchr(base, first, span));
        const auto* b = upper != first
                            ? static_cast<const char*>(std::memchr(base, upper, a ? std::size_t(a - base) : span))
                            : nullptr;
        const char* hit = b ? b : a;
        if (!hit) break;
        bool equal = true;
        for (std::size_t k = 1; k < lower.size() && equal; ++k) {
            char c = hit[k];
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
            equal = c == lower[k];
        }
        if (equal) return std::size_t(hit - text.data());
        from = std::size_t(hit - text.data()) + 1;
    }
    return std::string_view::npos;
}

// The lines (as LineReader splits them, counted from 0) that hold `query`,
// ignoring case, each once, given where each line of the text starts. An
// ASCII query is looked for in the bytes, jumping to the next line after each
// match; otherwise every line is compared as text. Both give what
// QString::contains with Qt::CaseInsensitive gives, except that a text that
// holds one of the two characters beyond ASCII whose case folds into it (the
// long s and the Kelvin sign) is always compared as text.
std::vector<std::int64_t> matchingLines(std::string_view text, const std::vector<std::size_t>& lineStarts,
                                        bool foldsIntoAscii, const QString& query) {
    std::vector<std::int64_t> lines;
    if (query.isEmpty()) return lines;
    const bool asciiQuery = std::all_of(query.begin(), query.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (asciiQuery && !foldsIntoAscii) {
        const std::string lower = query.toLower().toStdString();
        for (std::size_t at = findIgnoringAsciiCase(text, 0, lower); at != std::string_view::npos;) {
            const auto next = std::upper_bound(lineStarts.begin(), lineStarts.end(), at);
            lines.push_back(std::int64_t(next - lineStarts.begin()) - 1);
            if (next == lineStarts.end()) break;
            at = findIgnoringAsciiCase(text, *next, lower);
        }
        return lines;
    }
    base::LineReader reader(text, true);
    std::string_view line;
    std::int64_t number = 0;
    while (reader.next(line)) {
        if (QString::fromUtf8(line.data(), qsizetype(line.size())).contains(query, Qt::CaseInsensitive)) {
            lines.push_back(number);
        }
        ++number;
    }
    return lines;
}

// The headings of the table of contents, one row each, stepped in by level;
// level 1 in bold. The row's user value is the heading's line.
class HeadingListModel : public QAbstractListModel {
public:
    HeadingListModel(const std::vector<TableOfContentsItem>& headings, QObject* parent)
        : QAbstractListModel(parent), headings_(headings) {}

    void reset() {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(headings_.size()); }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(headings_.size())) return {};
        const TableOfContentsItem& item = headings_[std::size_t(index.row())];
        switch (role) {
            case Qt::DisplayRole:
                return QString(std::max(0, item.level - 1) * 3, QLatin1Char(' ')) + QString::fromStdString(item.title);
            case Qt::ToolTipRole:
                return QString::fromStdString(item.title);
            case Qt::FontRole:
                if (item.level == 1) {
                    QFont bold;
                    bold.setBold(true);
                    return bold;
                }
                return {};
            case Qt::UserRole:
                return QVariant::fromValue<qlonglong>(item.lineNumber);
            default:
                return {};
        }
    }

private:
    const std::vector<TableOfContentsItem>& headings_;
};

// The front-matter badge: a symbol, its title and a chevron on a faint
// rounded plate.
class BadgeButton : public QAbstractButton {
public:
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
        const QFontMetrics metrics(font());
        return {10 + 14 + 6 + metrics.horizontalAdvance(text()) + 6 + 10 + 10, std::max(metrics.height(), 14) + 12};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor label = platform::SystemColors::labelColor(dark_);
        QColor plate = platform::SystemColors::secondaryLabelColor(dark_);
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

MarkdownReaderViewUnified::MarkdownReaderViewUnified(MarkdownDocument document, ThemeManager& themeManager,
                                                     std::optional<QUrl> fileURL, QWidget* parent)
    : QWidget(parent),
      document_(std::move(document)),
      themeManager_(themeManager),
      fileURL_(std::move(fileURL)),
      tableOfContents_(new QListView(this)),
      headingModel_(new HeadingListModel(headings_, this)),
      frontMatterSection_(new QWidget(this)),
      frontMatterBadge_(new BadgeButton(frontMatterSection_)),
      textStack_(new QWidget(this)),
      scrollController_(new UnifiedTextScrollController(this)),
      textView_(nullptr),
      searchBar_(nullptr),
      speechCoordinator_(new SpeechCoordinator(this)) {
    setObjectName(QStringLiteral("documentScreen"));
    if (fileURL_ && fileURL_->isLocalFile()) {
        baseURL_ = QUrl::fromLocalFile(QFileInfo(fileURL_->toLocalFile()).absolutePath());
    } else if (document_.fileURL) {
        baseURL_ = QUrl::fromLocalFile(QString::fromStdString(document_.fileURL->parent_path().string()));
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tableOfContents_->setObjectName(QStringLiteral("tableOfContents"));
    tableOfContents_->setFixedWidth(240);
    tableOfContents_->setFrameShape(QFrame::NoFrame);
    tableOfContents_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One row per heading, made when shown: a long document has a hundred
    // thousand headings. Long titles end in an ellipsis, whole in the tooltip.
    tableOfContents_->setModel(headingModel_);
    tableOfContents_->setUniformItemSizes(true);
    tableOfContents_->setTextElideMode(Qt::ElideRight);
    tableOfContents_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableOfContents_->setAccessibleName(L10n::string(QStringLiteral("toc.title")));
    connect(tableOfContents_, &QListView::clicked, this, [this](const QModelIndex& index) {
        scrollController_->scrollToLine(index.data(Qt::UserRole).toLongLong());
    });

    auto* column = new QWidget(this);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);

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

    parse();

    auto* stackLayout = new QVBoxLayout(textStack_);
    textView_ = new UnifiedMarkdownTextView(
        themeManager_, body_, baseURL_, [this](const QUrl& url) { handleLink(url); }, scrollController_, textStack_);
    stackLayout->addWidget(textView_);
    columnLayout->addWidget(textStack_, 1);
    connect(textView_, &UnifiedMarkdownTextView::buildApplied, this, [this] { scrollToPendingLine(); });

    searchBar_ = new SearchBar(textStack_);
    searchBar_->hide();
    searchBar_->onPrevMatch = [this](int index) { goToSearchMatch(index); };
    searchBar_->onNextMatch = [this](int index) { goToSearchMatch(index); };
    searchBar_->onClear = [this] { clearSearch(); };
    connect(searchBar_, &SearchBar::textChanged, this, [this](const QString& query) {
        updateSearchMatches(query);
        // Typing finds the first match at once; Return and the arrows go on.
        if (!searchMatchLineNumbers_.empty()) goToSearchMatch(0);
    });
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this,
            [this] { setSearchVisible(!isSearchVisible() || !searchBar_->field()->hasFocus()); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), searchBar_);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { setSearchVisible(false); });

    speechBar_ = new SpeechControlBar(*speechCoordinator_, textStack_);
    speechBar_->hide();
    connect(speechCoordinator_, &SpeechCoordinator::stateChanged, this, [this] {
        speechBar_->setVisible(speechCoordinator_->isActive());
        if (speechBar_->isVisible()) {
            placeSpeechBar();
            speechBar_->raise();
        }
    });
    connect(speechCoordinator_, &SpeechCoordinator::lastErrorChanged, this, [this] { showSpeechError(); });
    auto* speak = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this);
    speak->setContext(Qt::WidgetWithChildrenShortcut);
    connect(speak, &QShortcut::activated, this, [this] { toggleSpeech(); });

    layout->addWidget(tableOfContents_);
    layout->addWidget(column, 1);

    connect(&themeManager_, &ThemeManager::currentThemeChanged, this, [this] { applyAppearance(); });
    connect(&themeManager_, &ThemeManager::horizontalPaddingChanged, this, [this] { applyAppearance(); });
    connect(&themeManager_, &ThemeManager::verticalPaddingChanged, this, [this] { applyAppearance(); });
    connect(&themeManager_, &ThemeManager::showTableOfContentsChanged, this,
            [this](bool shown) { tableOfContents_->setVisible(shown); });

    showFrontMatter();
    applyAppearance();
}

MarkdownReaderViewUnified::~MarkdownReaderViewUnified() {
    if (onScreen_) disappear();
}

void MarkdownReaderViewUnified::setDocument(MarkdownDocument document) {
    if (document == document_) return;
    stopSpeech();
    // The index of the text before reads it until it is done.
    if (lineIndexJob_.valid()) lineIndexJob_.wait();
    document_ = std::move(document);
    parse();
    showFrontMatter();
    // The view keeps the reader's place while it rebuilds.
    textView_->setContent(body_);
    emit documentChanged();
}

void MarkdownReaderViewUnified::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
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

void MarkdownReaderViewUnified::toggleSpeech() {
    const SpeechOptions options{themeManager_.selectedVoiceIdentifier(), themeManager_.speechRate(),
                                themeManager_.speechEmotion()};
    speechCoordinator_->togglePlayback(QString::fromStdString(*body_), options, themeManager_.speechEngineConfig());
}

void MarkdownReaderViewUnified::stopSpeech() {
    speechCoordinator_->stop();
}

void MarkdownReaderViewUnified::placeSpeechBar() {
    if (!speechBar_ || !speechBar_->isVisible()) return;
    // At the bottom centre of the text, 12 points from the edges.
    const int width = std::min(speechBar_->maximumWidth(), std::max(0, textStack_->width() - 24));
    const int height = speechBar_->sizeHint().height();
    speechBar_->resize(std::max(width, speechBar_->minimumSizeHint().width()), height);
    speechBar_->move((textStack_->width() - speechBar_->width()) / 2, textStack_->height() - height - 12);
}

void MarkdownReaderViewUnified::showSpeechError() {
    const std::optional<QString>& error = speechCoordinator_->lastError();
    if (!error) return;
    auto* alert = new QMessageBox(this);
    alert->setObjectName(QStringLiteral("speechErrorAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(L10n::string(QStringLiteral("speech.error.title")));
    alert->setText(L10n::string(QStringLiteral("speech.error.title")));
    alert->setInformativeText(*error);
    alert->addButton(L10n::string(QStringLiteral("alert.link_access.dismiss")), QMessageBox::RejectRole);
    connect(alert, &QMessageBox::finished, this, [this] { speechCoordinator_->setLastError(std::nullopt); });
    alert->open();
}

void MarkdownReaderViewUnified::appear() {
    onScreen_ = true;
    // Counted before the welcome window goes, which ends the program when it
    // goes with nothing counted.
    OpenContentTracker::shared().increment();
    SceneEnvironment::current().dismissWindow(SceneID::welcome);
}

void MarkdownReaderViewUnified::disappear() {
    onScreen_ = false;
    stopSpeech();
    OpenContentTracker& tracker = OpenContentTracker::shared();
    tracker.decrement();
    if (tracker.isEmpty()) SceneEnvironment::current().openWindow(SceneID::welcome);
}

void MarkdownReaderViewUnified::parse() {
    FrontMatterParser::Result split = FrontMatterParser::parse(document_.content);
    frontMatter_ = std::move(split.frontMatter);
    // The body read as a document of its own for its headings, and kept.
    MarkdownDocument body(std::move(split.body));
    headings_ = body.tableOfContents();
    body_ = std::make_shared<const std::string>(std::move(body.content));
    bodyLineCount_ = lineCount(*body_);
    frontMatterLines_ = frontMatter_ ? lineCount(document_.content) - bodyLineCount_ : 0;
    parsedContent_.reset();
    // The find bar's index of the whole text is made meanwhile elsewhere.
    lineIndex_.reset();
    lineIndexJob_ = std::async(std::launch::async, [text = std::string_view(document_.content)] {
        platform::lowerCurrentThreadPriority();
        LineIndex index;
        base::LineReader reader(text, true);
        std::string_view line;
        while (reader.next(line)) index.starts.push_back(std::size_t(line.data() - text.data()));
        index.foldsIntoAscii =
            text.find("\xC5\xBF") != std::string_view::npos || text.find("\xE2\x84\xAA") != std::string_view::npos;
        return index;
    });
    fillTableOfContents();
}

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
    if (!lineIndex_) lineIndex_ = lineIndexJob_.get();
    return *lineIndex_;
}

void MarkdownReaderViewUnified::fillTableOfContents() {
    static_cast<HeadingListModel*>(headingModel_)->reset();
}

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

void MarkdownReaderViewUnified::toggleFrontMatter() {
    frontMatterShown_ = !frontMatterShown_;
    static_cast<BadgeButton*>(frontMatterBadge_)->setExpanded(frontMatterShown_);
    if (frontMatterView_) frontMatterView_->setVisible(frontMatterShown_);
    applyAppearance();
}

void MarkdownReaderViewUnified::applyAppearance() {
    const MarkdownTheme theme = themeManager_.currentTheme();
    const QColor background = documentBackground(theme);
    const QColor foreground = textColor(theme);
    const bool dark = colorScheme(theme) == ColorScheme::dark;
    QPalette palette = this->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window}) palette.setColor(role, background);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText}) palette.setColor(role, foreground);
    palette.setColor(QPalette::Highlight, dark ? QColor(0x26, 0x4f, 0x78) : QColor(0xb4, 0xd5, 0xfe));
    palette.setColor(QPalette::HighlightedText, foreground);
    setPalette(palette);
    setAutoFillBackground(true);

    QPalette listPalette = palette;
    const QColor sidebar = dark ? background.lighter(140) : background.darker(104);
    listPalette.setColor(QPalette::Base, sidebar);
    listPalette.setColor(QPalette::Window, sidebar);
    tableOfContents_->setPalette(listPalette);
    tableOfContents_->setAutoFillBackground(true);
    // A styled list keeps the colours of its style sheet, so they go there.
    tableOfContents_->setStyleSheet(QStringLiteral("QListView { padding: 14px 8px; background: %1; color: %2; }"
                                                   "QListView::item { padding: 4px 8px; border-radius: 5px; }")
                                        .arg(sidebar.name(), foreground.name()));
    tableOfContents_->setVisible(themeManager_.showTableOfContents());

    const int horizontal = qRound(platform::units::length(themeManager_.horizontalPadding()));
    const int vertical = qRound(platform::units::length(themeManager_.verticalPadding()));
    textStack_->layout()->setContentsMargins(horizontal, vertical, horizontal, vertical);
    frontMatterSection_->layout()->setContentsMargins(horizontal, vertical, horizontal, frontMatterShown_ ? 12 : 0);
    static_cast<QVBoxLayout*>(frontMatterSection_->layout())->setSpacing(frontMatterShown_ ? 8 : 0);
    static_cast<BadgeButton*>(frontMatterBadge_)->setDark(dark);
    if (searchBar_) searchBar_->setColorScheme(dark);
    if (speechBar_) speechBar_->setColorScheme(dark);
}

QString MarkdownReaderViewUnified::displayedText() const {
    return QString::fromStdString(*body_);
}

bool MarkdownReaderViewUnified::isTextShown() const {
    return textView_->appliedGeneration() > 0 && textView_->appliedGeneration() == textView_->renderGeneration();
}

bool MarkdownReaderViewUnified::isTableOfContentsVisible() const {
    return !tableOfContents_->isHidden();
}

void MarkdownReaderViewUnified::scrollToLine(std::int64_t lineNumber) {
    if (!isTextShown()) {
        pendingScrollLine_ = lineNumber;
        return;
    }
    pendingScrollLine_.reset();
    if (scrollController_->headingRangesByLine.contains(lineNumber)) {
        scrollController_->scrollToLine(lineNumber);
        return;
    }
    if (lineNumber < 0 || lineNumber >= bodyLineCount_) return;
    if (const auto position = textView_->positionOfLine(lineNumber)) {
        textView_->textView()->scrollToPosition(*position);
    }
}

void MarkdownReaderViewUnified::scrollToPendingLine() {
    if (!isTextShown()) return;
    if (pendingScrollLine_) scrollToLine(*pendingScrollLine_);
    if (pendingSearchIndex_) goToSearchMatch(*pendingSearchIndex_);
}

std::int64_t MarkdownReaderViewUnified::firstVisibleLine() const {
    const qsizetype position = textView_->textView()->topPosition();
    return textView_->lineAtPosition(position).value_or(0);
}

QString MarkdownReaderViewUnified::headingSlug(const QString& title) {
    QStringList pieces;
    QString piece;
    for (const QChar c : title.toLower()) {
        if (c.isLetterOrNumber() || c.isMark()) {
            piece += c;
        } else if (!piece.isEmpty()) {
            pieces << piece;
            piece.clear();
        }
    }
    if (!piece.isEmpty()) pieces << piece;
    return pieces.join(QLatin1Char('-'));
}

void MarkdownReaderViewUnified::setExternalOpener(std::function<void(const QUrl&)> opener) {
    externalOpener() = opener ? std::move(opener) : [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

bool MarkdownReaderViewUnified::handleLink(const QUrl& url) {
    if (url.scheme() == u"folivo" && url.host() == u"anchor") {
        QString name = QUrl::fromPercentEncoding(url.path(QUrl::FullyDecoded).toUtf8());
        if (name.startsWith(u'/')) name.remove(0, 1);
        if (name.isEmpty()) return true;
        for (const TableOfContentsItem& item : tableOfContents()) {
            if (headingSlug(QString::fromStdString(item.title)) == name) {
                scrollTargetLineNumber_ = item.lineNumber;
                scrollToLine(item.lineNumber);
                break;
            }
        }
        return true;
    }
    QUrl target = url;
    if (!url.isLocalFile() && url.scheme().isEmpty() && baseURL_ && !url.path().isEmpty()) {
        target = QUrl::fromLocalFile(baseURL_->toLocalFile() + QLatin1Char('/') + url.path());
    }
    if (target.isLocalFile()) {
        const QFileInfo file(target.toLocalFile());
        if (file.suffix().toLower() == u"md") {
            if (file.exists()) {
                SceneEnvironment::current().openDocument(QUrl::fromLocalFile(file.filePath()));
            } else {
                showLinkAccessAlert(file.fileName());
            }
            return true;
        }
    }
    if (url.scheme() == u"https" || url.scheme() == u"http" || url.scheme() == u"mailto") {
        externalOpener()(url);
        return true;
    }
    if (target.isLocalFile()) {
        const QFileInfo file(target.toLocalFile());
        if (file.exists()) {
            externalOpener()(target);
            return true;
        }
        showLinkAccessAlert(file.fileName());
    }
    return false;
}

void MarkdownReaderViewUnified::showLinkAccessAlert(const QString& fileName) {
    failedLinkPath_ = fileName;
    auto* alert = new QMessageBox(this);
    alert->setObjectName(QStringLiteral("linkAccessAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(L10n::string(QStringLiteral("alert.link_access.title")));
    alert->setText(L10n::string(QStringLiteral("alert.link_access.title")));
    alert->setInformativeText(L10n::format(QStringLiteral("alert.link_access.message"), {}, {fileName}));
    QPushButton* openFolder =
        alert->addButton(L10n::string(QStringLiteral("alert.link_access.open_folder")), QMessageBox::AcceptRole);
    alert->addButton(L10n::string(QStringLiteral("alert.link_access.dismiss")), QMessageBox::RejectRole);
    connect(alert, &QMessageBox::buttonClicked, this, [this, openFolder](QAbstractButton* button) {
        failedLinkPath_.reset();
        if (button == openFolder) FolderAccessManager::shared().chooseFolderForAccess();
    });
    alert->open();
}

void MarkdownReaderViewUnified::setSearchVisible(bool visible) {
    searchBar_->setVisible(visible);
    if (visible) {
        placeSearchBar();
        searchBar_->raise();
        searchBar_->field()->setFocus();
        searchBar_->field()->selectAll();
    } else {
        textView_->textView()->setFindHighlight(std::nullopt);
        textView_->textView()->setFocus();
    }
}

bool MarkdownReaderViewUnified::isSearchVisible() const {
    return searchBar_->isVisible();
}

void MarkdownReaderViewUnified::placeSearchBar() {
    if (!searchBar_) return;
    const QSize size = searchBar_->sizeHint();
    searchBar_->resize(size);
    searchBar_->move(textStack_->width() - size.width() - 12, 12);
}

void MarkdownReaderViewUnified::updateSearchMatches(const QString& query) {
    const LineIndex& index = lineIndex();
    searchMatchLineNumbers_ = matchingLines(document_.content, index.starts, index.foldsIntoAscii, query);
    searchBar_->setTotalMatches(int(searchMatchLineNumbers_.size()));
    searchBar_->setCurrentMatchIndex(0);
    if (searchMatchLineNumbers_.empty()) textView_->textView()->setFindHighlight(std::nullopt);
}

void MarkdownReaderViewUnified::goToSearchMatch(int index) {
    if (index < 0 || index >= int(searchMatchLineNumbers_.size())) return;
    const std::int64_t line = searchMatchLineNumbers_[std::size_t(index)];
    scrollTargetLineNumber_ = line;
    platform::RichTextView* view = textView_->textView();
    // Matches count the lines of the whole text; the view shows the body.
    const std::int64_t bodyLine = line - frontMatterLines_;
    if (bodyLine < 0) {
        view->setFindHighlight(std::nullopt);
        if (!frontMatterShown_ && frontMatterView_) toggleFrontMatter();
        return;
    }
    if (!isTextShown()) {
        pendingSearchIndex_ = index;
        return;
    }
    pendingSearchIndex_.reset();
    const auto position = textView_->positionOfLine(bodyLine);
    const auto end = textView_->positionAfterLine(bodyLine);
    if (!position || !end) return;
    // The match is looked for in the text of the matching line's block only:
    // the line may hold the query where the text does not show it (a link's
    // address), and then nothing is marked.
    const auto found = view->document().find(searchBar_->text(), *position, *end);
    view->setFindHighlight(found);
    if (!found) {
        view->scrollToPosition(*position);
        return;
    }
    view->scrollToPosition(found->start);
    // The match a third of the way down, with the text above it in view.
    view->scrollBy(-view->viewport()->height() / 3.0);
}

void MarkdownReaderViewUnified::clearSearch() {
    pendingSearchIndex_.reset();
    textView_->textView()->setFindHighlight(std::nullopt);
    searchMatchLineNumbers_.clear();
    searchBar_->setTotalMatches(0);
    searchBar_->setCurrentMatchIndex(0);
}

}  // namespace folivo
