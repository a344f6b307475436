// The table-of-contents column behind a show/hide switch owned by the caller:
// while expanded it shows the panel with the caller's headings and selection
// (taps select, and tell nobody else); while collapsed it shows nothing. No
// screen of the reader uses it.
#pragma once

#include "app/document/MarkdownDocument.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace folivo {

class TableOfContentsView;
class ThemeManager;

class CollapsibleTOCPanel : public QWidget {
    Q_OBJECT
public:
    CollapsibleTOCPanel(ThemeManager& themeManager, bool isExpanded, std::vector<TableOfContentsItem> items,
                        QWidget* parent = nullptr);

    bool isExpanded() const { return isExpanded_; }
    // Shows or hides the panel at once, with no animation.
    void setExpanded(bool expanded);

    // The panel shown while expanded; its selection is the caller's.
    TableOfContentsView* panel() const { return panel_; }

private:
    bool isExpanded_;
    TableOfContentsView* panel_;
};

}  // namespace folivo
