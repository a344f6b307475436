// Downloads of remote images for documents. The network service fetches
// http:// and https:// addresses (the two a document's remote images may
// have), a few at a time, with a size cap, a time-out for a stalled transfer
// and an absolute deadline; every redirect must lead to an address of those
// schemes again, and a picture of a public address may not be redirected to
// this machine or the local network. Tests use it against a loopback server,
// or use the fake.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace folivo::platform {

class ImageFetchService {
public:
    // Called once, later, on the thread that asked: the body, or nothing when
    // the fetch failed, was refused or ran over a limit.
    using Done = std::function<void(std::optional<QByteArray>)>;

    virtual ~ImageFetchService() = default;
    virtual void fetch(const QUrl& url, Done done) = 0;

    // The process-wide network service with the default options, made on
    // first use on the GUI thread and kept until exit.
    static std::shared_ptr<ImageFetchService> shared();
};

class NetworkImageFetchService final : public QObject, public ImageFetchService {
    Q_OBJECT
public:
    struct Options {
        // Schemes that may be fetched, lower case.
        QStringList allowedSchemes{QStringLiteral("https"), QStringLiteral("http")};
        // Downloads in flight at once; the rest wait their turn.
        int maxConcurrent = 4;
        // A body larger than this is abandoned.
        qint64 maxBytes = 64 * 1024 * 1024;
        // A transfer that makes no progress for this long is abandoned.
        int transferTimeoutMs = 30000;
        // A download still running this long after it started is abandoned,
        // however steadily it trickles in, so it frees its slot.
        int deadlineMs = 60000;
        // The addresses of a host name (an address written as such is its own
        // address); the answer may come later, on this thread, and is empty
        // when the name is unknown. None: the system's resolver.
        std::function<void(const QString& host, std::function<void(QList<QHostAddress>)> done)> lookUp;
    };

    // An address on the internet, as opposed to this machine (loopback), the
    // local network (private and unique-local ranges, link-local, shared
    // carrier space) or no place at all (unspecified, multicast, broadcast).
    static bool isPublicAddress(const QHostAddress& address);
    // Whether a redirect may lead to a host of these addresses: from an
    // origin on the internet only to addresses on the internet (a host that
    // is not known counts as not), from any other origin anywhere.
    static bool mayRedirect(bool originIsPublic, const QList<QHostAddress>& target);

    explicit NetworkImageFetchService(QObject* parent = nullptr);
    explicit NetworkImageFetchService(Options options, QObject* parent = nullptr);
    ~NetworkImageFetchService() override;

    void fetch(const QUrl& url, Done done) override;

    bool allows(const QUrl& url) const;
    int activeCount() const { return int(active_.size()); }
    int queuedCount() const { return int(queue_.size()); }

private:
    struct Request {
        QUrl url;
        Done done;
    };
    void startNext();
    void finish(QNetworkReply* reply, std::optional<QByteArray> body);
    bool isActive(QNetworkReply* reply) const;
    void lookUp(const QString& host, std::function<void(QList<QHostAddress>)> done);
    void checkRedirect(QNetworkReply* reply, const QUrl& origin, const QUrl& target);

    Options options_;
    QNetworkAccessManager* network_;
    std::deque<Request> queue_;
    std::vector<std::pair<QNetworkReply*, Done>> active_;
};

// Holds every fetch until a test answers it.
class FakeImageFetchService final : public ImageFetchService {
public:
    void fetch(const QUrl& url, Done done) override;

    // Fetches not answered yet, in the order asked.
    const std::vector<QUrl>& pending() const { return pendingUrls_; }
    // Every URL asked for, in order.
    const std::vector<QUrl>& requested() const { return requested_; }
    // Answers the oldest pending fetch of `url`; false when there is none.
    bool respond(const QUrl& url, std::optional<QByteArray> body);

private:
    std::vector<QUrl> pendingUrls_;
    std::vector<Done> pendingDone_;
    std::vector<QUrl> requested_;
};

}  // namespace folivo::platform
