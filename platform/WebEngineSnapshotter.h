// The web engine's side of WebSnapshotter, in the web engine's library: a
// hidden view loads one page at a time, waits until its layout and web fonts
// are settled, measures the part to keep with a script and crops a grab of
// the view to it.
#pragma once

#include "platform/WebSnapshotter.h"

#include <QElapsedTimer>
#include <QTimer>

#include <deque>

class QWebEngineView;

namespace folivo::platform {

class RestrictedWebPage;

class WebEngineSnapshotter final : public QObject, public WebSnapshotter::Engine {
    Q_OBJECT
public:
    using Request = WebSnapshotter::Request;
    using Done = WebSnapshotter::Done;

    WebEngineSnapshotter();
    ~WebEngineSnapshotter() override;

    void snapshot(Request request, Done done) override;
    bool isBusy() const override { return current_.has_value() || !queue_.empty(); }
    static void prepareEngine();

private:
    enum class Stage { Idle, Updating, Loading, Settling, Measuring, Grabbing };
    struct Job {
        Request request;
        Done done;
    };

    void startNext();
    bool prepareView();
    void load();
    void updateInPlace();
    void ensureView();
    void onLoadFinished();
    void pollSettled();
    void measure();
    void applyCrop(const QVariant& measured);
    QRgb markerColour() const;
    void grabWhenCurrent();
    bool showsMarker(const QImage& grabbed) const;
    void cropAndFinish(const QImage& grabbed);
    void finish(std::optional<QImage> image);
    void onStageTimeout();
    void enterStage(Stage stage, std::chrono::milliseconds timeout);
    double zoom() const;
    void trace(const QString& event) const;

    std::unique_ptr<QWebEngineView> view_;
    RestrictedWebPage* page_ = nullptr;  // owned by view_
    bool viewSuspect_ = false;           // a page ran out of time: use a fresh view next
    std::optional<QUrl> pageBase_;       // base folder of the page on show, when it loaded well
    std::deque<Job> queue_;
    std::optional<Job> current_;
    Stage stage_ = Stage::Idle;
    quint64 step_ = 0;    // tells late script results and signals from current ones
    quint64 serial_ = 0;  // counts settled pages; picks the marker colour
    QTimer stageTimer_;
    QTimer pollTimer_;
    QRectF cropRect_;
    int grabTries_ = 0;
    quint64 jobSerial_ = 0;   // numbers the pictures in the timeline
    QElapsedTimer jobClock_;  // since the current request started
};

}  // namespace folivo::platform
