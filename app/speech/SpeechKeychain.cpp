// Speech credentials over the secret store.
#include "app/speech/SpeechKeychain.h"

#include "platform/Log.h"

#include <atomic>

namespace folivo {

namespace {

// Reads and writes the cloud credentials through one secret store, which setStore() can replace,
// and counts the successful changes. SpeechCoordinator compares that count with the one it noted
// when it built its engine.
std::shared_ptr<platform::SecretStore>& storeOverride() {
    static std::shared_ptr<platform::SecretStore> store;
    return store;
}

std::atomic<std::uint64_t>& changes() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

}  // namespace

const QString SpeechKeychain::serviceName = QStringLiteral("org.folivo.Folivo.speech");

platform::SecretStore& SpeechKeychain::store() {
    // A null override means none is set, so the system store is used.
    if (const auto& store = storeOverride()) return *store;
    return *platform::SecretStore::system();
}

void SpeechKeychain::setStore(std::shared_ptr<platform::SecretStore> store) {
    storeOverride() = std::move(store);
}

std::optional<QString> SpeechKeychain::save(const QString& value, SpeechCredentialKey key) {
    if (value.isEmpty()) return remove(key);
    std::optional<QString> failure = store().write(serviceName, rawValue(key), value);
    if (failure) {
        platform::logLine("Failed to save credential " + rawValue(key) + ": " + *failure);
    } else {
        // Counted only after a successful write: a failed one leaves the stored credential as it
        // was, and engines built from it still match.
        ++changes();
    }
    return failure;
}

QString SpeechKeychain::read(SpeechCredentialKey key) {
    platform::SecretStore::ReadResult result = store().read(serviceName, rawValue(key));
    // The caller gets an empty string both for a failed read and for a missing item; only the log
    // tells them apart.
    if (!result.error.isEmpty()) platform::logLine("Failed to read credential " + rawValue(key) + ": " + result.error);
    return result.value.value_or(QString());
}

std::optional<QString> SpeechKeychain::remove(SpeechCredentialKey key) {
    std::optional<QString> failure = store().remove(serviceName, rawValue(key));
    if (failure) {
        platform::logLine("Failed to remove credential " + rawValue(key) + ": " + *failure);
    } else {
        ++changes();
    }
    return failure;
}

std::uint64_t SpeechKeychain::revision() {
    return changes().load();
}

}  // namespace folivo
