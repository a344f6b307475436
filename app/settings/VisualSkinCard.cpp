// Drawing the skin tile.
#include "app/settings/VisualSkinCard.h"

#include "platform/SystemSymbols.h"
#include "platform/TextStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace folivo {

namespace {

// Paints a selectable tile: the gradient swatch, the symbol in its centre, the name below it and,
// last, the border. Colours, symbol and name come from the AppVisualSkin functions. A click runs
// the action and leaves the selection as it is; the border changes when setSelected() is called.
// sizeHint() and paintEvent() share the constants below, so a change to one of them moves the
// hinted height and the drawing together.
constexpr int kPadding = 8;
constexpr int kSwatchHeight = 44;
constexpr int kSpacing = 8;
constexpr double kSymbolSize = 16;

}  // namespace

VisualSkinCard::VisualSkinCard(AppVisualSkin skin, bool isSelected, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), skin_(skin), isSelected_(isSelected), action_(std::move(action)) {
    setObjectName(QStringLiteral("skin.") + rawValue(skin));
    setText(displayName(skin));
    setToolTip(text());
    setCursor(Qt::PointingHandCursor);
    setFont(platform::styledFont(font(), platform::TextStyle::caption2));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_) action_();
    });
}

void VisualSkinCard::setSelected(bool selected) {
    if (selected == isSelected_) return;
    isSelected_ = selected;
    update();
}

QSize VisualSkinCard::sizeHint() const {
    // The same stack as in paintEvent(): 8 + 44 + 8 + 8 = 68 pixels, plus one line of the caption
    // font.
    return {96, kPadding + kSwatchHeight + kSpacing + fontMetrics().height() + kPadding};
}

void VisualSkinCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF content = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);

    const QRectF swatch(content.left(), content.top(), content.width(), kSwatchHeight);
    QPainterPath rounded;
    rounded.addRoundedRect(swatch, 8, 8);
    // Passing the layout direction mirrors the gradient in right-to-left layouts.
    painter.fillPath(rounded, backgroundGradient(skin_, swatch, layoutDirection()));
    const QSizeF symbol = platform::SystemSymbols::size(symbolName(skin_), kSymbolSize);
    platform::SystemSymbols::draw(painter, symbolName(skin_),
                                  QRectF(swatch.center() - QPointF(symbol.width(), symbol.height()) / 2, symbol),
                                  accentColor(skin_));

    const QRectF name(content.left(), swatch.bottom() + kSpacing, content.width(), fontMetrics().height());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(name, Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, int(name.width())));

    // The border lies inside the tile.
    QColor border = isSelected_ ? accentColor(skin_) : palette().color(QPalette::WindowText);
    if (!isSelected_) border.setAlphaF(0.25);
    const double width = isSelected_ ? 2 : 1;
    painter.setPen(QPen(border, width));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the rectangle is inset by half the width: a border 2 wide,
    // inset by 1, covers exactly the outer 2 pixels instead of being cut off at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 10, 10);
}

}  // namespace folivo
