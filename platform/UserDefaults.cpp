// Typed preferences over JSON values, and the JSON file that keeps them.
#include "platform/UserDefaults.h"

#include "base/NumberText.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

namespace folivo::platform {

namespace {

using nlohmann::json;

// JSON object keys are UTF-8 std::string, so lookups, writes and removals all convert the QString
// here and agree on the spelling.
std::string keyText(const QString& key) {
    return key.toStdString();
}

// A text as a whole decimal number, blanks around it allowed; none otherwise.
std::optional<double> parseNumber(std::string_view text) {
    // Blanks are trimmed by index before the number parser sees the text: for "  42 " first is 2
    // and last is 3, so a substring of length 2 is parsed. A text of blanks alone has no first
    // character and gives none.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    const auto last = text.find_last_not_of(" \t\r\n");
    return base::parseDouble(text.substr(first, last - first + 1));
}

}  // namespace

// The function-local static makes the first call build the store exactly once, even when several
// threads arrive together. Without a configuration folder the file goes under the temporary
// folder, so there is still a path to write to.
std::shared_ptr<UserDefaults> UserDefaults::standard() {
    static const std::shared_ptr<UserDefaults> instance = [] {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        if (folder.isEmpty()) folder = QDir::tempPath() + "/Folivo";
        return std::make_shared<JsonFileUserDefaults>(folder + "/preferences.json");
    }();
    return instance;
}

std::optional<QString> UserDefaults::string(const QString& key) const {
    const auto value = object(key);
    if (!value || !value->is_string()) return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

// Unlike integer(), a missing key and an unusable value both read as 0; callers that must tell
// them apart need contains() or object().
double UserDefaults::number(const QString& key) const {
    const auto value = object(key);
    if (!value) return 0;
    if (value->is_number()) return value->get<double>();
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    if (value->is_string()) return parseNumber(value->get<std::string>()).value_or(0);
    return 0;
}

std::optional<std::int64_t> UserDefaults::integer(const QString& key) const {
    const auto value = object(key);
    if (!value) return std::nullopt;
    // The library counts unsigned values as integers too, and its parser stores non-negative
    // literals as unsigned. A 5 from setInteger() is therefore signed in memory but unsigned once
    // read back from the file, and both branches are needed.
    if (value->is_number_integer() && !value->is_number_unsigned()) return value->get<std::int64_t>();
    if (value->is_number_unsigned()) {
        const auto u = value->get<std::uint64_t>();
        // Values above the int64 maximum, such as 9223372036854775808, give none instead of
        // wrapping to a negative number.
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value->is_number_float()) {
        const double d = value->get<double>();
        // Only whole numbers that an int64 holds exactly.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2e18 || d > 9.2e18) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

bool UserDefaults::boolean(const QString& key) const {
    const auto value = object(key);
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    if (value->is_string()) {
        const QString text = QString::fromStdString(value->get<std::string>()).trimmed().toLower();
        if (text == "true" || text == "yes") return true;
        const auto n = parseNumber(text.toStdString());
        // A fraction counts as true only when stored as a number: 0.5 is true, but the text "0.5"
        // is false, as is a text that is no number.
        return n && *n != 0 && *n == std::trunc(*n);
    }
    return false;
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const {
    const auto value = object(key);
    if (!value || !value->is_object()) return std::nullopt;
    const auto it = value->find("data");
    if (it == value->end() || !it->is_string()) return std::nullopt;
    // By default Qt skips characters that are not Base64; the abort option makes a damaged text
    // give none instead of wrong bytes.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(it->get<std::string>()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

void UserDefaults::setString(const QString& key, const QString& value) {
    setObject(key, value.toStdString());
}

void UserDefaults::setDouble(const QString& key, double value) {
    // JSON has no notation for these values and the library would write them as null, which
    // number() reads as 0.
    if (std::isnan(value)) {
        setObject(key, "nan");
    } else if (std::isinf(value)) {
        setObject(key, value > 0 ? "inf" : "-inf");
    } else {
        setObject(key, value);
    }
}

void UserDefaults::setInteger(const QString& key, std::int64_t value) {
    setObject(key, value);
}

void UserDefaults::setBool(const QString& key, bool value) {
    setObject(key, value);
}

void UserDefaults::setData(const QString& key, const QByteArray& value) {
    // Bytes are wrapped in an object with one "data" member, so data() can tell them from a plain
    // text: the bytes 1 and 2 become {"data": "AQI="}.
    setObject(key, json{{"data", value.toBase64().toStdString()}});
}

// ---------------------------------------------------------------------------

JsonFileUserDefaults::JsonFileUserDefaults(QString filePath) : filePath_(std::move(filePath)) {
    std::lock_guard lock(mutex_);
    if (auto stored = readFile()) values_ = std::move(*stored);
}

// Takes no lock itself: both callers already hold mutex_, which is not recursive.
std::optional<nlohmann::json> JsonFileUserDefaults::readFile() {
    QFile file(filePath_);
    if (!file.exists()) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        logLine("Cannot read preferences " + filePath_ + ": " + file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // With exceptions turned off, a syntax error yields a discarded value, tested below together
    // with valid JSON that is not an object, such as a list.
    json parsed = json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) return parsed;
    // Keep what the user had, then start over from the defaults.
    const QString aside = filePath_ + ".corrupt";
    // QFile::copy refuses to overwrite, so an earlier copy must go first; only the latest one is
    // kept.
    QFile::remove(aside);
    if (QFile::copy(filePath_, aside)) {
        logLine("Preferences file is not readable; kept as: " + aside);
    } else {
        logLine("Preferences file is not readable: " + filePath_);
    }
    return std::nullopt;
}

std::optional<nlohmann::json> JsonFileUserDefaults::object(const QString& key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(keyText(key));
    if (it == values_.end()) return std::nullopt;
    // The value is copied while the lock is held, so the caller can use it while other threads
    // change the store.
    return *it;
}

void JsonFileUserDefaults::setObject(const QString& key, const nlohmann::json& value) {
    change(key, value);
}

void JsonFileUserDefaults::remove(const QString& key) {
    change(key, std::nullopt);
}

// Setting and removing share this path; no value means erase. The lock covers reading, changing
// and writing, so threads sharing this store cannot interleave their updates.
void JsonFileUserDefaults::change(const QString& key, const std::optional<nlohmann::json>& value) {
    std::lock_guard lock(mutex_);
    // Start from the file as it is now, so keys another copy of the program
    // wrote since we read it survive; fall back to memory when it is unreadable.
    if (auto onDisk = readFile()) values_ = std::move(*onDisk);
    if (value) {
        values_[keyText(key)] = *value;
    } else {
        values_.erase(keyText(key));
    }
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    QSaveFile file(filePath_);
    // Invalid UTF-8 is replaced during the dump, where the library's default would throw.
    const std::string text = values_.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    // QSaveFile writes to a temporary file and replaces the real one only in commit(), so a
    // failure at any of these steps leaves the previous file intact. The change stays in values_
    // even then.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !file.commit()) {
        logLine("Failed to write preferences " + filePath_ + ": " + file.errorString());
    }
}

// ---------------------------------------------------------------------------

std::optional<nlohmann::json> MemoryUserDefaults::object(const QString& key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(keyText(key));
    if (it == values_.end()) return std::nullopt;
    return *it;
}

void MemoryUserDefaults::setObject(const QString& key, const nlohmann::json& value) {
    std::lock_guard lock(mutex_);
    values_[keyText(key)] = value;
    // Repeated writes are listed each time, and remove() adds its key as well, even if nothing was
    // stored under it.
    writtenKeys_.push_back(key);
}

void MemoryUserDefaults::remove(const QString& key) {
    std::lock_guard lock(mutex_);
    values_.erase(keyText(key));
    writtenKeys_.push_back(key);
}

}  // namespace folivo::platform
