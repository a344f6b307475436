// The About window's animation: the frames "PenguinWalkAbout00",
// "PenguinWalkAbout01", … shown in turn every 0.065 seconds while the view is
// on screen, fitted to the view with their proportions kept.
#pragma once

#include <QTimer>
#include <QWidget>

namespace folivo {

class AboutPenguinAnimationView : public QWidget {
    Q_OBJECT
public:
    static constexpr int intervalMilliseconds = 65;

    // `frameCount` below 1 counts as 1.
    explicit AboutPenguinAnimationView(int frameCount, QWidget* parent = nullptr);

    int frameIndex() const { return frameIndex_; }
    int frameCount() const { return frameCount_; }
    // The name of the frame shown now.
    QString frameName() const;
    bool isRunning() const { return timer_.isActive(); }
    // One tick: the next frame, after the last the first again.
    void advance();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int frameIndex_ = 0;
    int frameCount_;
    QTimer timer_;
};

}  // namespace folivo
