// Remote image downloads.
#include "platform/net/ImageFetchService.h"

#include <QCoreApplication>
#include <QHostInfo>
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
    // The call is posted even when the caller is already on that thread, so it cannot run inside
    // the function that asks for it. If `context` is destroyed first, Qt drops the call.
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

}  // namespace

// The first call makes the service and later calls copy the same pointer. Its parent deletes it,
// so the deleter does nothing; a normal one would delete it twice. The pointer must not be used
// once the application object is gone.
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
    // With a limit of 0 the loop in startNext() would never start a download, and accepted fetches
    // would stay in the queue unanswered.
    options_.maxConcurrent = std::max(options_.maxConcurrent, 1);
    // Every redirect is checked against the scheme policy before it is taken.
    network_->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

NetworkImageFetchService::~NetworkImageFetchService() {
    // abort() emits finished at once. Without the disconnect that would enter finish(), which
    // erases from active_ while this loop walks it. The callbacks of running and queued fetches
    // are dropped uncalled.
    for (auto& [reply, done] : active_) {
        reply->disconnect(this);
        reply->abort();
    }
}

bool NetworkImageFetchService::isPublicAddress(const QHostAddress& address) {
    if (address.isNull()) return false;
    // `mapped` comes back true for an IPv6 address that carries an IPv4 one, so such a form of a
    // private address is judged by the IPv4 ranges below and not by the IPv6 tests.
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (address.protocol() == QAbstractSocket::IPv4Protocol || mapped) {
        // Compares the leading `bits` bits. For the 12-bit range, 0xAC140101 and 0xAC100000 both
        // shift to 0xAC1 and match, while 0xAC200001 gives 0xAC2 and does not.
        const auto in = [v4](quint32 network, int bits) { return (v4 >> (32 - bits)) == (network >> (32 - bits)); };
        return !(in(0x00000000, 8)      // "this network", unspecified
                 || in(0x0A000000, 8)   // 10/8 private
                 || in(0x64400000, 10)  // 100.64/10 shared carrier space
                 || in(0x7F000000, 8)   // loopback
                 || in(0xA9FE0000, 16)  // link-local
                 || in(0xAC100000, 12)  // 172.16/12 private
                 || in(0xC0A80000, 16)  // 192.168/16 private
                 || in(0xE0000000, 4)   // multicast
                 || v4 >= 0xF0000000);  // reserved, broadcast
    }
    return !(address.isLoopback() || address.isLinkLocal() || address.isSiteLocal() || address.isUniqueLocalUnicast() ||
             address.isMulticast() || address == QHostAddress::AnyIPv6);
}

bool NetworkImageFetchService::mayRedirect(bool originIsPublic, const QList<QHostAddress>& target) {
    if (!originIsPublic) return true;
    // all_of is true for an empty list, so an unknown host needs its own test. One non-public
    // address among several is enough to refuse the host.
    return !target.isEmpty() && std::all_of(target.begin(), target.end(), isPublicAddress);
}

// `done` may run before this returns: an address written as such is answered at once, a name later
// through the event loop. A lookup given in the options replaces both ways.
void NetworkImageFetchService::lookUp(const QString& host, std::function<void(QList<QHostAddress>)> done) {
    if (options_.lookUp) {
        options_.lookUp(host, std::move(done));
        return;
    }
    const QHostAddress literal(host);
    if (!literal.isNull()) {
        done({literal});
        return;
    }
    QHostInfo::lookupHost(host, this, [done = std::move(done)](const QHostInfo& info) { done(info.addresses()); });
}

bool NetworkImageFetchService::isActive(QNetworkReply* reply) const {
    return std::any_of(active_.begin(), active_.end(), [reply](const auto& e) { return e.first == reply; });
}

// The reply waits meanwhile, since under the user-verified policy a redirect is followed only
// after redirectAllowed is emitted. The lookups are chained: the target is resolved only when the
// origin turns out to be public.
void NetworkImageFetchService::checkRedirect(QNetworkReply* reply, const QUrl& origin, const QUrl& target) {
    if (!allows(target)) {
        finish(reply, std::nullopt);
        return;
    }
    // The origin is where the document's picture lives; each hop is checked
    // against it, so no chain of redirects leads inwards either.
    lookUp(origin.host(), [this, reply, target](QList<QHostAddress> from) {
        // The download may have ended during the lookup, at its deadline for example, and its
        // reply may be deleted by now. The pointer is therefore only compared with those in
        // active_ before it is used.
        if (!isActive(reply)) return;
        const bool originIsPublic =
            !from.isEmpty() && std::all_of(from.begin(), from.end(), &NetworkImageFetchService::isPublicAddress);
        if (!originIsPublic) {
            emit reply->redirectAllowed();
            return;
        }
        lookUp(target.host(), [this, reply](QList<QHostAddress> to) {
            if (!isActive(reply)) return;
            if (mayRedirect(true, to)) {
                emit reply->redirectAllowed();
            } else {
                finish(reply, std::nullopt);
            }
        });
    });
}

bool NetworkImageFetchService::allows(const QUrl& url) const {
    return url.isValid() && !url.host().isEmpty() && options_.allowedSchemes.contains(url.scheme().toLower());
}

void NetworkImageFetchService::fetch(const QUrl& url, Done done) {
    if (!done) return;
    if (!allows(url)) {
        // A refusal is posted too, so the caller can rely on fetch() returning before its callback
        // runs.
        later(this, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    queue_.push_back({url, std::move(done)});
    startNext();
}

// Runs after each addition to the queue and after each download that ends. With a limit of 4, six
// fetches give four entries in active_ and two in queue_; each ending then moves one across.
void NetworkImageFetchService::startNext() {
    while (int(active_.size()) < options_.maxConcurrent && !queue_.empty()) {
        Request request = std::move(queue_.front());
        queue_.pop_front();
        QNetworkRequest networkRequest(request.url);
        networkRequest.setTransferTimeout(options_.transferTimeoutMs);
        QNetworkReply* reply = network_->get(networkRequest);
        active_.emplace_back(reply, std::move(request.done));
        connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
            // `total` is -1 while the size is unknown, so only the bytes received count then. A
            // body of exactly maxBytes passes.
            if (received > options_.maxBytes || total > options_.maxBytes) finish(reply, std::nullopt);
        });
        const QUrl origin = request.url;
        connect(reply, &QNetworkReply::redirected, this,
                [this, reply, origin](const QUrl& target) { checkRedirect(reply, origin, target); });
        // However steadily it trickles in, a download ends at its deadline.
        QTimer::singleShot(std::max(options_.deadlineMs, 1), reply, [this, reply] { finish(reply, std::nullopt); });
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            // A body that came back over HTTP is kept whatever its status: the
            // decoder decides whether it is an image. Transport failures and
            // time-outs give nothing.
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            const bool answered = status.isValid();
            const QNetworkReply::NetworkError error = reply->error();
            // Qt numbers the errors that stand for HTTP statuses above 200. A 404 has error 203
            // and keeps its body; a transfer cancelled midway may have status 200, but its error
            // is 5, so it gives nothing.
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

// Each ending comes through here, and the first one wins: a later call for the same reply finds no
// entry and returns, so `done` is posted once.
void NetworkImageFetchService::finish(QNetworkReply* reply, std::optional<QByteArray> body) {
    const auto entry =
        std::find_if(active_.begin(), active_.end(), [reply](const auto& e) { return e.first == reply; });
    if (entry == active_.end()) return;
    Done done = std::move(entry->second);
    active_.erase(entry);
    // Must come before abort(), which emits finished at once and would run the handler again from
    // inside this call.
    reply->disconnect(this);
    if (reply->isRunning()) reply->abort();
    // Not deleted directly, because this often runs inside a slot called by the reply's own
    // signal.
    reply->deleteLater();
    // The cap is applied to the body itself as well, so it does not depend on a last progress
    // signal.
    if (body && body->size() > options_.maxBytes) body.reset();
    later(this, [done = std::move(done), body = std::move(body)] { done(body); });
    startNext();
}

void FakeImageFetchService::fetch(const QUrl& url, Done done) {
    requested_.push_back(url);
    pendingUrls_.push_back(url);
    // pendingDone_ runs parallel to pendingUrls_: the same index means the same fetch, so both
    // must grow and shrink together.
    pendingDone_.push_back(std::move(done));
}

bool FakeImageFetchService::respond(const QUrl& url, std::optional<QByteArray> body) {
    const auto found = std::find(pendingUrls_.begin(), pendingUrls_.end(), url);
    if (found == pendingUrls_.end()) return false;
    const auto index = found - pendingUrls_.begin();
    // The callback is taken out and both entries are erased before it runs, so it may call fetch()
    // again without disturbing the lists. Unlike the network service, it is called directly from
    // here.
    Done done = std::move(pendingDone_[std::size_t(index)]);
    pendingUrls_.erase(found);
    pendingDone_.erase(pendingDone_.begin() + index);
    done(std::move(body));
    return true;
}

}  // namespace folivo::platform
