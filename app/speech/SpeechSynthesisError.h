// Why a cloud speech engine could not turn a sentence into audio, with the
// text the user sees.
#pragma once

#include <QString>

namespace folivo {

struct SpeechSynthesisError {
    enum class Kind {
        // The service answered with a status outside 200 to 299, or in a way
        // the engine rejects; `status` holds the status code.
        http,
        // No usable answer; `detail` says why.
        network,
        // The access token could not be obtained; `detail` says why.
        tokenFailed,
        // A credential the engine needs is empty.
        missingCredentials,
    };

    Kind kind = Kind::network;
    int status = 0;
    QString detail;

    static SpeechSynthesisError http(int status) { return {Kind::http, status, {}}; }
    static SpeechSynthesisError network(QString detail) { return {Kind::network, 0, std::move(detail)}; }
    static SpeechSynthesisError tokenFailed(QString detail) { return {Kind::tokenFailed, 0, std::move(detail)}; }
    static SpeechSynthesisError missingCredentials() { return {Kind::missingCredentials, 0, {}}; }

    // The localized text of "speech.error.http" with the status,
    // "speech.error.network" or "speech.error.token" with the detail, or
    // "speech.error.missing_credentials".
    QString description() const;

    bool operator==(const SpeechSynthesisError&) const = default;
};

}  // namespace folivo
