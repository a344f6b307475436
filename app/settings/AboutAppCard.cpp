// The card's tile and texts.
#include "app/settings/AboutAppCard.h"

#include "platform/SystemSymbols.h"
#include "platform/TextStyle.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace folivo {

namespace {

// Lays out a clickable tile from three labels and paints the rounded ground behind them by hand.
// The constructor fixes the texts, the symbol's name and the address; the symbol's picture, the
// fill and the border come only with setColors. A new card therefore needs one setColors call
// before it looks complete, and another whenever the colours change.
constexpr int kPadding = 12;
constexpr int kSymbolSide = 18;

}  // namespace

AboutAppCard::AboutAppCard(const QString& name, const QString& summary, const QString& symbol, QUrl address,
                           QWidget* parent)
    : QAbstractButton(parent),
      symbol_(symbol),
      address_(std::move(address)),
      icon_(new QLabel(this)),
      name_(new QLabel(name, this)),
      summary_(new QLabel(summary, this)) {
    // paintEvent does not draw this text; the visible name is the label. It gives assistive tools
    // a name for the button.
    setText(name);
    setToolTip(address_.toString());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt repaint the card when the pointer enters or leaves, which paintEvent needs to
    // switch the border colour.
    setAttribute(Qt::WA_Hover);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(6);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    icon_->setFixedSize(kSymbolSide, kSymbolSide);
    name_->setFont(platform::styledFont(font(), platform::TextStyle::subheadline, QFont::DemiBold));
    title->addWidget(icon_);
    title->addWidget(name_, 1);
    column->addLayout(title);
    summary_->setFont(platform::styledFont(font(), platform::TextStyle::caption));
    summary_->setWordWrap(true);
    summary_->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    column->addWidget(summary_, 1);
    // Clicks on the texts are the card's; the texts take the colours of
    // text, not the button's that a child would inherit.
    for (QLabel* child : {icon_, name_, summary_}) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        child->setForegroundRole(QPalette::WindowText);
    }

    connect(this, &QAbstractButton::clicked, this, [this] { QDesktopServices::openUrl(address_); });
}

void AboutAppCard::setColors(const QColor& text, const QColor& secondary, const QColor& accent, const QColor& ground) {
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, text);
    name_->setPalette(colors);
    colors.setColor(QPalette::WindowText, secondary);
    summary_->setPalette(colors);
    // The symbol is a coloured picture, not palette text, so a new accent means rendering it
    // again.
    icon_->setPixmap(platform::SystemSymbols::pixmap(symbol_, kSymbolSide, accent, devicePixelRatioF()));
    // A tile a shade off the ground, light on dark grounds and dark on light.
    fill_ = ground.lightness() < 128 ? ground.lighter(125) : ground.darker(104);
    border_ = text;
    border_.setAlphaF(0.14f);
    accent_ = accent;
    update();
}

QSize AboutAppCard::sizeHint() const {
    // The summary wraps, so the height depends on the width. At 156 with 12 of padding on both
    // sides the text has 132 to wrap in.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(minimumWidth)
                                                     : layout()->totalSizeHint().height();
    return {minimumWidth, height};
}

void AboutAppCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor border = underMouse() ? accent_ : border_;
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill_);
    // The pen is 1 wide and centred on the outline, so the half-pixel inset keeps the whole stroke
    // inside: a 156 wide card is outlined from 0.5 to 155.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

}  // namespace folivo
