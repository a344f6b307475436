// Remote image downloads.
#include "platform/net/ImageFetchService.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace folivo::platform {

namespace {

// Runs `call` on the next turn of the event loop of `context`'s thread.
void later(QObject* context, std::function<void()> call) {
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

}  // namespace

std::shared_ptr<ImageFetchService> ImageFetchService::shared() {
    static std::shared_ptr<ImageFetchService> service = [] {
        auto* network = new NetworkImageFetchService(QCoreApplication::instance());
        // The application owns the object; the pointer only borrows it.
        return std::shared_ptr<ImageFetchService>(network, [](ImageFetchService*) {});
    }();
    return service;
}

NetworkImageFetchService::NetworkImageFetchService(QObject* parent) : NetworkImageFetchService(Options{}, parent) {}

NetworkImageFetchService::NetworkImageFetchService(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)), network_(new QNetworkAccessManager(this)) {
    options_.maxConcurrent = std::max(options_.maxConcurrent, 1);
    // Every redirect is checked against the scheme policy before it is taken.
    network_->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

NetworkImageFetchService::~NetworkImageFetchService() {
    for (auto& [reply, done] : active_) {
        reply->disconnect(this);
        reply->abort();
    }
}

bool NetworkImageFetchService::allows(const QUrl& url) const {
    return url.isValid() && !url.host().isEmpty() && options_.allowedSchemes.contains(url.scheme().toLower());
}

void NetworkImageFetchService::fetch(const QUrl& url, Done done) {
    if (!done) return;
    if (!allows(url)) {
        later(this, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    queue_.push_back({url, std::move(done)});
    startNext();
}

void NetworkImageFetchService::startNext() {
    while (int(active_.size()) < options_.maxConcurrent && !queue_.empty()) {
        Request request = std::move(queue_.front());
        queue_.pop_front();
        QNetworkRequest networkRequest(request.url);
        networkRequest.setTransferTimeout(options_.transferTimeoutMs);
        QNetworkReply* reply = network_->get(networkRequest);
        active_.emplace_back(reply, std::move(request.done));
        connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
            if (received > options_.maxBytes || total > options_.maxBytes) finish(reply, std::nullopt);
        });
        connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
            if (allows(target)) {
                emit reply->redirectAllowed();
            } else {
                finish(reply, std::nullopt);
            }
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            // A body that came back over HTTP is kept whatever its status: the
            // decoder decides whether it is an image. Transport failures and
            // time-outs give nothing.
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            const bool answered = status.isValid();
            const QNetworkReply::NetworkError error = reply->error();
            const bool transport = error != QNetworkReply::NoError && (!answered || error < 200);
            // A redirect that was not followed (it led somewhere not allowed)
            // brought no image.
            const bool unfollowed = answered && status.toInt() >= 300 && status.toInt() < 400;
            if (transport || unfollowed) {
                finish(reply, std::nullopt);
            } else {
                finish(reply, reply->readAll());
            }
        });
    }
}

void NetworkImageFetchService::finish(QNetworkReply* reply, std::optional<QByteArray> body) {
    const auto entry =
        std::find_if(active_.begin(), active_.end(), [reply](const auto& e) { return e.first == reply; });
    if (entry == active_.end()) return;
    Done done = std::move(entry->second);
    active_.erase(entry);
    reply->disconnect(this);
    if (reply->isRunning()) reply->abort();
    reply->deleteLater();
    if (body && body->size() > options_.maxBytes) body.reset();
    later(this, [done = std::move(done), body = std::move(body)] { done(body); });
    startNext();
}

void FakeImageFetchService::fetch(const QUrl& url, Done done) {
    requested_.push_back(url);
    pendingUrls_.push_back(url);
    pendingDone_.push_back(std::move(done));
}

bool FakeImageFetchService::respond(const QUrl& url, std::optional<QByteArray> body) {
    const auto found = std::find(pendingUrls_.begin(), pendingUrls_.end(), url);
    if (found == pendingUrls_.end()) return false;
    const auto index = found - pendingUrls_.begin();
    Done done = std::move(pendingDone_[std::size_t(index)]);
    pendingUrls_.erase(found);
    pendingDone_.erase(pendingDone_.begin() + index);
    done(std::move(body));
    return true;
}

}  // namespace folivo::platform
