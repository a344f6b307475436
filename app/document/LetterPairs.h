// How far the words of a text are from the words of the languages written
// in their script: which letters a language uses, and how often, and which
// pairs of letters its words are made of. Code pages that give letters of
// one script for the same bytes (KOI8-R's capitals are Windows-1251's small
// letters; Windows-1251's capitals are Windows-1256's Arabic letters) make
// words of a wrong reading that no language writes.
#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

namespace folivo::encoding {

// The cost of the letters of a text read in `charset`, case and accents
// aside (the letters of Latin words beyond ASCII, and every letter of
// Cyrillic, Greek, Hebrew and Arabic words): for each letter, none when it
// is one of a language's common letters, 1 for a rarer one, 3 for one the
// language does not write; and in the scripts other than Latin, for each
// pair of neighbours in a word, and for a word's first and last letter, none
// when the language's words often hold them so, else 1, and 2 for a Greek
// word of small letters without the accent its syllables want. Each script
// is scored in the language of it, of those written in the charset, that
// costs least over the whole text, a language few write in these code
// pages costing one more (Polish in ISO-8859-16 two); a Latin text where no
// more than half the words hold a letter beyond ASCII may cost instead each
// word in the language that reads it best, and two more. The cost of a
// text of a few words in its right reading is a few units at most.
// `breadth`, where given, is told how many languages write the text at
// that least cost (of the script with the fewest): where two readings cost
// as much, the one more write is the more likely. `fit`, where given, is told how the Latin words of the text read
// as a whole (see WordFit). Linear in the text's length; the count may stop
// once it reaches `enough`, and `breadth` and `fit` are then zero.
struct WordFit;
std::size_t letterPairCost(std::u16string_view text, std::string_view charset,
                           std::size_t enough = std::numeric_limits<std::size_t>::max(), std::size_t* breadth = nullptr,
                           WordFit* fit = nullptr);

// How the Latin words of a text read as a whole, letters of ASCII
// included, in the language of its charset that reads them best: the cost of
// their letters and pairs in it (see letterPairCost), and the triples of
// letters (a word's edges counting as one) of its words that hold a letter
// beyond ASCII which that language's common words hold too. Where two
// readings' letters cost alike, the words around the letters tell which is
// a text of its language: "Mléko, chléb a žampiony" reads as Czech, its
// "ľampiony" as a Slovak word among Czech ones; "CITTÀ" as Italian, its
// "CITTË" as no Albanian word.
struct WordFit {
    std::size_t cost = 0;
    std::size_t known = 0;

    // Whether this reads better than `other` by `margin`: its known triples
    // less its cost come to `margin` more than the other's.
    bool betterThan(const WordFit& other, std::size_t margin = 1) const {
        return cost + other.known + margin <= other.cost + known;
    }
};

// Whether the common words of one Latin language written in `charset` hold
// the letter at `at` of the Latin word `word` as the word does: each triple
// of letters around it (a word's edge counting as one) is a triple of that
// language's words. Spanish words hold "í" as "días", "Martín", "Díaz" and
// "había" do; none of the languages holds it as "oíclock" (Irish "oíche"
// holds "oíc", but none "ícl") or "aujourdíhui" do. The letter model of the
// words on each side of a byte that one code page reads as an apostrophe and
// another as a letter tells which is the likelier.
bool wordsHoldLetter(std::u16string_view word, std::size_t at, std::string_view charset);

// Whether one Latin language written in `charset`, whose common letters
// hold the letter at `at` of the Latin word `word`, pairs it with the
// letters on each side of it (a word's edge counting as one) as its words
// often do: Spanish writes "tó" and "ó" at a word's end ("contestó"), no
// language "hó" ("hóen").
bool pairsHoldLetter(std::u16string_view word, std::size_t at, std::string_view charset);

// Whether two charsets are of one family: they give letters of one script
// beside ASCII, and texts read in them are weighed by the same languages.
bool oneFamily(std::string_view charset, std::string_view other);

}  // namespace folivo::encoding
