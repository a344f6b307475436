// Pictures of web pages made off screen: a hidden web view loads one page at a
// time, waits until its layout and web fonts are settled, measures the part to
// keep with a script and crops a grab of the view to it. What the page leaves
// bare is transparent in the picture. Used to typeset formulas with KaTeX.
// The web engine runs in a helper process (WebSnapshotHelper.h), so that the
// reader never maps it; without the helper program it runs in this process.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace folivo::platform {

class WebSnapshotter : public QObject {
    Q_OBJECT
public:
    // Turns what the measuring script returned (an invalid value when it
    // failed or ran out of time) into the rectangle to keep, in CSS pixels of
    // the page. An empty rectangle gives no picture.
    using CropRule = std::function<QRectF(const QVariant& measured)>;
    using Done = std::function<void(std::optional<QImage>)>;

    struct Request {
        QString html;
        // A file URL of a folder: the page's base, and the only folder it may
        // read from. Empty for none.
        QUrl baseFolder;
        // Width of the page's viewport, in CSS pixels.
        int viewWidth = 720;
        // Device pixels per CSS pixel in the picture.
        double scale = 2.0;
        // When the view still shows a page loaded from a request with the same
        // base folder, this script (if any) runs in it instead of a load of
        // `html`: it must change the page as loading `html` would and give
        // true, or give false to have `html` loaded after all.
        QString inPlaceScript;
        // A JavaScript expression, evaluated once the page has settled.
        QString measureScript;
        CropRule crop;
        // The tallest picture made, in CSS pixels; taller crops are cut.
        double maximumHeight = 4000;
        // How long the page may take to load, and to settle afterwards. A page
        // that runs out of time is measured and grabbed as it stands.
        std::chrono::milliseconds loadTimeout{8000};
        std::chrono::milliseconds settleTimeout{3000};
    };

    // Where the web engine runs: in the helper process, or in this one (the
    // engine the helper itself runs; for tests that compare the two).
    enum class Placement { helperProcess, thisProcess };

    explicit WebSnapshotter(QObject* parent = nullptr);
    explicit WebSnapshotter(Placement placement, QObject* parent = nullptr);
    ~WebSnapshotter() override;

    // Queues a picture. `done` is called later on this object's thread, once,
    // with the picture (device pixel ratio `scale`) or nothing. Requests run one
    // after another in the order given. Work still queued when the snapshotter
    // is destroyed is dropped without a call. The web engine is loaded (or the
    // helper started) with the first request.
    void snapshot(Request request, Done done);

    // Starts the web engine now, so that the first picture comes sooner: the
    // helper process in the background, or without the helper the engine in
    // this process (its first page takes most of a second on the GUI thread,
    // once). A helper that has ended since is started again.
    static void prepareEngine();

    // Whether a request is running or waiting.
    bool isBusy() const;

    // What does the work, in the web engine's library.
    class Engine {
    public:
        virtual ~Engine() = default;
        virtual void snapshot(Request request, Done done) = 0;
        virtual bool isBusy() const = 0;
    };

private:
    Placement placement_ = Placement::helperProcess;
    std::unique_ptr<Engine> engine_;
};

}  // namespace folivo::platform
