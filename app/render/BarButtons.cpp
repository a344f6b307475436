// The floating bars' button look.
#include "app/render/BarButtons.h"

#include "platform/SystemColors.h"

#include <QToolButton>

namespace folivo::BarButtons {

void style(QToolButton* button, bool dark) {
    // The washes of the toolbar's buttons; the bars' symbols are drawn in
    // the label colours, which keep at least 3:1 against either.
    QColor hover = platform::SystemColors::secondaryLabelColor(dark);
    hover.setAlphaF(0.15f);
    QColor pressed = platform::SystemColors::secondaryLabelColor(dark);
    pressed.setAlphaF(0.25f);
    QColor focus = platform::SystemColors::secondaryLabelColor(dark);
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid transparent; border-radius: 5px; "
                       "background: transparent; padding: 0px; }"
                       "QToolButton:hover { background: %1; }"
                       "QToolButton:pressed { background: %2; }"
                       "QToolButton:focus { border-color: %3; }")
            .arg(hover.name(QColor::HexArgb), pressed.name(QColor::HexArgb), focus.name(QColor::HexArgb)));
}

}  // namespace folivo::BarButtons
