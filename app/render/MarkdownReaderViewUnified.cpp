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
#include "platform/Units.h"
#include "platform/text/RichTextView.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLineEdit>
#include <QListWidget>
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
      tableOfContents_(new QListWidget(this)),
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
    tableOfContents_->setWordWrap(true);
    tableOfContents_->setTextElideMode(Qt::ElideNone);
    tableOfContents_->setAccessibleName(L10n::string(QStringLiteral("toc.title")));
    connect(tableOfContents_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { scrollController_->scrollToLine(item->data(Qt::UserRole).toLongLong()); });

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
    speechCoordinator_->togglePlayback(QString::fromStdString(body_), options, themeManager_.speechEngineConfig());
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
    body_ = std::move(body.content);
    bodyLineCount_ = lineCount(body_);
    frontMatterLines_ = frontMatter_ ? lineCount(document_.content) - bodyLineCount_ : 0;
    MarkdownContentParser parser;
    parser.content = body_;
    if (baseURL_) parser.baseURL = std::filesystem::path(baseURL_->toLocalFile().toStdString());
    parsedContent_ = parser.parse();
    fillTableOfContents();
}

void MarkdownReaderViewUnified::fillTableOfContents() {
    tableOfContents_->clear();
    for (const TableOfContentsItem& item : tableOfContents()) {
        // Deeper headings step in under their parents.
        const QString indent(std::max(0, item.level - 1) * 3, QLatin1Char(' '));
        auto* row = new QListWidgetItem(indent + QString::fromStdString(item.title), tableOfContents_);
        row->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(item.lineNumber));
        QFont font = row->font();
        font.setBold(item.level == 1);
        row->setFont(font);
    }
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
    tableOfContents_->setStyleSheet(QStringLiteral("QListWidget { padding: 14px 8px; background: %1; color: %2; }"
                                                   "QListWidget::item { padding: 4px 8px; border-radius: 5px; }")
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
    return QString::fromStdString(body_);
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
        textView_->textView()->scrollToPosition(int(*position));
    }
}

void MarkdownReaderViewUnified::scrollToPendingLine() {
    if (!isTextShown()) return;
    if (pendingScrollLine_) scrollToLine(*pendingScrollLine_);
    if (pendingSearchIndex_) goToSearchMatch(*pendingSearchIndex_);
}

std::int64_t MarkdownReaderViewUnified::firstVisibleLine() const {
    const int position = textView_->textView()->topPosition();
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
        textView_->textView()->setFindHighlight(QTextCursor());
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
    searchMatchLineNumbers_.clear();
    if (!query.isEmpty()) {
        base::LineReader reader(document_.content, true);
        std::string_view line;
        std::int64_t number = 0;
        while (reader.next(line)) {
            const QString text = QString::fromUtf8(line.data(), qsizetype(line.size()));
            if (text.contains(query, Qt::CaseInsensitive)) searchMatchLineNumbers_.push_back(number);
            ++number;
        }
    }
    searchBar_->setTotalMatches(int(searchMatchLineNumbers_.size()));
    searchBar_->setCurrentMatchIndex(0);
    if (searchMatchLineNumbers_.empty()) textView_->textView()->setFindHighlight(QTextCursor());
}

void MarkdownReaderViewUnified::goToSearchMatch(int index) {
    if (index < 0 || index >= int(searchMatchLineNumbers_.size())) return;
    const std::int64_t line = searchMatchLineNumbers_[std::size_t(index)];
    scrollTargetLineNumber_ = line;
    // Matches count the lines of the whole text; the view shows the body.
    const std::int64_t bodyLine = line - frontMatterLines_;
    if (bodyLine < 0) {
        if (!frontMatterShown_ && frontMatterView_) toggleFrontMatter();
        return;
    }
    if (!isTextShown()) {
        pendingSearchIndex_ = index;
        return;
    }
    pendingSearchIndex_.reset();
    const auto position = textView_->positionOfLine(bodyLine);
    if (!position) return;
    platform::RichTextView* view = textView_->textView();
    QTextCursor found = view->document()->find(searchBar_->text(), int(*position));
    if (found.isNull()) {
        view->scrollToPosition(int(*position));
        return;
    }
    view->setFindHighlight(found);
    view->scrollToPosition(found.selectionStart());
    // The match a third of the way down, with the text above it in view.
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(std::max(0, bar->value() - view->viewport()->height() / 3));
}

void MarkdownReaderViewUnified::clearSearch() {
    pendingSearchIndex_.reset();
    textView_->textView()->setFindHighlight(QTextCursor());
    searchMatchLineNumbers_.clear();
    searchBar_->setTotalMatches(0);
    searchBar_->setCurrentMatchIndex(0);
}

}  // namespace folivo
