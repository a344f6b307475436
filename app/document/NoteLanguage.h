// Which Western language a note's words are written in, told by the words
// each language writes most, and what that language makes of the one byte
// that Windows code pages read as the apostrophe "’" and Mac OS Roman as
// "í".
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

}  // namespace folivo::encoding
