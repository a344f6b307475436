// How the bytes of a text file are written, judged once per file: a
// byte-order mark, UTF-8 (repaired where it is damaged), UTF-16 and UTF-32
// without a mark, or the legacy charset of another desktop; and the bytes
// decoded to UTF-8 once that is known. Every step is linear in the file's
// size or bounded by a fixed sample.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace folivo::encoding {

enum class Form { utf8, utf16LE, utf16BE, utf32LE, utf32BE, legacy };

struct Encoding {
    Form form = Form::utf8;
    // The byte-order mark the bytes begin with, skipped when decoding.
    std::size_t markBytes = 0;
    // UTF-8 with nothing to repair: the bytes past the mark are the text.
    bool clean = false;
    // The ICU converter of a legacy charset.
    std::string charset;
    // NUL bytes after the text (whole units in UTF-16 and UTF-32), dropped.
    std::size_t nulTail = 0;

    bool operator==(const Encoding&) const = default;
};

// The bytes the text check and the charset guess look at, at most.
inline constexpr std::size_t sampleBytes = std::size_t(64) * 1024;

// How the bytes are written. NUL bytes at the end of UTF-8 or legacy text that
// holds none are a tail to drop, not a sign of UTF-16 or of a binary file; so
// are whole NUL characters after the last other character of UTF-16 or UTF-32
// text. A byte-order mark decides. Valid UTF-8 is UTF-8 unless its zero bytes
// show UTF-16 or UTF-32. Ill-formed UTF-8 stays UTF-8 with repair when it is
// damage: most of its bytes other than ASCII in well-formed multi-byte
// sequences, or fewer than four bad bytes alone that no charset of one byte a
// character reads as letters, signs beside letters or signs that stand alone
// such as "€" ("a \x92 b"; "Caf\xE9" and "30 \x80" are Windows-1252), bytes
// that begin a sequence cut short counting as letters only where each is a
// letter of a word or an ellipsis after one ("Tom\xE1\x9A" is
// Windows-1250's "Tomáš", "caff\xE8\x85" Windows-1252's "caffè…", "30
// \xE2\x82 today" damage). Well-formed sequences that make no word of one script are
// another charset's bytes by chance ("ŮŽ" of Windows-1250 is the UTF-8 of an
// Arabic vowel mark, "ЧЁ" of Windows-1251 that of "ר"). Where well-formed
// sequences make no more than half of the bytes other than ASCII but a quarter,
// the reading of UTF-8 with its damage replaced is weighed beside the others.
// Otherwise a legacy charset: of a Chinese, Japanese or Korean one ICU's
// detector is sure of, or whose reading of a short note is its language's
// commonest characters, and the charsets of one byte a character of the
// detector's guesses, those of desktops, KOI8-U, ISO-8859-5, ISO-8859-15,
// ISO-8859-16 and Mac OS Roman, the one whose reading looks most like words:
// the fewest signs in words where no text writes them (a fraction, a micro
// sign, an invisible format mark, a letter of another script; a control
// character outweighing every other), then what the other words of a line
// tell of the letters and signs two readings differ in, then the letters,
// pairs of letters and words of one letter as the languages written in that
// charset use them, the words of a mostly English text each in its own. The
// charset is judged on a bounded sample of the stretches of bytes other
// than ASCII, drawn from the whole file.
Encoding judge(std::string_view bytes);

// The bytes of the text: without the byte-order mark and the NUL tail.
std::string_view text(std::string_view bytes, const Encoding& encoding);

// The bytes as UTF-8 text, read as `encoding` says; whatever cannot be read
// becomes U+FFFD. Never fails.
std::string decode(std::string_view bytes, const Encoding& encoding);

// Whether the bytes read as `encoding` are text: the first sampleBytes of
// their text (see text()), decoded where the encoding is UTF-16 or UTF-32,
// hold no NUL, and at most one byte in twenty is a control character other
// than tab, line feed, form feed, carriage return and escape.
bool isText(std::string_view bytes, const Encoding& encoding);

}  // namespace folivo::encoding
