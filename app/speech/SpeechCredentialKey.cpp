// Keychain accounts of the speech credentials.
#include "app/speech/SpeechCredentialKey.h"

#include "base/RawValueEnum.h"

namespace folivo {

// Converts credential keys to their keychain account names and back. SpeechKeychain finds its
// items by these strings, so changing one would leave a credential already saved under the old
// name out of reach.
QString rawValue(SpeechCredentialKey key) {
    switch (key) {
        case SpeechCredentialKey::azureKey:
            return QStringLiteral("azure.subscriptionKey");
        case SpeechCredentialKey::vantorAccessKeyId:
            return QStringLiteral("vantor.accessKeyId");
        case SpeechCredentialKey::vantorAccessKeySecret:
            return QStringLiteral("vantor.accessKeySecret");
    }
    return {};
}

std::optional<SpeechCredentialKey> speechCredentialKeyFromRawValue(QStringView raw) {
    return base::caseWithRawValue(allSpeechCredentialKeys, raw);
}

}  // namespace folivo
