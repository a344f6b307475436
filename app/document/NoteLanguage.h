// Which language a note's words are written in, told by the words each
// language writes most, and what that language makes of the bytes that one
// code page reads as a sign and another as a letter: the one byte that
// Windows code pages read as the apostrophe "’" and Mac OS Roman as "í",
// and every such byte of two readings of a note.
#pragma once

#include <string_view>

namespace folivo::encoding {

// What the language of a note says of a "’" or "í" between its letters:
// an apostrophe ("’n", "m’n", "quest’anno", "ma’am": Afrikaans, Dutch,
// Italian, English and the other languages that write the apostrophe but
// no "í"), a letter ("reuní", "oí", "Labhraíonn": Spanish, Portuguese,
// Galician, Irish, Icelandic and Faroese), or nothing where the words do
// not tell one kind of language from the other, or tell Catalan, which
// writes both ("d’acord", "així").
enum class ApostropheOrLetter { unknown, apostrophe, letter };

// The language of the Latin words of `text` that most of them are common
// words of; a word that holds the apostrophe or "í" is looked up both
// ways, as a contraction of the languages that write the apostrophe and as
// a word of those that write the letter ("z’n" is Dutch, "oí" Spanish).
// A word the text ends in, which may be cut short, is not looked up. Where
// languages of both kinds tie, unknown. Linear in the text's length.
ApostropheOrLetter apostropheOrLetter(std::u16string_view text);

// Whether a word that holds the apostrophe, of any case, is one of the
// common words of a language that writes it, or one of them with a common
// ending ("Z’n", "I’m", "Mum’s"), or, where `elided`, a common word of two
// letters or more elided before another ("Quest’anno", "Qu’il"). A name is
// none ("Mart’n"), though it may begin with what looks like an elided word
// ("D’az").
bool commonWithApostrophe(std::u16string_view word, bool elided);

// How two readings of one note, a character for each byte in the same
// place, read as words of the language each line's words are written in (a
// heading may be of another language than the line under it): above zero
// where `a` reads better, below where `b` does, zero where the words do not
// tell. `fit`: where the readings differ, a letter counts against its
// reading where no word is written so, a capital inside a word of small
// letters ("ÇÊmerciÊÈ"), a letter of another script beside a Latin one, or
// one the language does not write in a word that is no name ("noonóbring"
// in an English note, "EntryŁ5"), and for it where the language writes it
// and its words hold it so ("reunión"); signs, and a name's letters, tell
// nothing. `unproven`: where that tells nothing, a letter nothing shows to
// be one of a word loses to a sign that stands in its place in the other
// reading ("Groceries—milk", not "Groceriesómilk"). The first places where
// the readings differ are weighed, so many at most; linear in the readings'
// length.
// `signsAlike`: the readings differ only in signs, a sign of one against a
// sign of the other at each place weighed, and the signs of `a` stand where
// texts write them in no more places than those of `b` ("The ´ key" against
// "The ¥ key"): no word tells one sign from another, and the code page more
// write the note's language in keeps it.
struct WordsVerdict {
    int fit = 0;
    int unproven = 0;
    bool signsAlike = false;
};
WordsVerdict wordsVerdict(std::u16string_view a, std::string_view charsetA, std::u16string_view b,
                          std::string_view charsetB);

// Whether a word, of any case, is one of the common words of a language
// ("CAFÉ", "perché").
bool commonWord(std::u16string_view word);

// Whether a dash at `at` ends a line right after a whole word, as a
// sentence trails off ("if he can make it—"): a common word of some
// language, not a piece of one ("sk—" of "skó"), and where the line has
// other words, of a language one of them is a common word of ("Plan for
// Saturday—", but no "La reunión termin—" of German's "Termin").
bool trailsOffWord(std::u16string_view text, std::size_t at);

// Whether one language writes both letters, of any case ("š" and "č" are
// both Croatian; no language writes both "ś" and "š").
bool oneLanguageWrites(char16_t letter, char16_t other);

}  // namespace folivo::encoding
