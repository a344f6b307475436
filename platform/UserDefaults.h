// The user's preferences: a persistent store of typed values under fixed keys
// (text, double, integer, boolean, bytes), shared by every part of the reader
// that remembers a choice. Values keep their kind, so the integer 2 and the
// text "2" read back differently.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace folivo::platform {

class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    // The process-wide store, in the application's configuration folder
    // ("preferences.json"); created on first use, thread-safe, kept until exit.
    static std::shared_ptr<UserDefaults> standard();

    // The raw stored value; none when nothing is stored under the key.
    virtual std::optional<nlohmann::json> object(const QString& key) const = 0;
    virtual void setObject(const QString& key, const nlohmann::json& value) = 0;
    virtual void remove(const QString& key) = 0;

    // Whether anything at all is stored under the key.
    bool contains(const QString& key) const { return object(key).has_value(); }
    // The text stored under the key; none for a missing key or another kind.
    std::optional<QString> string(const QString& key) const;
    // The numeric reading: numbers as they are, booleans as 1 or 0, numeric
    // texts converted; 0 when missing or anything else.
    double number(const QString& key) const;
    // An integer stored under the key (a whole number, also one written with
    // a fraction part of zero); none for texts, booleans, fractions.
    std::optional<std::int64_t> integer(const QString& key) const;
    // The boolean reading: booleans as they are, non-zero numbers, the texts
    // "true", "yes" and non-zero whole numbers; false when missing.
    bool boolean(const QString& key) const;
    // Bytes stored with setData; none for a missing key or another kind.
    std::optional<QByteArray> data(const QString& key) const;

    void setString(const QString& key, const QString& value);
    // A value that is not finite is kept as the text "nan", "inf" or "-inf",
    // which the numeric reading turns back into the same double.
    void setDouble(const QString& key, double value);
    void setInteger(const QString& key, std::int64_t value);
    void setBool(const QString& key, bool value);
    void setData(const QString& key, const QByteArray& value);
};

// The store behind a JSON file. Each change is merged into what the file holds
// at that moment (so two running copies of the program do not undo each
// other's keys) and written atomically. A file that is not a JSON object is
// set aside as "<file>.corrupt" before it is first overwritten, so nothing a
// user wrote by hand is lost.
class JsonFileUserDefaults final : public UserDefaults {
public:
    explicit JsonFileUserDefaults(QString filePath);

    std::optional<nlohmann::json> object(const QString& key) const override;
    void setObject(const QString& key, const nlohmann::json& value) override;
    void remove(const QString& key) override;

    const QString& filePath() const { return filePath_; }

private:
    void change(const QString& key, const std::optional<nlohmann::json>& value);
    // The file's object; none when it is missing or unreadable (an unreadable
    // one is set aside first).
    std::optional<nlohmann::json> readFile();

    QString filePath_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
};

// An in-memory store for tests; remembers the keys written, in order.
class MemoryUserDefaults final : public UserDefaults {
public:
    std::optional<nlohmann::json> object(const QString& key) const override;
    void setObject(const QString& key, const nlohmann::json& value) override;
    void remove(const QString& key) override;

    const std::vector<QString>& writtenKeys() const { return writtenKeys_; }
    void clearWrittenKeys() { writtenKeys_.clear(); }

private:
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    std::vector<QString> writtenKeys_;
};

}  // namespace folivo::platform
