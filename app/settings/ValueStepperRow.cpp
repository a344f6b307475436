// The value row.
#include "app/settings/ValueStepperRow.h"

#include "app/shell/L10n.h"
#include "platform/SystemSymbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace folivo {

namespace {

// Builds a row whose behaviour comes from the callbacks in its Spec; apart from the label's text,
// the row keeps no copy of the number. A click runs read, then decrement or increment, then write,
// and stops there. The label changes when refresh() reads the value again, so it has to be called
// after the model has changed. The icons take the palette's highlight colour and are painted anew
// when the palette changes.
constexpr double kSymbolSize = 20;

}  // namespace

ValueStepperRow::ValueStepperRow(Spec spec, QWidget* parent)
    : QWidget(parent),
      spec_(std::move(spec)),
      minus_(new QToolButton(this)),
      value_(new QLabel(this)),
      plus_(new QToolButton(this)) {
    // The parameter was moved from in the initialiser list, so the body reads spec_.
    setObjectName(spec_.labelKey);
    minus_->setObjectName(spec_.labelKey + QStringLiteral(".minus"));
    plus_->setObjectName(spec_.labelKey + QStringLiteral(".plus"));
    value_->setObjectName(spec_.labelKey + QStringLiteral(".value"));
    for (QToolButton* button : {minus_, plus_}) {
        button->setAutoRaise(true);
        button->setIconSize(QSize(int(kSymbolSize), int(kSymbolSize)));
        button->setCursor(Qt::PointingHandCursor);
    }
    // Wide enough for "100%", so the buttons stay put as the value changes.
    value_->setMinimumWidth(50);
    value_->setAlignment(Qt::AlignCenter);

    if (!spec_.rowHelpKey.isEmpty()) setToolTip(L10n::string(spec_.rowHelpKey));
    if (!spec_.decreaseHelpKey.isEmpty()) minus_->setToolTip(L10n::string(spec_.decreaseHelpKey));
    if (!spec_.increaseHelpKey.isEmpty()) plus_->setToolTip(L10n::string(spec_.increaseHelpKey));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(L10n::string(spec_.labelKey), this));
    row->addStretch(1);
    auto* stepper = new QHBoxLayout;
    stepper->setSpacing(12);
    stepper->addWidget(minus_);
    stepper->addWidget(value_);
    stepper->addWidget(plus_);
    row->addLayout(stepper);

    connect(minus_, &QToolButton::clicked, this, [this] { spec_.write(spec_.decrement(spec_.read())); });
    connect(plus_, &QToolButton::clicked, this, [this] { spec_.write(spec_.increment(spec_.read())); });
    paintIcons();
    // Calls read and text at once, so both must be set and usable when the row is built; calling
    // an empty std::function throws.
    refresh();
}

void ValueStepperRow::refresh() {
    value_->setText(spec_.text(spec_.read()));
}

void ValueStepperRow::paintIcons() {
    const QColor accent = palette().color(QPalette::Highlight);
    minus_->setIcon(platform::SystemSymbols::icon(QStringLiteral("minus.circle.fill"), kSymbolSize, accent));
    plus_->setIcon(platform::SystemSymbols::icon(QStringLiteral("plus.circle.fill"), kSymbolSize, accent));
}

void ValueStepperRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The colour is painted into the icons, so without this they would keep the old accent.
    if (event->type() == QEvent::PaletteChange) paintIcons();
}

}  // namespace folivo
