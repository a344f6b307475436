// Reading, decoding and the heading scans of a Markdown document.
#include "app/document/MarkdownDocument.h"

#include "app/document/MarkdownText.h"
#include "base/Unicode.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace folivo {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at i, or 0 when it is ill-formed;
// `valid` then holds how many of its bytes formed a valid prefix (the maximal
// subpart that one replacement character stands for).
std::size_t sequenceLength(std::string_view b, std::size_t i, std::size_t& valid) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(b[k]); };
    unsigned char lead = byte(i);
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        valid = 1;
        return 0;
    }
    valid = 1;
    for (std::size_t k = 1; k <= need; ++k) {
        if (i + k >= b.size()) return 0;
        unsigned char c = byte(i + k);
        if (c < lo || c > hi) return 0;
        lo = 0x80;
        hi = 0xBF;
        ++valid;
    }
    return need + 1;
}

// Copies valid UTF-8 and replaces each maximal ill-formed subpart by U+FFFD.
// Returns false when something had to be replaced.
bool repairUtf8(std::string_view b, std::string* out) {
    bool clean = true;
    std::size_t i = 0, copied = 0;
    while (i < b.size()) {
        // Eight ASCII bytes at a time.
        while (i + 8 <= b.size()) {
            std::uint64_t word;
            std::memcpy(&word, b.data() + i, 8);
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= b.size()) break;
        if (static_cast<unsigned char>(b[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t valid = 0;
        std::size_t length = sequenceLength(b, i, valid);
        if (length != 0) {
            i += length;
            continue;
        }
        clean = false;
        if (!out) return false;
        out->append(b.substr(copied, i - copied));
        out->append(kReplacement);
        i += valid;
        copied = i;
    }
    if (out) out->append(b.substr(copied));
    return clean;
}

std::string_view dropByteOrderMark(std::string_view utf8) {
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
    return utf8;
}

enum class ByteOrder { none, little, big };

// UTF-16 is only tried when the bytes say so: a byte-order mark, or zero
// bytes that fall (nearly) all on one side of the 16-bit units, as the high
// bytes of Latin letters, digits, blanks and line breaks do. Latin-1 or damaged
// UTF-8 of even length has no such pattern and stays on the UTF-8 road.
ByteOrder utf16ByteOrder(std::string_view b, bool& hasMark) {
    hasMark = false;
    if (b.size() < 2 || b.size() % 2 != 0) return ByteOrder::none;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(b[k]); };
    if (byte(0) == 0xFF && byte(1) == 0xFE) {
        hasMark = true;
        return ByteOrder::little;
    }
    if (byte(0) == 0xFE && byte(1) == 0xFF) {
        hasMark = true;
        return ByteOrder::big;
    }
    std::size_t zeroEven = 0, zeroOdd = 0;
    for (std::size_t k = 0; k < b.size(); k += 2) {
        zeroEven += b[k] == 0;
        zeroOdd += b[k + 1] == 0;
    }
    std::size_t units = b.size() / 2;
    std::size_t more = std::max(zeroEven, zeroOdd), fewer = std::min(zeroEven, zeroOdd);
    if (more == 0 || more * 8 < units || fewer * 16 > more) return ByteOrder::none;
    return zeroOdd > zeroEven ? ByteOrder::little : ByteOrder::big;
}

// UTF-16 of an even number of bytes to UTF-8; an unpaired surrogate becomes
// U+FFFD, as a broken sequence of UTF-8 does.
std::string decodeUtf16(std::string_view b, ByteOrder order) {
    std::u16string units(b.size() / 2, u'\0');
    for (std::size_t k = 0; k < units.size(); ++k) {
        const auto x = static_cast<unsigned char>(b[2 * k]), y = static_cast<unsigned char>(b[2 * k + 1]);
        units[k] = static_cast<char16_t>(order == ByteOrder::little ? x | (y << 8) : (x << 8) | y);
    }
    return base::toUtf8(units);
}

std::string errnoText(int error) {
    return std::generic_category().message(error);
}

// The bytes the text check and the legacy-charset guess look at, and the
// least number of bytes outside well-formed UTF-8 worth a guess: one or two
// stray bytes are damage, not an encoding.
constexpr std::size_t kDetectionSample = std::size_t(64) * 1024;
constexpr std::size_t kLeastForeignBytes = 4;

// Bytes in ill-formed UTF-8 sequences, and bytes in well-formed sequences
// of more than one byte.
struct Utf8Census {
    std::size_t illFormed = 0;
    std::size_t wellFormedWide = 0;
};

Utf8Census utf8Census(std::string_view b) {
    Utf8Census census;
    for (std::size_t i = 0; i < b.size();) {
        if (static_cast<unsigned char>(b[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t valid = 0;
        const std::size_t length = sequenceLength(b, i, valid);
        if (length == 0) {
            census.illFormed += valid;
            i += valid;
        } else {
            census.wellFormedWide += length;
            i += length;
        }
    }
    return census;
}

// The legacy charset the bytes are in, when ICU's detector is confident:
// a good score well ahead of the next different guess. Western Latin texts
// score close between ISO-8859-1 and its neighbours; there Windows-1252,
// the superset the Latin-1 files of desktops are written in, is taken.
// Nothing for UTF-8 damaged here and there, and for the Unicode encodings,
// which have their own roads.
std::optional<std::string> legacyCharset(std::string_view bytes) {
    const std::string_view sample = bytes.substr(0, kDetectionSample);
    const Utf8Census census = utf8Census(sample);
    if (census.illFormed < kLeastForeignBytes) return std::nullopt;
    // Mostly well-formed: UTF-8 with a few broken bytes.
    if (census.illFormed * 10 < census.wellFormedWide) return std::nullopt;

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, void (*)(UCharsetDetector*)> detector(ucsdet_open(&status), &ucsdet_close);
    if (U_FAILURE(status)) return std::nullopt;
    ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &status);
    std::int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status) || count == 0) return std::nullopt;

    constexpr std::int32_t kLeastConfidence = 40, kLeastLead = 10;
    const auto nameOf = [&](std::int32_t k) { return std::string_view(ucsdet_getName(matches[k], &status)); };
    const std::string_view best = nameOf(0);
    const std::int32_t confidence = ucsdet_getConfidence(matches[0], &status);
    if (U_FAILURE(status) || confidence < kLeastConfidence) return std::nullopt;
    if (best.starts_with("UTF-")) return std::nullopt;
    bool western = best == "ISO-8859-1" || best == "windows-1252";
    bool close = false;
    for (std::int32_t k = 1; k < count; ++k) {
        if (ucsdet_getConfidence(matches[k], &status) + kLeastLead <= confidence) break;
        const std::string_view other = nameOf(k);
        if (other == best) continue;
        close = true;
        western = western || other == "ISO-8859-1" || other == "windows-1252";
    }
    if (U_FAILURE(status)) return std::nullopt;
    if (!close) return std::string(best == "ISO-8859-1" ? "windows-1252" : best);
    if (western) return std::string("windows-1252");
    return std::nullopt;
}

// The bytes converted from a legacy charset to UTF-8, in pieces; bytes the
// charset has no character for become U+FFFD. Nothing if ICU cannot.
std::optional<std::string> convertToUtf8(std::string_view bytes, const std::string& charset) {
    UErrorCode status = U_ZERO_ERROR;
    using Converter = std::unique_ptr<UConverter, void (*)(UConverter*)>;
    Converter source(ucnv_open(charset.c_str(), &status), &ucnv_close);
    Converter target(ucnv_open("UTF-8", &status), &ucnv_close);
    if (U_FAILURE(status)) return std::nullopt;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::array<UChar, 4096> pivot;
    UChar* pivotSource = pivot.data();
    UChar* pivotTarget = pivot.data();
    const char* in = bytes.data();
    const char* const inEnd = bytes.data() + bytes.size();
    std::array<char, 16384> chunk;
    for (;;) {
        char* cursor = chunk.data();
        status = U_ZERO_ERROR;
        ucnv_convertEx(target.get(), source.get(), &cursor, chunk.data() + chunk.size(), &in, inEnd, pivot.data(),
                       &pivotSource, &pivotTarget, pivot.data() + pivot.size(), false, true, &status);
        out.append(chunk.data(), cursor);
        if (status == U_BUFFER_OVERFLOW_ERROR) continue;
        if (U_FAILURE(status)) return std::nullopt;
        break;
    }
    return out;
}

}  // namespace

std::string MarkdownDocument::decodeText(std::string_view bytes) {
    if (repairUtf8(bytes, nullptr)) return std::string(dropByteOrderMark(bytes));
    bool hasMark = false;
    ByteOrder order = utf16ByteOrder(bytes, hasMark);
    if (order != ByteOrder::none) {
        const std::string text = decodeUtf16(bytes, order);
        std::string_view kept = dropByteOrderMark(text);
        // A file of a byte-order mark alone is an empty UTF-16 text.
        if (!kept.empty() || hasMark) return std::string(kept);
    }
    if (const std::optional<std::string> charset = legacyCharset(bytes)) {
        if (std::optional<std::string> text = convertToUtf8(bytes, *charset)) return std::move(*text);
    }
    std::string repaired;
    repaired.reserve(bytes.size() + 16);
    repairUtf8(bytes, &repaired);
    return std::string(dropByteOrderMark(repaired));
}

namespace {

// No NUL, and control characters other than tab, line feed, form feed,
// carriage return and escape make at most one byte in twenty. Bytes that are
// not UTF-8 count for nothing here: a text in a legacy charset is text.
bool readsAsText(std::string_view sample) {
    if (sample.find('\0') != std::string_view::npos) return false;
    std::size_t control = 0;
    for (const char ch : sample) {
        const auto c = static_cast<unsigned char>(ch);
        control += c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != 0x1B;
    }
    return control * 20 <= sample.size();
}

}  // namespace

bool MarkdownDocument::looksLikeText(std::string_view bytes) {
    bool hasMark = false;
    const ByteOrder order = utf16ByteOrder(bytes, hasMark);
    const std::string_view sample = bytes.substr(0, kDetectionSample);
    if (order != ByteOrder::none) {
        // The sample decoded, not the whole file: its end may not split a
        // surrogate pair.
        std::string_view units = sample.substr(0, sample.size() & ~std::size_t(1));
        if (units.size() < bytes.size() && units.size() >= 2) {
            const auto at = [&](std::size_t k) { return static_cast<unsigned char>(units[k]); };
            const std::size_t last = units.size() - 2;
            const unsigned high = order == ByteOrder::little ? at(last + 1) : at(last);
            if (high >= 0xD8 && high <= 0xDB) units.remove_suffix(2);
        }
        // Numbers of sixteen bits can pass for UTF-16; what they decode to
        // must read as text too.
        return readsAsText(decodeUtf16(units, order));
    }
    return readsAsText(sample);
}

std::string MarkdownDocument::decodeOwnedBytes(std::string&& bytes) {
    if (!repairUtf8(bytes, nullptr)) return decodeText(std::string_view(bytes));
    if (std::string_view(bytes).substr(0, 3) == "\xEF\xBB\xBF") bytes.erase(0, 3);
    return std::move(bytes);
}

MarkdownDocument MarkdownDocument::read(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        throw ReadError(ReadError::Code::fileReadNoSuchFile, "no such file");
    if (error) throw ReadError(ReadError::Code::fileReadUnknown, error.message());
    if (status.type() != std::filesystem::file_type::regular)
        throw ReadError(ReadError::Code::fileReadCorruptFile, "not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > maximumFileBytes) throw ReadError(ReadError::Code::fileTooLarge, "larger than 128 MiB");

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        int code = errno;
        throw ReadError(
            code == EACCES || code == EPERM ? ReadError::Code::fileReadNoPermission : ReadError::Code::fileReadUnknown,
            errnoText(code));
    }
    // Read into one string of the file's size, not a growing one; a file
    // that grows past the limit while it is read is refused all the same.
    std::string bytes;
    if (!error) bytes.reserve(std::size_t(size));
    std::array<char, 1 << 16> buffer;
    for (;;) {
        std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get());
        bytes.append(buffer.data(), n);
        if (bytes.size() > maximumFileBytes) throw ReadError(ReadError::Code::fileTooLarge, "larger than 128 MiB");
        if (n < buffer.size()) break;
    }
    if (std::ferror(file.get())) {
        int code = errno;
        // Reading a folder opened as a file fails here on some systems.
        throw ReadError(code == EISDIR ? ReadError::Code::fileReadCorruptFile : ReadError::Code::fileReadUnknown,
                        errnoText(code));
    }
    // A program or a picture named ".md" would open as a page of garbage.
    if (!looksLikeText(bytes)) throw ReadError(ReadError::Code::fileReadNotText, "not a Markdown or plain-text file");
    return MarkdownDocument(decodeOwnedBytes(std::move(bytes)));
}

std::span<const std::string_view> MarkdownDocument::readableContentTypes() {
    // Markdown, the older name some systems give ".md" files, plain text.
    static constexpr std::array<std::string_view, 3> types{"text/markdown", "text/x-markdown", "text/plain"};
    return types;
}

std::string MarkdownDocument::displayTitle() const {
    markdown::FenceTracker fences;
    markdown::Lines lines(content);
    std::string_view line;
    for (std::size_t index; lines.next(line, index);) {
        if (fences.isCode(line)) continue;
        if (!markdown::startsWithMarker(line, "#")) continue;
        // "^#\s+(.+)$": one hash, a blank, and at least one character after
        // that blank; the captured rest is trimmed.
        std::size_t i = 1;
        if (i < line.size() && base::isWhitespace(base::nextCodePoint(line, i)) && i < line.size())
            return std::string(markdown::trimmed(line.substr(i)));
        break;
    }
    if (fileURL) {
        std::string stem = fileURL->stem().string();
        if (!stem.empty()) return stem;
    }
    return "Untitled";
}

std::vector<TableOfContentsItem> MarkdownDocument::tableOfContents() const {
    return tableOfContents(content);
}

std::vector<TableOfContentsItem> MarkdownDocument::tableOfContents(std::string_view text) {
    std::vector<TableOfContentsItem> items;
    markdown::FenceTracker fences;
    markdown::Lines lines(text);
    std::string_view line;
    for (std::size_t index; lines.next(line, index);) {
        std::int64_t lineNumber = static_cast<std::int64_t>(index);
        if (fences.isCode(line)) continue;
        if (!markdown::startsWithMarker(line, "#")) continue;
        std::string_view text = markdown::trimmed(line);
        std::size_t level = markdown::leadingMarkerCount(text, '#');
        std::string_view title = markdown::trimmed(text.substr(level));
        if (title.empty()) continue;
        items.push_back({std::string(title), static_cast<int>(std::min<std::size_t>(level, 6)), lineNumber});
    }
    // A long text's list is held as long as its window.
    items.shrink_to_fit();
    return items;
}

}  // namespace folivo
