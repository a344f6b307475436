// The count of content screens on display (document screens and book
// windows). The welcome window stands in whenever it is zero, and closing the
// welcome window while it is zero ends the application.
#pragma once

#include <QObject>

namespace folivo {

class OpenContentTracker : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // The one tracker of the process, made on first use. Main thread only.
    static OpenContentTracker& shared();

    int count() const { return count_; }
    void increment();
    // Never goes below zero: a screen that goes away uncounted changes nothing.
    void decrement();
    bool isEmpty() const { return count_ < 1; }

signals:
    void countChanged(int count);

private:
    OpenContentTracker() = default;
    int count_ = 0;
};

}  // namespace folivo
