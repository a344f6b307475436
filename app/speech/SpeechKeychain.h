// The cloud speech credentials in the user's keychain: one item per key under
// the service "org.folivo.Folivo.speech", the key's raw value as the account.
// Nothing is cached in memory. Saving updates the item in place (it never
// deletes first, so a failed write keeps the old credential) and reports a
// failure to the caller; an empty value removes the credential.
#pragma once

#include "app/speech/SpeechCredentialKey.h"
#include "platform/SecretStore.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace folivo {

class SpeechKeychain {
public:
    // The keychain service of the items: the application id and ".speech".
    static const QString serviceName;

    // Stores the value for the key; an empty value removes the item. The
    // failure text, or none when the keychain took it.
    static std::optional<QString> save(const QString& value, SpeechCredentialKey key);
    // The stored text; empty when there is none or it cannot be read.
    static QString read(SpeechCredentialKey key);
    // Removes the key's item; a missing item is fine.
    static std::optional<QString> remove(SpeechCredentialKey key);

    // Counts the changes made through save and remove in this process, so an
    // engine built from older credentials can be told apart.
    static std::uint64_t revision();

    // The store behind the credentials: the desktop's keychain unless a test
    // puts another in (null restores the keychain). GUI thread only.
    static void setStore(std::shared_ptr<platform::SecretStore> store);

private:
    static platform::SecretStore& store();
};

}  // namespace folivo
