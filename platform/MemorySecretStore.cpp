// The in-memory secret store of the tests.
#include "platform/SecretStore.h"

namespace folivo::platform {

// Keeps secrets in a container keyed by service and account, with one mutex held through each
// method. A failure given to setFailure makes read, write and remove fail until it is cleared with
// nullopt. Items stored earlier stay in place meanwhile.
SecretStore::ReadResult MemorySecretStore::read(const QString& service, const QString& account) {
    const std::lock_guard lock(mutex_);
    if (failure_) return {std::nullopt, *failure_};
    const auto found = items_.find({service, account});
    if (found == items_.end()) return {};
    return {found->second, {}};
}

std::optional<QString> MemorySecretStore::write(const QString& service, const QString& account, const QString& value) {
    const std::lock_guard lock(mutex_);
    // Counted before the failure check, so refused writes count too.
    ++writes_;
    if (failure_) return failure_;
    items_[{service, account}] = value;
    return std::nullopt;
}

std::optional<QString> MemorySecretStore::remove(const QString& service, const QString& account) {
    const std::lock_guard lock(mutex_);
    ++removals_;
    if (failure_) return failure_;
    // Erasing an absent key does nothing, so removing a missing item succeeds.
    items_.erase({service, account});
    return std::nullopt;
}

void MemorySecretStore::setFailure(std::optional<QString> failure) {
    const std::lock_guard lock(mutex_);
    failure_ = std::move(failure);
}

std::size_t MemorySecretStore::itemCount() const {
    const std::lock_guard lock(mutex_);
    return items_.size();
}

}  // namespace folivo::platform
