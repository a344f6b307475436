// A highlighted code block with a copy button.
#include "app/blockview/CodeBlockView.h"

#include "app/embeds/CodeSyntaxHighlighter.h"
#include "app/shell/L10n.h"
#include "app/shell/ThemeManager.h"
#include "platform/MonospacedFont.h"
#include "platform/SystemSymbols.h"
#include "platform/ThreadPriority.h"
#include "platform/Units.h"
#include "platform/WorkerPool.h"
#include "platform/text/TextBlockView.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <map>

namespace folivo {

namespace {

constexpr int kTop = 16;
constexpr int kLeading = 14;
constexpr int kBottom = 16;
// Room for the copy button.
constexpr int kTrailing = 50;
constexpr double kCornerRadius = 8;
constexpr int kButtonPadding = 8;
constexpr int kFeedbackMs = 1500;

// Highlighting runs here, one block at a time, on one thread that keeps its
// highlighter warm.
platform::WorkerPool& highlightPool() {
    static platform::WorkerPool& pool = platform::newApplicationWorkerPool(1);
    return pool;
}

// The grounds of the code themes met so far (GUI thread only): a block of a
// theme seen before gets its ground at once.
std::map<QString, std::optional<QColor>>& themeBackgrounds() {
    // The value is optional so that a theme known to have no ground of its own differs from one
    // not met yet.
    static std::map<QString, std::optional<QColor>> known;
    return known;
}

// A block without a language stays nullopt instead of turning into an empty string.
std::optional<QString> language(const std::optional<std::string>& lang) {
    if (!lang) return std::nullopt;
    return QString::fromStdString(*lang);
}

// The highlighted text without the highlighter's own grounds: the block's
// ground shows instead.
platform::AttributedString withoutBackgrounds(const platform::AttributedString& highlighted) {
    platform::AttributedString text;
    for (const auto& run : highlighted.runs()) {
        // The format is copied and stripped run by run, so colours and fonts stay and the text
        // keeps its length and order.
        QTextCharFormat format = run.format;
        format.clearBackground();
        text.append(QStringView(highlighted.text()).mid(run.start, run.length), format);
    }
    return text;
}

platform::AttributedString plainCode(const QString& code, double fontSize) {
    QFont font(platform::monospacedFontFamily());
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // Code is set at nine tenths of the text size: 16 gives 14.4, which is then converted to
    // points.
    font.setPointSizeF(platform::units::fontPointSize(fontSize * 0.9));
    QTextCharFormat format;
    // Copies just the font properties set above into the format and leaves the others unset.
    format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setFontFamilies({font.family()});
    return platform::AttributedString(code, format);
}

}  // namespace

// The theme name is read here, and the cache lookup, the highlighting job and the button all go by
// this copy. The `gone_` flag is shared with the job, so it can outlive the view.
CodeBlockView::CodeBlockView(std::string code, std::optional<std::string> lang, double fontSize,
                             ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent),
      code_(std::move(code)),
      lang_(std::move(lang)),
      fontSize_(fontSize),
      themeManager_(themeManager),
      codeTheme_(themeManager.codeTheme()),
      codeText_(new platform::TextBlockView(this)),
      copyButton_(new QToolButton(this)),
      gone_(std::make_shared<std::atomic<bool>>(false)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    copyButton_->setAutoRaise(true);
    copyButton_->setCursor(Qt::PointingHandCursor);
    // A click on the button leaves the keyboard focus where it was.
    copyButton_->setFocusPolicy(Qt::NoFocus);
    connect(copyButton_, &QToolButton::clicked, this, &CodeBlockView::copyToPasteboard);
    if (const auto found = themeBackgrounds().find(codeTheme_); found != themeBackgrounds().end()) {
        themeBackground_ = found->second;
    }
    const QString text = QString::fromStdString(code_);
    // Both the highlight and the theme's ground must be known, or the coloured text would stand on
    // the fallback ground. If either is missing, plain code shows first and the job brings both
    // together.
    if (auto cached = CodeSyntaxHighlighter::shared().cachedHighlight(text, language(lang_), codeTheme_);
        cached && themeBackgrounds().contains(codeTheme_)) {
        // This emits highlightApplied while the view is still being built, before a caller can
        // connect to it; `highlighted_` is set all the same.
        showHighlight(cached);
    } else {
        codeText_->setAttributedString(plainCode(text, fontSize_), 0, Qt::LeftToRight);
        highlightLater();
    }
    refreshButton();
}

CodeBlockView::~CodeBlockView() {
    // A job still waiting in the pool sees this and skips the work. One already running finishes,
    // and its result finds the QPointer null.
    gone_->store(true);
}

const QStringList& CodeBlockView::darkCodeThemes() {
    static const QStringList themes{"atom-one-dark", "github-dark",    "monokai", "nord",
                                    "dracula",       "solarized-dark", "vs2015"};
    return themes;
}

// The colours are translucent: a little white lightens the dark themes, a little black darkens the
// light ones, and sepia has a tone of its own.
QColor CodeBlockView::fallbackBackgroundColor(MarkdownTheme theme) {
    switch (theme) {
        case MarkdownTheme::sepia:
            return QColor::fromRgbF(0.92f, 0.88f, 0.78f, 0.9f);
        case MarkdownTheme::githubDark:
        case MarkdownTheme::oled:
            return QColor::fromRgbF(1, 1, 1, 0.08f);
        case MarkdownTheme::githubLight:
        case MarkdownTheme::docc:
            break;
    }
    return QColor::fromRgbF(0, 0, 0, 0.05f);
}

QColor CodeBlockView::backgroundColor() const {
    // The code theme's own ground wins. Until it is known, or if the theme has none, the ground
    // follows the app's markdown theme.
    if (themeBackground_) return *themeBackground_;
    return fallbackBackgroundColor(themeManager_.currentTheme());
}

void CodeBlockView::highlightLater() {
    QPointer<CodeBlockView> self(this);
    // The job works on copies of the code, language and theme, because the view may be destroyed
    // while it runs. The worker checks the atomic flag and leaves `self` alone; the QPointer is
    // tested back on the GUI thread, where widgets are destroyed.
    highlightPool().start(
        [self, gone = gone_, code = QString::fromStdString(code_), lang = language(lang_), theme = codeTheme_] {
            if (gone->load()) return;
            platform::lowerCurrentThreadPriority();
            CodeSyntaxHighlighter& highlighter = CodeSyntaxHighlighter::shared();
            std::optional<QColor> background = highlighter.themeBackgroundColor(theme);
            std::optional<platform::AttributedString> highlighted = highlighter.highlight(code, lang, theme);
            // Posted to the application object, not the view, so the theme's ground is recorded
            // for later blocks even if this view is gone.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, theme, background, highlighted = std::move(highlighted)] {
                    themeBackgrounds()[theme] = background;
                    if (!self) return;
                    self->themeBackground_ = background;
                    self->showHighlight(highlighted);
                },
                Qt::QueuedConnection);
        });
}

// Without a highlight the plain code stays, but the view is still repainted, as its ground may
// have just changed. The signal comes last, when text, flag and geometry are up to date.
void CodeBlockView::showHighlight(const std::optional<platform::AttributedString>& highlighted) {
    if (highlighted) {
        codeText_->setAttributedString(withoutBackgrounds(*highlighted), 0, Qt::LeftToRight);
        highlighted_ = true;
        // The new text may need another height, so the parent is asked to lay out again.
        updateGeometry();
    }
    update();
    if (highlighted) emit highlightApplied();
}

void CodeBlockView::copyToPasteboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The source string is copied, not the displayed text, so highlighting has no effect on what
    // lands on the clipboard.
    clipboard->setText(QString::fromStdString(code_));
    showCopiedFeedback_ = true;
    refreshButton();
    // The reset belongs to this view: it never runs after the view is gone.
    QTimer::singleShot(kFeedbackMs, this, [this] {
        showCopiedFeedback_ = false;
        refreshButton();
    });
}

void CodeBlockView::refreshButton() {
    const bool darkTheme = darkCodeThemes().contains(codeTheme_);
    // The copied state comes before the theme: green while it lasts, then white on dark code
    // themes and half-transparent black on the others.
    const QColor color = showCopiedFeedback_ ? QColor(Qt::green)
                         : darkTheme         ? QColor(Qt::white)
                                             : QColor::fromRgbF(0, 0, 0, 0.5f);
    const double size = showCopiedFeedback_ ? 14 : 13;
    const QString symbol = showCopiedFeedback_ ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("doc.on.doc");
    copyButton_->setIcon(platform::SystemSymbols::icon(symbol, size, color));
    copyButton_->setIconSize(QSize(int(size), int(size)));
    copyButton_->setToolTip(
        L10n::string(showCopiedFeedback_ ? QStringLiteral("code.copied") : QStringLiteral("code.copy")));
    const QString ground = darkTheme ? QStringLiteral("background: rgba(255, 255, 255, 46); border-radius: 6px;")
                                     : QStringLiteral("background: transparent;");
    copyButton_->setStyleSheet(
        QStringLiteral("QToolButton { border: none; padding: %1px; %2 }").arg(kButtonPadding).arg(ground));
    // Icon size and style both affect the button's size, so it is fitted again. The direct
    // resizeEvent call then moves it back into its corner, as the view itself was not resized.
    copyButton_->adjustSize();
    resizeEvent(nullptr);
}

int CodeBlockView::heightForWidth(int width) const {
    // The text width must be worked out as in resizeEvent, or the height would not fit the wrapped
    // lines. A view 400 wide leaves 336 for text, and the height is the text's plus 32.
    return kTop + codeText_->heightForWidth(std::max(1, width - kLeading - kTrailing)) + kBottom;
}

QSize CodeBlockView::sizeHint() const {
    // Before the first layout there may be no width yet, so 400 stands in to give a usable height.
    const int width = this->width() > 0 ? this->width() : 400;
    return {width, heightForWidth(width)};
}

void CodeBlockView::resizeEvent(QResizeEvent* event) {
    // refreshButton passes null just to place the children again; the base class gets real events
    // only.
    if (event) QWidget::resizeEvent(event);
    const int textWidth = std::max(1, width() - kLeading - kTrailing);
    codeText_->setGeometry(kLeading, kTop, textWidth, codeText_->heightForWidth(textWidth));
    copyButton_->move(width() - copyButton_->width(), 0);
    // The button is kept above the text view, so code does not cover it or take its clicks.
    copyButton_->raise();
}

// Paints the one rounded ground behind the text. The highlighter's own backgrounds were removed
// from the runs, so they do not show as patches on it.
void CodeBlockView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(ground, backgroundColor());
}

}  // namespace folivo
