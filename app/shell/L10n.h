// Every user-visible text is looked up by a dotted key ("cmd.open") in the
// string tables of resources/strings/<language>/*.json: flat JSON objects of
// key to text, all files of a language merged, so each part of the reader
// ships its own file. A key without a text shows as the key itself.
#pragma once

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <variant>

namespace folivo {

// The texts of the user's languages, most preferred first, with English
// beneath them for keys a translation lacks.
class StringTable {
public:
    StringTable() = default;
    // Reads <stringsDirectory>/<language>/*.json for each of the preferred
    // languages that has a folder (the full tag, "pt-BR", then its language,
    // "pt"), then "en". Unreadable files are skipped with a log line.
    static StringTable load(const QString& stringsDirectory, const QStringList& preferredLanguages);

    std::optional<QString> text(const QString& key) const;
    // The language folders read, most preferred first.
    const QStringList& languages() const { return languages_; }

private:
    QHash<QString, QString> texts_;
    QStringList languages_;
};

namespace L10n {

// One argument of a formatted text: a number or a text.
class Argument {
public:
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) Argument(T value)
        : value_(static_cast<long long>(value)) {}
    Argument(double value) : value_(value) {}
    Argument(float value) : value_(double(value)) {}
    Argument(QString value) : value_(std::move(value)) {}
    Argument(const char* value) : value_(QString::fromUtf8(value)) {}

    const std::variant<long long, double, QString>& value() const { return value_; }

private:
    std::variant<long long, double, QString> value_;
};

// The shared table of the application, read once on first use from the
// resources folder for the user's languages (QLocale::system().uiLanguages()).
const StringTable& table();

// The text of `key`, or `key` itself when no table has it. `comment` is a
// note for translators only.
QString string(const QString& key, const QString& comment = {});

// Looks `key` up as string() does and fills the result as a printf-style
// format with `arguments`, numbers written in the user's locale.
QString format(const QString& key, const QString& comment, const QList<Argument>& arguments);

// Fills a printf-style format: "%@" (any argument as text), "%d", "%ld",
// "%lld", "%u", "%x", "%f", "%.1f", "%e", "%g", "%s", "%c", "%%", with flags,
// width and precision, and positional forms "%1$@", "%2$d". Numbers use the
// locale's digits and decimal separator, without grouping unless the "'" flag
// asks for it. A placeholder without an argument stays as it is written.
QString formatString(const QString& format, const QList<Argument>& arguments, const QLocale& locale = QLocale());

}  // namespace L10n

namespace AppLayoutDirection {

// Right to left when any of the user's preferred languages is written right
// to left, else left to right.
Qt::LayoutDirection current();
Qt::LayoutDirection forLanguages(const QStringList& languages);

}  // namespace AppLayoutDirection

}  // namespace folivo
