// The find bar of the document screens: a query field, the match counter and
// buttons for the previous and next match and for clearing the query. It owns
// no search: the screen owns the query, the current match and the count, and
// is told of every step. Its keys: Return and Shift+Return in the field step
// forward and back, wrapping; so do the desktop's find-next and
// find-previous keys (F3 and Shift+F3, Ctrl+G and Ctrl+Shift+G) wherever the
// focus is in its window, while the bar is shown; Escape in the bar asks the
// screen to close it. A query that finds nothing is answered in the
// counter's place: the bar says there is no match.
#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace folivo {

class SearchBar : public QFrame {
    Q_OBJECT
public:
    explicit SearchBar(QWidget* parent = nullptr);

    // The query (the screen's, shown and edited here).
    QString text() const;
    void setText(const QString& text);
    // 0-based index of the current match.
    int currentMatchIndex() const { return currentMatchIndex_; }
    void setCurrentMatchIndex(int index);
    int totalMatches() const { return totalMatches_; }
    void setTotalMatches(int total);
    // While the screen is still counting the matches of the query, the bar
    // does not yet say that there are none.
    void setSearching(bool searching);
    // Whether the bar says that the query finds nothing.
    bool showsNoMatch() const;

    // Called with the new index after it has been written.
    std::function<void(int)> onPrevMatch;
    std::function<void(int)> onNextMatch;
    std::function<void()> onClear;
    // Escape in the bar; the screen hides it.
    std::function<void()> onDismiss;

    // Colours for a light or dark document.
    void setColorScheme(bool dark);

    QLineEdit* field() const { return field_; }
    QLabel* counter() const { return counter_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QToolButton* clearButton() const { return clear_; }

public slots:
    // Return in the field: the next match, wrapping to the first.
    void submit();
    // Shift+Return in the field: the previous match, wrapping to the last.
    void submitBackward();
    // One match back or forward; neither wraps.
    void previousMatch();
    void nextMatch();
    // Empties the query and goes back to the first match.
    void clear();

signals:
    void textChanged(const QString& text);
    void currentMatchIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeIndex(int index);
    void refresh();

    QLineEdit* field_;
    QLabel* symbol_;
    QLabel* counter_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* clear_;
    int currentMatchIndex_ = 0;
    int totalMatches_ = 0;
    bool searching_ = false;
    bool dark_ = false;
};

}  // namespace folivo
