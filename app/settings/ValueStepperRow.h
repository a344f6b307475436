// One value row of the appearance pane: a label, then a minus button, the
// value and a plus button. A button reads the value from the settings model,
// computes the next value (limits included) and hands it back to the model.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace folivo {

class ValueStepperRow : public QWidget {
    Q_OBJECT
public:
    struct Spec {
        QString labelKey;
        std::function<double()> read;
        std::function<void(double)> write;
        std::function<double(double)> decrement;
        std::function<double(double)> increment;
        std::function<QString(double)> text;
        // Tooltips: on the two buttons, or on the whole row.
        QString decreaseHelpKey;
        QString increaseHelpKey;
        QString rowHelpKey;
    };

    explicit ValueStepperRow(Spec spec, QWidget* parent = nullptr);

    QToolButton* minusButton() const { return minus_; }
    QToolButton* plusButton() const { return plus_; }
    QLabel* valueLabel() const { return value_; }
    // Shows the model's value again.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintIcons();

    Spec spec_;
    QToolButton* minus_;
    QLabel* value_;
    QToolButton* plus_;
};

}  // namespace folivo
