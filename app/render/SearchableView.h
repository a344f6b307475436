// A self-contained find bar over a text it is given: it lists the lines that
// hold the query (letter case ignored), steps through them with wrapping, and
// shows a spinner while a search runs. The query and the current hit belong
// to the caller. Two switches for case and patterns show, always off. No
// screen of the reader uses it: the document screen has its own find bar.
#pragma once

#include "app/render/SearchResult.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace folivo {

class SearchableView : public QWidget {
    Q_OBJECT
public:
    explicit SearchableView(QString content, QWidget* parent = nullptr);
    ~SearchableView() override;

    // One result per line that holds the query, ignoring letter case, in line
    // order; lines split as the document model splits them. An empty query
    // finds nothing. The query is plain text, used as typed.
    static std::vector<SearchResult> findMatches(const QString& query, const QString& content);

    const QString& content() const { return content_; }
    QString searchQuery() const;
    void setSearchQuery(const QString& query);
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    const std::vector<SearchResult>& searchResults() const { return searchResults_; }
    bool isSearching() const { return isSearching_; }

    // The next hit, the last wrapping to the first; Return in the field.
    void nextResult();
    // The previous hit, the first wrapping to the last.
    void previousResult();
    // Empties the query, the hits and the selection.
    void clearSearch();

    QLineEdit* field() const { return field_; }
    QLabel* counter() const { return counter_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QToolButton* clearButton() const { return clear_; }
    QToolButton* matchCaseButton() const { return matchCase_; }
    QToolButton* regexButton() const { return regex_; }
    QProgressBar* spinner() const { return spinner_; }

signals:
    void searchQueryChanged(const QString& query);
    void selectedIndexChanged(int index);
    // A search stored its hits.
    void resultsChanged();

private:
    void performSearch(const QString& query);
    void clampSelection();
    void refresh();

    QString content_;
    std::vector<SearchResult> searchResults_;
    int selectedIndex_ = 0;
    bool isSearching_ = false;
    // Only the newest search may store its hits.
    std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(0);

    QLineEdit* field_;
    QProgressBar* spinner_;
    QWidget* stepper_;
    QToolButton* previous_;
    QLabel* counter_;
    QToolButton* next_;
    QFrame* divider_;
    QToolButton* matchCase_;
    QToolButton* regex_;
    QToolButton* clear_;
};

}  // namespace folivo
