// The table of contents behind a switch.
#include "app/render/CollapsibleTOCPanel.h"

#include "app/render/TableOfContentsView.h"

#include <QVBoxLayout>

namespace folivo {

// Wraps one table-of-contents view in a layout without margins and switches only that view's
// visibility, so the items handed over at construction stay with it while it is collapsed and need
// not be set again.
CollapsibleTOCPanel::CollapsibleTOCPanel(ThemeManager& themeManager, bool isExpanded,
                                         std::vector<TableOfContentsItem> items, QWidget* parent)
    : QWidget(parent), isExpanded_(isExpanded), panel_(new TableOfContentsView(themeManager, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    panel_->setItems(std::move(items));
    panel_->setVisible(isExpanded_);
}

void CollapsibleTOCPanel::setExpanded(bool expanded) {
    isExpanded_ = expanded;
    panel_->setVisible(expanded);
}

}  // namespace folivo
