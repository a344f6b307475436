// One card of the About window's other applications: the application's
// symbol and name over a line that says what it does, on a rounded tile.
// Clicking anywhere on it opens the application's page.
#pragma once

#include <QAbstractButton>
#include <QUrl>

class QLabel;

namespace folivo {

class AboutAppCard : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 156;

    AboutAppCard(const QString& name, const QString& summary, const QString& symbol, QUrl address,
                 QWidget* parent = nullptr);

    const QUrl& address() const { return address_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* summaryLabel() const { return summary_; }

    // The colours of the skin: text, secondary text, accent and the ground
    // the card stands on.
    void setColors(const QColor& text, const QColor& secondary, const QColor& accent, const QColor& ground);

    // As high as its texts need at the narrowest width the grid gives it.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QUrl address_;
    QLabel* icon_;
    QLabel* name_;
    QLabel* summary_;
    QColor fill_;
    QColor border_;
    QColor accent_;
};

}  // namespace folivo
