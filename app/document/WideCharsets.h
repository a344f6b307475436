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
// EUC-KR) whose reading of `bytes` is wholly characters of its language,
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

}  // namespace folivo::encoding
