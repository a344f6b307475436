// Front-matter splitting, value typing and the typed accessors.
#include "app/document/FrontMatter.h"

#include "app/document/MarkdownText.h"
#include "base/Unicode.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>

namespace folivo {

namespace {

// Metadata read from text or set by setValue() is stored under this form, so "Date" and "date" are
// one key. The fixed lookups in date() and tags() depend on the lowercase.
std::string normalizedKey(std::string_view key) {
    return base::nfc(base::toLower(key));
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

bool isQuotedPair(std::string_view text) {
    // The length check keeps a single quote character from counting as both its opening and its
    // closing quote.
    return text.size() >= 2 && isQuote(text.front()) && text.back() == text.front();
}

// The whole text as C's strtod reads it in the C locale: decimal and
// hexadecimal forms, inf, infinity and nan. Values out of the double range
// stay text, so that the written digits are not lost.
std::optional<double> parseCNumber(std::string_view text) {
    std::string_view rest = text;
    bool negative = false;
    // The sign is taken off here because from_chars accepts a leading "-" but no "+".
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // from_chars would accept a "-" of its own, so without this check "+-5" would pass as a
    // number.
    if (rest.empty() || rest.front() == '+' || rest.front() == '-') return std::nullopt;
    std::chars_format format = std::chars_format::general;
    // from_chars wants hex digits without their "0x". A bare "0x" stays in the general format,
    // where reading stops after the "0" and the text is refused below.
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        rest.remove_prefix(2);
        if (rest.front() == '+' || rest.front() == '-') return std::nullopt;
        format = std::chars_format::hex;
    }
    double value = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value, format);
    // The number must use up the whole text: "1.2.3" stops after "1.2" and "2024-05-01" after
    // "2024", so both remain strings.
    if (error != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    return negative ? -value : value;
}

// "[a, 'b, c', d]": items split at commas outside a quoted item; an item
// loses its quotes only when they pair up.
FrontMatterValue parseList(std::string_view inner) {
    FrontMatterValue::Array items;
    // "[]" and "[ ]" give an empty array; the loop would add one empty item.
    if (markdown::trimmed(inner).empty()) return FrontMatterValue::array(std::move(items));
    std::size_t i = 0;
    for (;;) {
        std::size_t start = i;
        std::size_t scan = i;
        while (scan < inner.size() && (inner[scan] == ' ' || inner[scan] == '\t')) ++scan;
        // Moves the comma search past a closed quoted item. In "a, 'b, c', d" the second item's
        // quotes are at 3 and 8, so the search starts at 9 and the comma at 5 is kept as text. A
        // quote that is not closed leaves scan where it is, and the item ends at the next comma.
        if (scan < inner.size() && isQuote(inner[scan])) {
            std::size_t close = inner.find(inner[scan], scan + 1);
            if (close != std::string_view::npos) scan = close + 1;
        }
        std::size_t comma = inner.find(',', scan);
        std::size_t end = comma == std::string_view::npos ? inner.size() : comma;
        std::string_view item = markdown::trimmed(inner.substr(start, end - start));
        if (isQuotedPair(item)) item = item.substr(1, item.size() - 2);
        // Items are stored as strings without typing, so "[1, true]" holds "1" and "true".
        items.push_back(FrontMatterValue::string(std::string(item)));
        // The end is tested after the push, so "[a,]" gives "a" and an empty item.
        if (comma == std::string_view::npos) break;
        i = comma + 1;
    }
    return FrontMatterValue::array(std::move(items));
}

// "YYYY-MM-DDTHH:MM:SS" and "Z" or "+HH:MM"/"-HH:MM".
std::optional<std::chrono::sys_seconds> parseInternetDateTime(std::string_view s) {
    auto digits = [&](std::size_t at, std::size_t count) -> std::optional<int> {
        if (at + count > s.size()) return std::nullopt;
        int value = 0;
        for (std::size_t k = at; k < at + count; ++k) {
            if (s[k] < '0' || s[k] > '9') return std::nullopt;
            value = value * 10 + (s[k] - '0');
        }
        return value;
    };
    // The length is tested first because the fixed positions after it are read unchecked; 20 is
    // the 19 characters of date and time plus at least "Z".
    if (s.size() < 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    auto year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    auto hour = digits(11, 2), minute = digits(14, 2), second = digits(17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    int offsetMinutes = 0;
    std::string_view zone = s.substr(19);
    if (zone == "Z") {
        offsetMinutes = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        auto zh = digits(20, 2), zm = digits(23, 2);
        if (!zh || !zm || *zh > 23 || *zm > 59) return std::nullopt;
        // Minutes ahead of UTC: "+02:00" gives 120 and "-01:30" gives -90.
        offsetMinutes = (*zh * 60 + *zm) * (zone[0] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                                     std::chrono::day(static_cast<unsigned>(*day))};
    // The digits alone would let through dates such as 30 February or month 13.
    if (!date.ok()) return std::nullopt;
    // Subtracting the offset gives UTC, and the minutes may leave 0 to 59: 00:30 at "+01:00" adds
    // -30 minutes and lands on 23:30 of the day before.
    return std::chrono::sys_days(date) + std::chrono::hours(*hour) + std::chrono::minutes(*minute - offsetMinutes) +
           std::chrono::seconds(*second);
}

// Process-wide serial of front matters; atomic, so parses on any thread get
// distinct ids.
std::atomic<FrontMatter::Id> nextFrontMatterId{1};

}  // namespace

FrontMatterValue FrontMatterValue::string(std::string text) {
    FrontMatterValue v;
    v.value_ = std::move(text);
    return v;
}

FrontMatterValue FrontMatterValue::number(double value) {
    FrontMatterValue v;
    v.value_ = value;
    return v;
}

FrontMatterValue FrontMatterValue::boolean(bool value) {
    FrontMatterValue v;
    v.value_ = value;
    return v;
}

FrontMatterValue FrontMatterValue::array(Array items) {
    FrontMatterValue v;
    v.value_ = std::move(items);
    return v;
}

FrontMatterValue FrontMatterValue::object(Object entries) {
    FrontMatterValue v;
    // Held through a shared pointer to const, so copies of the value share one Object instead of
    // copying its entries.
    v.value_ = std::make_shared<const Object>(std::move(entries));
    return v;
}

std::optional<double> FrontMatterValue::asNumber() const {
    if (const double* d = std::get_if<double>(&value_)) return *d;
    return std::nullopt;
}

std::optional<bool> FrontMatterValue::asBoolean() const {
    if (const bool* b = std::get_if<bool>(&value_)) return *b;
    return std::nullopt;
}

// The pointer is borrowed: it stays valid while a value holding this Object lives.
const FrontMatterValue::Object* FrontMatterValue::asObject() const {
    const auto* p = std::get_if<std::shared_ptr<const Object>>(&value_);
    return p ? p->get() : nullptr;
}

std::string FrontMatterValue::displayText() const {
    switch (kind()) {
        case Kind::string:
            return *asString();
        case Kind::number: {
            char buffer[64];
            // Six significant digits, so 3.14159265 shows as "3.14159" and 1234567 as
            // "1.23457e+06". FrontMatter::text() prefers the written form for this reason.
            auto result = std::to_chars(buffer, buffer + sizeof buffer, *asNumber(), std::chars_format::general, 6);
            return std::string(buffer, result.ptr);
        }
        case Kind::boolean:
            return *asBoolean() ? "true" : "false";
        case Kind::array: {
            std::string out;
            bool first = true;
            for (const FrontMatterValue& item : *asArray()) {
                const std::string* s = item.asString();
                // Items that are not strings are passed over; `first` changes after an item is
                // written, so a skipped one leaves no stray separator.
                if (!s) continue;
                if (!first) out += ", ";
                out += *s;
                first = false;
            }
            return out;
        }
        case Kind::object:
            return "(object)";
        case Kind::null:
            break;
    }
    return "(null)";
}

bool operator==(const FrontMatterValue& a, const FrontMatterValue& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case FrontMatterValue::Kind::string:
            // Equal bytes settle it without normalising; otherwise composed and decomposed
            // spellings of the same text count as equal.
            return *a.asString() == *b.asString() || base::nfc(*a.asString()) == base::nfc(*b.asString());
        case FrontMatterValue::Kind::number:
            return *a.asNumber() == *b.asNumber();
        case FrontMatterValue::Kind::boolean:
            return *a.asBoolean() == *b.asBoolean();
        case FrontMatterValue::Kind::array:
            return *a.asArray() == *b.asArray();
        case FrontMatterValue::Kind::object:
            // Compares the entries, not the shared pointers, so separately built objects can be
            // equal.
            return *a.asObject() == *b.asObject();
        case FrontMatterValue::Kind::null:
            return true;
    }
    return false;
}

// Relaxed order is enough, since the ids need to be distinct but order no other memory. The map is
// taken as it is: its keys must already be normalised for value() to find them.
FrontMatter::FrontMatter(std::map<std::string, FrontMatterValue> metadata)
    : id_(nextFrontMatterId.fetch_add(1, std::memory_order_relaxed)), metadata_(std::move(metadata)) {}

// No value means the key is absent; a key written with nothing after its colon gives a value of
// kind null.
std::optional<FrontMatterValue> FrontMatter::value(std::string_view key) const {
    auto it = metadata_.find(normalizedKey(key));
    if (it == metadata_.end()) return std::nullopt;
    return it->second;
}

void FrontMatter::setValue(std::string_view key, std::optional<FrontMatterValue> value) {
    std::string k = normalizedKey(key);
    // The written text belongs to the old value; left in place, text() would return it for a new
    // number or boolean.
    writtenTexts_.erase(k);
    if (value)
        metadata_.insert_or_assign(k, std::move(*value));
    else
        metadata_.erase(k);
}

// Looks the key up as given, unlike value(), so the caller must pass it normalised. Null, array
// and object values give nothing.
std::optional<std::string> FrontMatter::text(const std::string& key) const {
    auto it = metadata_.find(key);
    if (it == metadata_.end()) return std::nullopt;
    const FrontMatterValue& v = it->second;
    if (const std::string* s = v.asString()) return *s;
    if (v.kind() == FrontMatterValue::Kind::number || v.kind() == FrontMatterValue::Kind::boolean) {
        auto written = writtenTexts_.find(key);
        // "1.10" is stored as the number 1.1 and "yes" as true; the written text gives back "1.10"
        // and "yes". A value set by setValue() has none and falls back to displayText().
        return written != writtenTexts_.end() ? written->second : v.displayText();
    }
    return std::nullopt;
}

// Needs a full date and time with a zone; a date alone such as "2024-05-01" gives nothing.
std::optional<std::chrono::sys_seconds> FrontMatter::date() const {
    auto it = metadata_.find("date");
    if (it == metadata_.end() || !it->second.asString()) return std::nullopt;
    return parseInternetDateTime(*it->second.asString());
}

std::optional<std::vector<std::string>> FrontMatter::tags() const {
    auto it = metadata_.find("tags");
    // A single string is not taken as a list of one: "tags: a" gives nothing, while "tags: []"
    // gives an empty vector.
    if (it == metadata_.end() || !it->second.asArray()) return std::nullopt;
    std::vector<std::string> tags;
    for (const FrontMatterValue& item : *it->second.asArray())
        if (const std::string* s = item.asString()) tags.push_back(*s);
    return tags;
}

std::vector<std::string> FrontMatter::sortedKeys() const {
    // The map's byte order of UTF-8 is the order of code points.
    std::vector<std::pair<std::string, std::string>> keyed;
    // Each stored key travels with its composed form: the sort uses the composed one, and the
    // caller gets the stored one, which still matches the map.
    for (const auto& entry : metadata_) keyed.emplace_back(base::nfc(entry.first), entry.first);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> keys;
    for (auto& k : keyed) keys.push_back(std::move(k.second));
    return keys;
}

// The order decides the type. Quotes come off after the word and number tests, so "42" in quotes
// stays a string. The words are matched by exact case, so "True" is a string too.
FrontMatterValue FrontMatterParser::parseValue(std::string_view raw) {
    std::string_view text = markdown::trimmed(raw);
    if (text == "true" || text == "yes") return FrontMatterValue::boolean(true);
    if (text == "false" || text == "no") return FrontMatterValue::boolean(false);
    if (std::optional<double> number = parseCNumber(text)) return FrontMatterValue::number(*number);
    if (isQuotedPair(text)) return FrontMatterValue::string(std::string(text.substr(1, text.size() - 2)));
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        return parseList(text.substr(1, text.size() - 2));
    return FrontMatterValue::string(std::string(text));
}

void FrontMatterParser::read(std::string_view block, FrontMatter& into) {
    for (std::string_view line : markdown::splitLines(block)) {
        std::string_view text = markdown::trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        // Splits at the first colon, so "time: 10:30" keeps "10:30" whole as its value. Lines
        // without a colon are skipped.
        std::size_t colon = text.find(':');
        if (colon == std::string_view::npos) continue;
        std::string key = normalizedKey(markdown::trimmed(text.substr(0, colon)));
        std::string_view valueText = markdown::trimmed(text.substr(colon + 1));
        FrontMatterValue value = valueText.empty() ? FrontMatterValue::null() : parseValue(valueText);
        // Keeps writtenTexts_ in step with metadata_. When a key is repeated the last line wins,
        // and the erase drops a text left by an earlier number or boolean.
        if (value.kind() == FrontMatterValue::Kind::number || value.kind() == FrontMatterValue::Kind::boolean)
            into.writtenTexts_.insert_or_assign(key, std::string(valueText));
        else
            into.writtenTexts_.erase(key);
        // Comes last because it moves `key`, which the lines above still use.
        into.metadata_.insert_or_assign(std::move(key), std::move(value));
    }
}

std::map<std::string, FrontMatterValue> FrontMatterParser::parseMetadata(std::string_view block) {
    FrontMatter frontMatter;
    read(block, frontMatter);
    return frontMatter.metadata();
}

FrontMatterParser::Result FrontMatterParser::parse(std::string_view text) {
    Split split = FrontMatterParser::split(text);
    // split() leaves the body unset when there is no front matter, and the whole text is then
    // copied. Callers that want to avoid the copy use split() directly.
    return {std::move(split.frontMatter), split.body ? std::move(*split.body) : std::string(text)};
}

FrontMatterParser::Split FrontMatterParser::split(std::string_view text) {
    Split result;
    markdown::Lines lines(text);
    std::string_view line;
    std::size_t index = 0;
    // The opening "---" must be the very first line; a blank line before it means no front matter.
    if (!lines.next(line, index) || markdown::trimmed(line) != "---") return result;
    // The block's lines, joined with LF, up to the first closing line.
    std::string block;
    bool closed = false;
    while (lines.next(line, index)) {
        std::string_view t = markdown::trimmed(line);
        if (t == "---" || t == "...") {
            closed = true;
            break;
        }
        // The opening line has index 0 and the block's first line index 1, so the separator starts
        // with the second. Testing for an empty block instead would lose a leading blank line.
        if (index > 1) block += '\n';
        block += line;
    }
    // No closing line, or nothing between the two: no front matter.
    if (!closed || index < 2) return result;
    FrontMatter frontMatter;
    read(block, frontMatter);
    result.frontMatter = std::move(frontMatter);
    // Sets the body even when no line follows, so an empty body differs from no front matter.
    std::string& body = result.body.emplace();
    // `line` still views the closing line inside `text`, so this is the number of bytes after it.
    body.reserve(text.size() - static_cast<std::size_t>(line.data() + line.size() - text.data()));
    // A flag rather than a test for an empty body, so that blank lines at its start are kept.
    for (bool first = true; lines.next(line, index); first = false) {
        if (!first) body += '\n';
        body += line;
    }
    return result;
}

}  // namespace folivo
