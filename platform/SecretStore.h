// Secrets of the user (the cloud speech credentials) in the desktop's
// keychain, one text per service and account. The process-wide store talks
// to the Secret Service through QtKeychain; tests use the in-memory store.
// Calls are synchronous and return within a time limit.
#pragma once

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace folivo::platform {

class SecretStore {
public:
    struct ReadResult {
        // The stored text; absent when there is none or it cannot be read.
        std::optional<QString> value;
        // Why the read failed; empty when it worked or the item is missing.
        QString error;
    };

    virtual ~SecretStore() = default;

    virtual ReadResult read(const QString& service, const QString& account) = 0;
    // Stores the text, replacing an item that exists; the failure text, or
    // none when it was stored. A failed write leaves the old item as it was.
    virtual std::optional<QString> write(const QString& service, const QString& account, const QString& value) = 0;
    // Removes the item; a missing item is no failure.
    virtual std::optional<QString> remove(const QString& service, const QString& account) = 0;

    // The desktop's keychain, made on first use, kept until exit, usable from
    // the GUI thread. Without a Secret Service every call fails.
    static std::shared_ptr<SecretStore> system();
};

// Secrets kept in memory; a test can make the next calls fail.
class MemorySecretStore final : public SecretStore {
public:
    ReadResult read(const QString& service, const QString& account) override;
    std::optional<QString> write(const QString& service, const QString& account, const QString& value) override;
    std::optional<QString> remove(const QString& service, const QString& account) override;

    // While set, every call fails with this text and changes nothing.
    void setFailure(std::optional<QString> failure);
    // Items held, and calls made.
    std::size_t itemCount() const;
    int writes() const { return writes_; }
    int removals() const { return removals_; }

private:
    mutable std::mutex mutex_;
    std::map<std::pair<QString, QString>, QString> items_;
    std::optional<QString> failure_;
    int writes_ = 0;
    int removals_ = 0;
};

}  // namespace folivo::platform
