// ICU-backed Unicode helpers.
#include "base/Unicode.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace base {

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    // The byte count is an upper bound for the units: four bytes give at most two units when
    // well-formed, and an ill-formed byte gives at most one.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = nextCodePoint(utf8, i);
        if (c <= 0xFFFF) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            // Splits the 20 bits left after the subtraction into two halves: U+1F600 becomes
            // 0xF600, whose upper part 0x3D gives D83D and whose lower part 0x200 gives DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            // The reverse of the split in toUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // U+1F600. The extra step of i keeps the low half from being read again as a lone
            // surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate has no UTF-8 form
        }
        char buffer[4];
        int32_t length = 0;
        UBool error = false;
        // By now c is a valid code point that is no surrogate, so it fits the four bytes and the
        // error flag cannot be set.
        U8_APPEND(reinterpret_cast<uint8_t*>(buffer), length, 4, static_cast<UChar32>(c), error);
        (void)error;
        out.append(buffer, static_cast<std::size_t>(length));
    }
    return out;
}

// The caller must make sure that i is below the size, as U8_NEXT reads the first byte without a
// check. It reports ill-formed input as a negative value, which becomes U+FFFD here, and moves i
// in either case, so decoding loops end.
char32_t nextCodePoint(std::string_view utf8, std::size_t& i) {
    UChar32 c = 0;
    int32_t offset = static_cast<int32_t>(i);
    U8_NEXT(reinterpret_cast<const uint8_t*>(utf8.data()), offset, static_cast<int32_t>(utf8.size()), c);
    i = static_cast<std::size_t>(offset);
    return c < 0 ? char32_t(0xFFFD) : static_cast<char32_t>(c);
}

bool isNewline(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isWhitespace(char32_t c) {
    if (c == '\t' || c == ' ') return true;
    // Space is the only space separator in ASCII, so the ICU lookup is left to the rest: U+00A0
    // and U+3000 count, the zero width space U+200B does not.
    if (c < 0x80) return false;
    return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isWhitespaceOrNewline(char32_t c) {
    return isWhitespace(c) || isNewline(c);
}

namespace {

// Text in which every byte is one user-perceived character: ASCII without CR
// (a CR LF pair is one character).
bool isOneCharacterPerByte(std::string_view utf8) {
    // The empty text passes too, which lets the callers return zero characters without touching
    // ICU.
    return std::none_of(utf8.begin(), utf8.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c == '\r'; });
}

// The thread's character break iterator, made on first use; null when ICU
// cannot make one.
icu::BreakIterator* characterBreaks() {
    // A break iterator holds a text and a position, so threads cannot share one. It also outlives
    // the text of each call: set a new text before moving it. If creation fails, the null stays
    // for the rest of the thread.
    thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<icu::BreakIterator>(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    }();
    return iterator.get();
}

// Trims the front by decoding forwards and the back by finding where the last character starts.
// The result is a view into s, so it lives only as long as the caller's text.
template <typename Pred>
std::string_view trimUtf8View(std::string_view s, Pred pred) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t next = begin;
        if (!pred(nextCodePoint(s, next))) break;
        begin = next;
    }
    std::size_t end = s.size();
    while (end > begin) {
        // Steps back over continuation bytes (10xxxxxx) to the lead byte, but never into the part
        // already trimmed from the front.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        std::size_t probe = start;
        // The decoded character must end exactly at `end`, or the tail is ill-formed and stays. In
        // "a" C2 A0 the no-break space spans bytes 1 to 3 and goes; in E3 80 80 80 the character
        // ends at 3, not 4, so nothing is cut.
        if (!pred(nextCodePoint(s, probe)) || probe != end) break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

template <typename Pred>
std::string trimUtf8(std::string_view s, Pred pred) {
    return std::string(trimUtf8View(s, pred));
}

template <typename Pred>
std::u16string trimUtf16(std::u16string_view s, Pred pred) {
    // Every character of both sets is in the BMP.
    std::size_t begin = 0, end = s.size();
    while (begin < end && pred(s[begin])) ++begin;
    while (end > begin && pred(s[end - 1])) --end;
    return std::u16string(s.substr(begin, end - begin));
}

}  // namespace

std::string trimWhitespace(std::string_view utf8) {
    return trimUtf8(utf8, isWhitespace);
}
std::u16string trimWhitespace(std::u16string_view utf16) {
    return trimUtf16(utf16, isWhitespace);
}
std::string_view trimWhitespaceView(std::string_view utf8) {
    // Most lines start and end in plain ASCII that is no blank: skip the decoding.
    auto plain = [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != ' ' && c != '\t'; };
    // The empty test must come first, as front() and back() need at least one byte.
    if (utf8.empty() || (plain(utf8.front()) && plain(utf8.back()))) return utf8;
    return trimUtf8View(utf8, isWhitespace);
}

std::string trimWhitespaceAndNewlines(std::string_view utf8) {
    return trimUtf8(utf8, isWhitespaceOrNewline);
}
std::string_view trimWhitespaceAndNewlinesView(std::string_view utf8) {
    return trimUtf8View(utf8, isWhitespaceOrNewline);
}
std::u16string trimWhitespaceAndNewlines(std::u16string_view utf16) {
    return trimUtf16(utf16, isWhitespaceOrNewline);
}

// Gives the text from position_ up to the next newline character, then moves position_ past it.
// When none is left, the remainder is the last line, even if empty: "a\n" gives "a" and "". Lines
// are views, so the text must outlive them.
bool LineReader::next(std::string_view& line) {
    if (done_) return false;
    const std::string_view s = text_;
    std::size_t i = position_;
    while (i < s.size()) {
        // Skip eight bytes at a time while none is below 0x0E or above 0x7F:
        // only those can start a newline character.
        while (i + 8 <= s.size()) {
            // Copying the bytes allows a read at an address that is not aligned for a 64-bit
            // value.
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
            // Subtracting 0x0E sets the high bit of a byte below it: 0x0A gives 0xFC, while 'a'
            // (0x61) gives 0x53. The second term catches bytes from 0x80 on. A borrow can only
            // raise a false alarm above a real hit, and a stop merely leads to the byte tests
            // below, so byte order does not matter.
            if (((word - ones * 0x0E) & ~word & highs) | (word & highs)) break;
            i += 8;
        }
        // The skip may land exactly on the end, for instance after eight plain bytes, and s[i]
        // would then be out of range.
        if (i >= s.size()) break;
        unsigned char b = static_cast<unsigned char>(s[i]);
        // Zero means that no newline starts here. The multi-byte forms are compared in full,
        // because C2 and E2 also begin ordinary characters: E2 80 94 is a dash, E2 80 A8 is
        // U+2028.
        std::size_t width = 0;
        if (b >= 0x0A && b <= 0x0D) {
            width = 1;
        } else if (b == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x85) {
            width = 2;
        } else if (b == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9)) {
            width = 3;
        }
        if (width == 0) {
            ++i;
            continue;
        }
        line = s.substr(position_, i - position_);
        // Takes the LF together with its CR: "a\r\nb" gives "a" and "b", but "a", "" and "b" when
        // crlfIsOne_ is false.
        if (crlfIsOne_ && b == '\r' && i + 1 < s.size() && s[i + 1] == '\n') width = 2;
        position_ = i + width;
        return true;
    }
    line = s.substr(position_);
    done_ = true;
    return true;
}

std::vector<std::string_view> splitLines(std::string_view s, bool crlfIsOne) {
    std::vector<std::string_view> lines;
    LineReader reader(s, crlfIsOne);
    for (std::string_view line; reader.next(line);) lines.push_back(line);
    return lines;
}

std::size_t graphemeCount(std::u16string_view utf16) {
    if (utf16.empty()) return 0;
    icu::BreakIterator* iterator = characterBreaks();
    // Without an iterator the UTF-16 units are counted instead, so a surrogate pair counts as two.
    if (!iterator) return utf16.size();
    UText text = UTEXT_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    utext_openUChars(&text, utf16.data(), static_cast<int64_t>(utf16.size()), &status);
    iterator->setText(&text, status);
    // setText puts the iterator at the start, so each next() ends one character and the boundaries
    // reached are the count: "e" with U+0301 has a single boundary, at 2.
    std::size_t count = 0;
    while (iterator->next() != icu::BreakIterator::DONE) ++count;
    utext_close(&text);
    return count;
}

std::vector<std::string_view> graphemes(std::string_view utf8) {
    std::vector<std::string_view> out;
    if (isOneCharacterPerByte(utf8)) {
        out.reserve(utf8.size());
        for (std::size_t i = 0; i < utf8.size(); ++i) out.push_back(utf8.substr(i, 1));
        return out;
    }
    icu::BreakIterator* iterator = characterBreaks();
    UText text = UTEXT_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    utext_openUTF8(&text, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    if (!iterator || U_FAILURE(status)) {
        // Fall back to code points rather than lose the text.
        std::size_t i = 0;
        while (i < utf8.size()) {
            std::size_t start = i;
            // Only the move of i matters here; the code point itself is not needed.
            nextCodePoint(utf8, i);
            out.push_back(utf8.substr(start, i - start));
        }
        utext_close(&text);
        return out;
    }
    iterator->setText(&text, status);
    int32_t start = iterator->first();
    // Neighbouring boundaries form the pairs [start, end), so the views follow each other without
    // gaps and together cover the text.
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next()) {
        out.push_back(utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    }
    utext_close(&text);
    return out;
}

std::size_t graphemeCount(std::string_view utf8) {
    if (isOneCharacterPerByte(utf8)) return utf8.size();
    return graphemeCount(toUtf16(utf8));
}

std::string graphemePrefix(std::string_view utf8, std::size_t count) {
    // ASCII without CR has one character per byte; the byte after the cut must
    // be ASCII too, or it could be a mark that belongs to the last character.
    if (isOneCharacterPerByte(utf8.substr(0, count + 1))) return std::string(utf8.substr(0, count));
    // Reached when the first byte is not plain ASCII, which the test above looks at even for a
    // count of 0.
    if (count == 0) return {};
    icu::BreakIterator* iterator = characterBreaks();
    if (!iterator) return std::string(utf8.substr(0, count));
    UText text = UTEXT_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    utext_openUTF8(&text, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    iterator->setText(&text, status);
    // Positions of a UTF-8 text are byte offsets.
    int32_t end = 0;
    // `end` keeps the last boundary reached, so a text with fewer characters is returned whole.
    // For "e", U+0301, "x" and a count of 1 the first boundary is byte 3, which keeps the accent.
    for (std::size_t n = 0; n < count; ++n) {
        int32_t next = iterator->next();
        if (next == icu::BreakIterator::DONE) break;
        end = next;
    }
    utext_close(&text);
    return std::string(utf8.substr(0, static_cast<std::size_t>(end)));
}

// The root locale makes the result independent of the user's language: "I" gives "i" even on a
// Turkish system.
std::string toLower(std::string_view utf8) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

// The result may differ in length, as "ß" becomes "SS", so offsets into the argument do not hold
// for it.
std::string toUpper(std::string_view utf8) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())))
        .toUpper(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

// Text that is ASCII or already normalized comes back byte for byte, and so does text on which ICU
// fails; callers get no sign of a failure.
std::string nfc(std::string_view utf8) {
    bool ascii = true;
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) return std::string(utf8);
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance, so it must not be deleted.
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(utf8);
    icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    if (normalizer->isNormalized(source, status) && U_SUCCESS(status)) return std::string(utf8);
    // Clears an error left by the check above, which would otherwise keep normalize from doing its
    // work.
    status = U_ZERO_ERROR;
    // For example, "e" followed by U+0301 (65 CC 81) becomes U+00E9 (C3 A9).
    icu::UnicodeString result = normalizer->normalize(source, status);
    if (U_FAILURE(status)) return std::string(utf8);
    std::string out;
    result.toUTF8String(out);
    return out;
}

// Taking the text by value lets a caller move it in and get it back without a copy when there is
// nothing to replace.
std::string replaceAll(std::string text, std::string_view what, std::string_view with) {
    if (what.empty() || text.find(what) == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    // The search goes on in the original text behind the last match, so output is not matched
    // again: "aa" replaced by "a" turns "aaaa" into "aa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
        out.append(text, from, at - from);
        out.append(with);
        from = at + what.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

// Requires i < s.size(), since the lead byte is read at once.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i, std::size_t* validPrefix) {
    std::size_t ignored = 0;
    // Binding a local when the caller passed null spares the code below any null test.
    std::size_t& valid = validPrefix ? *validPrefix : ignored;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t need;
    // Some leads narrow this range: E0 and F0 raise the lower end against overlong forms, ED
    // lowers the upper end to keep out surrogates, and F4 lowers it to stop at U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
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
        // Continuation bytes, C0 and C1 (which could only start overlong forms) and bytes from F5
        // on cannot lead a sequence.
        valid = 1;
        return 0;
    }
    valid = 1;
    for (std::size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size()) return 0;
        const unsigned char c = byte(i + k);
        if (c < lo || c > hi) return 0;
        // Only the second byte has a special range; later ones may be anything from 80 to BF.
        lo = 0x80;
        hi = 0xBF;
        // Counts accepted bytes even if the sequence fails later: E2 82 followed by "A" returns 0
        // with a valid prefix of 2.
        ++valid;
    }
    return need + 1;
}

}  // namespace base
