// Plain HTTP(S) requests for the reader's few network needs (the update
// feed): one GET at a time per call, answered on the main thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;

namespace folivo::platform {

class HttpClient : public QObject {
    Q_OBJECT
public:
    struct Response {
        // 0 when no HTTP answer came (no connection, time-out).
        int status = 0;
        QByteArray body;
        // Why the request failed, for the user; empty on success.
        QString error;

        bool succeeded() const { return error.isEmpty() && status >= 200 && status < 300; }
    };
    using Completion = std::function<void(const Response&)>;

    explicit HttpClient(QObject* parent = nullptr);

    // Fetches the URL, following redirects within the same scheme or to
    // HTTPS; gives up after `timeout` without data.
    void get(const QUrl& url, Completion completion, std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    QNetworkAccessManager* manager_;
};

}  // namespace folivo::platform
