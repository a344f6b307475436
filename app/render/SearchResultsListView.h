// The hits of a line search as a list, or, with none, a faint magnifying
// glass over "No results". A tap selects a hit (the selection belongs to the
// caller) and tells the caller. Rows are made only for the part in view. No
// screen of the reader shows it.
#pragma once

#include "app/render/SearchResult.h"

#include <QWidget>

#include <functional>
#include <vector>

class QListView;
class QStackedWidget;

namespace folivo {

class SearchResultsListView : public QWidget {
    Q_OBJECT
public:
    explicit SearchResultsListView(QWidget* parent = nullptr);
    ~SearchResultsListView() override;

    void setResults(std::vector<SearchResult> results);
    const std::vector<SearchResult>& results() const { return results_; }
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    // Called after a tap has selected the hit.
    std::function<void(const SearchResult&)> onSelectResult;

    QListView* list() const { return list_; }
    QWidget* emptyState() const { return emptyState_; }
    QRect rowRect(int index) const;

signals:
    void selectedIndexChanged(int index);

private:
    class Model;
    class Delegate;
    void tap(int row);

    std::vector<SearchResult> results_;
    int selectedIndex_ = 0;
    QStackedWidget* body_;
    QWidget* emptyState_;
    QListView* list_;
    Model* model_;
    Delegate* delegate_;
};

}  // namespace folivo
