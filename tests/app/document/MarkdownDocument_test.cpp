#include "app/document/MarkdownDocument.h"
#include "app/document/BookLibrary.h"
#include "app/document/DocumentSummary.h"
#include "app/document/LargeDocumentLimits.h"
#include "app/document/TextEncoding.h"
#include "tests/app/document/EncodedFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace folivo {
namespace {

using namespace std::string_literals;
using testing::utf16Bytes;

std::string utf16(std::u16string_view text, bool little, bool mark) {
    return utf16Bytes(text, little, mark);
}

TEST(MarkdownDocumentDecoding, ChoosesTheEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"empty", "", ""},
        {"ASCII of even length stays UTF-8", "abcd", "abcd"},
        {"UTF-8 byte-order mark dropped", "\xEF\xBB\xBF# T", "# T"},
        {"UTF-16LE with mark", utf16(u"# Caf\u00E9\n", true, true), "# Caf\u00E9\n"},
        {"UTF-16BE with mark", utf16(u"x\U0001F600", false, true), "x\U0001F600"},
        {"UTF-16LE without mark, plain zero pattern", utf16(u"H\u00E9llo world\r\n", true, false),
         "H\u00E9llo world\r\n"},
        {"UTF-16BE without mark, plain zero pattern", utf16(u"Hello, w\u00F6rld", false, false), "Hello, w\u00F6rld"},
        {"mark alone is an empty UTF-16 text", "\xFF\xFE", ""},
        // A stray byte that reads as no letter is damage; one that reads
        // as a letter among words, with no UTF-8 beyond ASCII, is
        // Windows-1252 (of even length too: no zero bytes, no UTF-16).
        {"odd length, one bad byte beside no letter", "abc \x92", "abc \uFFFD"},
        {"even-length Latin-1", "caf\xE9", "caf\u00E9"},
        {"truncated sequence is one replacement",
         "a\xE2\x82"
         "b",
         "a\uFFFD"
         "b"},
        {"surrogate encoded in UTF-8", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"overlong form", "\xC0\xAF!", "\uFFFD\uFFFD!"},
        // One bad code unit costs one character, as in UTF-8.
        {"UTF-16 ending in a lone high surrogate", utf16(u"ab\xD800", true, true), "ab\uFFFD"},
        {"UTF-16 with a lone low surrogate inside",
         utf16(u"a\xDC00"
               u"b\U0001F600",
               false, true),
         "a\uFFFD"
         "b\U0001F600"},
        {"UTF-16 with a high surrogate before a letter", utf16(u"# Notes of the week\xD800x\n", true, false),
         "# Notes of the week\uFFFD"
         "x\n"},
        // Zero bytes are no UTF-8 text: valid UTF-8 or not, they show UTF-16.
        {"UTF-8 with zero bytes in UTF-16's places", "a\0b\0"s, "ab"},
        {"UTF-16 with a mark and an odd byte at the end", utf16(u"ab", true, true) + "c", "ab\uFFFD"},
        {"UTF-32BE with a character beyond Unicode", testing::utf32Bytes(U"a\U0010FFFF", false, true) + "\0\x11\0\0"s,
         "a\U0010FFFF\uFFFD"},
        {"UTF-32LE with a mark and bytes short of a unit", testing::utf32Bytes(U"ab", true, true) + "c", "ab\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarkdownDocument::decodeText(c.bytes), c.text) << c.name;
        // Taking the bytes over decodes them the same.
        EXPECT_EQ(MarkdownDocument::decodeOwnedBytes(std::string(c.bytes)), c.text) << c.name;
    }
}

// Windows-1250 capitals whose pairs "ŮŽ", "ÚŤ" and "ÄŤ" happen to be whole
// UTF-8 sequences (an Arabic vowel mark on a Latin letter, an Arabic letter,
// a small "č" among capitals) among bytes that are none: no damaged UTF-8,
// every word read.
TEST(MarkdownDocumentDecoding, CapitalsWithChanceUtf8AreWindows1250) {
    for (const std::string_view text : {"# PŘÍTOMNI BYLI JIŘÍ, RŮŽENA A TOMÁŠ.\n", "# MŮŽE PŘIJÍT\n",
                                        "# PÚŤ DO LEVOČE\n", "# PÄŤ VECÍ NA VÍKEND\n"}) {
        const std::string bytes = testing::encodedIn("windows-1250", text);
        EXPECT_EQ(encoding::judge(bytes).charset, "windows-1250") << text;
        EXPECT_EQ(MarkdownDocument::decodeText(bytes), text);
    }
}

// Short notes in legacy code pages show their words: notes whose only
// letters beyond ASCII begin a UTF-8 sequence that is cut short, a Turkish
// word whose other readings are a lone letter of another script with
// direction marks, names of several languages among English words, and
// letters a neighbouring code page reads as other letters, and the curly
// apostrophes and guillemets word processors write. Controls of code pages
// the guess does not know show as no invisible character.
TEST(MarkdownDocumentDecoding, ShortNotesShowTheirWords) {
    struct Case {
        const char* charset;
        std::string_view bytes;
        std::string_view text;
    } cases[] = {
        {"windows-1250", "# N\xE1\x9A byt\n", "# Náš byt\n"},
        {"windows-1250",
         "# M\xED\x9A"
         "a\n",
         "# Míša\n"},
        {"windows-1252", "Call Luk\xE1\x9A\n", "Call Lukáš\n"},
        {"windows-1252", "Ask Tom\xE1\x9A about the keys today\n", "Ask Tomáš about the keys today\n"},
        {"ISO-8859-2", "# Meeting with Tom\xE1\xB9\n", "# Meeting with Tomáš\n"},
        {"windows-1250", "# Lunch with Ji\xF8\xED and Zden\xECk\n", "# Lunch with Jiří and Zdeněk\n"},
        {"windows-1254",
         "# \xDD\xFE plan\xFD ve b\xFCt\xE7"
         "e\n",
         "# İş planı ve bütçe\n"},
        {"ISO-8859-9", "# \xDD\xFE listesi\n", "# İş listesi\n"},
        {"windows-1254", "# \xDD\xDE PLANI\n", "# İŞ PLANI\n"},
        {"windows-1254", "# \xDD\xFE\n", "# İş\n"},
        {"windows-1254", "Toplant\xFDya Do\xF0u\xFE da gelecek.\n", "Toplantıya Doğuş da gelecek.\n"},
        {"windows-1254",
         "# \xDDkinci m\xE4rt\xE4"
         "b\xE4"
         "d\xE4ki qon\xFEuya\n",
         "# İkinci märtäbädäki qonşuya\n"},
        {"ISO-8859-15", "# \xB4\xFCrii koosolek\n", "# Žürii koosolek\n"},
        {"ISO-8859-15",
         "# \xD5htune koosolek\n\n\xA6"
         "effi kiri j\xF5udis eile \xF5htul.\n",
         "# Õhtune koosolek\n\nŠeffi kiri jõudis eile õhtul.\n"},
        {"windows-1255", "# \xE8\xE9\xE5\xEC \xEC\xE2\xEC\xE9\xEC \xE1\xF7\xE9\xF5\n", "# טיול לגליל בקיץ\n"},
        {"ISO-8859-8", "# \xE8\xE9\xE5\xEC \xEC\xE2\xEC\xE9\xEC \xE1\xF7\xE9\xF5\n", "# טיול לגליל בקיץ\n"},
        {"windows-1250", "# Kom\x9Aije\n", "# Komšije\n"},
        {"windows-1250", "Poruka za kom\x9Ainicu\n", "Poruka za komšinicu\n"},
        {"windows-1252", "S\xF8ren sent his R\xE9sum\xE9 to M\xFCller's office.\n",
         "Søren sent his Résumé to Müller's office.\n"},
        {"windows-1252", "I don\xB4t know yet, ask again on Monday.\n", "I don´t know yet, ask again on Monday.\n"},
        {"windows-1252", "# WIE GEHT\xB4S DIR?\n", "# WIE GEHT´S DIR?\n"},
        {"windows-1252", "# DON\xB4T FORGET THE BINS\n", "# DON´T FORGET THE BINS\n"},
        // Mac OS Roman's apostrophe is Windows-1252's "Õ" of Portuguese
        // plurals in capitals; its own apostrophes stay.
        {"windows-1252",
         "# QUEST\xD5"
         "ES\n",
         "# QUESTÕES\n"},
        {"macintosh",
         "O\xD5"
         "Brien called\n",
         "O’Brien called\n"},
        {"macintosh",
         "# Hallowe\xD5"
         "en party\n",
         "# Hallowe’en party\n"},
        {"ISO-8859-2",
         "# Te\xBE"
         "ak teden\n",
         "# Težak teden\n"},
        {"ISO-8859-2", "Ta naloga je te\xBEka\n", "Ta naloga je težka\n"},
        {"windows-1250",
         "# \xCF"
         "akovn\xFD list\n",
         "# Ďakovný list\n"},
        {"windows-1250", "# Lo\xEF na Dunaji\n", "# Loď na Dunaji\n"},
        {"windows-1252", "Dewch \xE2'ch llyfrau\n", "Dewch â'ch llyfrau\n"},
        {"windows-1251", "# \xCC\xFB\n", "# Мы\n"},
        {"ISO-8859-7", "# \xCD\xE1\xE9\n", "# Ναι\n"},
        // Apostrophes that join words are Windows-1252's, not Mac OS Roman's
        // "í" ("Donít"), and Mac OS Roman's are its own; an "í" of Spanish
        // stays a letter.
        {"windows-1252", "Don\x92t forget the milk\n", "Don’t forget the milk\n"},
        {"windows-1252", "# Mum\x92s recipe\n", "# Mum’s recipe\n"},
        {"windows-1252", "This tool doesn\x92t need a server\n", "This tool doesn’t need a server\n"},
        {"windows-1252",
         "C\x92"
         "est la vie\n",
         "C’est la vie\n"},
        {"windows-1252",
         "D\x92"
         "acord, fins dem\xE0\n",
         "D’acord, fins demà\n"},
        {"windows-1252", "The kids\x92 bikes are in the shed; you\x92ve got the key.\n",
         "The kids’ bikes are in the shed; you’ve got the key.\n"},
        {"macintosh", "We\xD5ll meet at the station, if the train isn\xD5t late.\n",
         "We’ll meet at the station, if the train isn’t late.\n"},
        {"macintosh",
         "Hace d\x92"
         "as que no llueve.\n",
         "Hace días que no llueve.\n"},
        // Apostrophes no listed ending foresees: Mac OS Roman's "í" would
        // make words no language writes ("oíclock", "aujourdíhui", "Maeín").
        {"windows-1252",
         "# Lunch at 1 o\x92"
         "clock\n",
         "# Lunch at 1 o’clock\n"},
        {"windows-1252", "Fish \x92n\x92 chips, rock \x92n\x92 roll\n", "Fish ’n’ chips, rock ’n’ roll\n"},
        {"windows-1252", "Closed \x92til Friday\n", "Closed ’til Friday\n"},
        {"windows-1252",
         "# Hallowe\x92"
         "en\n\nGoin\x92 fishin\x92, tell \x92"
         "em\n",
         "# Hallowe’en\n\nGoin’ fishin’, tell ’em\n"},
        {"windows-1252",
         "Back in the \x92"
         "90s\n",
         "Back in the ’90s\n"},
        // A quote that opens a decade, and the letters of the note's words
        // beside it: no byte of these is UTF-8, and Windows-1252 and Mac OS
        // Roman read every one as a letter or sign of their words.
        {"windows-1252",
         "Ask Siobh\xE1n about the hall in D\xFAn Laoghaire. The \x91"
         "80s quiz.\n",
         "Ask Siobhán about the hall in Dún Laoghaire. The ‘80s quiz.\n"},
        {"windows-1252",
         "The \x91"
         "80s quiz at the Caf\xE9.\n",
         "The ‘80s quiz at the Café.\n"},
        {"windows-1252",
         "Notes from the \x91"
         "70s \x96 part two\n",
         "Notes from the ‘70s – part two\n"},
        {"macintosh",
         "Bj\x9Arn remembers the \xD4"
         "60s.\n",
         "Björn remembers the ‘60s.\n"},
        {"windows-1252",
         "# Aujourd\x92hui\n\nRendez-vous chez l\x92"
         "ami de Paul.\n",
         "# Aujourd’hui\n\nRendez-vous chez l’ami de Paul.\n"},
        {"windows-1252",
         "# Courses d\x92"
         "aujourd\x92hui\n",
         "# Courses d’aujourd’hui\n"},
        {"windows-1252", "Un po\x92 di pazienza\n", "Un po’ di pazienza\n"},
        {"windows-1252", "Mae\x92n bwrw glaw\n", "Mae’n bwrw glaw\n"},
        // Words that hold "í" keep it in Mac OS Roman.
        {"macintosh", "Mart\x92n llega el lunes.\n", "Martín llega el lunes.\n"},
        {"macintosh", "El pa\x92s entero lo vio.\n", "El país entero lo vio.\n"},
        {"macintosh",
         "Hace d\x92"
         "as que no veo a D\x92"
         "az.\n",
         "Hace días que no veo a Díaz.\n"},
        {"macintosh", "No puedo o\x92r nada.\n", "No puedo oír nada.\n"},
        {"macintosh",
         "A L\x92"
         "dia chegou.\n",
         "A Lídia chegou.\n"},
        {"macintosh",
         "La enc\x92"
         "a me duele.\n",
         "La encía me duele.\n"},
        {"macintosh", "Beidh an cluiche ar a tr\x92 a chlog.\n", "Beidh an cluiche ar a trí a chlog.\n"},
        // The language the note's other words are written in tells Windows'
        // apostrophe from Mac OS Roman's "í": Afrikaans, Dutch, Italian,
        // German and English write the one, Spanish and Irish the other.
        {"windows-1252", "Ek het \x92n nuwe fiets.\n", "Ek het ’n nuwe fiets.\n"},
        {"windows-1252", "Die kar is s\x92n.\n", "Die kar is s’n.\n"},
        {"windows-1252", "Dat is m\x92n fiets.\n", "Dat is m’n fiets.\n"},
        {"windows-1252", "Hij heeft z\x92n sleutels vergeten.\n", "Hij heeft z’n sleutels vergeten.\n"},
        {"windows-1252", "# Z\x92n auto\x92s\n", "# Z’n auto’s\n"},
        {"windows-1252",
         "Quest\x92"
         "anno andiamo al mare.\n",
         "Quest’anno andiamo al mare.\n"},
        {"windows-1252", "# Geht\x92s \x92ne\n", "# Geht’s ’ne\n"},
        {"windows-1252",
         "Yes ma\x92"
         "am\n",
         "Yes ma’am\n"},
        {"macintosh", "Ayer reun\x92 a los vecinos.\n", "Ayer reuní a los vecinos.\n"},
        {"macintosh", "Ya o\x92 todo.\n", "Ya oí todo.\n"},
        {"macintosh", "Ya le\x92ste todo.\n", "Ya leíste todo.\n"},
        {"macintosh", "T\x9C cre\x92ste todo.\n", "Tú creíste todo.\n"},
        {"macintosh", "Labhra\x92onn siad Gaeilge.\n", "Labhraíonn siad Gaeilge.\n"},
        {"macintosh", "# Scr\x92obh\n", "# Scríobh\n"},
        {"macintosh", "Is maith liom na t\x92ortha sin.\n", "Is maith liom na tíortha sin.\n"},
        {"macintosh", "Beidh Ma\x92 ag teacht.\n", "Beidh Maí ag teacht.\n"},
        // Galician in Mac OS Roman, and Croatian in ISO-8859-2 whose one
        // telling letter is "š", which ISO-8859-16 reads as "č", though the
        // language's words hold "ječe" too ("liječnik").
        {"macintosh", "Ma\x96\x87 imos \x87 feira.\n", "Mañá imos á feira.\n"},
        {"ISO-8859-2", "Bilje\xB9ke sa sastanka\n", "Bilješke sa sastanka\n"},
        {"ISO-8859-2",
         "Rje\xB9"
         "enje zadatka\n",
         "Rješenje zadatka\n"},
        // ISO-8859-16's Croatian where ISO-8859-2 reads a letter Croatian
        // does not write ("Śtednja"), or its words tell ("Kljuš"), or words
        // hold its "č" where they hold no "š" ("Vešera", "Siješanjski
        // rašuni").
        {"ISO-8859-16", "\xA6tednja za ljeto\n", "Štednja za ljeto\n"},
        {"ISO-8859-16", "Klju\xB9 je kod susjeda\n", "Ključ je kod susjeda\n"},
        {"ISO-8859-16",
         "# Ve\xB9"
         "era kod Marka\n",
         "# Večera kod Marka\n"},
        {"ISO-8859-16",
         "# Sije\xB9"
         "anjski ra\xB9"
         "uni\n",
         "# Siječanjski računi\n"},
        // And where the word its "č" makes is a common word of the
        // language and ISO-8859-2's "š" makes none ("šetvrtak").
        {"ISO-8859-16",
         "Sastanak u \xB9"
         "etvrtak\n",
         "Sastanak u četvrtak\n"},
        {"ISO-8859-16",
         "Jutri: zobozdravnik v \xB9"
         "etrtek\n",
         "Jutri: zobozdravnik v četrtek\n"},
        // Polish in ISO-8859-16, whose "ć" and "ę" stand where Windows-1250
        // has the "ĺ" and "ý" of other languages; few write it in it, so
        // that a letter of Windows-1252's Nordic and Spanish names ("ý",
        // "Å", "ñ") there is no Polish one.
        {"ISO-8859-16",
         "# Zap\xB3"
         "aci\xE5 za gaz\n",
         "# Zapłacić za gaz\n"},
        {"ISO-8859-16", "Odebra\xE5 paczk\xFD z poczty\n", "Odebrać paczkę z poczty\n"},
        {"windows-1252", "# N\xFDggj b\xF3k\n", "# Nýggj bók\n"},
        {"windows-1252",
         "Trip to \xC5land with I\xF1"
         "aki\n",
         "Trip to Åland with Iñaki\n"},
        // Romanian in ISO-8859-2 keeps the cedilla it is written with:
        // ISO-8859-16's comma below makes the same words of the same bytes.
        {"ISO-8859-2",
         "# Cump\xE3r\xE3 ro\xBAii \xBAi \xFE"
         "elin\xE3\n",
         "# Cumpără roşii şi ţelină\n"},
        // An Irish name in Mac OS Roman: no ending of English follows a
        // stem without a vowel ("Br’d").
        {"macintosh",
         "# Litir chuig Br\x92"
         "d\nAn tseachtain seo\n",
         "# Litir chuig Bríd\nAn tseachtain seo\n"},
        {"macintosh",
         "# N\x97ta do Bhr\x92"
         "d\nTar ar ais go luath\n",
         "# Nóta do Bhríd\nTar ar ais go luath\n"},
        // The ordinal signs after a number in Windows-1252, which KOI8-R
        // reads as box drawings and ISO-8859-16 as Romanian letters.
        {"windows-1252", "# Calle Mayor 3\xAA\n", "# Calle Mayor 3ª\n"},
        {"windows-1252",
         "# Notas\nVivo no 3\xBA"
         " andar\n",
         "# Notas\nVivo no 3º andar\n"},
        // Mac OS Roman's trade mark after a word, euro sign beside a number
        // and dash between blanks, which Windows-1252 reads as "ª", "Û" and
        // "Ñ".
        {"macintosh", "Acme\xAA widgets cost 5 \xDB each \xD1 cheap.\n", "Acme™ widgets cost 5 € each — cheap.\n"},
        // Guillemets that hug their words; Mac OS Roman's signs beside its
        // letters.
        {"windows-1252",
         "Chamavam-lhe \xAB"
         "a casa amarela\xBB.\n",
         "Chamavam-lhe «a casa amarela».\n"},
        {"windows-1252",
         "Sie sagte: \xBB"
         "Bis morgen!\xAB\n",
         "Sie sagte: »Bis morgen!«\n"},
        {"macintosh",
         "\xE3Stra\xA7"
         "e\xD2\n",
         "„Straße“\n"},
        {"macintosh",
         "Die Gr\x9A\xA7"
         "e \xD1 \xE3gro\xA7\xD2\n",
         "Die Größe — „groß“\n"},
        {"macintosh", "\xD2Il \x8Etait soulign\x8E\xD3 \xD1 deux fois.\n", "“Il était souligné” — deux fois.\n"},
        {"macintosh", "\xC7 Il \x8Etait soulign\x8E \xC8, dit-elle\xC9\n", "« Il était souligné », dit-elle…\n"},
        {"macintosh", "\xD5s Middags \xC9 \xD1 \xDB 5\n", "’s Middags … — € 5\n"},
        {"macintosh", "# Was wird ben\x9Atigt?\n\nKarte \xD1 und Geld\xC9\n",
         "# Was wird benötigt?\n\nKarte — und Geld…\n"},
        {"macintosh",
         "\xD2"
         "Back in five minutes,\xD3 she said.\n",
         "“Back in five minutes,” she said.\n"},
        {"macintosh",
         "Set the oven to 180 \xA1"
         "C.\n",
         "Set the oven to 180 °C.\n"},
        // A closing quote after a word's punctuation, and no-break spaces.
        {"windows-1252", "\x91Quick question,\x92 he wrote\n", "‘Quick question,’ he wrote\n"},
        {"ISO-8859-15", "Prix\xA0: 12\xA0\xA4\n", "Prix\u00A0: 12\u00A0€\n"},
        // Guillemets in pairs around words, alone beyond ASCII.
        {"windows-1252", "\xAB Bonjour \xBB, dit-il.\n", "« Bonjour », dit-il.\n"},
        {"ISO-8859-15", "Le panneau disait \xAB Ferm\xE9 le lundi \xBB.\n", "Le panneau disait « Fermé le lundi ».\n"},
        // Slovene and Croatian in ISO-8859-16, not ISO-8859-15's "Kova¹" nor
        // Windows-1252's "Vraåam".
        {"ISO-8859-16",
         "Gospa Kova\xB9 je rekla, da pride ob \xA8"
         "estih.\n",
         "Gospa Kovač je rekla, da pride ob šestih.\n"},
        {"ISO-8859-16",
         "Vra\xE5"
         "am se u petak, kupi cvije\xE5"
         "e.\n",
         "Vraćam se u petak, kupi cvijeće.\n"},
        // German's "ö" in Mac OS Roman and Slovene's "š" in Windows-1250 are
        // one byte.
        {"macintosh", "# Was wird ben\x9Atigt?\n", "# Was wird benötigt?\n"},
        {"windows-1250", "# In\x9Apekcija jutri\n", "# Inšpekcija jutri\n"},
        // Czech "ž" in ISO-8859-2 and Slovak "ľ" in Windows-1250 are one
        // byte: the words around it tell.
        {"ISO-8859-2", "Kl\xED\xE8 je pod roho\xBEkou.\n", "Klíč je pod rohožkou.\n"},
        {"ISO-8859-2", "Mu\xBE v modr\xE9m\n", "Muž v modrém\n"},
        {"windows-1250", "# U\xE8ite\xBE\n", "# Učiteľ\n"},
        {"windows-1250", "Ko\xBEko to stoj\xED?\n", "Koľko to stojí?\n"},
        // The plural imperative in "žte" is Czech and Slovak; an "ľ" before
        // "t" elsewhere stays Slovak.
        {"ISO-8859-2", "Opra\xBEte cibuli na m\xE1sle dozlatova\n", "Opražte cibuli na másle dozlatova\n"},
        {"windows-1250", "Ve\xBEtrh v Nitre\n", "Veľtrh v Nitre\n"},
        {"windows-1250", "Ve\xBEmi pekne\n", "Veľmi pekne\n"},
        // A heading of one word in Latin capitals; capitals of no word stay
        // damage.
        {"windows-1254", "# \xDD\xDE\n", "# İŞ\n"},
        {"UTF-8", "# \xC0\xAF\n", "# \uFFFD\uFFFD\n"},
        {"UTF-8", "# \xD0\xD0\n", "# \uFFFD\uFFFD\n"},
        // 0xA0 is the no-break space of the Latin code pages, as pasted text
        // holds it alone: at a heading's end, on a line of its own, in a
        // table cell, as an indent. A byte only other code pages read as one,
        // alone between blanks, tells no code page: it is a stray byte.
        {"windows-1252", "a \xA0 b\n", "a \u00A0 b\n"},
        {"windows-1252", "# Minutes of the meeting \xA0\n", "# Minutes of the meeting \u00A0\n"},
        {"windows-1252", "Notes\n\xA0\nMore notes\n", "Notes\n\u00A0\nMore notes\n"},
        {"windows-1252", "| Name | Note |\n|---|---|\n| Ann | \xA0 |\n",
         "| Name | Note |\n|---|---|\n| Ann | \u00A0 |\n"},
        {"windows-1252", "\xA0 first point\n\xA0 \xA0 second point\n",
         "\u00A0 first point\n\u00A0 \u00A0 second point\n"},
        {"UTF-8", "a \x9A b\n", "a \uFFFD b\n"},
        {"UTF-8", "a \xCA b\n", "a \uFFFD b\n"},
        // Mac OS Roman's no-break space where French typing sets it, inside
        // guillemets and between a number and its unit, and as an indent.
        {"macintosh", "# Elle a r\x8Epondu \xC7\xCAmerci\xCA\xC8 \x88 tous\n",
         "# Elle a répondu «\u00A0merci\u00A0» à tous\n"},
        {"macintosh", "# Rendez-vous \x88 10\xCAh\n", "# Rendez-vous à 10\u00A0h\n"},
        {"macintosh",
         "# Notes\n\n\xCA\xCA\xCALunch at noon\xD1"
         "bring a plate.\n",
         "# Notes\n\n\u00A0\u00A0\u00A0Lunch at noon—bring a plate.\n"},
        // 0xA0 is the no-break space beside no ASCII letter too: between the
        // groups of a number, in a table cell among numbers, alone in a
        // heading.
        {"windows-1252",
         "1\xA0"
         "000\xA0"
         "000\n",
         "1\u00A0"
         "000\u00A0"
         "000\n"},
        {"windows-1252", "| 10 | 20 |\n|---|---|\n| 30 | \xA0 |\n", "| 10 | 20 |\n|---|---|\n| 30 | \u00A0 |\n"},
        {"windows-1252", "# \xA0\n", "# \u00A0\n"},
        // A sign between two words, which another code page reads as a
        // capital after a small letter ("TeaŚcoffee", "zuÉmorgen").
        {"windows-1252",
         "# Tea\xA6"
         "coffee\xA6milk\n",
         "# Tea¦coffee¦milk\n"},
        {"windows-1252", "# Leeds\xD7York cup tie\n", "# Leeds×York cup tie\n"},
        {"macintosh", "# Laden zu\xC9morgen wieder offen\n", "# Laden zu…morgen wieder offen\n"},
        // A common word in capitals keeps its last letter where Mac OS Roman
        // reads an ellipsis after the word; an ellipsis after words stays.
        {"windows-1252", "# CAF\xC9 GRATIS\n", "# CAFÉ GRATIS\n"},
        // An ellipsis before a common word of the note's language, where Mac
        // OS Roman reads a capital opening the word.
        {"windows-1252", "### Groceries\n\x85take the bins out on Thursday night\n",
         "### Groceries\n…take the bins out on Thursday night\n"},
        {"macintosh",
         "# \x85"
         "ffnungszeiten\nMontag bis Freitag\n",
         "# Öffnungszeiten\nMontag bis Freitag\n"},
        // A dash ending a line after a word of the line's language trails
        // off; after a word of another language only ("Termin") it is a
        // letter of the line's ("terminó"). A florin beside an amount, and
        // an apostrophe opening a word English elides so.
        {"windows-1252", "# Notes\nCall Mum on Sunday\x97\n", "# Notes\nCall Mum on Sunday—\n"},
        {"windows-1252", "Remind me to\x97\n", "Remind me to—\n"},
        {"macintosh", "La reuni\x97n termin\x97\n", "La reunión terminó\n"},
        {"windows-1252", "Oude munten: \x83 1 en \x83 2,50\n", "Oude munten: ƒ 1 en ƒ 2,50\n"},
        {"windows-1252", "# Notes\n\x92Twas a quiet day at the office\n", "# Notes\n’Twas a quiet day at the office\n"},
        // Spanish opens a question or exclamation inside guillemets; the two
        // signs alone between blanks stay stray bytes.
        {"windows-1252", "# \xAB\xBFVienes?\xBB\n", "# «¿Vienes?»\n"},
        {"windows-1252", "\xAB\xA1Hola!\xBB\n", "«¡Hola!»\n"},
        {"UTF-8", "a \xAB\xBF b\n", "a \uFFFD\uFFFD b\n"},
        {"macintosh", "# TO BE CONTINUED\xC9\n", "# TO BE CONTINUED…\n"},
        // The yen sign after a whole amount of hundreds or more, mid-line; Mac
        // OS Roman's bullet after a week's or a page's number or a price
        // stays one (and between two numbers: the table of headings holds
        // those guards).
        {"windows-1252", "Reise nach Japan: 20.000 \xA5 Taschengeld.\n", "Reise nach Japan: 20.000 ¥ Taschengeld.\n"},
        {"windows-1252", "Budget: 5000 \xA5 per day.\n", "Budget: 5000 ¥ per day.\n"},
        {"macintosh", "Seite 3 \xA5 Kapitel 2\n", "Seite 3 • Kapitel 2\n"},
        {"macintosh",
         "Fruit: \xA3"
         "2.30 \xA5 Bread: \xA3"
         "1.20\n",
         "Fruit: £2.30 • Bread: £1.20\n"},
        {"windows-1252", "Lunch: 1,200 \xA5 each\n", "Lunch: 1,200 ¥ each\n"},
        // Welsh's "â" alone is a word ("with"), where Mac OS Roman reads a
        // low quote between blanks, which quotes nothing; a quote that opens
        // a word stays one.
        {"windows-1252", "Siarad \xE2 Mam heno.\n", "Siarad â Mam heno.\n"},
        {"windows-1252", "# Cyfarfod\nTe \xE2 llaeth.\n", "# Cyfarfod\nTe â llaeth.\n"},
        {"macintosh", "# Er sagte \xE3Hallo\xD2 und ging\n", "# Er sagte „Hallo“ und ging\n"},
        // Words Faroese shares with Icelandic tell neither language: an
        // Icelandic note of them stays Icelandic, its "þ" no Windows-1254 "ş".
        {"windows-1252",
         "# Sumar\n\n\xFE"
         "etta: lesa aftur\n\xFE"
         "egar: lesa aftur\nTe og pasta\nSenda Siggu SMS\n",
         "# Sumar\n\nþetta: lesa aftur\nþegar: lesa aftur\nTe og pasta\nSenda Siggu SMS\n"},
        // A letter the note's language does not write, closing a word where
        // the other reading has a footnote's mark, loses to the mark; an
        // ordinal after a number stays one.
        {"windows-1252", "See footnote\xB9 on page 3\n", "See footnote¹ on page 3\n"},
        {"windows-1252", "Vivo en la 3\xAA planta del edificio\n", "Vivo en la 3ª planta del edificio\n"},
        // A heading in capitals with French's "À" alone: "¿" between blanks
        // asks nothing.
        {"windows-1252", "# O\xD9 MANGER \xC0 N\xCEMES\n", "# OÙ MANGER À NÎMES\n"},
        // German capitalises its nouns: one a footnote's mark follows is no
        // name of another language's letters; nor is a unit after a number
        // and a no-break space.
        {"windows-1252", "Den Anhang\xB9 nicht vergessen und die Rechnung mit.\n",
         "Den Anhang¹ nicht vergessen und die Rechnung mit.\n"},
        {"windows-1252", "# Notes\n- Volume du frigo\xA0: 0,3\xA0m\xB3\n",
         "# Notes\n- Volume du frigo\u00A0: 0,3\u00A0m³\n"},
        // An ellipsis trails off after a currency sign, no Mac OS Roman "ÄÖ".
        {"windows-1252", "# Einkauf\nDas kostet doch nur 3 \x80\x85\n", "# Einkauf\nDas kostet doch nur 3 €…\n"},
        // A power stands after a unit that takes one, not after Polish's
        // "zł" read as "z³".
        {"windows-1250",
         "Czynsz: 2 000 z\xB3 miesi\xEA"
         "cznie.\n",
         "Czynsz: 2 000 zł miesięcznie.\n"},
        {"windows-1252",
         "Fl\xE4"
         "che: 20 cm\xB2 gro\xDF\n",
         "Fläche: 20 cm² groß\n"},
        // Scottish Gaelic writes its vowels with the grave accent, a capital
        // at a line's head too; Czech letters in the same bytes stay Czech.
        {"windows-1252", "# Diluain\n\n\xCCm agus aran\nBainne is cofaidh\n",
         "# Diluain\n\nÌm agus aran\nBainne is cofaidh\n"},
        {"windows-1252", "# \xD9r: bainne\n", "# Ùr: bainne\n"},
        {"windows-1252", "\xECm \x96 2,50 \x80\n", "ìm – 2,50 €\n"},
        {"windows-1250", "K\xF9\xF2 v zahrad\xEC\n", "Kůň v zahradě\n"},
        {"windows-1250", "T\xECm d\xECtem\n", "Těm dětem\n"},
        // An ellipsis after a word's last letter, where the letter's byte
        // begins a sequence of UTF-8 and the ellipsis's goes on with it.
        {"windows-1252", "# Riunione\nPrendere il caff\xE8\x85\n", "# Riunione\nPrendere il caffè…\n"},
        {"windows-1252", "Perch\xE9\x85?\n", "Perché…?\n"},
        // Bytes of a sequence cut short that make no letters of a word stay
        // damage.
        {"UTF-8", "Cost 30 \xE2\x82 today\n", "Cost 30 \uFFFD today\n"},
        {"UTF-8", "She said \xE2\x80hello\n", "She said \uFFFDhello\n"},
        {"UTF-8", "We meet at\xE2\x9C noon\n", "We meet at\uFFFD noon\n"},
        {"UTF-8", "See the recipe\xE2\x85 today\n", "See the recipe\uFFFD today\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(MarkdownDocument::decodeText(c.bytes), c.text) << c.charset << " " << c.text;
    // The window's title of a heading that ends in a no-break space.
    EXPECT_EQ(MarkdownDocument(MarkdownDocument::decodeText("# Minutes of the meeting \xA0\n")).displayTitle(),
              "Minutes of the meeting");
    // Russian capitals in the DOS code page CP866, which is not guessed.
    const std::string_view dos =
        "# \x8F\x8E\x85\x87\x84\x8A\x80 \x82 \x9F\x90\x8E\x91\x8B\x80\x82\x8B\x9C \x8B\x85\x92\x8E\x8C\n";
    EXPECT_EQ(testing::controlCharacter(MarkdownDocument::decodeText(dos)), "");
}

// Counts from 1 to 24 over and over, as 16-bit units.
std::u16string smallNumbers() {
    std::u16string units;
    for (int i = 0; i < 600; ++i) units += char16_t(i % 24 + 1);
    return units;
}

TEST(MarkdownDocumentDecoding, TellsTextFromOtherContent) {
    struct Case {
        const char* name;
        std::string bytes;
        bool text;
    } cases[] = {
        {"empty", "", true},
        {"Markdown with tabs, CR LF, form feed and an escape", "# T\r\n\tx\f\x1b[1mbold\n", true},
        {"UTF-16 with its zero bytes", utf16(u"# Caf\u00E9 and more text\n", true, false), true},
        // Small numbers of sixteen bits have the zero bytes of UTF-16 too.
        {"16-bit numbers", utf16(smallNumbers(), true, false), false},
        {"Latin-1 with a few accents", "Le caf\xE9 est d\xE9j\xE0 pr\xEAt, n'est-ce pas ?\n", true},
        {"a NUL among text", "# Title\n\0rest"s, false},
        {"an executable's header",
         "\x7f"
         "ELF\x02\x01\x01\0\0\0"s,
         false},
        {"random bytes without NUL", testing::randomBytes(2000, true), false},
        {"random bytes", testing::randomBytes(2000, false), false},
        {"control characters", std::string(30, '\x01') + "abc", false},
        // Bytes that are not UTF-8 are no sign of a program or a picture.
        {"one bad byte in three", "ab\xFF"s, true},
        {"mostly bytes that are not UTF-8", "\xC7\xE0\xEC\xE5\xF2\xEA\xE8 \xCF\xEE\xC4\xBF"s, true},
        {"UTF-16 with a lone surrogate", utf16(u"# Notes\n\xD800 and text\n", true, true), true},
        // One control byte in twenty passes; more do not.
        {"a control byte in twenty", std::string(19, 'a') + "\x01", true},
        {"a control byte in ten", std::string(9, 'a') + "\x01", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MarkdownDocument::looksLikeText(c.bytes), c.text) << c.name;
}

class MarkdownDocumentFiles : public ::testing::Test {
protected:
    // A folder of each test's own: the binary's shards run side by side, and
    // one test's clean start must not empty another's folder under it.
    std::filesystem::path dir = std::filesystem::path(FOLIVO_TEST_OUTPUT) / "markdown-document" /
                                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // A file name without spaces or slashes.
    static std::string fileName(std::size_t index) { return "file" + std::to_string(index) + ".md"; }
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
};

TEST_F(MarkdownDocumentFiles, ReadsAndDecodes) {
    MarkdownDocument doc = MarkdownDocument::read(write("a.md", utf16(u"# Hi\n", true, true)));
    EXPECT_EQ(doc.content, "# Hi\n");
    EXPECT_FALSE(doc.fileURL.has_value());
    EXPECT_EQ(MarkdownDocument::read(write("empty.md", "")).content, "");

    // A long UTF-16 file with one unpaired surrogate opens, that unit
    // replaced and every line kept.
    std::u16string lines;
    for (int i = 0; i < 200; ++i) lines += u"Line of text\n";
    lines.insert(lines.size() / 2, 1, char16_t(0xD800));
    const std::string text = MarkdownDocument::read(write("lone.md", utf16(lines, true, true))).content;
    EXPECT_EQ(text.size(), 200 * std::string_view("Line of text\n").size() + 3);
    EXPECT_NE(text.find("\uFFFD"), std::string::npos);
    EXPECT_EQ(text.find("\uFFFD"), text.rfind("\uFFFD"));
}

// Files of every encoding the reader meets open with their words, by the
// window's road (read), by the summary's and in a book's chapter list, no
// word of them made of two scripts, holding an invisible mark or a sign
// between its letters, or going on in small letters from capitals; files
// that are no text are refused by the window and the summary.
TEST_F(MarkdownDocumentFiles, ReadsEveryEncodingWithItsWords) {
    const std::vector<testing::EncodedFile> files = testing::encodedFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const testing::EncodedFile& file = files[i];
        SCOPED_TRACE(file.name);
        const std::filesystem::path path = write(fileName(i), file.bytes);
        std::ostringstream out, err;
        const int status = printDocumentSummary(path, out, err);
        if (file.heading.empty()) {
            EXPECT_FALSE(MarkdownDocument::looksLikeText(file.bytes));
            try {
                MarkdownDocument::read(path);
                ADD_FAILURE() << "read as text";
            } catch (const MarkdownDocument::ReadError& e) {
                EXPECT_EQ(e.code(), MarkdownDocument::ReadError::Code::fileReadNotText);
            }
            EXPECT_EQ(status, 1);
            EXPECT_EQ(err.str(), "Cannot read " + path.string() + ": not a Markdown or plain-text file\n");
            continue;
        }
        const MarkdownDocument doc = MarkdownDocument::read(path);
        const std::vector<TableOfContentsItem> contents = doc.tableOfContents();
        EXPECT_EQ(contents.empty() ? "" : contents.front().title, file.heading) << doc.content.substr(0, 200);
        EXPECT_EQ(testing::wordOfTwoScripts(doc.content), "") << doc.content.substr(0, 200);
        EXPECT_EQ(testing::wordWithFormatMark(doc.content), "") << doc.content.substr(0, 200);
        EXPECT_EQ(testing::wordWithSignBetweenLetters(doc.content), "") << doc.content.substr(0, 200);
        EXPECT_EQ(testing::wordOfCapitalsInSmallLetters(doc.content), "") << doc.content.substr(0, 200);
        EXPECT_EQ(testing::controlCharacter(doc.content), "") << doc.content.substr(0, 200);
        if (!file.text.empty()) {
            EXPECT_EQ(doc.content, file.text);
        }
        EXPECT_EQ(BookLibrary::chapterTitle(path), file.heading);
        std::size_t replaced = 0;
        for (std::size_t at = doc.content.find("\uFFFD"); at != std::string::npos;
             at = doc.content.find("\uFFFD", at + 1))
            ++replaced;
        EXPECT_EQ(replaced, std::size_t(file.replaced)) << doc.content.substr(0, 200);
        // Every road decodes the same bytes the same.
        EXPECT_EQ(MarkdownDocument::decodeText(file.bytes), doc.content);
        EXPECT_EQ(MarkdownDocument::decodeOwnedBytes(std::string(file.bytes)), doc.content);
        EXPECT_EQ(status, 0) << err.str();
        EXPECT_EQ(out.str().substr(0, out.str().find('\n')), file.heading);
    }
}

TEST_F(MarkdownDocumentFiles, FolderAndMissingFileFail) {
    try {
        MarkdownDocument::read(dir);
        FAIL() << "a folder was read";
    } catch (const MarkdownDocument::ReadError& e) {
        EXPECT_EQ(e.code(), MarkdownDocument::ReadError::Code::fileReadCorruptFile);
    }
    try {
        MarkdownDocument::read(dir / "missing.md");
        FAIL() << "a missing file was read";
    } catch (const MarkdownDocument::ReadError& e) {
        EXPECT_EQ(e.code(), MarkdownDocument::ReadError::Code::fileReadNoSuchFile);
    }
    EXPECT_THROW(MarkdownDocument::read("/dev/null"), MarkdownDocument::ReadError);
}

TEST_F(MarkdownDocumentFiles, ContentThatIsNoTextFailsWhateverTheName) {
    for (const char* name : {"random.md", "random.txt", "random"}) {
        try {
            MarkdownDocument::read(write(name, testing::randomBytes(4096, false)));
            FAIL() << name << " was read";
        } catch (const MarkdownDocument::ReadError& e) {
            EXPECT_EQ(e.code(), MarkdownDocument::ReadError::Code::fileReadNotText) << name;
        }
    }
}

// A file past the limit is refused by its size, before it is read: a sparse
// file of one byte too many takes no disk and no memory.
TEST_F(MarkdownDocumentFiles, FileLargerThanTheLimitIsRefusedUnread) {
    const auto file = write("huge.md", "# Huge\n");
    std::filesystem::resize_file(file, MarkdownDocument::maximumFileBytes + 1);
    try {
        MarkdownDocument::read(file);
        FAIL() << "a file over the limit was read";
    } catch (const MarkdownDocument::ReadError& e) {
        EXPECT_EQ(e.code(), MarkdownDocument::ReadError::Code::fileTooLarge);
        EXPECT_STREQ(e.what(), "larger than 128 MiB");
    }
    // At the limit the file is read, and its content decides: the zeros of
    // the sparse file after its text are the tail a crash leaves, dropped.
    std::filesystem::resize_file(file, MarkdownDocument::maximumFileBytes);
    EXPECT_EQ(MarkdownDocument::read(file).content, "# Huge\n");
    // Zeros alone are no text.
    std::filesystem::resize_file(file, 0);
    std::filesystem::resize_file(file, MarkdownDocument::maximumFileBytes);
    try {
        MarkdownDocument::read(file);
        FAIL() << "zeros were read as text";
    } catch (const MarkdownDocument::ReadError& e) {
        EXPECT_EQ(e.code(), MarkdownDocument::ReadError::Code::fileReadNotText);
    }
}

TEST(MarkdownDocumentContents, ScansHeadings) {
    using Items = std::vector<TableOfContentsItem>;
    struct Case {
        std::string text;
        Items items;
    } cases[] = {
        {"#Word", {{"Word", 1, 0}}},
        {"####### x", {{"x", 6, 0}}},
        {" # indented\n\t# tab", {}},
        {"###\n## \t\n#", {}},
        {"## Title ##", {{"Title ##", 2, 0}}},
        {"# **Bold** `x`", {{"**Bold** `x`", 1, 0}}},
        {"Title\n=====", {}},
        // A CR LF pair is one line break.
        {"first\r\n# Second\r\n\r\n## Third", {{"Second", 1, 1}, {"Third", 2, 3}}},
        {"a\u2028# b\u0085# c", {{"b", 1, 1}, {"c", 1, 2}}},
        // Comment lines of a listing are no headings; an unclosed fence runs on.
        {"```sh\n# comment\n```\n# Real\n   ```\n# hidden", {{"Real", 1, 3}}},
        // A hash fused with a combining mark or a keycap is no marker.
        {"#\u0301 x\n#\uFE0F\u20E3 y", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(MarkdownDocument(c.text).tableOfContents(), c.items) << c.text;
}

TEST(MarkdownDocumentContents, DisplayTitle) {
    struct Case {
        std::string text;
        std::optional<std::filesystem::path> file;
        std::string title;
    } cases[] = {
        {"", std::nullopt, "Untitled"},
        {"", "/docs/notes.v2.md", "notes.v2"},
        {"intro\n#  Main  Title \n# Second", std::nullopt, "Main  Title"},
        {"#  ", "/d/f.md", ""},  // two blanks: the pattern matches, the trimmed title is empty
        {"# ", "/d/f.md", "f"},
        {"## Sub\n# Main", "/d/f.md", "f"},  // only the first hash line counts
        {"#Main", std::nullopt, "Untitled"},
        {"```\n# not a title\n```\n# Title", std::nullopt, "Title"},
        {"\r\n# T\r\n", std::nullopt, "T"},
    };
    for (const Case& c : cases) EXPECT_EQ(MarkdownDocument(c.text, c.file).displayTitle(), c.title) << c.text;
}

TEST(LargeDocumentLimits, ThresholdIsExclusive) {
    EXPECT_EQ(LargeDocumentLimits::bannerThresholdBytes, 12582912u);
    std::string text(LargeDocumentLimits::bannerThresholdBytes, 'a');
    EXPECT_FALSE(LargeDocumentLimits::isLarge(text));
    text += 'a';
    EXPECT_TRUE(LargeDocumentLimits::isLarge(text));
}

}  // namespace
}  // namespace folivo
