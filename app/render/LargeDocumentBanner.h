// The note above a very large document's text: a warning symbol, a title and
// a line of explanation, and a button that dismisses it. The screen decides
// when it shows and what dismissing does.
#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

namespace folivo {

class LargeDocumentBanner : public QFrame {
    Q_OBJECT
public:
    explicit LargeDocumentBanner(QWidget* parent = nullptr);

    // Colours for a light or dark document.
    void setColorScheme(bool dark);

    QLabel* titleLabel() const { return title_; }
    QLabel* bodyLabel() const { return body_; }
    QPushButton* dismissButton() const { return dismiss_; }

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* symbol_;
    QLabel* title_;
    QLabel* body_;
    QPushButton* dismiss_;
    bool dark_ = false;
};

}  // namespace folivo
