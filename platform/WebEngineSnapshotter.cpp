// Off-screen web snapshots: one hidden view, one page at a time, every wait
// bounded by a timer so a page that never finishes cannot stall the queue.
#include "platform/WebEngineSnapshotter.h"

#include "platform/Log.h"
#include "platform/RestrictedWebPage.h"

#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace folivo::platform {

namespace {

using namespace std::chrono_literals;

constexpr int kInitialViewHeight = 400;  // CSS pixels; taller crops resize the view
// Where the view's window stands, left of and above every screen.
constexpr int kOutsideEveryScreen = -30000;
constexpr auto kPollInterval = 10ms;
constexpr auto kGrabTimeout = 3000ms;

// A strip along the bottom of the view, outside every crop, whose colour
// changes with every picture: a grab that shows the current colour shows the
// current page, since the view receives the page's frames a little after the
// page has drawn them.
constexpr int kMarkerHeight = 2;  // CSS pixels
constexpr QRgb kMarkerColours[] = {qRgb(255, 0, 255), qRgb(0, 200, 0), qRgb(0, 0, 255), qRgb(255, 128, 0)};

// Sets the marker's colour, forces layout, loads every font face the style
// sheets declare (KaTeX's CSS keeps glyphs invisible until its faces are in)
// and waits for two frames, so that what is measured next is also what is
// painted.
constexpr auto kSettleScript = R"JS((function (colour, height) {
    window.__folivoSettled = false;
    var marker = document.getElementById('__folivo_marker');
    if (!marker) {
        marker = document.createElement('div');
        marker.id = '__folivo_marker';
        marker.setAttribute('aria-hidden', 'true');
        marker.style.cssText = 'position:fixed;left:0;right:0;bottom:0;margin:0;padding:0;border:0;' +
            'z-index:2147483647;pointer-events:none;height:' + height + 'px';
        document.documentElement.appendChild(marker);
    }
    marker.style.background = colour;
    if (document.body) void document.body.offsetHeight;
    var loads = [];
    if (document.fonts) document.fonts.forEach(function (face) {
        loads.push(face.load().catch(function () {}));
    });
    var frames = function () {
        return new Promise(function (resolve) {
            requestAnimationFrame(function () { requestAnimationFrame(resolve); });
        });
    };
    Promise.all(loads)
        .then(function () { return document.fonts ? document.fonts.ready : null; })
        .then(function () { if (document.body) void document.body.offsetHeight; return frames(); })
        .then(function () { window.__folivoSettled = true; }, function () { window.__folivoSettled = true; });
    return true;
}))JS";

constexpr auto kSettledQuery = "window.__folivoSettled === true";

// With FOLIVO_SNAPSHOT_TIMELINE set, every step of every picture is logged
// with the time since its request started: a stage that waits for what never
// comes stands out at once.
const char* stageName(int stage) {
    static const char* const names[] = {"idle", "updating", "loading", "settling", "measuring", "grabbing"};
    return stage >= 0 && stage < int(std::size(names)) ? names[stage] : "?";
}

// Whether this process draws on no real screen.
bool isScreenless() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

bool closeTo(QRgb a, QRgb b) {
    constexpr int tolerance = 24;
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

}  // namespace

WebEngineSnapshotter::WebEngineSnapshotter() {
    stageTimer_.setSingleShot(true);
    pollTimer_.setSingleShot(true);
    connect(&stageTimer_, &QTimer::timeout, this, &WebEngineSnapshotter::onStageTimeout);
}

WebEngineSnapshotter::~WebEngineSnapshotter() {
    // Script results still on their way find a step that is not theirs.
    ++step_;
    stageTimer_.stop();
    pollTimer_.stop();
    queue_.clear();
    current_.reset();
    // The page holds the request filter; it must go before the snapshotter's
    // members do.
    view_.reset();
}

void WebEngineSnapshotter::prepareEngine() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // A first page, loaded once, starts the engine and a page process. It
    // goes when loaded, or with the application before the pages' profile
    // does, should that come first.
    static QPointer<RestrictedWebPage> page;
    page = new RestrictedWebPage();
    QObject::connect(page, &QWebEnginePage::loadFinished, page, &QObject::deleteLater);
    qAddPostRoutine([] { delete page.data(); });
    page->loadHtml(QStringLiteral("<html></html>"), QUrl());
}

void WebEngineSnapshotter::snapshot(Request request, Done done) {
    queue_.push_back(Job{std::move(request), std::move(done)});
    // Always answer from the event loop, never inside the caller's own call.
    if (!current_) QTimer::singleShot(0, this, &WebEngineSnapshotter::startNext);
}

void WebEngineSnapshotter::ensureView() {
    if (view_ && !viewSuspect_) return;
    view_.reset();
    viewSuspect_ = false;
    view_ = std::make_unique<QWebEngineView>();
    page_ = new RestrictedWebPage(view_.get());
    // Pictures keep what the page leaves transparent: a formula sits on the
    // document's own background.
    page_->setBackgroundColor(Qt::transparent);
    view_->setPage(page_);
    // Once the page is drawn the engine puts its surface into the view, whose
    // window is then made again and shown, hidden or not (the helper runs on
    // no screen for that). On a screen that window must cover nothing: it
    // goes far outside every screen, past the window manager, and takes no
    // input. It cannot be hidden again: a hidden view is not drawn any more.
    if (!isScreenless()) {
        view_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                              Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
        view_->move(kOutsideEveryScreen, kOutsideEveryScreen);
    }
    view_->setAttribute(Qt::WA_TranslucentBackground);
    view_->setAttribute(Qt::WA_DontShowOnScreen);
    view_->setAttribute(Qt::WA_ShowWithoutActivating);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    view_->resize(720, kInitialViewHeight);
    view_->show();
    pageBase_.reset();
    connect(page_, &QWebEnginePage::loadStarted, this, [this] { trace(QStringLiteral("load started")); });
    connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        trace(ok ? QStringLiteral("load finished") : QStringLiteral("load failed"));
        if (stage_ != Stage::Loading) return;
        if (ok && current_) pageBase_ = current_->request.baseFolder;
        onLoadFinished();
    });
}

double WebEngineSnapshotter::zoom() const {
    const double ratio = view_ ? std::max(1.0, view_->devicePixelRatioF()) : 1.0;
    return current_ ? current_->request.scale / ratio : 1.0;
}

void WebEngineSnapshotter::startNext() {
    if (current_ || queue_.empty()) return;
    current_ = std::move(queue_.front());
    queue_.pop_front();
    ++jobSerial_;
    jobClock_.start();
    trace("started");
    const Request& request = current_->request;
    if (request.viewWidth <= 0 || !(request.scale > 0) || !request.crop) {
        finish(std::nullopt);
        return;
    }
    if (!prepareView()) {
        finish(std::nullopt);
        return;
    }
    if (!request.inPlaceScript.isEmpty() && pageBase_ && *pageBase_ == request.baseFolder) {
        updateInPlace();
        return;
    }
    load();
}

bool WebEngineSnapshotter::prepareView() {
    ensureView();
    const double factor = zoom();
    // Chromium clamps zoom factors to this range; a scale outside it cannot be
    // honoured.
    if (factor < 0.25 || factor > 5.0) return false;
    // Back to the usual height after a tall picture, so later grabs stay small.
    view_->resize(static_cast<int>(std::lround(current_->request.viewWidth * factor)),
                  static_cast<int>(std::lround(kInitialViewHeight * factor)));
    if (!qFuzzyCompare(page_->zoomFactor(), factor)) page_->setZoomFactor(factor);
    return true;
}

void WebEngineSnapshotter::load() {
    if (!current_) return;
    const Request& request = current_->request;
    pageBase_.reset();
    enterStage(Stage::Loading, request.loadTimeout);
    if (!page_->loadHtml(request.html, request.baseFolder)) finish(std::nullopt);
}

void WebEngineSnapshotter::updateInPlace() {
    // Changing the page that is already there spares reloading its scripts,
    // style sheets and fonts; the script says whether that worked.
    enterStage(Stage::Updating, current_->request.settleTimeout);
    const quint64 step = step_;
    QPointer<WebEngineSnapshotter> self(this);
    page_->runJavaScript(current_->request.inPlaceScript, [self, step](const QVariant& updated) {
        if (!self || self->step_ != step) return;
        if (updated.typeId() == QMetaType::Bool && updated.toBool()) {
            self->trace(QStringLiteral("updated in place"));
            self->onLoadFinished();
        } else {
            self->load();
        }
    });
}

void WebEngineSnapshotter::trace(const QString& event) const {
    if (!snapshotTimelineWanted()) return;
    snapshotTimeline(
        QStringLiteral("Web snapshot %1 at %2 ms").arg(jobSerial_).arg(jobClock_.isValid() ? jobClock_.elapsed() : 0),
        event);
}

void WebEngineSnapshotter::enterStage(Stage stage, std::chrono::milliseconds timeout) {
    trace(QStringLiteral("%1 (time-out %2 ms)").arg(QLatin1String(stageName(int(stage)))).arg(timeout.count()));
    stage_ = stage;
    ++step_;
    pollTimer_.stop();
    pollTimer_.disconnect();
    stageTimer_.start(timeout);
}

void WebEngineSnapshotter::onStageTimeout() {
    trace(QStringLiteral("%1 ran out of time").arg(QLatin1String(stageName(int(stage_)))));
    switch (stage_) {
        case Stage::Updating:
            // The page does not answer: start over on a fresh one.
            viewSuspect_ = true;
            if (prepareView()) {
                load();
            } else {
                finish(std::nullopt);
            }
            break;
        case Stage::Loading:
            // A load that never reports its end is handled like a failed one;
            // whatever the page shows is still measured and grabbed.
            viewSuspect_ = true;
            onLoadFinished();
            break;
        case Stage::Settling:
            viewSuspect_ = true;
            pageBase_.reset();
            measure();
            break;
        case Stage::Measuring:
            viewSuspect_ = true;
            applyCrop(QVariant());
            break;
        case Stage::Grabbing:
            // The view never showed the current page: a picture of an
            // earlier one would be wrong, so there is none.
            viewSuspect_ = true;
            finish(std::nullopt);
            break;
        case Stage::Idle:
            break;
    }
}

void WebEngineSnapshotter::onLoadFinished() {
    if (!current_) return;
    // The zoom factor belongs to the page's origin and can be lost on a load.
    if (!qFuzzyCompare(page_->zoomFactor(), zoom())) page_->setZoomFactor(zoom());
    enterStage(Stage::Settling, current_->request.settleTimeout);
    const quint64 step = step_;
    QPointer<WebEngineSnapshotter> self(this);
    ++serial_;
    const QString script = QString::fromUtf8(kSettleScript) +
                           QStringLiteral("('%1', %2)").arg(QColor(markerColour()).name()).arg(kMarkerHeight);
    page_->runJavaScript(script, [self, step](const QVariant&) {
        if (!self || self->step_ != step) return;
        self->pollSettled();
    });
}

void WebEngineSnapshotter::pollSettled() {
    const quint64 step = step_;
    QPointer<WebEngineSnapshotter> self(this);
    page_->runJavaScript(QString::fromUtf8(kSettledQuery), [self, step](const QVariant& settled) {
        if (!self || self->step_ != step) return;
        if (settled.toBool()) {
            self->trace(QStringLiteral("settled"));
            self->measure();
            return;
        }
        self->pollTimer_.disconnect();
        connect(&self->pollTimer_, &QTimer::timeout, self.data(), [self, step] {
            if (self && self->step_ == step) self->pollSettled();
        });
        self->pollTimer_.start(kPollInterval);
    });
}

void WebEngineSnapshotter::measure() {
    if (!current_) return;
    enterStage(Stage::Measuring, current_->request.settleTimeout);
    const quint64 step = step_;
    QPointer<WebEngineSnapshotter> self(this);
    page_->runJavaScript(current_->request.measureScript, [self, step](const QVariant& measured) {
        if (!self || self->step_ != step) return;
        self->applyCrop(measured);
    });
}

void WebEngineSnapshotter::applyCrop(const QVariant& measured) {
    if (!current_) return;
    const Request& request = current_->request;
    QRectF rect = request.crop(measured);
    if (!rect.isValid() || !std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width()) ||
        !std::isfinite(rect.height())) {
        finish(std::nullopt);
        return;
    }
    rect = rect.intersected(QRectF(0, 0, request.viewWidth, request.maximumHeight));
    if (rect.isEmpty()) {
        finish(std::nullopt);
        return;
    }
    cropRect_ = rect;
    // The view must hold the crop and, below it, the marker.
    const int needed = static_cast<int>(std::ceil((rect.bottom() + kMarkerHeight) * zoom()));
    if (needed > view_->height()) view_->resize(view_->width(), needed);
    enterStage(Stage::Grabbing, kGrabTimeout);
    grabTries_ = 0;
    grabWhenCurrent();
}

QRgb WebEngineSnapshotter::markerColour() const {
    return kMarkerColours[serial_ % std::size(kMarkerColours)];
}

void WebEngineSnapshotter::grabWhenCurrent() {
    if (!current_) return;
    const QImage grabbed = view_->grab().toImage();
    ++grabTries_;
    if (!grabbed.isNull() && showsMarker(grabbed)) {
        trace(QStringLiteral("grabbed (%1 tries)").arg(grabTries_));
        cropAndFinish(grabbed);
        return;
    }
    const quint64 step = step_;
    QPointer<WebEngineSnapshotter> self(this);
    pollTimer_.disconnect();
    connect(&pollTimer_, &QTimer::timeout, this, [self, step] {
        if (self && self->step_ == step) self->grabWhenCurrent();
    });
    pollTimer_.start(kPollInterval);
}

bool WebEngineSnapshotter::showsMarker(const QImage& grabbed) const {
    const double pixelsPerCss = static_cast<double>(grabbed.height()) / (view_->height() / zoom());
    const int row = grabbed.height() - 1 - static_cast<int>(kMarkerHeight * pixelsPerCss / 2);
    if (row < 0) return false;
    const QRgb expected = markerColour();
    for (const int x : {grabbed.width() / 4, grabbed.width() / 2, grabbed.width() * 3 / 4}) {
        if (!closeTo(grabbed.pixel(x, row), expected)) return false;
    }
    return true;
}

void WebEngineSnapshotter::cropAndFinish(const QImage& grabbed) {
    const double scale = current_->request.scale;
    // The grab is in device pixels: CSS pixels times zoom times the screen's
    // own ratio, which together make `scale`.
    const QRect pixels = QRect(static_cast<int>(std::lround(cropRect_.x() * scale)),
                               static_cast<int>(std::lround(cropRect_.y() * scale)),
                               static_cast<int>(std::lround(cropRect_.width() * scale)),
                               static_cast<int>(std::lround(cropRect_.height() * scale)))
                             .intersected(grabbed.rect());
    if (pixels.isEmpty()) {
        finish(std::nullopt);
        return;
    }
    QImage image = grabbed.copy(pixels).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    finish(std::move(image));
}

void WebEngineSnapshotter::finish(std::optional<QImage> image) {
    if (current_) trace(image ? QStringLiteral("picture") : QStringLiteral("no picture"));
    stageTimer_.stop();
    pollTimer_.stop();
    pollTimer_.disconnect();
    stage_ = Stage::Idle;
    ++step_;
    std::optional<Job> job = std::move(current_);
    current_.reset();
    if (!queue_.empty()) QTimer::singleShot(0, this, &WebEngineSnapshotter::startNext);
    if (job && job->done) job->done(std::move(image));
}

}  // namespace folivo::platform

// The entries the reader finds by name.
extern "C" __attribute__((visibility("default"))) folivo::platform::WebSnapshotter::Engine*
folivo_webengine_make_snapshotter() {
    return new folivo::platform::WebEngineSnapshotter();
}

extern "C" __attribute__((visibility("default"))) void folivo_webengine_prepare() {
    folivo::platform::WebEngineSnapshotter::prepareEngine();
}
