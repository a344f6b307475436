// Service URLs of the cloud speech engines.
#include "app/speech/CloudSpeechEndpoint.h"

namespace folivo {

std::optional<QUrl> CloudSpeechEndpoint::url(const QString& path, const QString& region) const {
    QString authority = host;
    authority.replace(QStringLiteral("{region}"), region);
    if (authority.isEmpty()) return std::nullopt;
    // Parsed strictly: a region with a space or a slash forms no URL rather
    // than another host.
    const QUrl result(scheme + QStringLiteral("://") + authority + path, QUrl::StrictMode);
    if (!result.isValid() || result.host().isEmpty() || result.path() != path || result.hasQuery() ||
        result.hasFragment() || !result.userInfo().isEmpty()) {
        return std::nullopt;
    }
    return result;
}

CloudSpeechEndpoint CloudSpeechEndpoint::fromSettings(const platform::UserDefaults& defaults, const char* key,
                                                      const char* fallback) {
    CloudSpeechEndpoint endpoint;
    const std::optional<QString> stored = defaults.string(QString::fromLatin1(key));
    endpoint.host = stored && !stored->trimmed().isEmpty() ? stored->trimmed() : QString::fromLatin1(fallback);
    return endpoint;
}

}  // namespace folivo
