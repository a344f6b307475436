// The Chinese, Japanese and Korean charset a short note is written in, told
// by the characters its language writes most: a heading or two of a note
// holds too few bytes for the byte counts of ICU's detector.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace folivo::encoding {

// The charset of two bytes a character (GB18030, Big5, Shift_JIS, EUC-JP or
// EUC-KR) whose reading of `bytes`, a short note's of a few characters (a
// longer text's charset the byte counts of ICU's detector tell), is wholly
// characters of its language,
// Chinese characters, kana and Hangul, its punctuation and ASCII, at least
// half of them among the characters that language writes most; where
// several are, the one with the most such. Nothing where none reads so.
// Linear in the bytes' length.
struct WideReading {
    std::string charset;
    // Its characters that are not among the commonest.
    std::size_t uncommon = 0;
};
std::optional<WideReading> commonWideCharset(std::string_view bytes);

// Whether ICU's detector's guess of one of these charsets may hold: where
// its reading is a few characters of its language, most of them common ones
// (a short Ukrainian list in KOI8-U is no Chinese of GB18030); always for a
// longer text, whose byte counts the detector weighs surely, and for other
// charsets.
bool plausibleWideGuess(std::string_view bytes, std::string_view charset);

// The bytes as UTF-16 in a charset of more bytes a character, through ICU:
// a sequence it has no character for becomes U+FFFD, or, `strict`, makes the
// reading nothing. Nothing where ICU does not know the charset.
std::optional<std::u16string> decodeWide(std::string_view bytes, const char* charset, bool strict = false);

}  // namespace folivo::encoding
