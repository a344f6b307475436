// String tables, printf-style formatting and the layout direction.
#include "app/shell/L10n.h"

#include "platform/Log.h"
#include "platform/Resources.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <nlohmann/json.hpp>

namespace folivo {

namespace {

// Adds the texts of one language folder; keys already present keep their text
// (a more preferred language, or an earlier file of this one).
void readLanguage(const QDir& folder, QHash<QString, QString>& texts) {
    // Files are taken in name order, so which text wins when two files share a key doesn't depend
    // on the file system: with "a.json" and "b.json", the one in "a.json" is kept.
    const QStringList files = folder.entryList({"*.json"}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& name : files) {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            platform::logLine("String table unreadable: " + path);
            continue;
        }
        const QByteArray bytes = file.readAll();
        // The last argument turns exceptions off: broken or empty input comes back as a discarded
        // value, which the next check catches, so one bad file can't stop the rest from loading.
        const auto parsed = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            platform::logLine("String table unreadable: " + path);
            continue;
        }
        // A key repeated inside one file has already been reduced to a single entry by the parser,
        // so the log line below tells of repeats between files.
        for (const auto& [key, value] : parsed.items()) {
            if (!value.is_string()) continue;
            const QString name = QString::fromStdString(key);
            if (texts.contains(name)) {
                platform::logLine("String key defined twice, first text kept: " + name + " in " + path);
                continue;
            }
            texts.insert(name, QString::fromStdString(value.get<std::string>()));
        }
    }
}

}  // namespace

// Works in two steps: the preferred languages become an ordered list of candidate folder names,
// then each matching folder is read and merged beneath what is already there. Order is all that
// decides which text wins.
StringTable StringTable::load(const QString& stringsDirectory, const QStringList& preferredLanguages) {
    QStringList candidates;
    for (QString language : preferredLanguages) {
        // The list {"pt_BR", "de"} becomes the candidates "pt-BR", "pt", "de", "en". Only the
        // candidates are rewritten, so a folder must be named with a dash to match.
        language.replace('_', '-');
        if (language.isEmpty()) continue;
        candidates << language;
        // Just the part before the first dash is added: "zh-Hans-CN" gives "zh-Hans-CN" and "zh",
        // and a "zh-Hans" folder is read only if the list names that tag too.
        const qsizetype dash = language.indexOf('-');
        if (dash > 0) candidates << language.left(dash);
    }
    candidates << QStringLiteral("en");

    StringTable table;
    const QDir root(stringsDirectory);
    const QStringList folders = root.exists() ? root.entryList(QDir::Dirs | QDir::NoDotAndDotDot) : QStringList();
    for (const QString& candidate : candidates) {
        // Folder names match the tag without regard to letter case.
        for (const QString& folder : folders) {
            // A candidate may occur twice, as "en" does for {"en-US", "de"}: en-US, en, de, en.
            // The folder is read at its first place, so English then ranks above German.
            if (folder.compare(candidate, Qt::CaseInsensitive) != 0 || table.languages_.contains(folder)) continue;
            // A fresh map for each folder limits the "defined twice" log to repeats within one
            // language. The same key in two languages is normal and is settled quietly by the
            // merge below.
            QHash<QString, QString> texts;
            readLanguage(QDir(root.filePath(folder)), texts);
            for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
                if (!table.texts_.contains(it.key())) table.texts_.insert(it.key(), it.value());
            }
            table.languages_ << folder;
        }
    }
    return table;
}

std::optional<QString> StringTable::text(const QString& key) const {
    const auto it = texts_.constFind(key);
    if (it == texts_.cend()) return std::nullopt;
    return *it;
}

namespace L10n {

const StringTable& table() {
    // Built on the first call, and C++ makes that thread-safe. A change of the system's languages
    // while the program runs isn't picked up.
    static const StringTable shared = [] {
        const QString root = platform::resourcesDirectory();
        return StringTable::load(root.isEmpty() ? QString() : root + "/strings", QLocale::system().uiLanguages());
    }();
    return shared;
}

QString string(const QString& key, const QString& comment) {
    Q_UNUSED(comment);
    // Falls back to the key only when the lookup finds no entry. A key whose stored text is empty
    // gives that empty text.
    return table().text(key).value_or(key);
}

QString format(const QString& key, const QString& comment, const QList<Argument>& arguments) {
    // A missing key becomes the format itself; as a dotted key holds no placeholder, it shows
    // unchanged and the arguments are dropped.
    return formatString(string(key, comment), arguments);
}

namespace {

// One parsed placeholder. A width or precision of -1 means none was written, which differs from a
// precision of 0: "%f" falls back to six decimals, while "%.0f" and "%.f" give none.
struct Placeholder {
    bool leftAlign = false, plus = false, space = false, zeroPad = false, alternate = false, grouping = false;
    int width = -1;
    int precision = -1;
    QChar conversion;
};

// Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Infinities, NaN and texts give
// 0.
long long asInteger(const Argument& argument) {
    const auto& v = argument.value();
    if (const auto* i = std::get_if<long long>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) {
        if (!std::isfinite(*d)) return 0;
        // Casting a double outside the range of long long is undefined, so large values stop just
        // inside it: 9.5e18 gives 9200000000000000000.
        if (*d >= 9.2e18) return 9'200'000'000'000'000'000LL;
        if (*d <= -9.2e18) return -9'200'000'000'000'000'000LL;
        return static_cast<long long>(*d);
    }
    return 0;
}

double asDouble(const Argument& argument) {
    const auto& v = argument.value();
    if (const auto* i = std::get_if<long long>(&v)) return double(*i);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    return 0;
}

// Expects digits without a sign, because zeros must go between the two. "%+06d" with 42 has the
// sign "+" and two digits, so 6 - 1 - 2 = 3 zeros make "+00042". Left alignment turns zero padding
// off.
QString withSign(QString digits, bool negative, const Placeholder& placeholder, const QLocale& locale) {
    QString sign;
    if (negative) {
        sign = locale.negativeSign();
    } else if (placeholder.plus) {
        sign = locale.positiveSign();
    } else if (placeholder.space) {
        sign = QStringLiteral(" ");
    }
    if (placeholder.zeroPad && !placeholder.leftAlign && placeholder.width > 0) {
        const qsizetype pad = placeholder.width - sign.size() - digits.size();
        if (pad > 0) digits.prepend(QString(pad, locale.zeroDigit().at(0)));
    }
    return sign + digits;
}

// The argument's own kind outranks the conversion letter: a text under "%d" is shown as that text,
// and a number under "%s" is written out as a number. A mismatch in a translation therefore can't
// misread memory as it could in C's printf.
QString render(const Placeholder& placeholder, const Argument& argument, const QLocale& baseLocale) {
    QLocale locale = baseLocale;
    // Set on a copy, so the caller's locale keeps its options. In English, 1234567 is "1234567"
    // under "%d" and "1,234,567" under "%'d".
    locale.setNumberOptions(placeholder.grouping ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    const auto& value = argument.value();
    const QString* text = std::get_if<QString>(&value);
    const char c = placeholder.conversion.toLatin1();
    QString out;
    switch (c) {
        case '@':
        case 's':
        case 'S':
            if (text) {
                out = *text;
            } else if (const auto* i = std::get_if<long long>(&value)) {
                out = locale.toString(*i);
            } else {
                // Text and integer have been ruled out, so the variant must hold a double here.
                // The shortest form that reads back as the same value is used: 0.1 stays "0.1".
                out = locale.toString(std::get<double>(value), 'g', QLocale::FloatingPointShortest);
            }
            // "%.3s" with "folder" gives "fol", counted in UTF-16 units; "%@" ignores the
            // precision.
            if (placeholder.precision >= 0 && c != '@') out.truncate(placeholder.precision);
            break;
        case 'd':
        case 'i':
            if (text) {
                out = *text;
            } else {
                const long long n = asInteger(argument);
                // The magnitude as unsigned, so the most negative value has one.
                const unsigned long long magnitude = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : n;
                out = withSign(locale.toString(magnitude), n < 0, placeholder, locale);
            }
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            if (text) {
                out = *text;
                break;
            }
            // Negative values wrap around to 64 bits as in C: -1 gives 18446744073709551615 under
            // "%u" and sixteen f's under "%x".
            const auto n = static_cast<unsigned long long>(asInteger(argument));
            if (c == 'u') {
                out = withSign(locale.toString(n), false, placeholder, locale);
            } else {
                QString digits = QString::number(n, c == 'o' ? 8 : 16);
                if (c == 'X') digits = digits.toUpper();
                if (placeholder.alternate && n != 0) digits.prepend(c == 'o' ? "0" : (c == 'X' ? "0X" : "0x"));
                // These forms have no sign, so the sign flags are cleared. The C locale pads with
                // a plain "0", to match the digits QString::number writes.
                Placeholder plain = placeholder;
                plain.plus = plain.space = false;
                out = withSign(digits, false, plain, QLocale::c());
            }
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            if (text) {
                out = *text;
                break;
            }
            const double d = asDouble(argument);
            const int precision = placeholder.precision >= 0 ? placeholder.precision : 6;
            if (!std::isfinite(d)) {
                out = std::isnan(d) ? QStringLiteral("nan") : QStringLiteral("inf");
                if (QChar(c).isUpper()) out = out.toUpper();
                // The new placeholder carries just the sign flags, so infinity is never filled
                // with zeros: "%06f" with negative infinity gives two spaces and "-inf" in
                // English. NaN is not below zero and gets no minus.
                out = withSign(out, d < 0,
                               Placeholder{.plus = placeholder.plus, .space = placeholder.space, .conversion = {}},
                               locale);
                break;
            }
            const char form = char(QChar(c).toLower().toLatin1());
            // Formats the magnitude and leaves the sign to withSign, so "%08.2f" with -3.14159
            // becomes "-0003.14" in English. For "g" a precision of 0 counts as 1, as in C.
            QString digits = locale.toString(std::fabs(d), form, form == 'g' && precision == 0 ? 1 : precision);
            if (QChar(c).isUpper()) digits = digits.toUpper();
            // Negative zero loses its minus, but a small negative value that rounds to zero keeps
            // it: -0.04 under "%.1f" is "-0.0" in English.
            out = withSign(digits, std::signbit(d) && d != 0, placeholder, locale);
            break;
        }
        case 'c':
            if (text) {
                out = text->left(1);
            } else {
                const long long code = asInteger(argument);
                // 65 gives "A". A code outside this range leaves the output empty, though a width
                // still pads it.
                if (code > 0 && code <= 0x10FFFF) {
                    const char32_t ch = char32_t(code);
                    out = QString::fromUcs4(&ch, 1);
                }
            }
            break;
        default:
            break;
    }
    // Runs last and for every conversion. A number already filled with zeros has reached the
    // width, so no spaces are added to it.
    if (placeholder.width > out.size()) {
        const QString padding(placeholder.width - out.size(), ' ');
        out = placeholder.leftAlign ? out + padding : padding + out;
    }
    return out;
}

}  // namespace

// Reads each placeholder strictly in the order position, flags, width, precision, length,
// conversion. Whatever doesn't form one, or has no argument, is copied through from its "%", so a
// faulty translation still shows its text.
QString formatString(const QString& format, const QList<Argument>& arguments, const QLocale& locale) {
    static const QString conversions = QStringLiteral("@dDiuUxXoOfFeEgGsScC");
    QString out;
    out.reserve(format.size());
    qsizetype next = 0;  // the argument the next placeholder without a position takes
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = format.at(i);
        if (ch != '%') {
            out += ch;
            ++i;
            continue;
        }
        const qsizetype start = i++;
        // A literal percent sign needs this doubled form when arguments are given: in "50% sure",
        // the "% s" is itself a valid placeholder and would take one.
        if (i < n && format.at(i) == '%') {
            out += '%';
            ++i;
            continue;
        }
        Placeholder placeholder;
        // An optional position "N$".
        qsizetype position = -1;
        // Looks ahead with j and moves i only if "$" follows the digits. "%2$d" gives position 1,
        // counted from zero; in "%05d" no "$" follows, so the same digits are read again as the
        // flag "0" and the width 5.
        qsizetype j = i;
        long long number = 0;
        while (j < n && format.at(j).isDigit() && number < 100000) number = number * 10 + format.at(j++).digitValue();
        if (j > i && j < n && format.at(j) == '$' && number > 0) {
            position = qsizetype(number - 1);
            i = j + 1;
        }
        for (; i < n; ++i) {
            const QChar f = format.at(i);
            if (f == '-') {
                placeholder.leftAlign = true;
            } else if (f == '+') {
                placeholder.plus = true;
            } else if (f == ' ') {
                placeholder.space = true;
            } else if (f == '0') {
                placeholder.zeroPad = true;
            } else if (f == '#') {
                placeholder.alternate = true;
            } else if (f == '\'') {
                placeholder.grouping = true;
            } else {
                break;
            }
        }
        // Width and precision stay small: a format is a translator's text.
        auto readNumber = [&](int& target) {
            int value = 0;
            bool any = false;
            while (i < n && format.at(i).isDigit()) {
                // The value stops growing but the digits are still consumed, so it can't overflow
                // and none are left over as text: "%5000d" gets the width 1000.
                if (value < 1000) value = value * 10 + format.at(i).digitValue();
                ++i;
                any = true;
            }
            if (any) target = std::min(value, 1000);
            return any;
        };
        readNumber(placeholder.width);
        if (i < n && format.at(i) == '.') {
            ++i;
            placeholder.precision = 0;
            readNumber(placeholder.precision);
        }
        // Length modifiers say nothing here: every argument carries its kind.
        while (i < n && QStringLiteral("hlqLzjt").contains(format.at(i))) ++i;
        // The character that doesn't fit is not consumed: "%5y" copies "%5" here, then "y" as
        // ordinary text on the next round.
        if (i >= n || !conversions.contains(format.at(i))) {
            out += format.mid(start, i - start);
            continue;
        }
        placeholder.conversion = format.at(i);
        if (placeholder.conversion == 'D' || placeholder.conversion == 'U' || placeholder.conversion == 'O' ||
            placeholder.conversion == 'C') {
            placeholder.conversion = placeholder.conversion.toLower();
        }
        ++i;
        // A positioned placeholder doesn't advance the counter: "%2$@ %@" with "a" and "b" gives
        // "b a".
        const qsizetype index = position >= 0 ? position : next++;
        if (index >= arguments.size()) {
            out += format.mid(start, i - start);
            continue;
        }
        out += render(placeholder, arguments.at(index), locale);
    }
    return out;
}

}  // namespace L10n

namespace AppLayoutDirection {

Qt::LayoutDirection forLanguages(const QStringList& languages) {
    for (const QString& language : languages) {
        // The list {"en", "ar"} gives right to left although English comes first. A tag QLocale
        // doesn't know becomes the C locale, which counts as left to right.
        if (QLocale(language).textDirection() == Qt::RightToLeft) return Qt::RightToLeft;
    }
    return Qt::LeftToRight;
}

Qt::LayoutDirection current() {
    return forLanguages(QLocale::system().uiLanguages());
}

}  // namespace AppLayoutDirection

}  // namespace folivo
