// A small list of timestamped items with an in-memory store, kept for
// completeness: no window of the reader shows it.
#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>

class QLabel;
class QListWidget;

namespace folivo {

struct Item {
    QDateTime timestamp;

    explicit Item(QDateTime timestamp) : timestamp(std::move(timestamp)) {}
    bool operator==(const Item&) const = default;
};

// A two-column view: the items' timestamps in a sidebar with an "Add Item"
// button, the chosen item's text beside it.
class ContentView : public QWidget {
    Q_OBJECT
public:
    explicit ContentView(QWidget* parent = nullptr);

    const QList<Item>& items() const { return items_; }
    // Adds an item stamped now.
    void addItem();
    // Deletes the items at these rows.
    void deleteItems(QList<int> rows);
    QString detailText() const;

    // The date and time as the rows and the detail show them.
    static QString formatted(const QDateTime& timestamp);

private:
    void refresh();

    QList<Item> items_;
    QListWidget* list_;
    QLabel* detail_;
};

}  // namespace folivo
