// Shared fixtures of the document rendering tests.
#include "tests/app/render/RenderTestSupport.h"

#include "platform/Resources.h"
#include "platform/UserDefaults.h"
#include "platform/text/FindHighlight.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <QTimer>
#include <QWidget>

#include <cmath>
#include <map>
#include <vector>

namespace folivo::testing {

// Supplies what the rendering tests build on: a settings model, a wait that keeps the event loop
// turning, pixel measurements on grabbed widgets, an HTTP server and a fake typesetter. The
// measurements take areas in widget units and go through pixelsOf, except the solid block search,
// which scans a whole image in its own pixels. The server and the typesetter answer from the event
// loop of the test's own thread, so a test sees their answers only while that loop runs, as it
// does inside waitUntil.
std::unique_ptr<ThemeManager> makeThemeManager(MarkdownTheme theme) {
    auto manager = std::make_unique<ThemeManager>(std::make_shared<platform::MemoryUserDefaults>());
    manager->setCurrentTheme(theme);
    return manager;
}

// The condition is asked before the clock, so one that already holds gives true even with a
// timeout of zero. The time limit is only looked at between passes, so a slow event handler can
// stretch the wait beyond it.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns at once when nothing is pending; the short sleep keeps the loop
        // from spinning while another thread does the work.
        QThread::msleep(2);
    }
    return true;
}

std::string readResource(const QString& relative) {
    QString path = platform::resourcePath(relative);
    // An empty path means the resources folder has no such file, and the test data folder is tried
    // instead. A file that can't be opened gives an empty string, just as an empty file does.
    if (path.isEmpty()) path = QStringLiteral(FOLIVO_TEST_DATA "/") + relative;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

QByteArray pngBytes(int width, int height, const QColor& color) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QRect pixelsOf(const QImage& grab, const QRectF& area) {
    // At a ratio of 1.5, an area from 10.2 to 15.7 across becomes units 10 to 16, and so 9 pixels
    // starting at pixel 15. An area wholly outside the grab ends up empty.
    const QRect units = area.toAlignedRect();
    const double ratio = grab.devicePixelRatio();
    // Corner and size rounded each on its own: like areas, like sizes.
    const QRect pixels(int(std::lround(units.left() * ratio)), int(std::lround(units.top() * ratio)),
                       int(std::lround(units.width() * ratio)), int(std::lround(units.height() * ratio)));
    return pixels.intersected(grab.rect());
}

QImage grabbedPart(const QImage& grab, const QRectF& area) {
    return grab.copy(pixelsOf(grab, area));
}

QColor colourAt(const QImage& grab, const QPointF& point) {
    const double ratio = grab.devicePixelRatio();
    // Rounded down, not to the nearest: at a ratio of 1.5, the point 1 lies at 1.5 and is read
    // from pixel 1.
    return grab.pixelColor(int(std::floor(point.x() * ratio)), int(std::floor(point.y() * ratio)));
}

int rightmostSolidBlock(const QImage& image, int size) {
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    // Dark pixels summed over every rectangle from the top left corner.
    std::vector<int> sums(std::size_t(w + 1) * (h + 1), 0);
    // One extra row and column of zeros stand before the first pixel, so the sums below need no
    // special case at the edges.
    const auto at = [&](int x, int y) -> int& { return sums[std::size_t(y) * (w + 1) + x]; };
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const bool dark = qAlpha(line[x]) > 200 && qGray(line[x]) < 100;
            // The rectangle above and the one to the left both hold the corner they share, so it
            // is taken off once.
            at(x + 1, y + 1) = at(x, y + 1) + at(x + 1, y) - at(x, y) + (dark ? 1 : 0);
        }
    }
    // Goes from right to left, so the first full block is the rightmost. The result is the edge
    // just past the block: dark pixels 4 to 6 with size 3 give 7.
    for (int x = w; x >= size; --x) {
        for (int y = size; y <= h; ++y) {
            if (at(x, y) - at(x - size, y) - at(x, y - size) + at(x - size, y - size) == size * size) return x;
        }
    }
    return -1;
}

double colouredShare(const QImage& image, const QRect& area) {
    const QRect shown = pixelsOf(image, area);
    if (shown.isEmpty()) return 0;
    int coloured = 0;
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        for (int x = shown.left(); x <= shown.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 1 or 0. Channels of 200, 150 and 150 lie 50 apart and count;
            // 200, 170 and 165 lie 35 apart and don't.
            coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40;
        }
    }
    return double(coloured) / (shown.width() * shown.height());
}

double inkLean(const QImage& image, const QRect& area) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const QRect shown = pixelsOf(image, area);
    // Sheared back by the right slant, the strokes stand in few columns:
    // the ink's squared column sums are largest.
    double best = 0, lean = 0;
    // Room on both sides for the largest shift, half the height. With 20 rows the last one moves
    // by at most 9.5 columns, and reach is 11, so no index falls outside the columns.
    const int reach = shown.height() / 2 + 1;
    for (int step = -50; step <= 50; ++step) {
        const double shear = step / 100.0;
        std::vector<double> columns(std::size_t(shown.width() + 2 * reach + 2), 0.0);
        for (int y = shown.top(); y <= shown.bottom(); ++y) {
            const uchar* line = gray.constScanLine(y);
            for (int x = shown.left(); x <= shown.right(); ++x) {
                const int ink = 255 - line[x];
                // Nearly white pixels are left out, so that a pale background doesn't blur the
                // columns.
                if (ink <= 32) continue;
                // Shared by the two columns the sheared pixel falls between.
                const double at = x - shown.left() + reach + shear * (y - shown.top());
                // A pixel landing at 4.25 gives three quarters of its ink to column 4 and a
                // quarter to column 5, so the score changes smoothly from step to step.
                const double left = std::floor(at);
                columns[std::size_t(left)] += ink * (1 - (at - left));
                columns[std::size_t(left) + 1] += ink * (at - left);
            }
        }
        double sharpness = 0;
        // Squares reward gathered ink: 10 in one column scores 100, while 5 in each of two scores
        // only 50.
        for (const double ink : columns) sharpness += ink * ink;
        // Without ink each score is 0, which is not above the starting value, so the lean stays 0.
        if (sharpness > best) {
            best = sharpness;
            lean = shear;
        }
    }
    return lean;
}

QRect findMarkedArea(QWidget& widget) {
    const QImage shot = widget.grab().toImage();
    const QColor mark = platform::findHighlightFormat().background().color();
    // Starts null, and uniting with a null rectangle gives the other one. Several marked places
    // end up in one rectangle around them all.
    QRect area;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == mark) area |= QRect(x, y, 1, 1);
    if (area.isEmpty()) return area;
    const double ratio = shot.devicePixelRatio();
    // Rounded outwards: at twice the scale, pixels 5 to 8 span 2.5 to 4.5 units, which gives units
    // 2 to 5.
    return QRectF(QPointF(area.topLeft()) / ratio, QSizeF(area.size()) / ratio).toAlignedRect();
}

QString sumEndingInASquare(int terms) {
    QStringList parts;
    for (int i = 1; i <= terms; ++i) parts << QString("a_{%1}").arg(i);
    return parts.join(" + ") + " + \\blacksquare";
}

// The handlers below hold a plain pointer to this, so it lives on the heap at a fixed address for
// as long as the server object.
struct LoopbackHttpServer::State {
    QTcpServer server;
    std::map<QString, Response> responses;
    QStringList requests;
};

LoopbackHttpServer::LoopbackHttpServer() : state_(std::make_unique<State>()) {
    State* state = state_.get();
    // Port 0 lets the system pick a free port, which url() reads back.
    state->server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&state->server, &QTcpServer::newConnection, &state->server, [state] {
        // One signal can stand for several waiting connections, so they are taken until none is
        // left.
        while (QTcpSocket* socket = state->server.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [state, socket, buffer] {
                buffer->append(socket->readAll());
                // A request may arrive in pieces. Nothing is answered until the blank line that
                // ends the headers, and each connection gathers its own bytes.
                if (!buffer->contains("\r\n\r\n")) return;
                const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
                const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
                // Noted before the lookup, so unknown paths and those never answered are listed
                // too.
                state->requests.push_back(path);
                const auto found = state->responses.find(path);
                const Response response =
                    found != state->responses.end()
                        ? found->second
                        : Response::answer(404, "text/html", "<html><body>Not found</body></html>");
                if (response.silent) return;
                if (response.dripMs > 0) {
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 1000000\r\n\r\n");
                    // Belongs to the socket, so the dripping stops when the socket is deleted.
                    auto* timer = new QTimer(socket);
                    QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
                    timer->start(response.dripMs);
                    return;
                }
                QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
                reply += "Content-Type: " + response.contentType + "\r\n";
                if (!response.location.isEmpty()) reply += "Location: " + response.location + "\r\n";
                reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
                reply += "Connection: close\r\n\r\n";
                reply += response.body;
                socket->write(reply);
                // Closes only after the bytes written above have been sent.
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

void LoopbackHttpServer::setResponse(const QString& path, Response response) {
    // Replaces an earlier answer for the same path. The table is read when a request comes in, so
    // a change counts from the next request on.
    state_->responses[path] = std::move(response);
}

QUrl LoopbackHttpServer::url(const QString& path) const {
    // The path follows the port directly, so it must begin with a slash.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(state_->server.serverPort()).arg(path));
}

const QStringList& LoopbackHttpServer::requests() const {
    // A reference to the live list, which grows as the event loop handles requests.
    return state_->requests;
}

void FakeTypesetter::snapshot(const QString& formula, Done done) {
    log_->formulas.push_back(formula);
    std::optional<QImage> image;
    if (answer_) {
        image = QImage(*answer_, QImage::Format_ARGB32);
        image->fill(Qt::darkGreen);
    }
    // The answer comes in a later turn of the event loop, never from inside this call, and also
    // when there is no picture. The closure holds its own copies and not the typesetter, which may
    // be gone by then.
    QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done), image] { done({image}); });
}

}  // namespace folivo::testing
