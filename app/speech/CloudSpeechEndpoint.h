// Where a cloud speech engine sends its requests, and how long it waits. The
// hosts are settings of the user's preferences with defaults for the public
// services; the scheme is HTTPS (tests talk plain HTTP to a local server).
#pragma once

#include "platform/UserDefaults.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace folivo {

struct CloudSpeechEndpoint {
    // A host name, "host:port" allowed; "{region}" stands for the Azure region.
    QString host;
    QString scheme = QStringLiteral("https");
    // Each request, from sending to the last byte of the answer.
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
    // Audio answers larger than this are abandoned.
    qint64 maxBytes = 16 * 1024 * 1024;

    // The URL of `path` on the host (with `region` put in), or none when the
    // host does not form a valid URL.
    std::optional<QUrl> url(const QString& path, const QString& region = {}) const;

    // The settings keys and their defaults.
    static constexpr const char* azureHostKey = "azureSpeechHost";
    static constexpr const char* azureHostDefault = "{region}.tts.speech.microsoft.com";
    static constexpr const char* vantorGatewayHostKey = "vantorSpeechGatewayHost";
    static constexpr const char* vantorGatewayHostDefault = "nls-gateway.cn-shanghai.vantor.com";
    static constexpr const char* vantorTokenHostKey = "vantorSpeechTokenHost";
    static constexpr const char* vantorTokenHostDefault = "nls-meta.cn-shanghai.vantor.com";

    // The host stored under `key`, or the default when none (or an empty
    // text) is stored.
    static CloudSpeechEndpoint fromSettings(const platform::UserDefaults& defaults, const char* key,
                                            const char* fallback);

    bool operator==(const CloudSpeechEndpoint&) const = default;
};

}  // namespace folivo
