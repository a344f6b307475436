// Plain HTTP(S) requests for the reader's few network needs (the update feed,
// the cloud speech services): one request per call, answered on the thread
// that asked, each with a time limit on the whole exchange and a cap on the
// size of the answer.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

class QNetworkAccessManager;

namespace folivo::platform {

class HttpClient : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method = "GET";
        QUrl url;
        // Sent as given; a "User-Agent" here replaces the reader's own.
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // The whole exchange, from sending to the last byte of the answer.
        std::chrono::milliseconds timeout = std::chrono::seconds(30);
        // An answer larger than this is abandoned.
        qint64 maxBytes = 64 * 1024 * 1024;
    };
    struct Response {
        // 0 when no HTTP answer came (no connection, time-out, too large).
        int status = 0;
        QByteArray body;
        // The answer's "Content-Type" field; empty when it has none.
        QByteArray contentType;
        // Why the request failed, for the user; empty when an answer came
        // with a success status.
        QString error;

        bool succeeded() const { return error.isEmpty() && status >= 200 && status < 300; }
    };
    using Completion = std::function<void(const Response&)>;

    explicit HttpClient(QObject* parent = nullptr);

    // Sends the request, following redirects within the same scheme or to
    // HTTPS. The completion runs once, later, unless the client is gone.
    void send(Request request, Completion completion);
    // A GET of the URL with the reader's own headers.
    void get(const QUrl& url, Completion completion, std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    QNetworkAccessManager* manager_;
};

}  // namespace folivo::platform
