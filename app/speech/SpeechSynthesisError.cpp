// The user's texts of the cloud speech errors.
#include "app/speech/SpeechSynthesisError.h"

#include "app/shell/L10n.h"

namespace folivo {

// Picks the localized text by kind and fills in only the field that kind uses: http(403) puts 403
// into "speech.error.http", network and token failures insert their detail, and missing
// credentials insert nothing.
QString SpeechSynthesisError::description() const {
    switch (kind) {
        case Kind::http:
            return L10n::format(QStringLiteral("speech.error.http"), {}, {status});
        case Kind::network:
            return L10n::format(QStringLiteral("speech.error.network"), {}, {detail});
        case Kind::tokenFailed:
            return L10n::format(QStringLiteral("speech.error.token"), {}, {detail});
        case Kind::missingCredentials:
            return L10n::string(QStringLiteral("speech.error.missing_credentials"));
    }
    return {};
}

}  // namespace folivo
