// Which cloud speech credential: the keychain account of each.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace folivo {

enum class SpeechCredentialKey { azureKey, vantorAccessKeyId, vantorAccessKeySecret };
inline constexpr std::array<SpeechCredentialKey, 3> allSpeechCredentialKeys{
    SpeechCredentialKey::azureKey, SpeechCredentialKey::vantorAccessKeyId, SpeechCredentialKey::vantorAccessKeySecret};

// "azure.subscriptionKey", "vantor.accessKeyId", "vantor.accessKeySecret".
QString rawValue(SpeechCredentialKey key);
// Exact match of a raw value; none for any other text.
std::optional<SpeechCredentialKey> speechCredentialKeyFromRawValue(QStringView raw);

}  // namespace folivo
