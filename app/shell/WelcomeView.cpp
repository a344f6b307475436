// The welcome window's content and its cards.
#include "app/shell/WelcomeView.h"

#include "app/shell/ColorSchemePalette.h"
#include "app/shell/FolderAccessManager.h"
#include "app/shell/L10n.h"
#include "app/shell/OpenContentTracker.h"
#include "app/shell/SceneEnvironment.h"
#include "app/shell/ThemeManager.h"
#include "app/shell/WrappedText.h"
#include "platform/SystemSymbols.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace folivo {

namespace {

// Type sizes in logical pixels, a step above the sizes of denser desktops
// so the window reads comfortably.
constexpr int kHeadlinePixels = 15;
constexpr int kCaptionPixels = 12;
constexpr int kCalloutPixels = 14;

// Scales the alpha the colour already has instead of replacing it, so a half transparent accent
// (0.5) at 0.12 comes out at 0.06. An opacity from 0 to 1 keeps the result in range.
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

// Family and style come from the base font; only size and weight are replaced. The size is in
// pixels, so it does not follow a point size set on the base.
QFont sizedFont(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// A symbol on a tinted circle.
class SymbolBadge : public QWidget {
public:
    // The badge has no accent colour until setAccent() is called, so the owner must do that before
    // the first paint; WelcomeView does it from restyle() at the end of its constructor.
    SymbolBadge(QString symbol, int diameter, int symbolSize, QWidget* parent)
        : QWidget(parent), symbol_(std::move(symbol)), symbolSize_(symbolSize) {
        setFixedSize(diameter, diameter);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    void setAccent(const QColor& accent) {
        accent_ = accent;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(accent_, 0.12));
        painter.drawEllipse(rect());
        // The box starts at the origin and is moved by the distance between the two centres. With
        // a diameter of 74 and a symbol of 32 that is 37 - 16 = 21, so the symbol covers 21 to 53
        // in both directions.
        const QRectF box(QPointF(), QSizeF(symbolSize_, symbolSize_));
        platform::SystemSymbols::draw(painter, symbol_, box.translated(QRectF(rect()).center() - box.center()), accent_,
                                      1.25);
    }

private:
    QString symbol_;
    int symbolSize_;
    QColor accent_;
};

}  // namespace

// The title is kept as the button's own text(), which paintEvent() reads back. The animation is a
// child of the card and is deleted with it.
WelcomeActionCard::WelcomeActionCard(QString systemImage, QString title, QString subtitle, QWidget* parent)
    : QAbstractButton(parent),
      systemImage_(std::move(systemImage)),
      subtitle_(std::move(subtitle)),
      animation_(new QVariantAnimation(this)) {
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle_);
    // The same size stands in sizeHint() and, as a width, in WelcomeView's kColumn; the three have
    // to change together.
    setFixedSize(184, 152);
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab but not by a mouse click, so clicking a card does not take the focus from
    // another widget.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    animation_->setDuration(150);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step stores its value and asks for a repaint; paintEvent() reads only
    // progress_, never the animation itself.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        update();
    });
}

void WelcomeActionCard::setColors(const QColor& accent, const QColor& primaryText, const QColor& secondaryText) {
    accent_ = accent;
    primaryText_ = primaryText;
    secondaryText_ = secondaryText;
    update();
}

// Runs the hover look towards 1 or 0 from wherever it stands now. If the pointer leaves at 0.4,
// the card fades from 0.4 to 0 over the full 150 ms without a jump. A repeated call with the same
// state returns early, so it does not restart the fade.
void WelcomeActionCard::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    // Stopped first because start() does nothing on an animation that is already running.
    animation_->stop();
    animation_->setStartValue(progress_);
    animation_->setEndValue(hovered ? 1.0 : 0.0);
    animation_->start();
}

void WelcomeActionCard::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void WelcomeActionCard::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void WelcomeActionCard::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
}

void WelcomeActionCard::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    keyboardFocus_ = false;
    update();
}

// Limits mouse presses to the rounded tile, so a click in a cut-off corner does not trigger the
// card. Radius 16 is the outer edge of the painted border: the outline's 15.5 plus half of the 1
// pixel pen.
bool WelcomeActionCard::hitButton(const QPoint& position) const {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 16, 16);
    return shape.contains(position);
}

void WelcomeActionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is drawn inside the tile, so the tile keeps its size.
    const QRectF tile = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Keyboard focus shows the full hover look at once, without the fade. The border opacity then
    // goes from 0.18 to 0.45 and the fill from 0.05 to 0.10. fillOpacity() and borderOpacity()
    // repeat these factors and must be kept in step.
    const double lift = keyboardFocus_ && hasFocus() ? 1.0 : progress_;
    painter.setPen(QPen(withOpacity(accent_, 0.18 + 0.27 * lift), 1));
    painter.setBrush(withOpacity(accent_, 0.05 + 0.05 * lift));
    painter.drawRoundedRect(tile, 15.5, 15.5);
    // The pressed look is a second, thin layer of accent over the tile; the pen is off so that the
    // border is not drawn twice.
    if (isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(accent_, 0.06));
        painter.drawRoundedRect(tile, 15.5, 15.5);
    }

    const QFont titleFont = sizedFont(font(), kHeadlinePixels, QFont::DemiBold);
    const QFont subtitleFont = sizedFont(font(), kCaptionPixels);
    const QFontMetricsF titleMetrics(titleFont), subtitleMetrics(subtitleFont);
    // Leaves 12 on each side, matching the x of 12 in the drawText() calls below: 184 - 24 = 160.
    const qreal textWidth = width() - 24;
    const QStringList lines = wrappedLines(subtitle_, subtitleFont, textWidth, 2);

    // A centred column: badge, 12, title, 4, description.
    const qreal badge = 52;
    // Adds up the column before anything in it is drawn, so that it can be centred vertically for
    // one or two description lines alike. The steps added to y below must match these terms, or
    // the block drifts off centre.
    const qreal height = badge + 12 + titleMetrics.height() + 4 + lines.size() * subtitleMetrics.lineSpacing();
    qreal y = (this->height() - height) / 2;
    const QRectF circle((width() - badge) / 2, y, badge, badge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(accent_, 0.12));
    painter.drawEllipse(circle);
    const QRectF symbol(circle.center() - QPointF(11, 11), QSizeF(22, 22));
    platform::SystemSymbols::draw(painter, systemImage_, symbol, accent_, 1.25);
    y += badge + 12;

    painter.setFont(titleFont);
    painter.setPen(primaryText_);
    // The title gets a single line and is cut with an ellipsis when it is wider than the text
    // area; only the description wraps.
    painter.drawText(QRectF(12, y, textWidth, titleMetrics.height()), Qt::AlignHCenter | Qt::AlignVCenter,
                     titleMetrics.elidedText(text(), Qt::ElideRight, textWidth));
    y += titleMetrics.height() + 4;

    painter.setFont(subtitleFont);
    painter.setPen(secondaryText_);
    for (const QString& line : lines) {
        painter.drawText(QRectF(12, y, textWidth, subtitleMetrics.lineSpacing()), Qt::AlignHCenter | Qt::AlignVCenter,
                         line);
        y += subtitleMetrics.lineSpacing();
    }
}

WelcomeView::WelcomeView(ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent),
      themeManager_(themeManager),
      header_(new SymbolBadge(QStringLiteral("text.book.closed"), 74, 32, this)),
      title_(new QLabel(L10n::string(QStringLiteral("Folivo")), this)),
      tagline_(new QLabel(L10n::string(QStringLiteral("welcome.tagline")), this)),
      openFileCard_(new WelcomeActionCard(QStringLiteral("doc.text"), L10n::string(QStringLiteral("welcome.open_file")),
                                          L10n::string(QStringLiteral("welcome.open_file.desc")), this)),
      openDirectoryCard_(new WelcomeActionCard(QStringLiteral("books.vertical"),
                                               L10n::string(QStringLiteral("welcome.open_directory")),
                                               L10n::string(QStringLiteral("welcome.open_directory.desc")), this)) {
    setObjectName(QStringLiteral("welcomeView"));
    openFileCard_->setObjectName(QStringLiteral("welcome.open_file"));
    openDirectoryCard_->setObjectName(QStringLiteral("welcome.open_directory"));

    // The column is as wide as the two cards with the tagline's margins.
    constexpr int kColumn = 184 * 2 + 20 + 2 * 32;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 0, 40, 0);
    column->setSpacing(0);
    // This stretch and the equal one at the end share the spare height and keep the content
    // centred; the fixed 32 beside each remains as a margin when there is none to spare.
    column->addStretch(1);
    column->addSpacing(32);
    column->addWidget(header_, 0, Qt::AlignHCenter);
    column->addSpacing(18);

    title_->setFont(sizedFont(font(), 28, QFont::Bold));
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_, 0, Qt::AlignHCenter);

    column->addSpacing(6);
    tagline_->setFont(sizedFont(font(), kCalloutPixels));
    tagline_->setAlignment(Qt::AlignCenter);
    tagline_->setWordWrap(true);
    tagline_->setContentsMargins(32, 0, 32, 0);
    // A fixed width of 452, less the margins of 32 on each side, leaves 388 for the text: exactly
    // the two cards and the gap between them.
    tagline_->setFixedWidth(kColumn);
    column->addWidget(tagline_, 0, Qt::AlignHCenter);

    column->addSpacing(34);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(20);
    cards->addStretch(1);
    cards->addWidget(openFileCard_, 0, Qt::AlignVCenter);
    cards->addWidget(openDirectoryCard_, 0, Qt::AlignVCenter);
    cards->addStretch(1);
    column->addLayout(cards);

    column->addSpacing(34);
    auto* tipsBox = new QWidget(this);
    tipsBox->setFixedWidth(kColumn);
    auto* tips = new QVBoxLayout(tipsBox);
    tips->setContentsMargins(44, 0, 44, 0);
    tips->setSpacing(10);
    const std::pair<const char*, const char*> tipRows[] = {{"doc.text", "welcome.tip.file"},
                                                           {"books.vertical", "welcome.tip.directory"},
                                                           {"speaker.wave.2", "welcome.tip.speech"}};
    for (const auto& [symbol, key] : tipRows) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* icon = new QLabel(tipsBox);
        icon->setFixedWidth(20);
        icon->setAlignment(Qt::AlignCenter);
        // The symbol's name stays on the label because its pixmap depends on the accent colour;
        // restyle() reads the name back and draws it.
        icon->setProperty("symbol", QString::fromLatin1(symbol));
        auto* text = new QLabel(L10n::string(QString::fromLatin1(key)), tipsBox);
        text->setFont(sizedFont(font(), kCaptionPixels));
        text->setWordWrap(true);
        row->addWidget(icon, 0, Qt::AlignVCenter);
        row->addWidget(text, 1, Qt::AlignVCenter);
        tips->addLayout(row);
        // These lists only let restyle() reach the labels; tipsBox owns them as their parent.
        tipIcons_ << icon;
        tipTexts_ << text;
    }
    column->addWidget(tipsBox, 0, Qt::AlignHCenter);
    column->addSpacing(32);
    column->addStretch(1);

    connect(openFileCard_, &QAbstractButton::clicked, this, [] { FolderAccessManager::shared().chooseFileOrFolder(); });
    // Neither this slot nor the inner callback captures the view, so the callback can run after
    // the view is gone without touching a deleted widget.
    connect(openDirectoryCard_, &QAbstractButton::clicked, this, [] {
        FolderAccessManager::shared().chooseDirectory(
            [](const QUrl& folder) { SceneEnvironment::current().openWindow(SceneID::book, folder); });
    });
    // The signal covers later skin changes only, hence the direct call after it. That call must
    // stay after the tips are built, since it colours the labels collected in the two lists.
    connect(&themeManager_, &ThemeManager::visualSkinChanged, this, [this] { restyle(); });
    restyle();
}

// Built step by step: each colour is worked out from the palette as it stands, so the accent and
// text lookups already see the skin's Window colour. Changing the order may change what they
// return.
QPalette WelcomeView::paletteForSkin(AppVisualSkin skin) {
    QPalette palette = colorSchemePalette(colorScheme(skin).value_or(ColorScheme::light));
    palette.setColor(QPalette::Window, baseBackgroundColor(skin, palette));
    palette.setColor(QPalette::Highlight, accentColor(skin, palette));
    const QColor text = primaryTextColor(skin, palette);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

// Applies the current skin to everything the view shows. The view's palette is set first, and each
// label then takes its own palette with just the text colour replaced; the explicit colour holds
// against the one inherited from the view.
void WelcomeView::restyle() {
    const AppVisualSkin skin = themeManager_.visualSkin();
    const QPalette palette = paletteForSkin(skin);
    setPalette(palette);
    const QColor accent = accentColor(skin, palette);
    const QColor text = primaryTextColor(skin, palette);

    // header_ is declared as a plain QWidget because SymbolBadge is known only inside this source
    // file. The cast holds as long as the constructor creates a SymbolBadge there.
    static_cast<SymbolBadge*>(header_)->setAccent(accent);
    auto colourLabel = [](QLabel* label, const QColor& color) {
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText, color);
        label->setPalette(labelPalette);
    };
    colourLabel(title_, text);
    colourLabel(tagline_, withOpacity(text, 0.62));
    for (WelcomeActionCard* card : {openFileCard_, openDirectoryCard_})
        card->setColors(accent, text, withOpacity(text, 0.62));
    // The accent is baked into the pixels, so a new skin needs new pixmaps, unlike the text
    // labels, which only need a palette.
    for (QLabel* icon : tipIcons_)
        icon->setPixmap(platform::SystemSymbols::pixmap(icon->property("symbol").toString(), 15, accent,
                                                        devicePixelRatioF(), 1.25));
    for (QLabel* tip : tipTexts_) colourLabel(tip, withOpacity(text, 0.78));
    update();
}

void WelcomeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const AppVisualSkin skin = themeManager_.visualSkin();
    // The gradient spans the whole view and not just the exposed area, so a partial repaint lines
    // up with what is already on screen.
    painter.fillRect(rect(), backgroundGradient(skin, QRectF(rect()), layoutDirection(), paletteForSkin(skin)));
}

void WelcomeView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Closing or dismissing the window, not minimising it.
    if (event->spontaneous()) return;
    // Content opened from a card must be registered with the tracker before this view is hidden,
    // otherwise the application ends here.
    if (OpenContentTracker::shared().isEmpty()) SceneEnvironment::current().terminate();
}

}  // namespace folivo
