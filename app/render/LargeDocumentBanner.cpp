// The large-document note.
#include "app/render/LargeDocumentBanner.h"

#include "app/shell/L10n.h"
#include "platform/SystemColors.h"
#include "platform/SystemSymbols.h"
#include "platform/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace folivo {

// Lays out a symbol, a column of title and wrapping text, and a flat button in one row, then
// colours them for a light document. The children are parented to the frame, which deletes them
// with itself. A click on the button only emits dismissed(): nothing here hides the banner, so
// whatever is connected has to. setColorScheme sets the palettes and keeps the scheme that
// paintEvent reads for the background, so both change together.
LargeDocumentBanner::LargeDocumentBanner(QWidget* parent)
    : QFrame(parent),
      symbol_(new QLabel(this)),
      title_(new QLabel(L10n::string(QStringLiteral("LargeDocumentBanner.title")), this)),
      body_(new QLabel(L10n::string(QStringLiteral("LargeDocumentBanner.body")), this)),
      dismiss_(new QPushButton(L10n::string(QStringLiteral("LargeDocumentBanner.dismiss")), this)) {
    setObjectName(QStringLiteral("largeDocumentBanner"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(symbol_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    title_->setFont(platform::styledFont(font(), platform::TextStyle::subheadline, QFont::DemiBold));
    body_->setFont(platform::styledFont(font(), platform::TextStyle::caption));
    body_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(body_);
    // The only item with a stretch: the texts take the spare width, which keeps the button at the
    // far end and gives the body room to wrap.
    layout->addLayout(texts, 1);
    dismiss_->setFlat(true);
    dismiss_->setCursor(Qt::PointingHandCursor);
    layout->addWidget(dismiss_, 0, Qt::AlignTop);
    connect(dismiss_, &QPushButton::clicked, this, &LargeDocumentBanner::dismissed);
    // Drawn once in a fixed orange; setColorScheme leaves the symbol as it is.
    symbol_->setPixmap(
        platform::SystemSymbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"), 16, QColor(255, 149, 0), 2.0));
    setColorScheme(false);
}

void LargeDocumentBanner::setColorScheme(bool dark) {
    dark_ = dark;
    QPalette primary = palette();
    primary.setColor(QPalette::WindowText, platform::SystemColors::labelColor(dark));
    primary.setColor(QPalette::ButtonText, platform::SystemColors::controlAccentColor());
    setPalette(primary);
    // The title and the button inherit the frame's palette. The body gets a copy that differs only
    // in its text colour, so it must be made after the primary colours are set.
    QPalette secondary = primary;
    secondary.setColor(QPalette::WindowText, platform::SystemColors::secondaryLabelColor(dark));
    body_->setPalette(secondary);
    // The background's colour depends on dark_, which Qt knows nothing of, so the repaint is asked
    // for here.
    update();
}

// QFrame's own painting is not called, so a frame style set on the banner would not show.
void LargeDocumentBanner::paintEvent(QPaintEvent*) {
    // A thin material: a faint wash of the label colour in a rounded shape.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    QColor fill = platform::SystemColors::secondaryLabelColor(dark_);
    fill.setAlphaF(0.08f);
    painter.fillPath(shape, fill);
}

}  // namespace folivo
