// The document screen's lifecycle, parsing, and its plain text view.
#include "app/render/MarkdownReaderViewUnified.h"

#include "app/shell/L10n.h"
#include "app/shell/OpenContentTracker.h"
#include "app/shell/SceneEnvironment.h"
#include "app/shell/ThemeManager.h"
#include "diagrams/text/Unicode.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>

#include <algorithm>

namespace folivo {

namespace {

QColor documentBackground(MarkdownTheme theme) {
    switch (theme) {
        case MarkdownTheme::githubLight:
            return QColor(0xff, 0xff, 0xff);
        case MarkdownTheme::githubDark:
            return QColor(0x0d, 0x11, 0x17);
        case MarkdownTheme::docc:
            return QColor(0xfb, 0xfb, 0xfd);
        case MarkdownTheme::sepia:
            return QColor(0xf6, 0xef, 0xdf);
        case MarkdownTheme::oled:
            return QColor(0, 0, 0);
    }
    return Qt::white;
}

// A plain text view whose side margins are set from outside.
class DocumentText : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    void setSideMargins(int side) { setViewportMargins(side, 0, side, 0); }
};

}  // namespace

MarkdownReaderViewUnified::MarkdownReaderViewUnified(MarkdownDocument document, ThemeManager& themeManager,
                                                     std::optional<QUrl> fileURL, QWidget* parent)
    : QWidget(parent),
      document_(std::move(document)),
      themeManager_(themeManager),
      fileURL_(std::move(fileURL)),
      tableOfContents_(new QListWidget(this)),
      text_(new DocumentText(this)) {
    setObjectName(QStringLiteral("documentScreen"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tableOfContents_->setObjectName(QStringLiteral("tableOfContents"));
    tableOfContents_->setFixedWidth(240);
    tableOfContents_->setFrameShape(QFrame::NoFrame);
    tableOfContents_->setStyleSheet(
        QStringLiteral("QListWidget { padding: 14px 8px; }"
                       "QListWidget::item { padding: 4px 8px; border-radius: 5px; }"));
    tableOfContents_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableOfContents_->setWordWrap(true);
    tableOfContents_->setTextElideMode(Qt::ElideNone);
    tableOfContents_->setAccessibleName(L10n::string(QStringLiteral("toc.title")));
    connect(tableOfContents_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { scrollToLine(item->data(Qt::UserRole).toLongLong()); });

    text_->setObjectName(QStringLiteral("documentText"));
    text_->setReadOnly(true);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    layout->addWidget(tableOfContents_);
    layout->addWidget(text_, 1);

    connect(&themeManager_, &ThemeManager::currentThemeChanged, this, [this] { applyAppearance(); });
    connect(&themeManager_, &ThemeManager::fontSizeChanged, this, [this] { applyAppearance(); });
    connect(&themeManager_, &ThemeManager::horizontalPaddingChanged, this, [this] { applyAppearance(); });
    connect(&themeManager_, &ThemeManager::verticalPaddingChanged, this, [this] { applyAppearance(); });
    connect(&themeManager_, &ThemeManager::showTableOfContentsChanged, this,
            [this](bool shown) { tableOfContents_->setVisible(shown); });

    applyAppearance();
    parse();
}

MarkdownReaderViewUnified::~MarkdownReaderViewUnified() {
    if (onScreen_) disappear();
}

void MarkdownReaderViewUnified::setDocument(MarkdownDocument document) {
    if (document == document_) return;
    stopSpeech();
    const int scroll = text_->verticalScrollBar()->value();
    document_ = std::move(document);
    parse();
    // A reload keeps the reader's place as far as the new text allows.
    text_->verticalScrollBar()->setValue(scroll);
    emit documentChanged();
}

void MarkdownReaderViewUnified::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!onScreen_) appear();
}

void MarkdownReaderViewUnified::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimised window is still open.
    if (onScreen_ && !event->spontaneous()) disappear();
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
    MarkdownContentParser parser;
    parser.content = std::move(split.body);
    if (fileURL_ && fileURL_->isLocalFile())
        parser.baseURL = std::filesystem::path(fileURL_->toLocalFile().toStdString()).parent_path();
    parsedContent_ = parser.parse();

    // One block per line of the document's own split (a CR LF pair ends one
    // line), so heading line numbers are block numbers.
    QString shown;
    shown.reserve(static_cast<qsizetype>(document_.content.size()));
    dravix::text::LineReader reader(document_.content, true);
    std::string_view line;
    bool first = true;
    while (reader.next(line)) {
        if (!first) shown += QLatin1Char('\n');
        first = false;
        shown += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    }
    text_->setPlainText(shown);
    fillTableOfContents();
}

void MarkdownReaderViewUnified::fillTableOfContents() {
    tableOfContents_->clear();
    for (const TableOfContentsItem& item : document_.tableOfContents()) {
        // Deeper headings step in under their parents.
        const QString indent(std::max(0, item.level - 1) * 3, QLatin1Char(' '));
        auto* row = new QListWidgetItem(indent + QString::fromStdString(item.title), tableOfContents_);
        row->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(item.lineNumber));
        QFont font = row->font();
        font.setBold(item.level == 1);
        row->setFont(font);
    }
}

void MarkdownReaderViewUnified::applyAppearance() {
    const MarkdownTheme theme = themeManager_.currentTheme();
    const QColor background = documentBackground(theme);
    const QColor foreground = textColor(theme);
    QPalette palette = this->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window}) palette.setColor(role, background);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText}) palette.setColor(role, foreground);
    const bool dark = colorScheme(theme) == ColorScheme::dark;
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
    tableOfContents_->setVisible(themeManager_.showTableOfContents());

    QFont font = text_->font();
    font.setPixelSize(qRound(rawValue(themeManager_.fontSize())));
    text_->setFont(font);
    const int horizontal = qRound(themeManager_.horizontalPadding());
    const int vertical = qRound(themeManager_.verticalPadding());
    text_->document()->setDocumentMargin(std::min(horizontal, vertical));
    static_cast<DocumentText*>(text_)->setSideMargins(std::max(0, horizontal - vertical));
}

QString MarkdownReaderViewUnified::displayedText() const {
    return text_->toPlainText();
}

bool MarkdownReaderViewUnified::isTableOfContentsVisible() const {
    return !tableOfContents_->isHidden();
}

void MarkdownReaderViewUnified::scrollToLine(std::int64_t lineNumber) {
    if (lineNumber < 0 || lineNumber >= text_->document()->blockCount()) return;
    QTextCursor cursor(text_->document()->findBlockByNumber(static_cast<int>(lineNumber)));
    text_->moveCursor(QTextCursor::End);
    text_->setTextCursor(cursor);
    text_->ensureCursorVisible();
}

std::int64_t MarkdownReaderViewUnified::firstVisibleLine() const {
    return text_->cursorForPosition(QPoint(0, 0)).blockNumber();
}

}  // namespace folivo
