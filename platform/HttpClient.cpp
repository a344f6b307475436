// Requests over QNetworkAccessManager.
#include "platform/HttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace folivo::platform {

// Turns each request into one network reply and folds its outcome into a single Response. A
// deadline timer and a size check can each abort the reply, leaving the reason in a string shared
// with the finished handler. That handler reports the reason in place of whatever had arrived,
// then lets the reply, and the timer it owns, be deleted.
HttpClient::HttpClient(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

void HttpClient::get(const QUrl& url, Completion completion, std::chrono::milliseconds timeout) {
    Request request;
    request.url = url;
    request.timeout = timeout;
    send(std::move(request), std::move(completion));
}

void HttpClient::send(Request request, Completion completion) {
    QNetworkRequest networkRequest(request.url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    networkRequest.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Folivo/" FOLIVO_VERSION));
    // Comes after the reader's own User-Agent, since the later setting of a header wins.
    for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);
    QNetworkReply* reply = manager_->sendCustomRequest(networkRequest, request.method, request.body);

    // Why the exchange was cut short, if it was.
    auto cutShort = std::make_shared<QString>();
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, cutShort] {
        *cutShort = QStringLiteral("The server did not answer in time.");
        // Aborting makes the reply finish, and the finished handler reads the reason, so it has to
        // be stored first.
        reply->abort();
    });
    // A timeout of 0 or less becomes 1 ms.
    deadline->start(int(std::max<std::chrono::milliseconds::rep>(1, request.timeout.count())));
    const qint64 maxBytes = request.maxBytes;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cutShort, maxBytes](qint64 received, qint64 total) {
        // The total is -1 while the size is unknown, and then only the bytes received can trip the
        // cap.
        if (received > maxBytes || total > maxBytes) {
            *cutShort = QStringLiteral("The answer is larger than %1 bytes.").arg(maxBytes);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, cutShort, completion = std::move(completion)] {
        Response response;
        if (cutShort->isEmpty()) {
            response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            response.body = reply->readAll();
            response.contentType = reply->rawHeader("Content-Type");
            // Qt counts a status such as 404 as an error, so status, body and error text can all
            // be set together.
            if (reply->error() != QNetworkReply::NoError) response.error = reply->errorString();
        } else {
            response.error = *cutShort;
        }
        reply->deleteLater();
        if (completion) completion(response);
    });
}

}  // namespace folivo::platform
