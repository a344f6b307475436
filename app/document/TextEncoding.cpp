// The judgement of a text file's encoding and its decoding to UTF-8.
#include "app/document/TextEncoding.h"

#include "app/document/LetterPairs.h"
#include "app/document/NoteLanguage.h"
#include "app/document/WideCharsets.h"
#include "base/Unicode.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace folivo::encoding {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

unsigned char byteAt(std::string_view b, std::size_t k) {
    return static_cast<unsigned char>(b[k]);
}

// A letter or a combining mark.
bool letter(UChar32 c) {
    return u_isalpha(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

// Whether the character `c` that ends at `next` is an apostrophe between
// two letters, inside a word ("â'ch", "l'été").
bool elision(std::u16string_view text, std::size_t next, UChar32 c, UChar32 previous) {
    return (c == u'\'' || c == 0x2019) && letter(previous) && next < text.size() && letter(text[next]);
}

// The script of a character as texts write it: Japanese writes its kana
// among Chinese characters, in one word.
UScriptCode writtenScript(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    return script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA ? USCRIPT_HAN : script;
}

// ---- UTF-8 ----

// The position of the first byte from i on that is not ASCII, or the size.
std::size_t nextNonAscii(std::string_view b, std::size_t i) {
    // Eight bytes at a time.
    while (i + 8 <= b.size()) {
        std::uint64_t word;
        std::memcpy(&word, b.data() + i, 8);
        if (word & 0x8080808080808080ull) break;
        i += 8;
    }
    while (i < b.size() && byteAt(b, i) < 0x80) ++i;
    return i;
}

// Copies valid UTF-8 and replaces each maximal ill-formed subpart by U+FFFD.
// Returns false when something had to be replaced.
bool repairUtf8(std::string_view b, std::string* out) {
    bool clean = true;
    std::size_t copied = 0;
    for (std::size_t i = nextNonAscii(b, 0); i < b.size(); i = nextNonAscii(b, i)) {
        std::size_t valid = 0;
        const std::size_t length = base::utf8SequenceLength(b, i, &valid);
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

// Bytes in ill-formed UTF-8 sequences, bytes in well-formed sequences of
// more than one byte, and ill-formed sequences of more than one byte (a
// lead byte and some of what it wants: a sequence cut short). A run of
// bytes other than ASCII that holds ill-formed bytes counts as ill-formed
// whole when no fewer of its bytes are ill-formed than well-formed, when the
// letters and marks of its well-formed sequences are not letters of one
// script, when it touches an ASCII letter and they are not Latin, when it
// makes a small letter go on from two capitals, or when one of them is a
// character Unicode has not assigned: those sequences are bytes
// of another charset that happen to make UTF-8 ("ЧЁ" of Windows-1251 is the
// UTF-8 of "ר", "ÓŁ" of Windows-1250 that of "ӣ" in "ŻÓŁTY", "ÄŤ" that of
// "č" in "DEVÄŤ", ISO-8859-5 capitals make Greek letters, "µ" and combining
// marks). Damaged UTF-8 keeps most of a word's sequences, letters of the
// word's script.
struct Utf8Census {
    std::size_t illFormed = 0;
    std::size_t wellFormedWide = 0;
    std::size_t cutShort = 0;
    // The ill-formed bytes of the sequences cut short.
    std::size_t cutShortBytes = 0;

    // Whether more than half, or a quarter at least, of the bytes counted
    // are in well-formed sequences.
    bool mostlyWellFormed() const { return wellFormedWide * 2 > illFormed + wellFormedWide; }
    bool aQuarterWellFormed() const { return wellFormedWide * 4 >= illFormed + wellFormedWide; }
};

Utf8Census utf8Census(std::string_view b) {
    Utf8Census census;
    const auto asciiLetter = [&](std::size_t k) {
        return k < b.size() && (byteAt(b, k) | 0x20) >= 'a' && (byteAt(b, k) | 0x20) <= 'z';
    };
    const auto asciiCapital = [&](std::size_t k) { return byteAt(b, k) >= 'A' && byteAt(b, k) <= 'Z'; };
    for (std::size_t i = nextNonAscii(b, 0); i < b.size(); i = nextNonAscii(b, i)) {
        Utf8Census run;
        bool touchesWord = i > 0 && asciiLetter(i - 1);
        // Whether the run goes on from a word begun by two capitals, which
        // goes on in capitals (see oddity).
        const bool inCapitals = i >= 2 && asciiCapital(i - 1) && asciiCapital(i - 2);
        const std::size_t runStart = i;
        // The script of the letters of the run's well-formed sequences;
        // chance, once they make no word of one script.
        UScriptCode script = USCRIPT_INVALID_CODE;
        bool chance = false;
        while (i < b.size() && byteAt(b, i) >= 0x80) {
            std::size_t valid = 0;
            const std::size_t length = base::utf8SequenceLength(b, i, &valid);
            if (length == 0) {
                // A sequence cut short, of a character texts hold: of the
                // planes past the first four, most of them unassigned or
                // private, none ("Protok\xF3\xB3 z", Windows-1250's "ół").
                const bool cut = valid > 1 && byteAt(b, i) <= 0xF0;
                run.illFormed += valid;
                run.cutShort += cut;
                run.cutShortBytes += cut ? valid : 0;
                i += valid;
            } else {
                std::int32_t at = std::int32_t(i);
                UChar32 c;
                U8_NEXT(b.data(), at, std::int32_t(b.size()), c);
                if (letter(c)) {
                    const UScriptCode own = writtenScript(c);
                    chance = chance || own <= USCRIPT_INHERITED || (script != USCRIPT_INVALID_CODE && own != script) ||
                             (inCapitals && i == runStart && u_islower(c) && c != 0xDF);
                    script = own;
                }
                // A character Unicode has not assigned is in no text ("を払"
                // of Shift-JIS makes U+15942).
                chance = chance || u_charType(c) == U_UNASSIGNED;
                run.wellFormedWide += length;
                i += length;
            }
        }
        touchesWord = touchesWord || asciiLetter(i);
        chance = chance || (touchesWord && script != USCRIPT_INVALID_CODE && script != USCRIPT_LATIN);
        if (chance || (run.illFormed != 0 && run.illFormed >= run.wellFormedWide)) {
            run.illFormed += run.wellFormedWide;
            run.wellFormedWide = 0;
        }
        census.illFormed += run.illFormed;
        census.wellFormedWide += run.wellFormedWide;
        census.cutShort += run.cutShort;
        census.cutShortBytes += run.cutShortBytes;
    }
    return census;
}

void appendUtf8(std::string& out, char32_t c) {
    char buffer[4];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(c));
    out.append(buffer, static_cast<std::size_t>(length));
}

// ---- UTF-16 and UTF-32 ----

bool littleEndian(Form form) {
    return form == Form::utf16LE || form == Form::utf32LE;
}

// The bytes of one unit of the text: two in UTF-16, four in UTF-32.
std::size_t unitBytes(Form form) {
    switch (form) {
        case Form::utf16LE:
        case Form::utf16BE:
            return 2;
        case Form::utf32LE:
        case Form::utf32BE:
            return 4;
        case Form::utf8:
        case Form::legacy:
            break;
    }
    return 1;
}

char16_t unit16(std::string_view b, std::size_t k, bool little) {
    const unsigned x = byteAt(b, 2 * k), y = byteAt(b, 2 * k + 1);
    return static_cast<char16_t>(little ? x | (y << 8) : (x << 8) | y);
}

char32_t unit32(std::string_view b, std::size_t k, bool little) {
    char32_t c = 0;
    for (std::size_t j = 0; j < 4; ++j) c = (c << 8) | byteAt(b, 4 * k + (little ? 3 - j : j));
    return c;
}

// Calls `take` with each character of UTF-16; an unpaired surrogate
// becomes U+FFFD, as a broken sequence of UTF-8 does.
template <typename Take>
void eachUtf16Character(std::string_view b, bool little, Take take) {
    const std::size_t units = b.size() / 2;
    for (std::size_t k = 0; k < units; ++k) {
        const char16_t u = unit16(b, k, little);
        if (!U16_IS_SURROGATE(u)) {
            take(char32_t(u));
        } else if (U16_IS_LEAD(u) && k + 1 < units && U16_IS_TRAIL(unit16(b, k + 1, little))) {
            take(char32_t(U16_GET_SUPPLEMENTARY(u, unit16(b, k + 1, little))));
            ++k;
        } else {
            take(char32_t(0xFFFD));
        }
    }
}

// UTF-16 to UTF-8, measured first and then written; an odd byte at the end
// becomes U+FFFD.
std::string decodeUtf16(std::string_view b, bool little) {
    std::size_t size = b.size() % 2 != 0 ? kReplacement.size() : 0;
    eachUtf16Character(b, little, [&](char32_t c) { size += U8_LENGTH(c); });
    std::string out;
    out.reserve(size);
    eachUtf16Character(b, little, [&](char32_t c) { appendUtf8(out, c); });
    if (b.size() % 2 != 0) out += kReplacement;
    return out;
}

// UTF-32 to UTF-8, measured first and then written; a unit that is no
// Unicode scalar value, and bytes short of a unit at the end, become U+FFFD.
std::string decodeUtf32(std::string_view b, bool little) {
    const auto character = [&](std::size_t k) {
        const char32_t c = unit32(b, k, little);
        return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? char32_t(0xFFFD) : c;
    };
    const std::size_t units = b.size() / 4;
    std::size_t size = b.size() % 4 != 0 ? kReplacement.size() : 0;
    for (std::size_t k = 0; k < units; ++k) size += U8_LENGTH(character(k));
    std::string out;
    out.reserve(size);
    for (std::size_t k = 0; k < units; ++k) appendUtf8(out, character(k));
    if (b.size() % 4 != 0) out += kReplacement;
    return out;
}

std::optional<Encoding> byMark(std::string_view b) {
    const auto starts = [&](std::string_view mark) { return b.substr(0, mark.size()) == mark; };
    using namespace std::string_view_literals;
    if (starts("\xEF\xBB\xBF"sv)) return Encoding{Form::utf8, 3, false, {}};
    // The UTF-32 mark is the UTF-16 mark followed by U+0000, which no text
    // begins with.
    if (starts("\xFF\xFE\0\0"sv)) return Encoding{Form::utf32LE, 4, false, {}};
    if (starts("\0\0\xFE\xFF"sv)) return Encoding{Form::utf32BE, 4, false, {}};
    if (starts("\xFF\xFE"sv)) return Encoding{Form::utf16LE, 2, false, {}};
    if (starts("\xFE\xFF"sv)) return Encoding{Form::utf16BE, 2, false, {}};
    return std::nullopt;
}

// UTF-32 without a mark: every unit of the sample a character, none NUL,
// none in the planes nothing is written in (4 to 13) or in private use (15
// and 16), and some in the Basic Multilingual Plane. Sixteen-bit numbers and
// UTF-16 read as UTF-32 fail these.
std::optional<Form> utf32WithoutMark(std::string_view sample, std::size_t size) {
    if (size % 4 != 0 || sample.size() < 4) return std::nullopt;
    const std::size_t units = sample.size() / 4;
    for (const Form form : {Form::utf32LE, Form::utf32BE}) {
        std::size_t basic = 0;
        bool characters = true;
        for (std::size_t k = 0; k < units && characters; ++k) {
            const char32_t c = unit32(sample, k, littleEndian(form));
            const char32_t plane = c >> 16;
            characters = c != 0 && (plane <= 3 || plane == 14) && (c < 0xD800 || c > 0xDFFF);
            basic += plane == 0;
        }
        if (characters && basic * 8 >= units) return form;
    }
    return std::nullopt;
}

// Controls a text may hold: tab, line feed, form feed, carriage return and
// escape.
bool textControl(char32_t c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == 0x1B;
}

// How UTF-16 read in one byte order looks: units no text is made of (NUL
// and other controls, C1 controls, lone surrogates, private use and the two
// noncharacters at the top), and surrogate pairs, which other bytes seldom
// form by chance.
struct Utf16Reading {
    std::size_t unlikely = 0;
    std::size_t pairs = 0;
};

Utf16Reading readUtf16(std::string_view sample, bool little) {
    const std::size_t units = sample.size() / 2;
    Utf16Reading reading;
    for (std::size_t k = 0; k < units; ++k) {
        const char16_t u = unit16(sample, k, little);
        if (U16_IS_LEAD(u) && k + 1 < units && U16_IS_TRAIL(unit16(sample, k + 1, little))) {
            ++reading.pairs;
            ++k;
            continue;
        }
        reading.unlikely += U16_IS_SURROGATE(u) || (u < 0x20 && !textControl(u)) || (u >= 0x7F && u <= 0x9F) ||
                            (u >= 0xE000 && u <= 0xF8FF) || u >= 0xFFFE;
    }
    return reading;
}

// UTF-16 without a mark. Text mostly in ASCII or Latin-1 has zero bytes in
// at least one unit in four, nearly all on one side of the units: the high
// bytes of its letters, digits, blanks and line breaks. Text in another
// script has fewer, from its blanks, line breaks and ASCII signs; there the
// decoding must also look like text, which an 8-bit text with a few NULs
// among its bytes does not: read as UTF-16 its units are unlikely
// characters, or pairs of bytes an 8-bit text is made of with high bytes of
// many kinds, where a script's units mostly share one high byte or have
// bytes no 8-bit text has. UTF-8 with characters beyond ASCII is no UTF-16
// of that kind.
std::optional<Form> utf16WithoutMark(std::string_view sample, std::size_t size, bool validUtf8) {
    if (size % 2 != 0 || sample.size() < 2) return std::nullopt;
    sample = sample.substr(0, sample.size() & ~std::size_t(1));
    const std::size_t units = sample.size() / 2;
    // Read little-endian ([0]) and big-endian ([1]): units whose high byte
    // alone is zero, and how many units share each high byte. Units of two
    // zero bytes; units of two non-zero bytes, and those of two bytes of
    // 8-bit text.
    std::array<std::size_t, 2> zeroHigh{};
    std::array<std::array<std::size_t, 256>, 2> highBytes{};
    std::size_t nul = 0, full = 0, eightBitPairs = 0;
    bool sevenBit = true;
    const auto eightBit = [](unsigned char c) {
        return c >= 0xA0 || (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r';
    };
    for (std::size_t k = 0; k < units; ++k) {
        const unsigned char x = byteAt(sample, 2 * k), y = byteAt(sample, 2 * k + 1);
        sevenBit = sevenBit && x < 0x80 && y < 0x80;
        if (x == 0 && y == 0) {
            ++nul;
        } else if (y == 0) {
            ++zeroHigh[0];
        } else if (x == 0) {
            ++zeroHigh[1];
        } else {
            ++full;
            eightBitPairs += eightBit(x) && eightBit(y);
            ++highBytes[0][y];
            ++highBytes[1][x];
        }
    }
    const auto form = [](std::size_t side) { return side == 0 ? Form::utf16LE : Form::utf16BE; };
    const std::size_t side = zeroHigh[0] >= zeroHigh[1] ? 0 : 1;
    if (zeroHigh[side] * 4 >= units && zeroHigh[1 - side] * 8 <= zeroHigh[side]) return form(side);
    if (nul != 0 || (validUtf8 && !sevenBit)) return std::nullopt;

    // The reading with fewer unlikely characters; on a tie the one with more
    // surrogate pairs, then the one whose zero bytes are high bytes.
    const std::array<Utf16Reading, 2> reading{readUtf16(sample, true), readUtf16(sample, false)};
    std::size_t chosen = side;
    const std::size_t other = 1 - side;
    if (reading[other].unlikely < reading[side].unlikely ||
        (reading[other].unlikely == reading[side].unlikely && reading[other].pairs > reading[side].pairs))
        chosen = other;
    if (zeroHigh[chosen] < 2 || reading[chosen].unlikely * 64 > units) return std::nullopt;
    const std::size_t commonHigh = *std::max_element(highBytes[chosen].begin(), highBytes[chosen].end());
    if (eightBitPairs * 8 > full * 7 && commonHigh * 4 < full * 3) return std::nullopt;
    return form(chosen);
}

// ---- Legacy charsets ----

using Converter = std::unique_ptr<UConverter, void (*)(UConverter*)>;

// The least number of bytes outside well-formed UTF-8 worth a guess
// whatever they read as: fewer are damage unless they are the letters of a
// legacy text's words (see legacyCharset).
constexpr std::size_t kLeastForeignBytes = 4;
// ASCII kept around each stretch of other bytes in the detector's sample:
// the words they stand in.
constexpr std::size_t kStretchContext = 64;

// The stretches of the bytes that hold bytes other than ASCII, with some
// ASCII around each: a charset shows in its own letters. Up to sampleBytes
// of them in all, taken from sixteen parts of the file in turn, each part
// getting its share of what the parts before it left: a file is judged on
// all of its parts, not on its head, at a bounded cost.
std::string foreignSample(std::string_view b) {
    constexpr std::size_t kParts = 16, kMostBackOff = 16;
    std::string sample;
    // Bytes looked at, and bytes taken.
    std::size_t covered = 0, taken = 0;
    for (std::size_t part = 0; part < kParts && sample.size() < sampleBytes; ++part) {
        const std::size_t to = part + 1 == kParts ? b.size() : b.size() / kParts * (part + 1);
        const std::size_t budget = (sampleBytes - sample.size()) / (kParts - part);
        const std::size_t first = sample.size();
        std::size_t i = nextNonAscii(b.substr(0, to), std::max(covered, b.size() / kParts * part));
        while (i < to && sample.size() - first < budget) {
            const std::size_t start = std::max(covered, i - std::min(i, kStretchContext));
            std::size_t last = i, j = i + 1;
            for (; j < b.size() && j - last <= kStretchContext && j - start < budget - (sample.size() - first); ++j)
                if (byteAt(b, j) >= 0x80) last = j;
            // A stretch cut short ends before its last character where it can.
            std::size_t end = j;
            if (j < b.size() && j - last <= kStretchContext)
                while (end > i + 1 && end + kMostBackOff > j && byteAt(b, end - 1) >= 0x80) --end;
            if (!sample.empty() && start != taken) sample += '\n';
            sample.append(b.substr(start, end - start));
            taken = end;
            covered = j;
            i = nextNonAscii(b.substr(0, to), j);
        }
    }
    return sample;
}

struct Guess {
    std::string charset;
    std::int32_t confidence = 0;
};

// ICU's detector's guesses for the sample, best first.
std::vector<Guess> detectorGuesses(std::string_view sample) {
    std::vector<Guess> guesses;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, void (*)(UCharsetDetector*)> detector(ucsdet_open(&status), &ucsdet_close);
    if (U_FAILURE(status)) return guesses;
    ucsdet_setText(detector.get(), sample.data(), static_cast<std::int32_t>(sample.size()), &status);
    std::int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status)) return guesses;
    for (std::int32_t k = 0; k < count; ++k) {
        const char* name = ucsdet_getName(matches[k], &status);
        const std::int32_t confidence = ucsdet_getConfidence(matches[k], &status);
        if (U_FAILURE(status)) return {};
        guesses.push_back({name, confidence});
    }
    return guesses;
}

bool western(std::string_view charset) {
    return charset == "ISO-8859-1" || charset == "windows-1252";
}

// Charsets of one byte a character that ASCII text reads the same in
// (ICU's EBCDIC guesses are not).
bool singleByte(std::string_view charset) {
    return charset.starts_with("ISO-8859-") || charset.starts_with("windows-125") || charset == "KOI8-R" ||
           charset == "KOI8-U";
}

// The guess ICU's detector is sure of: a good score well ahead of the next
// different guess. Western Latin texts score close between ISO-8859-1 and
// its neighbours; there windows-1252, the superset the Latin-1 files of
// desktops are written in, is taken. Nothing for a Unicode encoding, which
// has its own road.
std::optional<std::string> sureGuess(const std::vector<Guess>& guesses) {
    constexpr std::int32_t kLeastConfidence = 40, kLeastLead = 10;
    if (guesses.empty() || guesses.front().confidence < kLeastConfidence) return std::nullopt;
    const std::string& best = guesses.front().charset;
    if (best.starts_with("UTF-") || best.starts_with("IBM")) return std::nullopt;
    bool close = false, anyWestern = western(best);
    for (std::size_t k = 1; k < guesses.size(); ++k) {
        if (guesses[k].confidence + kLeastLead <= guesses.front().confidence) break;
        if (guesses[k].charset == best) continue;
        close = true;
        anyWestern = anyWestern || western(guesses[k].charset);
    }
    if (!close) return best == "ISO-8859-1" ? std::string("windows-1252") : best;
    if (anyWestern) return std::string("windows-1252");
    return std::nullopt;
}

// The Windows code page of desktops beside an ISO charset ICU names: a
// superset of it, or the same letters in other places.
std::optional<std::string_view> windowsSibling(std::string_view charset) {
    if (charset == "ISO-8859-1") return "windows-1252";
    if (charset == "ISO-8859-2") return "windows-1250";
    if (charset == "ISO-8859-6") return "windows-1256";
    if (charset == "ISO-8859-7") return "windows-1253";
    if (charset == "ISO-8859-8" || charset == "ISO-8859-8-I") return "windows-1255";
    if (charset == "ISO-8859-9") return "windows-1254";
    return std::nullopt;
}

// ISO-8859-16, the Latin charset of Romanian with its comma-below letters,
// from 0xA0 on; ASCII and the C1 controls below. ICU builds without it.
constexpr std::u16string_view kLatin10High =
    u"\u00A0\u0104\u0105\u0141\u20AC\u201E\u0160\u00A7\u0161\u00A9\u0218\u00AB\u0179\u00AD\u017A\u017B"
    u"\u00B0\u00B1\u010C\u0142\u017D\u201D\u00B6\u00B7\u017E\u010D\u0219\u00BB\u0152\u0153\u0178\u017C"
    u"\u00C0\u00C1\u00C2\u0102\u00C4\u0106\u00C6\u00C7\u00C8\u00C9\u00CA\u00CB\u00CC\u00CD\u00CE\u00CF"
    u"\u0110\u0143\u00D2\u00D3\u00D4\u0150\u00D6\u015A\u0170\u00D9\u00DA\u00DB\u00DC\u0118\u021A\u00DF"
    u"\u00E0\u00E1\u00E2\u0103\u00E4\u0107\u00E6\u00E7\u00E8\u00E9\u00EA\u00EB\u00EC\u00ED\u00EE\u00EF"
    u"\u0111\u0144\u00F2\u00F3\u00F4\u0151\u00F6\u015B\u0171\u00F9\u00FA\u00FB\u00FC\u0119\u021B\u00FF";
static_assert(kLatin10High.size() == 96);

// The characters of the 256 bytes of a charset of one byte a character, a
// byte the charset has none for being U+FFFD; nothing if ICU gives no such
// table.
std::optional<std::array<char16_t, 256>> byteCharacters(UConverter* converter) {
    if (ucnv_getMaxCharSize(converter) != 1) return std::nullopt;
    std::array<char, 256> all;
    for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<char>(k);
    std::array<UChar, 512> characters;
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t count =
        ucnv_toUChars(converter, characters.data(), characters.size(), all.data(), all.size(), &status);
    ucnv_reset(converter);
    if (U_FAILURE(status) || count != 256) return std::nullopt;
    std::array<char16_t, 256> table;
    for (std::size_t k = 0; k < table.size(); ++k) {
        const char16_t c = characters[k];
        // ICU's substitute for a byte with no character may be SUB.
        table[k] = U16_IS_SURROGATE(c) || (c == 0x1A && k != 0x1A) ? u'\uFFFD' : c;
    }
    return table;
}

// The characters of the 256 bytes of a charset of one byte a character:
// ICU's, or our own where ICU has not got the charset; nothing for other
// charsets.
std::optional<std::array<char16_t, 256>> byteCharacters(const std::string& charset) {
    UErrorCode status = U_ZERO_ERROR;
    const Converter converter(ucnv_open(charset.c_str(), &status), &ucnv_close);
    if (U_SUCCESS(status)) return byteCharacters(converter.get());
    if (charset != "ISO-8859-16") return std::nullopt;
    std::array<char16_t, 256> table;
    for (std::size_t k = 0; k < 0xA0; ++k) table[k] = char16_t(k);
    std::copy(kLatin10High.begin(), kLatin10High.end(), table.begin() + 0xA0);
    return table;
}

// The bytes read through the table of a charset of one byte a character,
// added to the text: the readings of many charsets are weighed.
void appendDecoded(std::u16string& text, std::string_view bytes, const std::array<char16_t, 256>& table) {
    const std::size_t from = text.size();
    text.resize(from + bytes.size());
    for (std::size_t k = 0; k < bytes.size(); ++k) text[from + k] = table[byteAt(bytes, k)];
}

// Signs other than ASCII that do not touch letters in a text: symbols,
// superscripts and fractions, the pilcrow, the section sign, daggers and the
// bullet. Quotes, dashes and apostrophes do, and are no sign.
bool loneSign(UChar32 c) {
    if (c < 0x80) return false;
    if (c == 0xB6 || c == 0xA7 || c == 0x2020 || c == 0x2021 || c == 0x2022) return true;
    return (U_GET_GC_MASK(c) & (U_GC_S_MASK | U_GC_NO_MASK)) != 0;
}

// Signs other than ASCII that no word holds between two of its letters:
// symbols, superscripts, fractions, punctuation such as "¿" and opening
// quotes ("reuni‹o", Mac OS Roman's "reunião" read as Windows-1252), and
// the micro sign ("Veµký", ISO-8859-2's "Veľký" read as Windows-1250).
// Apostrophes (the acute accent of "don´t" among them), dashes, closing
// quotes, blanks, the soft hyphen and the middle dot of "l·l" may stand
// there, and are no such sign.
bool signInsideWord(UChar32 c) {
    if (c == 0xB5) return true;
    if (c < 0x80 || c == 0xB7 || c == 0xB4) return false;
    return (U_GET_GC_MASK(c) & (U_GC_S_MASK | U_GC_NO_MASK | U_GC_PO_MASK | U_GC_PI_MASK | U_GC_PS_MASK)) != 0;
}

// A letter only the end of a word takes, or a mark only its last letter
// takes: Greek's final sigma, Hebrew's final letters, the Arabic teh
// marbuta and the Arabic tanween.
bool finalLetter(UChar32 c) {
    return c == 0x3C2 || c == 0x5DA || c == 0x5DD || c == 0x5DF || c == 0x5E3 || c == 0x5E5 || c == 0x629 ||
           (c >= 0x64B && c <= 0x64D);
}

// A vowel point of Hebrew or Arabic, or the Arabic sukun: a letter carries
// one at most.
bool vowelPoint(UChar32 c) {
    return (c >= 0x5B0 && c <= 0x5BB) || c == 0x5C7 || (c >= 0x64B && c <= 0x650) || c == 0x652;
}

// Signs that follow the word they mark: the trade mark, the registered sign
// ("Acme™") and the daggers of a footnote.
bool markAfterWord(UChar32 c) {
    return c == 0x2122 || c == 0xAE || c == 0x2020 || c == 0x2021;
}

// Where a character other than a letter may stand in a word, the run of
// characters between blanks that holds a letter: before its first letter,
// after its last, between two letters, or directly before a letter as a
// unit's prefix ("µm", "°C"); or where its neighbours say.
enum Place : std::uint8_t {
    kLetterHere = 1,
    kBlankHere = 2,
    kLeading = 4,
    kTrailing = 8,
    kInside = 16,
    kPrefix = 32,
    kByNeighbours = 64,
    // A combining mark only the letters of some scripts take.
    kMarkOfScripts = 128,
};

std::uint8_t placesOf(UChar32 c) {
    constexpr std::uint8_t kAnywhere = kLeading | kTrailing | kInside;
    if (c < 0x80) {
        if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return kLetterHere;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') return kBlankHere;
        return kAnywhere;
    }
    // Chinese and Japanese put no blanks between words: their punctuation,
    // full-width forms among it, parts them.
    if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF65 && !letter(c)) || c == 0x30FB) return kBlankHere;
    // The micro sign, the florin and the spacing circumflex and tilde of
    // Windows-1252 are letters to Unicode and signs in a text.
    if (c == 0xB5) return kPrefix;
    if (c == 0x192 || c == 0x2C6 || c == 0x2DC) return 0;
    // Ligatures are forms of type, which no one types ("Straﬂenfest", Mac OS
    // Roman's reading of Windows-1252's "Straßenfest").
    if (c >= 0xFB00 && c <= 0xFB06) return 0;
    // A character that stands for bytes no charset reads is damage, as a
    // stray quote is, at a word's edge; inside a word it breaks it.
    if (c == 0xFFFD) return kByNeighbours;
    if ((U_GET_GC_MASK(c) & U_GC_M_MASK) != 0 && !uscript_hasScript(c, USCRIPT_INHERITED) &&
        !uscript_hasScript(c, USCRIPT_COMMON))
        return kLetterHere | kMarkOfScripts;
    if (letter(c)) return kLetterHere;
    // The soft hyphen, and the acute accent some write for an apostrophe
    // ("don´t").
    if (c == 0xAD || c == 0xB4 || c == 0x2019) return kAnywhere;
    // The middle dot of "l·l", Hebrew's geresh and gershayim, which follow a
    // Hebrew letter, and joiners.
    if (c == 0xB7) return kTrailing | kByNeighbours;
    if (c == 0x5F3 || c == 0x5F4) return kByNeighbours;
    if (c == 0x200C || c == 0x200D) return kByNeighbours;
    // Signs of logic and reckoning that stand before what they act on
    // ("¬p", "¬(p and q)", "±x").
    if (c == 0xAC || c == 0xB1 || c == 0x221A || c == 0x2212) return kLeading;
    // A dash between words parts them as a blank does ("Entry—£5").
    if (c == 0x2013 || c == 0x2014) return kBlankHere;
    switch (u_charType(c)) {
        case U_SPACE_SEPARATOR:
            return kBlankHere;
        case U_FORMAT_CHAR:
            return kLeading | kTrailing;
        case U_DASH_PUNCTUATION:
            return kAnywhere;
        case U_INITIAL_PUNCTUATION:
        case U_FINAL_PUNCTUATION:
            return kLeading | kTrailing;
        case U_START_PUNCTUATION:
            return kLeading;
        case U_END_PUNCTUATION:
            return kTrailing;
        case U_OTHER_PUNCTUATION:
            if (c == 0xBF || c == 0xA1) return kLeading;
            if (c == 0x2026) return kLeading | kTrailing;
            if (c == 0xA7 || c == 0xB6 || c == 0x2022) return 0;
            return kTrailing;
        case U_OTHER_NUMBER:
            // Superscripts follow a word ("m²"); fractions stand alone.
            return c == 0xB9 || c == 0xB2 || c == 0xB3 ? kTrailing : 0;
        case U_OTHER_SYMBOL:
            if (c == 0xB0) return kTrailing | kPrefix;
            // Pictographs and dingbats may follow a word ("Thanks☺").
            return markAfterWord(c) || (c >= 0x2600 && c <= 0x27BF) || c >= 0x1F000 ? kTrailing : 0;
        default:
            return markAfterWord(c) ? kTrailing : 0;
    }
}

// Whether a character whose place its neighbours say may stand between
// `before` and `after`, the nearest characters that are no format marks.
bool fitsBetween(UChar32 c, UChar32 before, UChar32 after) {
    const auto hebrew = [](UChar32 x) { return x >= 0x5D0 && x <= 0x5EA; };
    const auto arabicOrNone = [](UChar32 x) {
        if (!letter(x)) return true;
        UErrorCode status = U_ZERO_ERROR;
        return uscript_getScript(x, &status) == USCRIPT_ARABIC;
    };
    if (c == 0xB7) return (before | 0x20) == 'l' && (after | 0x20) == 'l';
    if (c == 0x5F3 || c == 0x5F4) return hebrew(before) && (hebrew(after) || !letter(after));
    return arabicOrNone(before) && arabicOrNone(after);
}

// A control character outweighs every other sign a sample may hold: a
// reading that shows one loses to any that shows none.
constexpr std::size_t kControlSigns = sampleBytes;

// The characters other than letters that a reading puts in words where no
// text writes them: signs between two letters ("Za¿ó³æ", Windows-1252's
// reading of the Polish "Zażółć"; "Veµký"), before a word's first letter
// ("¾µaby" for the Slovak "žľaby"; "״ystein" for "Øystein") or after its
// last ("£ód¼" for "Łódź"), an invisible format mark between letters
// ("v\u200Elet", Windows-1256's reading of the Slovak "výlet", which the
// window draws without its letter and without a sign that one is missing),
// and a joiner beside a letter of a script whose letters do not join. Words
// hold apostrophes, dashes and the soft hyphen anywhere; quotes, brackets,
// "¿", "¡" and signs of logic and reckoning ("¬p") before them;
// punctuation, "™", "®", daggers and superscripts after them; "µ" and "°"
// directly before a letter; the middle dot between
// two "l" ("col·lecció"), Hebrew's geresh and gershayim after a Hebrew
// letter (not "BOD״", Windows-1255's reading of "BODØ"), and joiners between
// Arabic letters (Persian writes "\u200C" inside words). Wherever they
// stand, a control character, which the window draws as nothing
// (ISO-8859-5's reading of Russian capitals in a DOS code page), a direction
// mark in a text that holds no word written right to left ("ف\u200F
// plan\u200E", Windows-1256's reading of the Turkish "İş planı"), and a
// lone letter of another script in a line of Latin words ("ف" there): a
// reading whose letters are all of one script is the likelier.
template <typename CharAt, typename PlaceAt, typename ScriptAt, typename CapitalAt>
std::size_t signsInWords(std::size_t size, CharAt charAt, PlaceAt placeAt, ScriptAt scriptAt, CapitalAt capitalAt) {
    std::size_t signs = 0;
    const auto control = [](UChar32 c) { return c >= 0x80 && c <= 0x9F; };
    const auto directionMark = [](UChar32 c) { return c == 0x200E || c == 0x200F || c == 0x61C; };
    // Whether a word of two letters or more of Hebrew or Arabic is there;
    // and the letters of each script of each line (a charset of one byte a
    // character holds few scripts).
    bool rightToLeftWord = false;
    std::array<std::pair<UScriptCode, std::size_t>, 8> scripts{};
    std::size_t scriptCount = 0, rightToLeft = 0;
    const auto endLine = [&] {
        std::size_t most = 0;
        for (std::size_t at = 1; at < scriptCount; ++at)
            if (scripts[at].second > scripts[most].second) most = at;
        if (scriptCount > 1 && scripts[most].first == USCRIPT_LATIN)
            for (std::size_t at = 0; at < scriptCount; ++at)
                if (at != most && scripts[at].second == 1) ++signs;
        scriptCount = 0;
    };
    for (std::size_t k = 0; k < size; ++k) {
        const std::uint8_t place = placeAt(k);
        if ((place & kBlankHere) != 0) rightToLeft = 0;
        if (charAt(k) == '\n') endLine();
        if ((place & kLetterHere) == 0) continue;
        const UScriptCode script = scriptAt(k);
        if (script <= USCRIPT_INHERITED) continue;
        rightToLeft = script == USCRIPT_HEBREW || script == USCRIPT_ARABIC ? rightToLeft + 1 : 0;
        rightToLeftWord = rightToLeftWord || rightToLeft >= 2;
        std::size_t at = 0;
        while (at < scriptCount && scripts[at].first != script) ++at;
        if (at == scripts.size()) continue;
        if (at == scriptCount) scripts[scriptCount++] = {script, 0};
        ++scripts[at].second;
    }
    endLine();
    // Characters weighed wherever they stand, and passed over below.
    const auto strayAnywhere = [&](UChar32 c) { return control(c) || (directionMark(c) && !rightToLeftWord); };
    for (std::size_t k = 0; k < size; ++k)
        if ((placeAt(k) & kLetterHere) == 0 && strayAnywhere(charAt(k)))
            signs += control(charAt(k)) ? kControlSigns : 1;
    // The nearest character from k on, one way, that is no format mark; a
    // blank past the word's ends.
    const auto neighbour = [&](std::size_t k, std::size_t from, std::size_t to, bool forward) -> UChar32 {
        while (forward ? k < to : k > from) {
            const UChar32 c = charAt(forward ? k : k - 1);
            if (c < 0x80 || u_charType(c) != U_FORMAT_CHAR) return c;
            forward ? ++k : --k;
        }
        return ' ';
    };
    std::size_t start = 0;
    while (start < size) {
        while (start < size && (placeAt(start) & kBlankHere) != 0) ++start;
        std::size_t end = start, first = size, last = 0;
        // A hyphen parts the words of a compound, each with its own edges
        // ("»Milch«-Liste", "“coffee”-free").
        for (; end < size && (placeAt(end) & kBlankHere) == 0 && !(end > start && charAt(end) == '-'); ++end) {
            if ((placeAt(end) & kLetterHere) == 0) continue;
            first = std::min(first, end);
            last = end;
        }
        for (std::size_t k = start; first < end && k < end; ++k) {
            const std::uint8_t place = placeAt(k);
            if ((place & kMarkOfScripts) != 0) {
                // On the last letter before it, of one of its scripts.
                std::size_t base = k;
                while (base > start && (placeAt(base - 1) & kMarkOfScripts) != 0) --base;
                UErrorCode status = U_ZERO_ERROR;
                signs += base == start || (placeAt(base - 1) & kLetterHere) == 0 ||
                         !uscript_hasScript(charAt(k), uscript_getScript(charAt(base - 1), &status));
                continue;
            }
            if ((place & kLetterHere) != 0) {
                // A letter beside one of another script.
                const UChar32 c = charAt(k);
                if (c >= 0x80 && k > start && (placeAt(k - 1) & kLetterHere) != 0) {
                    const UScriptCode own = scriptAt(k), other = scriptAt(k - 1);
                    signs += own > USCRIPT_INHERITED && other > USCRIPT_INHERITED && own != other;
                    // A capital after a letter of its script that is no
                    // capital and before another, which no word holds
                    // ("RiceŠbread" of "Rice¦bread", "YorkŚHull"): as odd
                    // as the sign another reading makes of its byte.
                    signs += own == other && capitalAt(k) && !capitalAt(k - 1) && k + 1 < end &&
                             (placeAt(k + 1) & kLetterHere) != 0;
                }
                continue;
            }
            const UChar32 c = charAt(k);
            if (strayAnywhere(c)) continue;
            const bool inside = k > first && k < last;
            if (c == 0xFFFD) {
                // Damage at a word's edge beside ASCII letters, as a stray
                // quote of another charset stands ("\uFFFDhello\uFFFD").
                signs += inside || charAt(k < first ? first : last) >= 0x80;
                continue;
            }
            bool fits = k < first  ? (place & kLeading) != 0 || ((place & kPrefix) != 0 && k + 1 == first)
                        : k > last ? (place & kTrailing) != 0
                                   : (place & kInside) != 0;
            // Joiners are weighed wherever they stand, the others between
            // letters.
            if ((place & kByNeighbours) != 0 && (inside || k > last || c == 0x200C || c == 0x200D))
                fits = fits || fitsBetween(c, neighbour(k, start, end, false), neighbour(k + 1, start, end, true));
            signs += !fits;
        }
        start = end;
    }
    return signs;
}

// The script of a character for signsInWords: Latin for ASCII letters.
UScriptCode scriptInWord(UChar32 c) {
    return c < 0x80 ? ((c | 0x20) >= 'a' && (c | 0x20) <= 'z' ? USCRIPT_LATIN : USCRIPT_COMMON) : writtenScript(c);
}

// What signsInWords asks of each of the 256 characters of a charset of one
// byte a character, looked up once.
struct ByteCharacters {
    std::array<char16_t, 256> characters;
    std::array<std::uint8_t, 256> places;
    std::array<UScriptCode, 256> scripts;
    std::array<bool, 256> capitals;

    explicit ByteCharacters(const std::array<char16_t, 256>& table) : characters(table) {
        for (std::size_t k = 0; k < table.size(); ++k) {
            places[k] = placesOf(table[k]);
            scripts[k] = scriptInWord(table[k]);
            capitals[k] = u_isupper(table[k]) != 0;
        }
    }
};

// The signs in words of bytes read through the table of a charset of one
// byte a character.
std::size_t signsInWords(std::string_view bytes, const ByteCharacters& table) {
    return signsInWords(
        bytes.size(), [&](std::size_t k) -> UChar32 { return table.characters[byteAt(bytes, k)]; },
        [&](std::size_t k) { return table.places[byteAt(bytes, k)]; },
        [&](std::size_t k) { return table.scripts[byteAt(bytes, k)]; },
        [&](std::size_t k) { return table.capitals[byteAt(bytes, k)]; });
}

// The signs in words of a text.
std::size_t signsInWords(std::u16string_view text) {
    std::vector<UChar32> characters;
    characters.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        characters.push_back(c);
    }
    return signsInWords(
        characters.size(), [&](std::size_t k) { return characters[k]; },
        [&](std::size_t k) { return placesOf(characters[k]); },
        [&](std::size_t k) { return scriptInWord(characters[k]); },
        [&](std::size_t k) { return u_isupper(characters[k]) != 0; });
}

// A letter of a Latin word, of ASCII or beyond.
bool latinLetter(char16_t c) {
    return u_isalpha(c) && (c < 0x80 || writtenScript(c) == USCRIPT_LATIN);
}

// How surely the apostrophe at `at` joins a word as English, French,
// Italian, Catalan and Dutch write it: 2 before a short ending of English
// ("don’t", "Mum’s", "we’re", "I’ll", "they’ve", "she’d", "I’m") or of Dutch
// ("zo’n", "’s Morgens"), after the "s" of a plural ("the kids’ bikes"), or
// after an article or pronoun elided before a word that begins with a vowel
// or "h" ("l’été", "d’acord", "qu’il", "dell’anno", "un’altra"); else none.
// The shapes are narrow where an "í" read as an apostrophe makes words of
// Spanish and Portuguese ("Mart’n" for "Martín", "d’a" and "d’as" for "día"
// and "días", "D’az" for "Díaz", "As’" for "Así"): an ending "n" only after
// a word of two letters at most that ends in a vowel, an elided word only
// before "y" or a word of two letters but a plural or a name in "z", or of
// more, a plural only of three letters or more. An ending "s" after a word
// of two letters ending in a vowel ("He’s", but "pa’s" for "país") counts 1,
// and leaves the words around it to tell.
std::size_t listedContraction(std::u16string_view text, std::size_t at) {
    const auto& latin = latinLetter;
    std::size_t start = at, end = at + 1;
    while (start > 0 && latin(text[start - 1])) --start;
    while (end < text.size() && latin(text[end])) ++end;
    if (end < text.size() && (text[end] == u'\'' || text[end] == 0x2019)) return 0;
    std::u16string elided, ending;
    for (std::size_t k = start; k < at; ++k) elided += char16_t(u_tolower(text[k]));
    for (std::size_t k = at + 1; k < end; ++k) ending += char16_t(u_tolower(text[k]));
    const auto vowel = [](char16_t c) {
        return std::u16string_view(u"aeiouyhàâéèêëîïôöùûü").find(c) != std::u16string_view::npos;
    };
    if (!elided.empty() && !ending.empty()) {
        if (ending == u"t") return elided.back() == u'n' ? 2 : 0;
        if (ending == u"s") return elided.size() > 2 || !vowel(elided.back()) ? 2 : 1;
        if (ending == u"n") return elided.size() <= 2 && vowel(elided.back()) ? 2 : 0;
        if (ending == u"re" || ending == u"ll" || ending == u"ve" || ending == u"d" || ending == u"m") return 2;
    }
    if (ending.empty()) return elided.size() > 2 && elided.back() == u's' ? 2 : 0;
    // Dutch writes "’s" and "’t" for "des" and "het" before a word; at the
    // head of a text they may as well be the end of a word cut short ("ís"
    // of "país"), and count only before a capital there ("’s Middags").
    if (elided.empty())
        return (ending == u"s" || ending == u"t") && end < text.size() && text[end] == u' '
                   ? (at != 0 || (end + 1 < text.size() && u_isupper(text[end + 1])) ? 2 : 0)
                   : 0;
    // French elides before "y" and before words of two letters ("qu’il",
    // "j’ai", "d’un"), which Spanish plurals in "-ías" and "-íos" and
    // names in "-íaz" are not.
    const bool word =
        ending == u"y" || (ending.size() == 2 && ending.back() != u's' && ending.back() != u'z') || ending.size() >= 3;
    if (!word || !vowel(ending.front())) return 0;
    if (elided.size() == 1)
        return std::u16string_view(u"cdjlmnst").find(elided[0]) != std::u16string_view::npos ? 2 : 0;
    return elided.ends_with(u"qu") || elided == u"un" || elided.ends_with(u"ll") ? 2 : 0;
}

// The longest stretch of a word's letters on either side of an apostrophe
// that its shape is read from: a word no longer is a word of any language,
// and a run of letters joined by apostrophes ("’a’a’a…") costs no more than
// its length.
constexpr std::size_t kLongestWordSide = 16;

// Whether the word from `start` to `end` that holds the apostrophe at `at`
// begins with a capital and is no common word of a language that writes the
// apostrophe (see commonWithApostrophe): a name, of whatever language
// ("Call Martín" in Mac OS Roman among English words), which the note's
// language does not tell; "Z’n", "I’m", "Mum’s" are the language's words.
// At a sentence's head a capital is no sign of a name: there a word is one
// where its letters are those of a word with "í" (see wordsHoldLetter:
// "Martín called", not "Int’l conference"), and an elided word is the
// language's own ("Quest’anno andiamo al mare"), where inside a sentence it
// may begin a name ("Ask D’az", Mac OS Roman's "Díaz").
bool name(std::u16string_view text, std::size_t start, std::size_t at, std::size_t end) {
    if (!u_isupper(text[start])) return false;
    std::size_t before = start;
    while (before > 0 && (text[before - 1] == u' ' || text[before - 1] == u'\t')) --before;
    const bool head = before == 0 || std::u16string_view(u".!?:#*->|\n\r\"\u201C\u2018(").find(text[before - 1]) !=
                                         std::u16string_view::npos;
    if (commonWithApostrophe(text.substr(start, end - start), head)) return false;
    if (!head) return true;
    std::u16string word(text.substr(start, end - start));
    std::replace(word.begin(), word.end(), u'\u2019', u'\u00ED');
    return wordsHoldLetter(word, at - start, "macintosh");
}

// Whether the apostrophe at `at`, in the word from `start` to `end`, follows
// three letters or more and comes before "a", "o", "as" or "os" that end the
// word: Spanish and Portuguese end many words in "ía" and "ío" ("encía",
// "sequía", "Tobías", "envíos", "cafetería"), and the languages that write
// the apostrophe elide no word of three letters or more before these.
bool endingOfIa(std::u16string_view text, std::size_t start, std::size_t at, std::size_t end) {
    if (at - start < 3 || end - at > 3) return false;
    std::u16string rest;
    for (std::size_t k = at + 1; k < end; ++k) rest += char16_t(u_tolower(text[k]));
    return rest == u"a" || rest == u"o" || rest == u"as" || rest == u"os";
}

// How surely the apostrophe at `at` joins a word. The language the note's
// other words are written in tells first (see apostropheOrLetter): in a note
// of a language that writes the apostrophe and no "í", an apostrophe beside
// a letter joins a word ("Ek het ’n nuwe fiets", "Dat is m’n fiets",
// "Quest’anno andiamo al mare") and counts 2, but before the ending of "ía"
// and "ío", which none of them writes ("a cup at the cafetería"); in a note
// of a language that writes "í", Mac OS Roman's "í" in its place is a letter
// of the word ("Ya oí todo", "Labhraíonn siad Gaeilge") and the apostrophe
// counts nothing. Where the words do not tell, or the word is a name, its
// shape does (see listedContraction), else the letter model of the words on
// each side: where no common word of a language written in Mac OS Roman
// holds "í" between the letters around the apostrophe, the words read as
// words only with the apostrophe ("o’clock", "aujourd’hui", "Mae’n",
// "Hallowe’en", "’til", "po’ di" are no "oíclock", "aujourdíhui", "Maeín"),
// and it counts 2; where one does, the letter may be the word's own
// ("Martín", "días", "país", "oír") and it counts nothing, as it does in the
// shapes many Spanish and Portuguese words have that a list of common words
// cannot all hold (see below). An apostrophe at the head of a text counts
// nothing, as it may be the end of a word cut short. `ofMac`: the text is
// Mac OS Roman's reading, whose apostrophe other code pages read as "Õ"
// ("QUEST’ES" of "QUESTÕES"), not as "í": there only the shapes the
// languages write count.
std::size_t contraction(std::u16string_view text, std::size_t at, ApostropheOrLetter language, bool ofMac) {
    if (language == ApostropheOrLetter::letter) return 0;
    // The word Mac OS Roman makes, through the apostrophes beside it ("’n’"
    // as "íní").
    const auto inWord = [](char16_t c) { return latinLetter(c) || c == 0x2019; };
    std::size_t start = at, end = at + 1;
    while (start > 0 && at - start < kLongestWordSide && inWord(text[start - 1])) --start;
    while (end < text.size() && end - at <= kLongestWordSide && inWord(text[end])) ++end;
    if (language == ApostropheOrLetter::apostrophe && !name(text, start, at, end)) {
        const bool before = at > 0 && latinLetter(text[at - 1]);
        const bool after = at + 1 < text.size() && latinLetter(text[at + 1]);
        return (before || after) && !endingOfIa(text, start, at, end) ? 2 : 0;
    }
    if (const std::size_t listed = listedContraction(text, at)) return listed;
    if (at == 0 || end - start == 1 || ofMac) return 0;
    // Between two consonants the languages that write the apostrophe put it
    // only before the endings listed, where Spanish and Portuguese write "í"
    // in many words ("vínculo", "círculo", "Lídia", "Patrícia", "hífen"); an
    // "h" after it stands for a vowel, as French elides before it
    // ("aujourd’hui").
    const auto consonant = [](char16_t c, bool orH) {
        return c < 0x80 && u_isalpha(c) &&
               std::u16string_view(orH ? u"aeiouyAEIOUY" : u"aeiouyhAEIOUYH").find(c) == std::u16string_view::npos;
    };
    if (at + 1 < text.size() && consonant(text[at - 1], true) && consonant(text[at + 1], false)) return 0;
    if (endingOfIa(text, start, at, end)) return 0;
    std::u16string word(text.substr(start, end - start));
    std::replace(word.begin(), word.end(), u'\u2019', u'\u00ED');
    return wordsHoldLetter(word, at - start, "macintosh") ? 0 : 2;
}

// The letters beyond ASCII of a text that stand beside another letter in a
// word, the middle dot of Catalan's "l·l" and the inverted marks that open a
// Spanish question or exclamation ("¿Qué ...?"): where Mac OS Roman reads
// "¿" or "·" and others a letter ("ŔQuŽ", "COLáLECCIî"), the mark is no
// letter lost. A letter alone is no sure letter of a word ("abc í" for a
// stray quote). An apostrophe that joins a word as languages write it
// counts as much as two letters: Windows code pages write "’" where Mac OS
// Roman has "í", and "Don’t" is likelier than "Donít" (see contraction;
// `ofMac` as there).
// The last "?" and "!" are found once: Ukrainian read as Windows-1252 opens
// many words with "¿" ("їх"), and a search on from each would be quadratic.
std::size_t lettersInWords(std::u16string_view text, bool ofMac) {
    const std::size_t lastQuestion = text.rfind(u'?'), lastExclamation = text.rfind(u'!');
    // The language of the words of the line an apostrophe stands on, a
    // heading may be of another language than the lines under it; or where
    // they do not tell, of the whole text's.
    ApostropheOrLetter language = ApostropheOrLetter::unknown;
    std::optional<ApostropheOrLetter> whole;
    std::size_t lineEnd = 0;
    std::size_t count = 0;
    UChar32 previous = ' ';
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        if (c == 0x2019) {
            if (i > lineEnd) {
                std::size_t lineStart = text.rfind(u'\n', i - 1);
                lineStart = lineStart == std::u16string_view::npos ? 0 : lineStart + 1;
                lineEnd = std::min(text.find(u'\n', i - 1), text.size());
                // With its line break: only the text's last word may be cut.
                language = apostropheOrLetter(text.substr(lineStart, lineEnd + 1 - lineStart));
                if (language == ApostropheOrLetter::unknown) {
                    if (!whole) whole = apostropheOrLetter(text);
                    language = *whole;
                }
            }
            count += contraction(text, i - 1, language, ofMac);
        }
        // A capital after a small letter, or one that begins two capitals
        // before small letters, is no letter of a word as words are written
        // ("GeldÉ", "ÒBack": Windows-1252's reading of Mac OS Roman's
        // ellipsis and opening quote).
        const bool miscased = u_isupper(c) && (u_islower(previous) || (!letter(previous) && i + 1 < text.size() &&
                                                                       u_isupper(text[i]) && u_islower(text[i + 1])));
        // Nor is one beside a letter of another script ("زBack", Windows-1256's
        // reading of Mac OS Roman's opening quote).
        const auto otherScript = [&](UChar32 x) {
            return letter(x) && x != 0xB5 && scriptInWord(x) != scriptInWord(c) && scriptInWord(x) > USCRIPT_INHERITED;
        };
        const bool stranger = otherScript(previous) || (i < text.size() && otherScript(text[i]));
        count += c >= 0x80 && c != 0xB5 && u_isalpha(c) && !miscased && !stranger &&
                 (letter(previous) || (i < text.size() && (letter(text[i]) || elision(text, i + 1, text[i], c))));
        count += c == 0xB7 && (previous | 0x20) == 'l' && i < text.size() && (text[i] | 0x20) == 'l';
        if ((c == 0xBF || c == 0xA1) && !letter(previous) && i < text.size() && u_isalpha(text[i])) {
            const std::size_t closing = c == 0xBF ? lastQuestion : lastExclamation;
            count += closing != std::u16string_view::npos && closing >= i;
        }
        previous = c;
    }
    return count;
}

// The signs beyond ASCII of a text that stand where texts write them: quotes
// in pairs that hug the words they open and close ("“Back soon,” she said",
// "„Bis morgen“", "»Bis morgen!«", "‘quiet room’") or stand apart from them
// as French sets guillemets ("« Bonjour »"), an ellipsis after a word, a
// dash between blanks or between digits ("10–12") or ending a line after a
// whole word ("Plan for Saturday—"), a degree sign after a number, a
// currency sign beside one (the florin too, "ƒ 2,50"), a bullet between
// blanks on its line and a trade mark after a word. Word processors write
// these; Mac OS Roman and Windows-1252 read each other's as capitals beside
// words or alone ("ÒBack soon,Ó", "180 ¡C", "10Ð12", "GeldÉ"), which are no
// letters of words. Where Mac OS Roman, the last resort, is weighed, these
// count beside the letters of words (see lettersInWords).
std::size_t signsInPlace(std::u16string_view text) {
    const auto at = [&](std::size_t k) -> char16_t { return k < text.size() ? text[k] : u' '; };
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xA0; };
    const auto wordy = [](char16_t c) { return u_isalnum(c) != 0; };
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    const auto punctuation = [](char16_t c) { return c < 0x80 && u_ispunct(c); };
    // Quotes that open a word and close one, by kind: double, single,
    // guillemets.
    std::array<std::size_t, 3> opening{}, closing{};
    bool lowOpened = false;
    std::size_t count = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        if (c < 0x80) continue;
        // The characters before and after, and the ones past a blank there.
        const char16_t before = k == 0 ? u' ' : text[k - 1], beyondBefore = k < 2 ? u' ' : text[k - 2];
        const char16_t after = at(k + 1), beyondAfter = at(k + 2);
        const bool opens = (blank(before) || punctuation(before)) && wordy(after);
        const bool closes = (wordy(before) || punctuation(before)) && (blank(after) || punctuation(after));
        const bool numberBefore = digit(before) || (blank(before) && digit(beyondBefore));
        const bool numberAfter = digit(after) || (blank(after) && digit(beyondAfter));
        switch (c) {
            case 0x201C:  // opens, and closes after "„"
                opening[0] += opens;
                closing[0] += closes;
                break;
            case 0x201E:
                opening[0] += opens;
                break;
            case 0x201D:
                closing[0] += closes;
                break;
            case 0x2018:  // opens, and closes after "‚"
                opening[1] += opens;
                closing[1] += closes && lowOpened;
                break;
            case 0x201A:
                opening[1] += opens;
                lowOpened = lowOpened || opens;
                break;
            case 0x2019:
                closing[1] += closes;
                break;
            case 0xAB:
            case 0xBB: {
                // Either way round, hugging the words or apart from them.
                const bool opensApart = blank(before) && blank(after) && wordy(beyondAfter);
                const bool closesApart = blank(before) && (wordy(beyondBefore) || punctuation(beyondBefore));
                opening[2] += opens || opensApart;
                closing[2] += (closes || closesApart) && !(opens || opensApart);
                break;
            }
            case 0x2026:
                count += wordy(before) || punctuation(before);
                break;
            case 0x2013:
            case 0x2014:
                count += (blank(before) && blank(after)) || (digit(before) && digit(after)) ||
                         ((after == u'\n' || after == u'\r' || k + 1 == text.size()) && trailsOffWord(text, k));
                break;
            case 0xB0:
                count += numberBefore;
                break;
            case 0x20AC:
            case 0xA3:
            case 0x192:
                count += numberBefore || numberAfter;
                break;
            case 0xA5: {
                // Mac OS Roman's bullet is Windows-1252's yen sign: between
                // two numbers ("9:00 • 13:00") it parts them, and after a
                // week's or a page's number or a price it parts what follows
                // ("Week 12 • Notes", "£2.30 • Bread"); the yen stands before
                // its amount, after it at the line's end, or after a whole
                // amount of hundreds or more, as yen are counted ("20.000 ¥
                // Taschengeld"), never in hundredths.
                std::size_t end = k + 1;
                while (end < text.size() && text[end] != u'\n' && (blank(text[end]) || punctuation(text[end]))) ++end;
                // The amount before, a few characters back at most: its
                // digits, and those after its last separator.
                std::size_t digits = 0, lastGroup = 0;
                bool separated = false, priced = false;
                for (std::size_t j = blank(before) && k > 0 ? k - 1 : k; j > 0 && k - j < 16; --j) {
                    const char16_t x = text[j - 1];
                    if (digit(x)) {
                        ++digits;
                        lastGroup += !separated;
                    } else if (x == u'.' || x == u',' || x == u' ' || x == 0xA0) {
                        separated = separated || (j > 1 && digit(text[j - 2]) && digits > 0);
                    } else {
                        priced = (U_GET_GC_MASK(x) & U_GC_SC_MASK) != 0;
                        break;
                    }
                }
                const bool wholeYen = digits >= 3 && (!separated || lastGroup == 3) && !priced;
                count += digit(after) ||
                         (numberBefore && (end == text.size() || text[end] == u'\n' || (!numberAfter && wholeYen)));
                break;
            }
            case 0x2022:
                // Between two things on its line: a bullet ends no line.
                count += blank(before) && blank(after) && after != u'\n' && after != u'\r' && k + 1 < text.size();
                break;
            case 0x2122:
            case 0xAE:
                count += u_isalpha(before) != 0;
                break;
            default:
                break;
        }
    }
    for (std::size_t kind = 0; kind < opening.size(); ++kind) count += 2 * std::min(opening[kind], closing[kind]);
    return count;
}

// The quotes that open or close a word, and Spanish's inverted marks that
// open one, which stand between blanks in no text (see oddity); not the
// apostrophe, which is weighed where it joins words.
bool quoteBetweenBlanks(UChar32 c) {
    return c == 0x201A || c == 0x201E || c == 0x201C || c == 0x201D || c == 0x2018 || c == 0xBF || c == 0xA1;
}

// How little the text looks like words: characters the charset has not got
// or that are controls, a capital after a small letter inside a word, words
// whose letters change script, signs stuck to letters or standing between
// two of them, accents on no letter and points no letter takes, words of two
// letters or more that are all accented Latin letters (the more of them,
// the odder), and letters beyond ASCII of more than one script. A wrong
// charset makes these of a right one's letters: Cyrillic in KOI8-R read as
// windows-1251 turns its case around, windows-1251 read as Hebrew has holes
// and points on no letter, Czech or Polish read as windows-1252 has signs
// inside its words ("Za¿ó³æ"), Cyrillic, Greek and Hebrew read as
// windows-1252 make words of accented letters alone ("çà ìàðò"), Latin-1
// read as Arabic mixes Arabic letters with the accented Latin ones that code
// page also has. Each of these counts however few words the text has; a word
// in capitals is a word. The count stops once it reaches `enough`: a reading
// no better than another need not be read to its end.
std::size_t oddity(std::u16string_view text, std::size_t enough, bool damage = false) {
    // What the rules ask of a character, looked up once.
    struct Character {
        UChar32 c = ' ';
        bool letter = false;  // a letter or a combining mark
        bool alpha = false;   // a letter
        bool lower = false, upper = false;
        bool modifier = false;  // a modifier letter, such as the tatweel
        UScriptCode script = USCRIPT_COMMON;
    };
    const auto lookUp = [](UChar32 c) {
        Character k;
        k.c = c;
        if (c < 0x80) {
            k.alpha = k.letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
            k.lower = c >= 'a' && c <= 'z';
            k.upper = c >= 'A' && c <= 'Z';
            if (k.alpha) k.script = USCRIPT_LATIN;
            return k;
        }
        // The micro sign is a letter to Unicode and a sign in a text.
        if (c == 0xB5) return k;
        k.letter = letter(c);
        k.alpha = u_isalpha(c);
        k.lower = u_islower(c);
        k.upper = u_isupper(c);
        k.modifier = (U_GET_GC_MASK(c) & U_GC_LM_MASK) != 0;
        k.script = writtenScript(c);
        return k;
    };
    // Letters of two scripts side by side in a word. A modifier letter of no
    // script of its own stands only among the letters of the scripts that
    // use it, and a mark of some scripts only on their letters: the Arabic
    // tatweel in a Latin word ("ـBERSICHT") is a wrong reading of "Ü", the
    // Arabic damma on a Latin letter ("informaçُes") one of "õ".
    const auto strangers = [](const Character& a, const Character& b) {
        if (a.script > USCRIPT_INHERITED && b.script > USCRIPT_INHERITED) return a.script != b.script;
        const auto apart = [](const Character& m, const Character& o) {
            const bool mark = m.letter && !m.alpha;
            return ((m.modifier && m.script == USCRIPT_COMMON) ||
                    (mark && !uscript_hasScript(m.c, USCRIPT_INHERITED))) &&
                   o.script > USCRIPT_INHERITED && !uscript_hasScript(m.c, o.script);
        };
        return apart(a, b) || apart(b, a);
    };
    std::size_t odd = 0;
    Character previous, beforePrevious;
    // The word so far: its accented Latin letters, whether it has letters of
    // another kind, its letters and the capitals it begins with.
    std::size_t accented = 0, wordLetters = 0, leadingCapitals = 0;
    bool otherLetters = false;
    // A word of two accented letters alone is a word of some languages
    // ("İş", "Üç" in Turkish): it counts once the text has another word of
    // accented letters alone, as Cyrillic read in a Latin code page has.
    std::size_t heldBack = 0;
    bool accentedWords = false;
    const auto endWord = [&] {
        if (accented == 2 && !otherLetters && !accentedWords) {
            heldBack += 2 * accented;
        } else if (accented >= 2 && !otherLetters) {
            odd += 2 * accented + heldBack;
            heldBack = 0;
            accentedWords = true;
        }
        accented = wordLetters = leadingCapitals = 0;
        otherLetters = false;
    };
    // Letters beyond ASCII by script, the few scripts a charset of one byte
    // a character holds.
    std::vector<std::size_t> scripts(std::size_t(u_getIntPropertyMaxValue(UCHAR_SCRIPT)) + 1);
    // Vowel points on the last letter.
    std::size_t vowels = 0;
    // Whether the characters since the last letter are signs beyond ASCII,
    // and whether one of them is a sign no word holds between its letters,
    // or a dash.
    bool inWord = false, signInside = false, dashInside = false;
    // Signs beyond ASCII in a row, none of them a letter, quote or dash.
    std::size_t signRun = 0;
    // Double quotes, then guillemets and single guillemets pointing left
    // and right: a text opens and closes them, so that double quotes come in
    // pairs ("“…”", "„…“", "„…”"), and guillemets in pairs of one of each
    // ("«…»", "»…«").
    std::array<std::size_t, 5> quotes{};
    const auto blank = [](UChar32 c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || (c >= 0x80 && (U_GET_GC_MASK(c) & U_GC_ZS_MASK) != 0);
    };
    for (std::size_t i = 0; i < text.size() && odd < enough;) {
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        // The bytes a reading of damaged UTF-8 replaces are weighed by
        // where they stand (see signsInWords), as blanks here.
        if (c == 0xFFFD && damage) c = ' ';
        const Character k = lookUp(c);
        if (c == 0xFFFD || c == 0x1A || (c >= 0x80 && c <= 0x9F)) {
            odd += 8;
        } else if (k.letter && previous.letter && (c >= 0x80 || previous.c >= 0x80)) {
            if (previous.lower && k.upper) odd += 4;
            if (strangers(previous, k)) odd += 4;
        } else if (k.letter && !k.alpha) {
            // A combining mark after no letter.
            odd += 4;
        } else if ((loneSign(c) && previous.letter && !markAfterWord(c) &&
                    !(c == 0xB4 && i < text.size() && letter(text[i]))) ||
                   (loneSign(previous.c) && k.letter && previous.c != 0xB0 &&
                    !(previous.c == 0xB4 && beforePrevious.letter))) {
            // The degree sign goes before the letter of its unit ("180 °C"),
            // and the acute accent between two letters is written for an
            // apostrophe ("GEHT´S").
            odd += 2;
        }
        // Signs between two letters, one of them no word holds there
        // ("INFORMA«’ES", Windows-1252's "INFORMAÇÕES" read as Mac OS Roman).
        // A dash between two letters joins words, seldom: it costs a little,
        // as Mac OS Roman's "ó" and "ñ" read as Windows-1252 ("Reuni—n",
        // "Ma–ana") do.
        if (k.letter) {
            if (inWord && signInside) odd += 4;
            if (inWord && dashInside) odd += 1;
            inWord = true;
            signInside = dashInside = false;
        } else if (c >= 0x80 && inWord && (U_GET_GC_MASK(c) & U_GC_Z_MASK) == 0) {
            signInside = signInside || signInsideWord(c);
            dashInside = dashInside || (U_GET_GC_MASK(c) & U_GC_PD_MASK) != 0;
        } else {
            inWord = false;
        }
        // So do a blank other than ASCII's between two letters ("G teborg",
        // KOI8-R's reading of Mac OS Roman's "Göteborg") and an ellipsis
        // that begins a word ("…ffnungszeiten").
        if (k.letter && beforePrevious.letter && previous.c >= 0x80 && (U_GET_GC_MASK(previous.c) & U_GC_ZS_MASK) != 0)
            odd += 1;
        if (k.letter && previous.c == 0x2026 && !beforePrevious.letter) odd += 1;
        // A dash stands between blanks or between letters, not with a letter
        // on one side and a blank on the other ("Reuni— de", Mac OS Roman's
        // Catalan "Reunió de" read as Windows-1252).
        if (previous.c >= 0x80 && (U_GET_GC_MASK(previous.c) & U_GC_PD_MASK) != 0 &&
            ((beforePrevious.letter && blank(c)) || (blank(beforePrevious.c) && k.letter)))
            odd += 1;
        // Signs seldom stand side by side ("²°¶½¾", ISO-8859-5's "ВАЖНО" read
        // as Windows-1252); an ellipsis trails off after a sign as after a
        // word ("Das kostet doch nur 3 €…").
        signRun = c >= 0x80 && !k.letter && c != 0x2026 &&
                          (U_GET_GC_MASK(c) & (U_GC_S_MASK | U_GC_NO_MASK | U_GC_PO_MASK)) != 0
                      ? signRun + 1
                      : 0;
        if (signRun >= 2) odd += 2;
        // A quote opens or closes a word, and one between blanks quotes
        // nothing ("Siarad ‚ Mam", Mac OS Roman's reading of the Welsh
        // "Siarad â Mam"); nor does "¿" ask anything there ("# OŸ MANGER ¿
        // NŒMES" of a French "# OÙ MANGER À NÎMES"). Guillemets stand apart
        // from words as French sets them.
        if (quoteBetweenBlanks(previous.c) && blank(beforePrevious.c) && blank(c)) odd += 4;
        if (c == 0x201C || c == 0x201D || c == 0x201E) ++quotes[0];
        if (c == 0xAB) ++quotes[1];
        if (c == 0xBB) ++quotes[2];
        if (c == 0x2039) ++quotes[3];
        if (c == 0x203A) ++quotes[4];
        // A word begun by two capitals goes on in capitals ("ÜBERSICHT"), not
        // in small letters where one of those capitals or the small letter is
        // beyond ASCII ("RŽunion", Windows-1250's reading of Mac OS Roman's
        // "Réunion"; "CAFFé", Windows-1252's of its "CAFFÈ"). The "ß" has no
        // capital in everyday writing ("STRAßE").
        if (k.alpha) {
            if (wordLetters >= 2 && leadingCapitals == wordLetters && k.lower && c != 0xDF &&
                (c >= 0x80 || (wordLetters == 2 && (previous.c >= 0x80 || beforePrevious.c >= 0x80))))
                odd += 4;
            leadingCapitals += k.upper && leadingCapitals == wordLetters;
            ++wordLetters;
        }
        // Hebrew's final letters and Greek's final sigma end a word: Russian
        // read as Hebrew or Greek puts them inside ("ןנטגוע" for "привет").
        if (k.alpha && finalLetter(previous.c)) odd += 4;
        // Points that no letter takes together, or that one letter alone
        // takes: Arabic read as Hebrew stacks them ("דַָֽׁ" for "مرحبا").
        vowels = vowelPoint(c) ? vowels + 1 : k.letter && !k.alpha ? vowels : 0;
        if (vowelPoint(c) && vowels == 2) odd += 4;
        if ((c == 0x5C1 || c == 0x5C2) && previous.c != 0x5E9) odd += 4;
        // A spacing accent ("˝", "˘") is written on no letter in a text;
        // Central European code pages put them where others have "½".
        // The acute accent after a letter is written for an apostrophe.
        if (c >= 0x80 && (U_GET_GC_MASK(c) & U_GC_SK_MASK) != 0 && !(c == 0xB4 && previous.letter)) odd += 2;
        // Nor is the currency sign "¤" written, where ISO-8859-15 has "€".
        if (c == 0xA4) odd += 2;
        if (!k.letter) {
            endWord();
        } else if (c >= 0x80 && k.alpha && k.script == USCRIPT_LATIN) {
            ++accented;
        } else if (k.alpha) {
            otherLetters = true;
        }
        if (c >= 0x80 && k.alpha) {
            if (k.script > USCRIPT_INHERITED && std::size_t(k.script) < scripts.size())
                ++scripts[std::size_t(k.script)];
        }
        beforePrevious = previous;
        previous = k;
    }
    endWord();
    if (quoteBetweenBlanks(previous.c) && blank(beforePrevious.c)) odd += 4;
    // Quotes without their partners: "lunedì" of Mac OS Roman read as
    // Windows-1252's "luned“", the Slovak "urobiť" of ISO-8859-2 read as
    // Windows-1250's "urobi»".
    const auto apart = [](std::size_t a, std::size_t b) { return a > b ? a - b : b - a; };
    odd += 2 * (quotes[0] % 2) + 2 * apart(quotes[1], quotes[2]) + 2 * apart(quotes[3], quotes[4]);
    std::size_t letters = 0, most = 0;
    for (const std::size_t count : scripts) {
        letters += count;
        most = std::max(most, count);
    }
    odd += 4 * (letters - most);
    return odd;
}

// The characters at the head of a reading whose words are weighed by the
// letters and letter pairs of their languages: the same bytes for each
// reading, and a bounded cost.
constexpr std::size_t kWeighedCharacters = 4096;

// A charset's reading of the sample, and what it costs besides what its
// words cost.
struct Reading {
    std::string charset;
    std::u16string text;
    std::size_t cost = 0;
};

// How much better the words of a reading must read as a whole to break a
// tie (see WordFit): two triples, as one a short list of common words may
// lack by chance; one between readings of one family of code pages, which
// differ in a letter or two and are weighed by the same languages' lists,
// so that a triple more tells the language of the words around that letter
// (Czech "Klíč" beside ISO-8859-2's "rohožkou", where Windows-1250 reads the
// Slovak "ľ" of "rohoľkou").
constexpr std::size_t kClearFit = 2, kClearFitInFamily = 1;

// How much more the charsets of desktops are written than the ISO charsets
// beside them.
std::size_t desktopWeight(std::string_view charset) {
    return charset.starts_with("windows-") || charset == "KOI8-R" ? 3 : 1;
}

// The words that end in "žte", the plural imperative Czech and Slovak make
// of their many verbs in "-žit"/"-žiť" and "-zat"/"-zať" ("položte",
// "uložte", "ukažte", "snažte se", "opražte"). Where ISO-8859-2 reads this
// "ž", Windows-1250 reads the Slovak "ľ", which ends an imperative of few
// verbs ("dovoľte", "soľte"): between the two readings of one family the
// ending tells before the desktop's weight does.
std::size_t imperativesInZte(std::u16string_view text) {
    std::size_t count = 0;
    for (std::size_t at = text.find(u"te"); at != std::u16string_view::npos; at = text.find(u"te", at + 1)) {
        if (at < 2 || (text[at - 1] != u'\u017E' && text[at - 1] != u'\u017D')) continue;
        if (!u_isalpha(text[at - 2])) continue;
        if (at + 2 < text.size() && u_isalpha(text[at + 2])) continue;
        ++count;
    }
    return count;
}

// The code pages of desktops and the ISO charset that write Central
// European languages. ISO-8859-16 gives the same languages' letters, many of
// them in other places, and is written far less: where its reading and one
// of these read alike, the words as a whole give it the tie only where they
// read clearly better, as a short list of everyday words holds more of one
// letter than another by chance ("Večera kod Marka" and "Štednja za ljeto"
// in ISO-8859-16 are no "Vešera" and "Śtednja", but "Bilješke sa sastanka"
// in ISO-8859-2 is no "Bilječke", though the list holds "liječnik").
bool centralEuropean(std::string_view charset) {
    return charset == "windows-1250" || charset == "ISO-8859-2";
}

// The letter with the cedilla that code pages before ISO-8859-16 write for
// Romanian's letters with the comma below ("ş" for "ș", "ţ" for "ț").
char16_t cedillaFor(char16_t c) {
    switch (c) {
        case 0x218:
            return 0x15E;
        case 0x219:
            return 0x15F;
        case 0x21A:
            return 0x162;
        case 0x21B:
            return 0x163;
        default:
            return c;
    }
}

// Whether two readings differ only where one writes Romanian's comma below
// and the other its cedilla: they are the same words ("părinţi" and
// "părinți"), and nothing in them tells the charset.
bool sameButCommas(std::u16string_view text, std::u16string_view other) {
    if (text.size() != other.size()) return false;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (text[k] != other[k] && cedillaFor(text[k]) != cedillaFor(other[k])) return false;
    return true;
}

// Whether two readings of one sample differ, in the first few places where
// they do, only in letters that one language writes both of: each reads as
// that language's words as well as the other ("Podešavanja" and
// "Podečavanja" are Croatian letters both, "Štednja" and "Śtednja" not).
// The places, among the first few where two readings of one sample differ
// in a letter, whose word some Latin language's words hold there (see
// wordsHoldLetter) in the first reading and not in the other.
std::size_t placesHeldAgainst(std::u16string_view text, std::u16string_view other) {
    constexpr std::size_t kMostPlaces = 16;
    const auto held = [](std::u16string_view in, std::size_t at) {
        if (!u_isalpha(in[at])) return false;
        std::size_t start = at, end = at + 1;
        while (start > 0 && u_isalpha(in[start - 1])) --start;
        while (end < in.size() && u_isalpha(in[end])) ++end;
        std::u16string word(in.substr(start, end - start));
        for (char16_t& c : word) c = char16_t(u_tolower(c));
        return wordsHoldLetter(word, at - start, {});
    };
    std::size_t count = 0;
    const std::size_t size = std::min(text.size(), other.size());
    for (std::size_t k = 0, places = 0; k < size && places < kMostPlaces; ++k) {
        if (text[k] == other[k]) continue;
        ++places;
        count += held(text, k) && !held(other, k);
    }
    return count;
}

bool lettersOfOneLanguage(std::u16string_view text, std::u16string_view other) {
    constexpr std::size_t kMostPlaces = 16;
    const std::size_t size = std::min(text.size(), other.size());
    for (std::size_t k = 0, places = 0; k < size && places < kMostPlaces; ++k) {
        if (text[k] == other[k]) continue;
        ++places;
        if (!u_isalpha(text[k]) || !u_isalpha(other[k]) || !oneLanguageWrites(text[k], other[k])) return false;
    }
    return true;
}

// Whether a code page of one byte a character is made for a script other
// than Latin.
bool nonLatinCodePage(std::string_view charset) {
    constexpr std::array<std::string_view, 12> kNonLatin{"windows-1251", "KOI8-R",       "KOI8-U",       "ISO-8859-5",
                                                         "windows-1253", "ISO-8859-7",   "windows-1255", "ISO-8859-8",
                                                         "ISO-8859-8-I", "windows-1256", "ISO-8859-6",   "IBM866"};
    return std::find(kNonLatin.begin(), kNonLatin.end(), charset) != kNonLatin.end();
}

// Whether a reading in a code page made for a script other than Latin
// (Cyrillic, Greek, Hebrew, Arabic) has letters of that script where it
// has Latin ones: a note of Latin words alone is typed in a Latin code page,
// and the signs such a code page reads its other bytes as stand in no note
// of it (KOI8-R's box drawings for Windows-1252's "›" in "Weiter ›", or for
// its "º" in "1º andar"). Blanks are no such sign: KOI8-R's no-break space
// for a stray byte between blanks ("a \x9A b") binds nothing.
bool ownLetters(std::u16string_view text, std::string_view charset) {
    if (!nonLatinCodePage(charset)) return true;
    bool latin = false, signs = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        if (!u_isalpha(c)) {
            // A blank beside a letter is no blank ("du\u00A0\u00A0" for "dušš").
            const bool besideLetter = (at > 0 && u_isalpha(text[at - 1])) || (i < text.size() && u_isalpha(text[i]));
            signs = signs || (c >= 0x80 && ((U_GET_GC_MASK(c) & U_GC_Z_MASK) == 0 || besideLetter));
            continue;
        }
        const UScriptCode script = writtenScript(c);
        if (script != USCRIPT_LATIN && script > USCRIPT_INHERITED) return true;
        latin = latin || script == USCRIPT_LATIN;
    }
    return !latin || !signs;
}

// The charsets of one byte a character of desktops, in the order that wins
// a tie: the words a wrong charset makes of a text's letters tell them apart.
// KOI8-U is KOI8-R with Ukrainian letters where KOI8-R draws boxes, and
// ISO-8859-16 ISO-8859-2's Romanian letters with the comma below: each comes
// after the charset that reads the same words alike.
constexpr std::array<std::string_view, 13> kDesktopCharsets{
    "windows-1252", "windows-1250", "windows-1251", "KOI8-R",     "KOI8-U",     "windows-1253", "ISO-8859-7",
    "windows-1254", "windows-1255", "windows-1256", "ISO-8859-2", "ISO-8859-5", "ISO-8859-16"};

// Where a code page stands among those of desktops, the more written
// first: the ISO charsets beside them after, Mac OS Roman last.
std::size_t writtenRank(std::string_view charset) {
    const auto at = std::find(kDesktopCharsets.begin(), kDesktopCharsets.end(), charset);
    if (at != kDesktopCharsets.end()) return std::size_t(at - kDesktopCharsets.begin());
    return charset == "macintosh" ? kDesktopCharsets.size() + 1 : kDesktopCharsets.size();
}

// Whether each word of `text` that differs from `other`, among the first
// characters weighed, is a common word of a language (see commonWord), and
// one does; where `otherNone`, the other's word in its place is a word of
// letters and none ("Zubar u četvrtak" against "Zubar u šetvrtak").
bool commonWhereDiffering(std::u16string_view text, std::u16string_view other, bool otherNone = false) {
    const std::size_t size = std::min({text.size(), other.size(), kWeighedCharacters});
    const auto letterAt = [](std::u16string_view in, std::size_t at) { return at < in.size() && u_isalpha(in[at]); };
    bool any = false;
    for (std::size_t k = 0; k < size; ++k) {
        if (text[k] == other[k]) continue;
        if (!u_isalpha(text[k])) return false;
        std::size_t start = k, end = k + 1;
        while (start > 0 && u_isalpha(text[start - 1])) --start;
        while (end < text.size() && u_isalpha(text[end])) ++end;
        if (!commonWord(text.substr(start, end - start))) return false;
        if (otherNone) {
            const std::u16string_view word = other.substr(start, end - start);
            const bool letters = std::all_of(word.begin(), word.end(), [](char16_t c) { return u_isalpha(c) != 0; });
            if (!letters || word.size() != end - start || letterAt(other, end) || commonWord(word)) return false;
        }
        any = true;
        k = end - 1;
    }
    return any;
}

// The reading that looks most like words: of the contenders (readings of
// the sample made otherwise, such as that of UTF-8 with its damage
// replaced), first, then of the candidates, charsets of one byte a
// character, in order. Every reading is judged by one measure: first the
// signs it puts in words (see signsInWords), then, beside the best so far,
// what the other words of each line tell of the letters and signs they
// differ in (see wordsVerdict: a reading it tells against is set aside only
// beside one with as many signs in words), then its cost, its oddity and
// the cost of its words' letters (see letterPairCost), which tells apart
// code pages that make letters of one script of the same bytes (KOI8-R's
// capitals are Windows-1251's small letters). A tie goes to the reading
// whose words, letters of ASCII included, read clearly better as a whole in
// the language that reads them best (see WordFit): that tells Czech's
// "žampiony" among "Mléko, chléb" from Slovak's "ľampiony", Albanian
// capitals ("DASMA NË VERË") from Mac OS Roman's Italian ("NÀ VERÀ"), and
// Croatian's "rođendan" from Turkish's "roğendan". Else the first wins it,
// but within one family of code pages the reading more write (see below).
// Mac OS Roman, the last resort, is weighed by the letters of words it makes
// beside the best other reading: it never wins with fewer, and wins a tie
// with more. Its letters are others' signs where words hold them
// (Windows-1252's "’" for its "í" in "Reykjav’k"), and its signs others'
// letters ("’szi" for the Hungarian "Őszi"). The letters of a reading, on a
// bounded head, are weighed first; its oddity is counted only until the
// reading is no better than the best so far, or ties with it; how its words
// read as a whole only at a tie.
std::optional<Reading> mostWordlike(std::string_view sample, const std::vector<std::string>& candidates,
                                    std::vector<Reading> contenders = {}) {
    std::optional<Reading> best;
    std::size_t bestOddity = std::numeric_limits<std::size_t>::max(), bestPlainOddity = 0;
    std::size_t bestSigns = std::numeric_limits<std::size_t>::max(), bestBreadth = 0;
    // Whether the best is one of the contenders, whose ties no reading of
    // the candidates breaks.
    bool bestContends = false;
    for (Reading& contender : contenders) {
        const std::u16string_view text = contender.text;
        const std::size_t signs = signsInWords(text);
        const std::size_t odd = letterPairCost(text.substr(0, kWeighedCharacters), contender.charset) +
                                oddity(text, std::numeric_limits<std::size_t>::max(), contender.charset.empty()) +
                                contender.cost;
        if (best && (signs > bestSigns || (signs == bestSigns && odd >= bestOddity))) continue;
        best = std::move(contender);
        bestSigns = signs;
        bestOddity = odd;
        bestContends = true;
    }
    // How the words of the best reading read as a whole, once a tie asks.
    std::optional<WordFit> bestFit;
    const auto fitOf = [](std::u16string_view text, const std::string& charset) {
        WordFit fit;
        letterPairCost(text.substr(0, kWeighedCharacters), charset, std::numeric_limits<std::size_t>::max(), nullptr,
                       &fit);
        return fit;
    };
    for (const std::string& charset : candidates) {
        // A contender that costs nothing leaves the candidates nothing to win.
        if (bestContends && bestSigns == 0 && bestOddity == 0) break;
        const std::optional<std::array<char16_t, 256>> table = byteCharacters(charset);
        if (!table) continue;
        const ByteCharacters characters(*table);
        // Signs in words come first: the head is read first, and the rest
        // only for a reading still in the running, before its cost where it
        // has fewer than the best in its head, else after.
        const std::string_view head = sample.substr(0, kWeighedCharacters);
        bool counted = head.size() == sample.size();
        std::size_t signs = signsInWords(head, characters);
        if (signs > bestSigns) continue;
        if (signs < bestSigns && !counted) {
            signs = signsInWords(sample, characters);
            counted = true;
            if (signs > bestSigns) continue;
        }
        std::u16string text;
        appendDecoded(text, head, *table);
        // ISO-8859-16 reads the Romanian of the code pages more write with the
        // comma below where they write the cedilla: the same words, which
        // tell nothing.
        if (charset == "ISO-8859-16" && best && !bestContends && centralEuropean(best->charset) &&
            sameButCommas(text, std::u16string_view(best->text).substr(0, text.size()))) {
            std::u16string whole = text;
            appendDecoded(whole, sample.substr(whole.size()), *table);
            if (sameButCommas(whole, best->text)) continue;
        }
        // Then the words of the note's language, where they tell: the letters
        // a reading makes that the language does not write, or that its
        // words hold (see wordsVerdict).
        const WordsVerdict words =
            best && !bestContends ? wordsVerdict(text, charset, best->text, best->charset) : WordsVerdict{};
        // Where the readings differ in signs alone, the code page more
        // write keeps the note.
        const bool signsAlike = words.signsAlike && writtenRank(best->charset) <= writtenRank(charset);
        const int said = words.fit != 0                       ? words.fit
                         : signs != bestSigns                 ? 0
                         : words.unproven != 0 || !signsAlike ? words.unproven
                                                              : -1;
        const int verdict = signs < bestSigns ? std::max(said, 0) : said;
        if (verdict < 0) continue;
        // A reading the words tell is better wins without more ado.
        const bool told = verdict > 0;
        // On as many signs, the letters, then the oddity, each counted only
        // until the reading is no better than the best so far, or to a tie,
        // which the words as a whole may break.
        const bool lastResort = charset == "macintosh" && !told;
        const bool tie = best && !bestContends && signs == bestSigns && !told;
        const bool family = tie && !lastResort && oneFamily(charset, best->charset);
        const std::size_t enough = signs < bestSigns || told ? std::numeric_limits<std::size_t>::max()
                                   : tie                     ? bestOddity + 1
                                                             : bestOddity;
        std::size_t breadth = 0;
        std::size_t odd = letterPairCost(text, charset, enough, &breadth);
        if (odd >= enough) continue;
        appendDecoded(text, sample.substr(text.size()), *table);
        // Signs in words and the oddity are the text's alone: a reading the
        // same as the best's (Windows-1254's of a German text is
        // Windows-1252's) has the best's, and breaks no tie.
        const bool same = best && !bestContends && text == best->text;
        if (!same && !counted && !told && signsInWords(sample, characters) > bestSigns) continue;
        if (told && !counted) signs = signsInWords(sample, characters);
        const std::size_t plain = same ? bestPlainOddity : oddity(text, enough - odd);
        odd += plain;
        if (odd >= enough || (same && odd == bestOddity)) continue;
        const std::size_t letters = lastResort && best ? lettersInWords(text, true) + signsInPlace(text) : 0;
        const std::size_t bestLetters =
            lastResort && best ? lettersInWords(best->text, false) + signsInPlace(best->text) : 0;
        if (letters < bestLetters) continue;
        // A tie goes to the reading whose words read clearly better as a
        // whole (within a family, better), then within a family to the
        // reading more write: its letters written in more of the languages
        // of the code page ("položnico" in ISO-8859-2 has "ž" of six
        // languages, Windows-1250's "poloľnico" the "ľ" of Slovak alone),
        // the code page of desktops counting thrice its ISO sibling; then to
        // Mac OS Roman where it makes more letters of words.
        std::optional<WordFit> fit;
        if (tie && odd == bestOddity) {
            // Signs where texts write them tell first: guillemets around
            // words ("«a casa amarela»") are no Slovak "Ťa … amarelať".
            const std::size_t placed = signsInPlace(text), bestPlaced = signsInPlace(best->text);
            if (placed < bestPlaced) continue;
            // Unless the best is the code page most written and each word
            // of it that holds a letter where this one has a sign is a
            // common word of a language ("# CAFÉ", no "# CAF…";
            // "# TO BE CONTINUED…", no "CONTINUEDÉ").
            if (placed > bestPlaced && best->charset == "windows-1252" && commonWhereDiffering(best->text, text))
                continue;
            if (placed == bestPlaced) {
                fit = fitOf(text, charset);
                if (!bestFit) bestFit = fitOf(best->text, best->charset);
                // ISO-8859-16 takes a tie from the code pages more write
                // the same languages in only where its words read clearly
                // better.
                const bool lessWritten = charset == "ISO-8859-16" && centralEuropean(best->charset);
                const std::size_t margin = family && !lessWritten ? kClearFitInFamily : kClearFit;
                if (bestFit->betterThan(*fit, margin)) continue;
                // And only where the other reading has a letter that no
                // language writes beside the one it reads ("Štednja" in
                // ISO-8859-16 is no "Śtednja"), or where the words of
                // the languages hold its letters in more places than the
                // other's ("Večera", no "Vešera"): a fit better on letters
                // that one language writes both of may be a short list of
                // words holding "čav" by chance, and "Podešavanja" in
                // ISO-8859-2 is no "Podečavanja". Unless each word they
                // differ in is a common word in this reading and none in the
                // other: "Zubar u četvrtak", no "šetvrtak".
                const bool wordsTell = lessWritten && commonWhereDiffering(text, best->text, true);
                if (lessWritten && !wordsTell && lettersOfOneLanguage(text, best->text) &&
                    placesHeldAgainst(text, best->text) <= placesHeldAgainst(best->text, text))
                    continue;
                const std::size_t imperatives = family ? imperativesInZte(text.substr(0, kWeighedCharacters)) : 0;
                const std::size_t bestImperatives =
                    family ? imperativesInZte(std::u16string_view(best->text).substr(0, kWeighedCharacters)) : 0;
                const bool wider = family && !lessWritten &&
                                   (imperatives != bestImperatives ? imperatives > bestImperatives
                                                                   : breadth * desktopWeight(charset) >
                                                                         bestBreadth * desktopWeight(best->charset));
                if (!fit->betterThan(*bestFit, margin) && !wider && !wordsTell && letters <= bestLetters) continue;
            }
        }
        if (!ownLetters(text, charset)) continue;
        bestFit = fit;
        best = Reading{charset, std::move(text)};
        bestOddity = odd;
        bestPlainOddity = plain;
        bestSigns = signs;
        bestBreadth = breadth;
        bestContends = false;
    }
    return best;
}

// Whether the bytes hold one of the given bytes.
bool holdsAny(std::string_view bytes, std::initializer_list<unsigned char> any) {
    return std::any_of(bytes.begin(), bytes.end(), [&](char c) {
        return std::find(any.begin(), any.end(), static_cast<unsigned char>(c)) != any.end();
    });
}

// Whether the bytes hold one between 0x80 and 0x9F.
bool holdsC1(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 && byte <= 0x9F;
    });
}

// ISO-8859-15 is Latin-1 with "€", "Œ", "œ", "Š", "š", "Ž", "ž" and "Ÿ"
// where Latin-1 has signs few write, and nothing between 0x80 and 0x9F,
// where Windows-1252 has those letters and "€". It is weighed beside
// Windows-1252, before other Latin code pages ("Œuvres", not Windows-1250's
// "Ľuvres"; Estonian "Šokolaad" and "Žürii", not ISO-8859-2's "Śokolaad"
// nor Windows-1252's "´ürii"), only where the bytes hold no byte of 0x80 to
// 0x9F and one of those: the text a writer chose it for. Where its letters
// read as signs in Windows-1252 text ("don´t" is no "donŽt"), the words
// tell.
bool maybeLatin9(std::string_view sample) {
    return !holdsC1(sample) && holdsAny(sample, {0xA4, 0xA6, 0xA8, 0xB4, 0xB8, 0xBC, 0xBD, 0xBE});
}

// A character other than a letter that a text holds on its own, between
// blanks or beside digits: a symbol ("5 €", "©", "™"), a fraction, a dash or
// a bullet. Quotes and brackets never stand alone, and controls and
// characters the charset has not got are no text.
bool standsAlone(UChar32 c) {
    const auto mask = U_GET_GC_MASK(c);
    if ((mask & (U_GC_PI_MASK | U_GC_PF_MASK | U_GC_PS_MASK | U_GC_PE_MASK | U_GC_C_MASK)) != 0) return false;
    return c != 0xFFFD && (mask & (U_GC_S_MASK | U_GC_NO_MASK | U_GC_PD_MASK | U_GC_PO_MASK)) != 0;
}

// Whether the nearest character on either side of `at` but blanks (a
// no-break space among them, as French sets its guillemets) is a letter or
// a digit ("»2024«").
bool besideWord(std::u16string_view text, std::size_t at) {
    const auto blank = [](char16_t c) { return c == u' ' || c == 0xA0 || c == 0x202F; };
    std::size_t before = at, after = at + 1;
    // A closing guillemet may follow the punctuation that ends the words it
    // closes ("»Bis morgen!«").
    // Or the currency sign that ends an amount ("« 7 $ »").
    const auto closes = [](char16_t c) { return c < 0x80 && (u_ispunct(c) || (U_GET_GC_MASK(c) & U_GC_SC_MASK) != 0); };
    while (before > 0 && (blank(text[before - 1]) || closes(text[before - 1]))) --before;
    while (after < text.size() && blank(text[after])) ++after;
    const auto wordy = [](UChar32 c) { return letter(c) || (c >= '0' && c <= '9'); };
    return (before > 0 && wordy(text[before - 1])) || (after < text.size() && wordy(text[after]));
}

// Whether the characters other than ASCII of the text read as the letters
// of words and the signs beside them: each a letter, a sign that touches
// one ("¿Qué", "l·l", "don’t") or one that stands alone ("30 € in all",
// "a — b"), among words of ASCII letters ("À faire", not "\xC0\xAF!") or
// as a word of letters beyond ASCII written as words are, in small letters
// after the first ("İş", not "АЇ"). Guillemets in pairs stand around words
// with blanks between, as French writes them ("« Bonjour », dit-il"). Bytes
// that begin a sequence of UTF-8 cut short are letters of a word only where
// every character beyond ASCII is a Latin letter of a word that holds
// letters of ASCII too, or an ellipsis that ends one, and no sign stands
// inside one (see signsInWords): "Tomáš", "caffè…", not "30 â‚ in all",
// "aâ‚b" nor "said вЂhello" (the start of a quote cut short). A quote or
// bracket opens a number as well as a word ("The ‘80s quiz at the Café",
// "(2024)"): words are written with digits; and so do Spanish's inverted
// marks, which open a word in turn ("«¿Vienes?»").
// The byte 0xA0 is the no-break space of Windows' Latin code pages and of
// every ISO-8859 charset, as pasted text holds it alone (an indent, a blank
// line, an empty table cell, the end of a heading), alone or among words; a
// byte that only other code pages read as a no-break space, alone between
// blanks, binds nothing and tells no charset ("a \x9A b"). `bytes`: those
// the text was read from, one a character. `wordless`: a text of numbers
// and signs with no letter may read so too ("# 7—12", "# “$4”"), its signs
// placed as above.
bool readsAsLettersOfWords(std::u16string_view text, std::string_view bytes, bool cutShort, bool wordless) {
    // Guillemets in pairs, each of one kind as many pointing left as right.
    const auto count = [&](char16_t c) { return std::size_t(std::count(text.begin(), text.end(), c)); };
    const bool guillemets =
        count(0xAB) == count(0xBB) && count(0x2039) == count(0x203A) && count(0xAB) + count(0x2039) != 0;
    const auto guillemet = [](UChar32 c) { return c == 0xAB || c == 0xBB || c == 0x2039 || c == 0x203A; };
    UChar32 previous = ' ';
    bool waiting = false;  // the last character wants a letter after it
    bool asciiLetters = false, inWord = false;
    // Whether the text holds a letter: a note of numbers and signs alone
    // ("“$4”", "7—12") has no word to tell.
    bool anyLetter = false;
    // Whether each character beyond ASCII is the no-break space 0xA0.
    bool latinSpacesOnly = true;
    // Whether a character beyond ASCII tells a charset.
    bool telling = false;
    // Whether each character beyond ASCII is a letter of a word of one
    // script that holds letters of ASCII too, and the word so far.
    bool allInWords = true, wordAscii = false, wordBeyond = false, wordMixed = false;
    for (std::size_t i = 0; i <= text.size();) {
        UChar32 c = ' ';
        if (i < text.size())
            U16_NEXT(text.data(), i, text.size(), c);
        else
            ++i;
        // A sign that wants a word after it may open a number as well ("the
        // ’90s", "the ‘80s", "“2024” was"), or a bracket that opens one
        // ("“(see attached)”").
        // Or it quotes a sign alone ("Type “´” here"), or a bracket holds one
        // ("Back arrow (‹)"); or a sign opens the amount it names ("“€3 per
        // car”").
        const bool quotedSign = c >= 0x80 && !letter(c) && i < text.size() &&
                                (text[i] == 0x201D || text[i] == 0x2019 || text[i] == 0xBB || text[i] == 0x201C ||
                                 ((previous == '(' && text[i] == ')') || (previous == '[' && text[i] == ']')) ||
                                 ((U_GET_GC_MASK(c) & U_GC_SC_MASK) != 0 && text[i] >= '0' && text[i] <= '9'));
        // A currency sign before its amount opens a number too ("‘$5’ deal",
        // "„$ 4”").
        const bool amountSign = (U_GET_GC_MASK(c) & U_GC_SC_MASK) != 0 && i < text.size() &&
                                ((text[i] >= '0' && text[i] <= '9') ||
                                 (text[i] == ' ' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9'));
        // Spanish opens a question or exclamation inside a quote or bracket
        // ("«¿Vienes?»", "(¡ojo!)").
        if (waiting && !letter(c) && !(c >= '0' && c <= '9') && c != '(' && c != '[' && c != 0xBF && c != 0xA1 &&
            !quotedSign && !amountSign)
            return false;
        // A blank wants no letter, nor does a closing quote after the
        // punctuation or sign that ends a word ("question,’", "Friday?”",
        // "running late—”", "maybe later…”", "Acme®”", "30°”"). German
        // closes with "“" what it opens with "„", after a digit too ("„Wir
        // kommen um 8“"), and with "‘" what it opens with "‚" ("‚2024‘").
        // So does a sign that ends an amount or stands for one ("“9 $”",
        // "Type “³”").
        const bool endsWord =
            previous < 0x80
                ? u_ispunct(previous) || (previous >= '0' && previous <= '9') ||
                      (U_GET_GC_MASK(previous) & U_GC_S_MASK) != 0
                : (U_GET_GC_MASK(previous) & (U_GC_PD_MASK | U_GC_PO_MASK | U_GC_S_MASK | U_GC_NO_MASK)) != 0;
        const bool closing = ((U_GET_GC_MASK(c) & U_GC_PF_MASK) != 0 || c == 0x201C || c == 0x2018) && endsWord;
        // A no-break space between blanks binds nothing: alone it is a stray
        // byte, no sign of a charset ("a \xA0 b", "a \x9A b").
        const auto asciiBlank = [](UChar32 x) { return x == ' ' || x == '\t' || x == '\n' || x == '\r'; };
        const bool idleSpace = c >= 0x80 && (U_GET_GC_MASK(c) & U_GC_ZS_MASK) != 0 && asciiBlank(previous) &&
                               (i >= text.size() || asciiBlank(text[i])) &&
                               !(i - 1 < bytes.size() && byteAt(bytes, i - 1) == 0xA0);
        telling = telling || (c >= 0x80 && !idleSpace);
        latinSpacesOnly = latinSpacesOnly && (c < 0x80 || (i - 1 < bytes.size() && byteAt(bytes, i - 1) == 0xA0));
        // A single guillemet before a blank, a line's end or the punctuation
        // that closes what holds it is an arrow ("Weiter ›", "‹ Back", "Home ›
        // Contact", "Knop "Verder ›""), which wants no word.
        const bool arrow = (c == 0x2039 || c == 0x203A) &&
                           (i >= text.size() || asciiBlank(text[i]) ||
                            std::u16string_view(u"\"').,;:!?").find(text[i]) != std::u16string_view::npos);
        waiting = (waiting && (c == '(' || c == '[' || c == 0xBF || c == 0xA1)) ||
                  (c >= 0x80 && !letter(c) && !letter(previous) && !standsAlone(c) && !arrow &&
                   (U_GET_GC_MASK(c) & U_GC_ZS_MASK) == 0 && !closing &&
                   !(guillemets && guillemet(c) && besideWord(text, i - 1)));
        asciiLetters = asciiLetters || (c < 0x80 && u_isalpha(c));
        anyLetter = anyLetter || letter(c);
        inWord = inWord || (letter(c) && letter(previous) && (c >= 0x80 || previous >= 0x80) && !u_isupper(c));
        // An apostrophe between letters joins an elision to its word.
        if (elision(text, i, c, previous)) {
            previous = c;
            continue;
        }
        if (letter(c)) {
            wordAscii = wordAscii || c < 0x80;
            wordBeyond = wordBeyond || c >= 0x80;
            wordMixed = wordMixed || (c >= 0x80 && writtenScript(c) != USCRIPT_LATIN);
        } else {
            // A dash between two words joins them as typed ("café—the"),
            // and an ellipsis ends a word where a blank or punctuation
            // follows ("caffè…", "perché…?").
            const bool joiningDash =
                (U_GET_GC_MASK(c) & U_GC_PD_MASK) != 0 && letter(previous) && i < text.size() && letter(text[i]);
            const bool trailingEllipsis =
                c == 0x2026 && letter(previous) &&
                (i >= text.size() || asciiBlank(text[i]) || (text[i] < 0x80 && u_ispunct(text[i])));
            allInWords =
                allInWords && (wordAscii || !wordBeyond) && !wordMixed && (c < 0x80 || joiningDash || trailingEllipsis);
            wordAscii = wordBeyond = wordMixed = false;
        }
        previous = c;
    }
    if (waiting) return false;
    if (latinSpacesOnly && telling) return true;
    if (!telling || !(asciiLetters || inWord || (wordless && !anyLetter))) return false;
    return !cutShort || (allInWords && signsInWords(text) == 0);
}

// Whether each word of the text that holds a letter beyond ASCII reads as a
// word of a language written in the charset: its letters and pairs cost
// `mostWordCost` at most.
bool wordsOfItsLanguages(std::u16string_view text, const std::string& charset, std::size_t mostWordCost = 1) {
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = start;
        bool beyond = false;
        for (; end < text.size() &&
               (letter(text[end]) || (end > start && elision(text, end + 1, text[end], text[end - 1])));
             ++end)
            beyond = beyond || text[end] >= 0x80;
        if (beyond && letterPairCost(text.substr(start, end - start), charset) > mostWordCost) return false;
        start = end + 1;
    }
    return true;
}

// Whether the text holds words and each is written in Latin capitals
// beyond ASCII, two or more, with no letter of ASCII in the text: a heading
// of one such word ("İŞ"), which no small letter tells from capitals of no
// word ("ĐĐ") but its language's pairs. Cyrillic and Greek capitals so
// alone ("ДА") are as likely a word of a script without capitals ("# כן"
// of Windows-1255 is KOI8-R's "КО").
bool latinCapitalsOnly(std::u16string_view text) {
    bool any = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t letters = 0;
        while (i < text.size()) {
            UChar32 c;
            U16_NEXT(text.data(), i, text.size(), c);
            if (!letter(c)) break;
            if (c < 0x80 || !u_isupper(c) || writtenScript(c) != USCRIPT_LATIN) return false;
            ++letters;
        }
        if (letters == 1) return false;
        any = any || letters != 0;
    }
    return any;
}

// The bytes as UTF-16, read as UTF-8 with each maximal ill-formed subpart
// replaced by U+FFFD.
std::u16string repairedUtf16(std::string_view bytes) {
    std::string repaired;
    repairUtf8(bytes, &repaired);
    return base::toUtf16(repaired);
}

// The legacy charset of bytes most of whose bytes other than ASCII are no
// UTF-8; nothing when the bytes are UTF-8 with damage after all. `few`: the
// bytes hold fewer than kLeastForeignBytes of them, each on its own, and no
// well-formed sequence of UTF-8 beyond ASCII; they are a legacy text when
// its reading makes them letters of words ("Caf\xE9"), else damage ("a \x92
// b").
std::optional<std::string> legacyCharset(std::string_view sample, const Utf8Census& census, bool few,
                                         const std::optional<WideReading>& common) {
    const std::vector<Guess> guesses = detectorGuesses(sample);
    const std::optional<std::string> sure = sureGuess(guesses);
    // Chinese, Japanese and Korean charsets make well-formed UTF-8 of many
    // of their characters by chance: a sure guess of one is weighed first,
    // and wins a tie. A guess on a byte or two is no guess, nor one on a
    // few characters that are not its language's (see plausibleWideGuess).
    const bool wide = sure && !singleByte(*sure) && !few && plausibleWideGuess(sample, *sure);
    // UTF-8 that a few bytes of another charset got into, which the
    // detector may well name: most of its bytes beyond ASCII are UTF-8, and
    // its own characters read right. Where fewer but a quarter are, its
    // reading, with the replacement characters of the rest, is weighed
    // beside the others; where fewer still, they are chance.
    if (!wide && !common && census.mostlyWellFormed()) return std::nullopt;
    // Each costs its characters that are not the commonest, twice, as an
    // odd letter of a word costs: a few words of Cyrillic are no Chinese
    // for two characters of theirs that Chinese writes.
    std::vector<Reading> contenders;
    if (common) {
        if (std::optional<std::u16string> text = decodeWide(sample, common->charset.c_str()))
            contenders.push_back({common->charset, std::move(*text), 2 * common->uncommon});
    }
    if (wide && (!common || common->charset != *sure)) {
        if (std::optional<std::u16string> text = decodeWide(sample, sure->c_str()))
            contenders.push_back({*sure, std::move(*text)});
    }
    if (census.aQuarterWellFormed()) contenders.push_back({std::string(), repairedUtf16(sample)});

    // Here the replacement road would lose every word: better a charset of
    // one byte a character, the one whose decoding reads most like words.
    // The detector's guesses come first, a sure one before the others, then
    // the charsets of desktops: it weighs byte frequencies, which a few
    // words do not show (a Russian heading over English lines looks like
    // Latin-1 to it). Mac OS Roman comes last, the last resort (see
    // mostWordlike): its letters between 0x80 and 0x9F are Windows-1252's
    // quotes and dashes, and Windows-1252's letters are its signs.
    std::vector<std::string> candidates;
    const bool latin9 = maybeLatin9(sample);
    const auto add = [&](std::string_view charset) {
        if (std::find(candidates.begin(), candidates.end(), charset) != candidates.end()) return;
        candidates.emplace_back(charset);
        if (charset == "windows-1252" && latin9) candidates.emplace_back("ISO-8859-15");
    };
    const auto addWithSibling = [&](std::string_view charset) {
        if (const auto sibling = windowsSibling(charset)) add(*sibling);
        // Windows-1252 reads all of ISO-8859-1.
        if (charset != "ISO-8859-1") add(charset);
    };
    if (sure) addWithSibling(*sure);
    for (const Guess& guess : guesses)
        if (singleByte(guess.charset) && guess.confidence > 0) addWithSibling(guess.charset);
    for (const std::string_view charset : kDesktopCharsets) add(charset);
    add("macintosh");
    std::optional<Reading> best = mostWordlike(sample, candidates, std::move(contenders));
    // Where every stray byte begins a sequence cut short, they are letters
    // of words only by the strictest reading (see readsAsLettersOfWords),
    // each word of them one its languages write ("Tomáš", "Päť"), not the
    // letters of no word that the start of a sign cut short makes ("atâœ").
    const bool onlyCutShort = census.cutShort != 0 && census.illFormed == census.cutShortBytes;
    if (!best || best->charset.empty()) return std::nullopt;
    if (few) {
        // A note of numbers and signs alone has no words to tell its
        // language: it is read as typed only in the code page most written
        // ("# 7—12", not Windows-1255's "# (4÷)" for "# (4º)").
        const bool wordless = western(best->charset) || best->charset == "ISO-8859-15" || best->charset == "macintosh";
        const bool lettersOfWords =
            readsAsLettersOfWords(best->text, sample, onlyCutShort, wordless) ||
            (!onlyCutShort && latinCapitalsOnly(best->text) && wordsOfItsLanguages(best->text, best->charset, 0));
        if (!lettersOfWords || (onlyCutShort && !wordsOfItsLanguages(best->text, best->charset))) return std::nullopt;
    }
    return std::move(best->charset);
}

// Bytes of a charset of one byte a character to UTF-8 through a table of
// the 256 bytes, sized exactly before it is written: a 128 MiB file is a
// pass to measure and one to write. Nothing for a charset of more bytes.
std::optional<std::string> convertByTable(std::string_view bytes, const std::string& charset) {
    const std::optional<std::array<char16_t, 256>> characters = byteCharacters(charset);
    if (!characters) return std::nullopt;
    // Each byte's UTF-8, padded to four bytes, and its length.
    std::array<std::array<char, 4>, 256> table{};
    std::array<std::uint8_t, 256> lengths{};
    for (std::size_t k = 0; k < table.size(); ++k) {
        std::int32_t length = 0;
        U8_APPEND_UNSAFE(table[k].data(), length, static_cast<UChar32>((*characters)[k]));
        lengths[k] = static_cast<std::uint8_t>(length);
    }
    std::size_t size = 0;
    for (const char ch : bytes) size += lengths[static_cast<unsigned char>(ch)];
    std::string out(size + 3, '\0');
    char* cursor = out.data();
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        std::memcpy(cursor, table[byte].data(), 4);
        cursor += lengths[byte];
    }
    out.resize(size);
    return out;
}

// The bytes converted from a legacy charset to UTF-8, in pieces; bytes the
// charset has no character for become U+FFFD. Nothing if ICU cannot.
std::optional<std::string> convertToUtf8(std::string_view bytes, const std::string& charset) {
    if (std::optional<std::string> text = convertByTable(bytes, charset)) return text;
    UErrorCode status = U_ZERO_ERROR;
    Converter source(ucnv_open(charset.c_str(), &status), &ucnv_close);
    if (U_FAILURE(status)) return std::nullopt;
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

// No NUL, and control characters other than tab, line feed, form feed,
// carriage return and escape make at most one byte in twenty.
bool readsAsText(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return false;
    std::size_t control = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        control += c < 0x20 && !textControl(c);
    }
    return control * 20 <= text.size();
}

// How bytes that end in no tail of NULs are written (see judge).
Encoding judgeText(std::string_view bytes) {
    if (std::optional<Encoding> marked = byMark(bytes)) {
        if (marked->form == Form::utf8) marked->clean = repairUtf8(bytes.substr(3), nullptr);
        return *marked;
    }
    const std::string_view sample = bytes.substr(0, sampleBytes);
    const bool valid = repairUtf8(bytes, nullptr);
    // Zero bytes are no text in UTF-8, but the high bytes of Latin letters
    // in UTF-16 and UTF-32.
    if (sample.find('\0') != std::string_view::npos) {
        if (const auto form = utf32WithoutMark(sample, bytes.size())) return Encoding{*form, 0, false, {}};
        if (const auto form = utf16WithoutMark(sample, bytes.size(), valid)) return Encoding{*form, 0, false, {}};
    }
    if (valid) return Encoding{Form::utf8, 0, true, {}};
    const std::string foreign = foreignSample(bytes);
    const Utf8Census census = utf8Census(foreign);
    // Bytes with no well-formed sequence of UTF-8 beyond ASCII are no UTF-8
    // file where a charset reads them as letters of words, a sequence cut
    // short among them too ("Tom\xE1\x9A", whose "\xE1\x9A" begins a
    // sequence by chance); else they are damage ("a\xE2\x82" "b").
    const bool few = census.illFormed < kLeastForeignBytes && census.wellFormedWide == 0;
    // Nor are bytes most of whose bytes beyond ASCII are no UTF-8, the few
    // well-formed among them by chance ("PÄŤ VECÍ", whose "ÄŤ" of
    // Windows-1250 is the UTF-8 of "č"): their readings are weighed.
    const bool mostlyForeign = census.wellFormedWide != 0 && !census.mostlyWellFormed();
    // A short note of Chinese, Japanese or Korean may be told by its
    // characters, most of them the commonest of its language's ("购物清单"),
    // where ICU's detector is not sure of it; whose bytes may well make
    // well-formed UTF-8 ("회의록" in EUC-KR holds "ȸ" and "Ƿ").
    const std::optional<WideReading> common = commonWideCharset(foreign);
    if (census.illFormed >= kLeastForeignBytes || few || mostlyForeign || common) {
        if (std::optional<std::string> charset = legacyCharset(foreign, census, few, common))
            return Encoding{Form::legacy, 0, false, std::move(*charset)};
    }
    return Encoding{Form::utf8, 0, false, {}};
}

// The text before whole NUL units at the end of UTF-16 or UTF-32 text, read
// on the grid of its units: the tail dropped, when there is text before it.
std::optional<Encoding> withoutNulUnits(std::string_view bytes, Encoding encoding) {
    const std::size_t unit = unitBytes(encoding.form);
    if (unit == 1 || bytes.size() < encoding.markBytes || (bytes.size() - encoding.markBytes) % unit != 0)
        return std::nullopt;
    std::size_t end = bytes.size();
    while (end >= encoding.markBytes + unit &&
           bytes.substr(end - unit, unit).find_first_not_of('\0') == std::string_view::npos)
        end -= unit;
    if (end == bytes.size() || end == encoding.markBytes) return std::nullopt;
    encoding.nulTail = bytes.size() - end;
    return encoding;
}

}  // namespace

Encoding judge(std::string_view bytes) {
    // NUL bytes after a text, the tail a crash leaves where the file's size
    // was written before its text: the text is judged alone and the tail
    // dropped. In UTF-8 or a legacy charset the text holds no NUL; in UTF-16
    // or UTF-32 the tail is whole NUL characters after the last character
    // that is not one. NULs inside the text, or NULs alone, still make it no
    // text (see isText).
    const std::size_t textSize = bytes.find_last_not_of('\0') + 1;
    if (textSize == 0 || textSize == bytes.size()) return judgeText(bytes);
    if (bytes.substr(0, std::min(textSize, sampleBytes)).find('\0') == std::string_view::npos) {
        Encoding encoding = judgeText(bytes.substr(0, textSize));
        if (encoding.form == Form::utf8 || encoding.form == Form::legacy) {
            encoding.nulTail = bytes.size() - textSize;
            return encoding;
        }
    }
    // The text alone ends with the unit that holds its last byte other than
    // zero (the high bytes of a Latin letter are zero). UTF-32 without a mark
    // is known only without the tail, whose units are no characters.
    const auto judgedUpTo = [&](std::size_t unit) -> std::optional<Encoding> {
        const std::size_t end = (textSize + unit - 1) / unit * unit;
        if (end >= bytes.size() || (bytes.size() - end) % unit != 0) return std::nullopt;
        Encoding encoding = judgeText(bytes.substr(0, end));
        if (unitBytes(encoding.form) != unit || end <= encoding.markBytes) return std::nullopt;
        encoding.nulTail = bytes.size() - end;
        return encoding;
    };
    if (const auto utf32 = judgedUpTo(4)) return *utf32;
    // The whole file read as it stands: UTF-16, or UTF-32 whose last
    // character's high bytes are the zeros.
    const Encoding whole = judgeText(bytes);
    if (unitBytes(whole.form) > 1) return withoutNulUnits(bytes, whole).value_or(whole);
    // UTF-16 in a script whose units seldom hold a zero byte, which the NUL
    // units of its tail would outnumber.
    return judgedUpTo(2).value_or(whole);
}

std::string_view text(std::string_view bytes, const Encoding& encoding) {
    bytes.remove_suffix(std::min(encoding.nulTail, bytes.size()));
    return bytes.substr(std::min(encoding.markBytes, bytes.size()));
}

std::string decode(std::string_view bytes, const Encoding& encoding) {
    const std::string_view body = text(bytes, encoding);
    switch (encoding.form) {
        case Form::utf16LE:
        case Form::utf16BE:
            return decodeUtf16(body, littleEndian(encoding.form));
        case Form::utf32LE:
        case Form::utf32BE:
            return decodeUtf32(body, littleEndian(encoding.form));
        case Form::legacy:
            if (std::optional<std::string> text = convertToUtf8(body, encoding.charset)) return std::move(*text);
            break;
        case Form::utf8:
            break;
    }
    if (encoding.clean) return std::string(body);
    std::string repaired;
    repaired.reserve(body.size() + 16);
    repairUtf8(body, &repaired);
    return repaired;
}

bool isText(std::string_view bytes, const Encoding& encoding) {
    const std::string_view body = text(bytes, encoding);
    std::string_view sample = body.substr(0, sampleBytes);
    switch (encoding.form) {
        case Form::utf16LE:
        case Form::utf16BE: {
            const bool little = littleEndian(encoding.form);
            // The sample decoded, not the whole text: its end may not split
            // a surrogate pair.
            sample = sample.substr(0, sample.size() & ~std::size_t(1));
            if (sample.size() < body.size() && sample.size() >= 2 &&
                U16_IS_LEAD(unit16(sample, sample.size() / 2 - 1, little)))
                sample.remove_suffix(2);
            return readsAsText(decodeUtf16(sample, little));
        }
        case Form::utf32LE:
        case Form::utf32BE:
            return readsAsText(
                decodeUtf32(sample.substr(0, sample.size() & ~std::size_t(3)), littleEndian(encoding.form)));
        case Form::utf8:
        case Form::legacy:
            break;
    }
    return readsAsText(sample);
}

}  // namespace folivo::encoding
