// The recording engine, the loopback server and the MP3 frames of the
// read-aloud tests.
#include "tests/app/speech/SpeechTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace folivo::testing {

// Records what the controller asks of its engine, and serves scripted HTTP answers on the test's
// own event loop. Each connection gathers bytes in its own buffer until parse() finds a whole
// request, which is stored, handed to the handler and answered from a timer. Everything runs on
// one thread, so a test must keep events turning for the server to answer, and no locks are
// needed.
void FakeSpeechEngine::speak(const QStringList& segments, const SpeechOptions& options) {
    log_->calls << QStringLiteral("speak %1").arg(segments.size());
    log_->lastSegments = segments;
    log_->lastOptions = options;
}

// The sockets are children of `server` and go away with it, as do the connections whose lambdas
// point here.
struct LoopbackServer::State {
    QTcpServer server;
    Handler handler = [](const Request&) { return Reply{404, "text/plain", "not found"}; };
    std::vector<Request> requests;
};

namespace {

QByteArray reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

// A complete request in `buffer`, or none yet.
std::optional<LoopbackServer::Request> parse(const QByteArray& buffer) {
    // The blank line ends the header. Until it has arrived the request is incomplete and the
    // caller keeps collecting.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return std::nullopt;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    LoopbackServer::Request request;
    const QList<QByteArray> first = lines.front().trimmed().split(' ');
    if (first.size() < 2) return std::nullopt;
    request.method = first[0];
    request.target = first[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line's "\r\n\r\n": with `end` at 50 and a length of 10, the request is
    // whole at 64 bytes.
    if (buffer.size() < end + 4 + length) return std::nullopt;
    request.body = buffer.mid(end + 4, length);
    return request;
}

}  // namespace

LoopbackServer::LoopbackServer() : state_(std::make_unique<State>()) {
    State* state = state_.get();
    // Port 0 lets the system pick a free one, so tests running side by side do not collide; port()
    // tells which.
    state->server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&state->server, &QTcpServer::newConnection, &state->server, [state] {
        // One signal can stand for several waiting connections, hence the loop.
        while (QTcpSocket* socket = state->server.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            // Deleted later, not at once, because the socket is still emitting this signal.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [state, socket, buffer] {
                *buffer += socket->readAll();
                const std::optional<Request> request = parse(*buffer);
                if (!request) return;
                buffer->clear();
                // Stored before the handler is called, so requests that are dropped or left
                // hanging are recorded as well.
                state->requests.push_back(*request);
                const Reply reply = state->handler(*request);
                if (reply.hang) return;
                QPointer<QTcpSocket> guard(socket);
                // The socket as context cancels the timer if the client leaves first. A delay of 0
                // also passes through the event loop.
                QTimer::singleShot(reply.delayMs, socket, [guard, reply] {
                    if (!guard) return;
                    if (reply.drop) {
                        guard->abort();
                        return;
                    }
                    QByteArray answer =
                        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
                    if (!reply.contentType.isEmpty()) answer += "Content-Type: " + reply.contentType + "\r\n";
                    answer += "Content-Length: " + QByteArray::number(reply.body.size()) +
                              "\r\nConnection: close\r\n\r\n" + reply.body;
                    guard->write(answer);
                    // Closes only after the written answer has been sent, unlike abort() above,
                    // which discards it.
                    guard->disconnectFromHost();
                });
            });
        }
    });
}

// Defined here because the unique_ptr needs the complete State to delete it.
LoopbackServer::~LoopbackServer() = default;

void LoopbackServer::setHandler(Handler handler) {
    state_->handler = std::move(handler);
}

quint16 LoopbackServer::port() const {
    return state_->server.serverPort();
}

QString LoopbackServer::host() const {
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

const std::vector<LoopbackServer::Request>& LoopbackServer::requests() const {
    return state_->requests;
}

// Three frames, for example, give 3 * 417 = 1251 bytes and about 78 ms; zero frames give an empty
// array.
QByteArray silentMp3(int frames) {
    // 144 * 128000 / 44100 = 417 bytes a frame, no padding. Header: sync,
    // MPEG-1, layer III, no CRC (FF FB); 128 kbit/s, 44.1 kHz (90); mono
    // (C0). The 17 bytes of side information and the main data are zero.
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0xC0);
    return frame.repeated(frames);
}

bool waitForPreparation(const SpeechCoordinator& coordinator) {
    QDeadlineTimer deadline(60000);
    while (coordinator.isPreparing() && !deadline.hasExpired()) {
        // The worker's answer arrives as an event, so merely sleeping here would never see the
        // preparation end.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Asks again instead of testing the deadline, so a preparation that ended in the last round
    // still counts.
    return !coordinator.isPreparing();
}

}  // namespace folivo::testing
