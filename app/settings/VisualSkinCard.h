// One tile of the appearance pane's skin grid: the skin's gradient with its
// symbol in the accent colour, and its name; a bold accent border marks the
// skin in use. Clicking it runs its action.
#pragma once

#include "app/shell/AppVisualSkin.h"

#include <QAbstractButton>

#include <functional>

namespace folivo {

class VisualSkinCard : public QAbstractButton {
    Q_OBJECT
public:
    VisualSkinCard(AppVisualSkin skin, bool isSelected, std::function<void()> action, QWidget* parent = nullptr);

    AppVisualSkin skin() const { return skin_; }
    bool isSelected() const { return isSelected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppVisualSkin skin_;
    bool isSelected_;
    std::function<void()> action_;
};

}  // namespace folivo
