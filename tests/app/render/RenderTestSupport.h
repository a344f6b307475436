// Shared fixtures of the document rendering tests: a settings model in
// memory, waiting on the event loop, sample text and simple fakes.
#pragma once

#include "app/render/UnifiedMarkdownTextView.h"
#include "app/shell/ThemeManager.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace folivo::testing {

// A settings model over an empty in-memory store, with the given theme.
std::unique_ptr<ThemeManager> makeThemeManager(MarkdownTheme theme = MarkdownTheme::githubLight);

// Runs the event loop until `done` holds or the time is up; whether it held.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(60));

// A file of the resources folder, or of the test data folder, as text.
std::string readResource(const QString& relative);

// PNG bytes of a plain image of that size and colour.
QByteArray pngBytes(int width, int height, const QColor& color);

// The right edge of the rightmost `size` x `size` block of dark pixels in
// `image`, or -1: a filled square, which no letter's stroke makes.
int rightmostSolidBlock(const QImage& image, int size);

// The pixels of a grab that show an area given in the grabbed widget's own
// units: a grab holds the screen's pixels, two a unit each way at twice the
// scale. The area is taken whole-unit aligned first, so that like areas at
// other places give like parts at any scale. Cut to the grab.
QRect pixelsOf(const QImage& grab, const QRectF& area);
QImage grabbedPart(const QImage& grab, const QRectF& area);
// The colour a grab shows at a point in the grabbed widget's own units (the
// first of the pixels that show it).
QColor colourAt(const QImage& grab, const QPointF& point);

// How far the dark ink of an area of the image leans to the right: the
// shear (pixels to the right per pixel up) that stands its strokes most
// upright, in steps of 0.01 between -0.5 and 0.5; about 0 for upright
// letters of any shapes, 0.15 to 0.25 for slanted ones. 0 for an area
// without ink. The area is in the image's own units, as pixelsOf takes it.
double inkLean(const QImage& image, const QRect& area);

// The share of the pixels of an area of the image drawn in strong colour
// (its channels far apart), which no grey or dark text on a pale page has
// and a colour emoji has plenty of. 0 for an empty area. The area is in the
// image's own units, as pixelsOf takes it.
double colouredShare(const QImage& image, const QRect& area);

// Where a widget, as grabbed, shows the colour that marks found text, in the
// widget's own units; empty when nowhere.
QRect findMarkedArea(QWidget& widget);

// TeX of a sum of `terms` terms that ends in a filled square (a glyph easy
// to find in a picture).
QString sumEndingInASquare(int terms);

// An HTTP server on 127.0.0.1 that answers GET requests from a table of
// paths; unknown paths get a 404 page. Runs on the test's event loop.
class LoopbackHttpServer {
public:
    struct Response {
        int status = 200;
        QByteArray contentType = "application/octet-stream";
        QByteArray body;
        // Sent as the Location header when not empty (redirects).
        QByteArray location;
        // Never answered: the connection stays open and silent.
        bool silent = false;
        // Above 0: the headers promise a large body, which then comes one
        // byte per this many milliseconds, without end.
        int dripMs = 0;

        static Response answer(int status, QByteArray contentType, QByteArray body) {
            Response response;
            response.status = status;
            response.contentType = std::move(contentType);
            response.body = std::move(body);
            return response;
        }
        static Response redirect(QByteArray location) {
            Response response = answer(302, "text/html", {});
            response.location = std::move(location);
            return response;
        }
        static Response silence() {
            Response response;
            response.silent = true;
            return response;
        }
        static Response drip(int intervalMs) {
            Response response = answer(200, "image/png", {});
            response.dripMs = intervalMs;
            return response;
        }
    };
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    void setResponse(const QString& path, Response response);
    QUrl url(const QString& path) const;
    // Paths asked for, in order.
    const QStringList& requests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A typesetter that answers every formula with a picture of a given size,
// or with nothing, and counts what it was asked.
class FakeTypesetter final : public FormulaTypesetter {
public:
    struct Log {
        std::vector<QString> formulas;
        int created = 0;
    };
    FakeTypesetter(std::shared_ptr<Log> log, std::optional<QSize> answer) : log_(std::move(log)), answer_(answer) {}
    void snapshot(const QString& formula, Done done) override;

private:
    std::shared_ptr<Log> log_;
    std::optional<QSize> answer_;
};

}  // namespace folivo::testing
