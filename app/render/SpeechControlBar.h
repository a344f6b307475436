// The floating bar the document screen shows while it reads aloud: play or
// pause, the sentence being spoken with a progress bar, the sentence count
// ("3/12") and stop. It observes the screen's speech coordinator and keeps no
// state of its own; the screen decides when it shows.
#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QToolButton;

namespace folivo {

class SpeechCoordinator;

class SpeechControlBar : public QFrame {
    Q_OBJECT
public:
    // The bar borrows the coordinator, which must outlive it.
    explicit SpeechControlBar(SpeechCoordinator& coordinator, QWidget* parent = nullptr);

    // Colours for a light or dark document.
    void setColorScheme(bool dark);

    QToolButton* playPauseButton() const { return playPause_; }
    QToolButton* stopButton() const { return stop_; }
    QLabel* sentenceLabel() const { return sentence_; }
    QProgressBar* progressBar() const { return progress_; }
    QLabel* counterLabel() const { return counter_; }
    // The full text of the sentence shown (the label shows it cut to fit).
    const QString& sentenceText() const { return sentenceText_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void elideSentence();

    SpeechCoordinator& coordinator_;
    QToolButton* playPause_;
    QLabel* sentence_;
    QProgressBar* progress_;
    QLabel* counter_;
    QToolButton* stop_;
    QString sentenceText_;
    bool dark_ = false;
};

}  // namespace folivo
