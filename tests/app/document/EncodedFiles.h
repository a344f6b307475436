// Text files as editors of other systems and other years save them, each
// with the heading a reader must show of it, and files that are no text,
// which must be refused. The bytes are written out here, never taken from
// whatever the machine has installed.
#pragma once

#include "base/Unicode.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace folivo::testing {

struct EncodedFile {
    std::string name;
    std::string bytes;
    // The first heading of the text read, in UTF-8; empty for a file that
    // is refused as no text.
    std::string heading;
    // How many U+FFFD the text read holds: the bytes that stand for nothing.
    int replaced = 0;
    // The whole text read, where it is known.
    std::string text = {};
};

inline std::string utf16Bytes(std::u16string_view text, bool little, bool mark) {
    std::string out;
    const auto put = [&](char16_t u) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += little ? lo : hi;
        out += little ? hi : lo;
    };
    if (mark) put(0xFEFF);
    for (const char16_t u : text) put(u);
    return out;
}

inline std::string utf32Bytes(std::u32string_view text, bool little, bool mark) {
    std::string out;
    const auto put = [&](char32_t c) {
        for (int k = 0; k < 4; ++k) out += static_cast<char>(c >> (8 * (little ? k : 3 - k)));
    };
    if (mark) put(0xFEFF);
    for (const char32_t c : text) put(c);
    return out;
}

inline std::string repeatedText(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

inline std::u16string repeatedText16(std::u16string_view piece, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Random bytes, the same on every run.
inline std::string randomBytes(std::size_t size, bool withoutNul) {
    std::mt19937 random(11);
    std::string out;
    while (out.size() < size) {
        const char c = char(random() & 0xFF);
        if (!withoutNul || c != 0) out += c;
    }
    return out;
}

// The first word of the text whose letters are of two scripts, Chinese,
// Japanese and Korean characters counting as one; a letter or mark of no
// script of its own that only some scripts use (the Arabic tatweel) counts
// as a stranger among the letters of others. Empty when every word is of one
// script: a wrong charset makes words such as "ـBERSICHT" of a right one's.
inline std::string wordOfTwoScripts(std::string_view utf8) {
    const auto own = [](UChar32 c) {
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(c, &status);
        if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA || script == USCRIPT_HANGUL) return USCRIPT_HAN;
        return script;
    };
    std::int32_t start = 0;
    UScriptCode script = USCRIPT_INVALID_CODE;
    std::vector<UChar32> tied;
    bool mixed = false;
    const auto n = std::int32_t(utf8.size());
    for (std::int32_t i = 0; i <= n;) {
        const std::int32_t at = i;
        UChar32 c = ' ';
        if (i < n)
            U8_NEXT(utf8.data(), i, n, c);
        else
            ++i;
        if (u_isalpha(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0) {
            const UScriptCode s = own(c);
            if (s > USCRIPT_INHERITED) {
                mixed = mixed || (script != USCRIPT_INVALID_CODE && s != script);
                script = s;
            } else if (!uscript_hasScript(c, USCRIPT_COMMON) && !uscript_hasScript(c, USCRIPT_INHERITED)) {
                tied.push_back(c);
            }
            continue;
        }
        for (const UChar32 t : tied) mixed = mixed || (script != USCRIPT_INVALID_CODE && !uscript_hasScript(t, script));
        if (mixed) return std::string(utf8.substr(std::size_t(start), std::size_t(at - start)));
        start = i;
        script = USCRIPT_INVALID_CODE;
        tied.clear();
    }
    return {};
}

inline std::vector<UChar32> codePoints(std::string_view utf8) {
    std::vector<UChar32> text;
    for (std::size_t i = 0; i < utf8.size();) text.push_back(UChar32(base::nextCodePoint(utf8, i)));
    return text;
}

// The characters from `from` up to `to` as UTF-8.
inline std::string utf8Of(const std::vector<UChar32>& text, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t j = from; j < to; ++j) {
        char buffer[4];
        std::int32_t length = 0;
        U8_APPEND_UNSAFE(buffer, length, text[j]);
        out.append(buffer, std::size_t(length));
    }
    return out;
}

// The first word of the text that holds an invisible format mark where no
// text puts one: a direction mark or another format character between two
// letters, or a joiner beside a letter of a script whose letters do not join
// (Persian writes joiners between Arabic letters). The soft hyphen may stand
// inside a word. Empty when there is none: the window draws such a word
// without a sign that a letter of it is missing.
inline std::string wordWithFormatMark(std::string_view utf8) {
    const std::vector<UChar32> text = codePoints(utf8);
    const auto mark = [](UChar32 c) { return c != 0xAD && u_charType(c) == U_FORMAT_CHAR; };
    const auto letter = [](UChar32 c) { return u_isalpha(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; };
    const auto arabic = [](UChar32 c) {
        UErrorCode status = U_ZERO_ERROR;
        return uscript_getScript(c, &status) == USCRIPT_ARABIC;
    };
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (!mark(text[k])) continue;
        std::size_t from = k, to = k;
        while (from > 0 && mark(text[from - 1])) --from;
        while (to + 1 < text.size() && mark(text[to + 1])) ++to;
        const UChar32 before = from > 0 ? text[from - 1] : ' ', after = to + 1 < text.size() ? text[to + 1] : ' ';
        const bool joiner = text[k] == 0x200C || text[k] == 0x200D;
        const bool inside = joiner ? (letter(before) && !arabic(before)) || (letter(after) && !arabic(after))
                                   : letter(before) && letter(after);
        if (!inside) continue;
        while (from > 0 && (letter(text[from - 1]) || mark(text[from - 1]))) --from;
        while (to + 1 < text.size() && (letter(text[to + 1]) || mark(text[to + 1]))) ++to;
        return utf8Of(text, from, to + 1);
    }
    return {};
}

// The first word of the text that holds a sign that is no letter between
// two of its letters: a symbol, a fraction, the micro sign, punctuation
// ("Za¿ó³æ", "Veµký") or a character that stands for bytes no charset reads
// ("P\uFFFDTOMNI"). Words hold apostrophes, dashes and the soft hyphen
// there, the middle dot between two "l" ("col·lecció") and Hebrew's geresh
// and gershayim between Hebrew letters. Empty when there is none: a wrong
// charset makes such words of a right one's.
inline std::string wordWithSignBetweenLetters(std::string_view utf8) {
    const std::vector<UChar32> text = codePoints(utf8);
    const auto letter = [](UChar32 c) { return c != 0xB5 && (u_isalpha(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0); };
    // Chinese and Japanese part their words by their punctuation alone.
    const auto blank = [](UChar32 c) {
        if (c < 0x80) return c <= ' ';
        return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF65) || c == 0x30FB ||
               (U_GET_GC_MASK(c) & (U_GC_Z_MASK | U_GC_CF_MASK)) != 0;
    };
    const auto sign = [&](UChar32 c) { return c >= 0x80 && !letter(c) && !blank(c); };
    const auto fits = [&](std::size_t k) {
        const UChar32 c = text[k], before = text[k - 1], after = text[k + 1];
        const auto hebrew = [](UChar32 x) { return x >= 0x5D0 && x <= 0x5EA; };
        if ((U_GET_GC_MASK(c) & U_GC_PD_MASK) != 0 || c == 0x2019 || c == 0xB4 || c == 0xAD) return true;
        if (c == 0xB7) return (before | 0x20) == 'l' && (after | 0x20) == 'l';
        return (c == 0x5F3 || c == 0x5F4) && hebrew(before) && hebrew(after);
    };
    for (std::size_t k = 1; k + 1 < text.size(); ++k) {
        if (!sign(text[k])) continue;
        std::size_t from = k, to = k;
        while (from > 0 && sign(text[from - 1])) --from;
        while (to + 1 < text.size() && sign(text[to + 1])) ++to;
        if (from == 0 || to + 1 == text.size() || !letter(text[from - 1]) || !letter(text[to + 1])) continue;
        if (from == to && fits(k)) continue;
        while (from > 0 && !blank(text[from - 1])) --from;
        while (to + 1 < text.size() && !blank(text[to + 1])) ++to;
        return utf8Of(text, from, to + 1);
    }
    return {};
}

// The first character of the text that is a control character other than
// tab and a line break (CR, LF or both), as "U+0085": the window shows it as
// nothing, and a word that holds one loses a letter unseen. Empty when there
// is none.
inline std::string controlCharacter(std::string_view utf8) {
    for (const UChar32 c : codePoints(utf8)) {
        if (c == '\t' || c == '\n' || c == '\r' || u_charType(c) != U_CONTROL_CHAR) continue;
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", unsigned(c));
        return name;
    }
    return {};
}

// The first word begun by two capitals that goes on in a small letter
// beyond ASCII ("CAFFé", Windows-1252's reading of Mac OS Roman's "CAFFÈ";
// "DEVč", UTF-8's of Windows-1250's "DEVÄŤ"); the "ß" has no capital in
// everyday writing. Empty when there is none.
inline std::string wordOfCapitalsInSmallLetters(std::string_view utf8) {
    const std::vector<UChar32> text = codePoints(utf8);
    std::size_t start = 0, capitals = 0, letters = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const UChar32 c = text[k];
        if (!u_isalpha(c)) {
            start = k + 1;
            capitals = letters = 0;
            continue;
        }
        if (capitals >= 2 && capitals == letters && c >= 0x80 && u_islower(c) && c != 0xDF) {
            std::size_t end = k;
            while (end < text.size() && u_isalpha(text[end])) ++end;
            return utf8Of(text, start, end);
        }
        capitals += u_isupper(c) && capitals == letters;
        ++letters;
    }
    return {};
}

// The UTF-8 text in a charset of ICU's; empty when the charset has no byte
// for one of its characters, or ICU has not got the charset.
inline std::string encodedIn(const char* charset, std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    std::u16string text(utf8.size(), u'\0');
    std::int32_t length = 0;
    u_strFromUTF8(reinterpret_cast<UChar*>(text.data()), std::int32_t(text.size()), &length, utf8.data(),
                  std::int32_t(utf8.size()), &status);
    UConverter* converter = ucnv_open(charset, &status);
    if (U_FAILURE(status)) return {};
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::string out(utf8.size() * 2 + 8, '\0');
    const std::int32_t size = ucnv_fromUChars(converter, out.data(), std::int32_t(out.size()),
                                              reinterpret_cast<const UChar*>(text.data()), length, &status);
    ucnv_close(converter);
    if (U_FAILURE(status)) return {};
    out.resize(std::size_t(size));
    return out;
}

// Short notes of everyday life, a heading or a heading over a line, in the
// code pages their languages are written in, each to be read with every
// word right. A note's letters beyond ASCII are few, and most are letters
// of another language in another code page too: the words decide.
struct ShortNote {
    // The charsets, apart by blanks.
    std::string_view charsets;
    std::string_view text;
};

inline std::vector<EncodedFile> shortNoteFiles() {
    constexpr std::string_view central = "windows-1250 ISO-8859-2";
    constexpr std::string_view western = "windows-1252 ISO-8859-1 ISO-8859-15 macintosh";
    constexpr std::string_view turkish = "windows-1254 ISO-8859-9";
    constexpr std::string_view greek = "windows-1253 ISO-8859-7";
    constexpr std::string_view russian = "windows-1251 KOI8-R ISO-8859-5";
    constexpr std::string_view ukrainian = "windows-1251 KOI8-U ISO-8859-5";
    constexpr std::string_view hebrew = "windows-1255 ISO-8859-8";
    const ShortNote notes[] = {
        // Slovak's "ľ" and "ť" are other letters or signs in the other
        // Central European code page; "ý" an invisible mark in Windows-1256.
        {central, "# Stretnutie s dodávateľom"},
        {central, "# Veľký nákup v sobotu"},
        {central, "# Čo treba urobiť"},
        {central, "# Žiadosť o opravu v byte"},
        {central, "# Zajtra pôjdeme na výlet"},
        {central, "# Hľadáme nový byt"},
        {central, "# Poznámky z porady\n\nTreba zavolať účtovníčke a poslať faktúru.\n"},
        {central, "# Päť vecí na víkend"},
        // Bytes that begin UTF-8 sequences by chance, none of them whole.
        {central, "# Väčšia izba pre deti"},
        {central, "# Přihláška do kurzu"},
        {central, "# Schůzka s ředitelem"},
        {central, "# Ťukání na dveře"},
        {central, "# Żółty samochód"},
        {central, "# Prośba o zwrot pieniędzy"},
        {central, "# Źródła do pracy dyplomowej"},
        // Signs of Mac OS Roman, letters of no word.
        {central, "# Őszi kirándulás a hegyekbe"},
        {central, "# Nyári szabadság"},
        // Hungarian "ű" is French "û" in Windows-1252.
        {central, "# Fűtés"},
        {central, "# Nakupovalni seznam\n\nKruh, mleko, maslo in sveže sadje.\n"},
        {central, "# Đački izlet"},
        {central, "# Zahtjev za godišnji odmor"},
        // Croatian "đ" is Turkish "ğ" in Windows-1254.
        {central, "# Bakin rođendan"},
        // ISO-8859-2's "ž" is Windows-1250's Slovak "ľ": where it is the
        // only letter that tells them apart, the words around it tell the
        // language ("Mléko" and "chléb" are Czech, "Veľký" above Slovak),
        // else the letter of the more languages wins, unless the desktop's
        // code page makes a word as likely.
        {"ISO-8859-2", "# Plačati položnico za vodo"},
        {"ISO-8859-2", "# Zamijeniti žarulju u kuhinji"},
        {"ISO-8859-2", "# Mléko, chléb a žampiony"},
        {central, "# Kúpiť žemle"},
        {central, "# Otázky pre majiteľa"},
        // Signs no word holds: Windows-1252's "¾µaby", Windows-1250's "®µab".
        {"ISO-8859-2", "# Nové žľaby na dome"},
        {"ISO-8859-2", "# Žľab je upchatý"},
        // "ŮŽ" and "ÄŤ" are whole UTF-8 sequences by chance among the bytes
        // that are none.
        {central, "# PŘÍTOMNI BYLI JIŘÍ, RŮŽENA A TOMÁŠ."},
        {central, "# PÄŤ VECÍ NA VÍKEND"},
        // "ÄŤ" would make a small letter go on from capitals ("DEVč").
        {central, "# DEVÄŤ JABĹK"},
        {central, "# Deväť jabĺk"},
        // Windows-1254 reads "ý" as Turkish "ı".
        {central, "# Výlet do Vysokých Tatier"},
        // Estonian's "õ" is Hungarian "ő" in these code pages.
        {central, "# Fogorvosi időpont"},
        // Romanian as these code pages write it, with the cedilla.
        {central, "# Mulţumiri pentru ajutor"},
        {central, "# Ţara noastră"},
        {central, "# Vizită la medic"},
        {western, "# Grüße aus München"},
        {western, "# Öffnungszeiten"},
        {western, "# Geburtstag von Jürgen"},
        {western, "# Réunion de mardi"},
        {western, "# Où est la clé ?"},
        {western, "# Reunión del lunes"},
        {western, "# Mañana por la tarde"},
        // Mac OS Roman's "¿" opens a question where others read a letter.
        {western, "# ¿Qué hacer el fin de semana?"},
        {western, "# Información útil"},
        {western, "# Informações úteis"},
        {western, "# Riunione di lunedì"},
        {western, "# Möte på måndag"},
        {western, "# Møde på fredag"},
        {western, "# Hyvää syntymäpäivää"},
        {western, "# Reunió de dilluns"},
        {"macintosh", "# COL·LECCIÓ DE LLIBRES"},
        {western, "# FESTA DELLA CITTÀ"},
        // Mac OS Roman's capitals are Windows-1252's small letters ("CAFFé").
        {western, "# CAFFÈ CON LUCIA"},
        {western, "# RIUNIONE DI LUNEDÌ"},
        // Albanian capitals, whose "Ë" is Mac OS Roman's "À", and Albanian in
        // the Central European code pages.
        {"windows-1252 ISO-8859-1 ISO-8859-15 windows-1250 ISO-8859-2", "# NJOFTIM I RËNDËSISHËM PËR BANORËT"},
        {"windows-1252 ISO-8859-1 ISO-8859-15 windows-1250 ISO-8859-2", "# DASMA NË VERË"},
        {"windows-1252 ISO-8859-1 ISO-8859-15 windows-1250 ISO-8859-2", "# PUSHIME NË SARANDË"},
        {"windows-1252 ISO-8859-1 ISO-8859-15", "# Njoftim i rëndësishëm për banorët"},
        // ISO-8859-16's "ű" is "ø": it is weighed by Romanian alone.
        {"windows-1252 ISO-8859-1 ISO-8859-15", "# Résumé tips for Søren"},
        {"windows-1252 ISO-8859-1 ISO-8859-15", "# Müller's Kaffee für Søren"},
        // Windows-1255's "״" is "Ø".
        {"windows-1252 ISO-8859-1 ISO-8859-15", "# Dinner with Øystein"},
        {"windows-1252 ISO-8859-1 ISO-8859-15", "# REISE TIL BODØ"},
        // Faroese and Icelandic "ð" is Croatian "đ" in the Central European
        // code pages; Afrikaans "ê" is Polish "ę".
        {"windows-1252 ISO-8859-1 ISO-8859-15", "# Ferð til Suðuroyar"},
        {"windows-1252 ISO-8859-1 ISO-8859-15", "# Fundargerð"},
        {"windows-1252 ISO-8859-1 ISO-8859-15", "# Hy sê dat die kos gereed is"},
        {"windows-1252 ISO-8859-15", "# Jõulukingid lastele"},
        // Icelandic "ð" is Croatian "đ" in the Central European code pages.
        {"windows-1252 ISO-8859-1", "# Innkaupalisti\n\nMjólk, brauð, smjör og kaffi.\n"},
        // Turkish letters are invisible marks in Windows-1255 and 1256.
        {turkish, "# Alışveriş listesi"},
        {turkish, "# Komşulara teşekkür"},
        {turkish, "# Toplantı notları"},
        {turkish, "# Öğretmenler günü"},
        {turkish, "# İşe giriş belgeleri"},
        {turkish, "# HATIRLATMA: ELEKTRİK FATURASI"},
        // Windows-1250 reads "ı" as Czech "ý" and "Ş" as Romanian "Ţ".
        {turkish, "# Hatırlatma: elektrik faturası"},
        {turkish, "# Şehir turu"},
        {turkish, "# Civîna roja duşemê"},
        {greek, "# Σημειώσεις συνάντησης"},
        {greek, "# Ευχαριστώ πολύ"},
        {greek, "# ΣΗΜΑΝΤΙΚΟ"},
        // Greek capitals are KOI8-R's small Russian letters.
        {greek, "# ΕΞΟΔΑ ΤΟΥ ΜΗΝΑ"},
        {greek, "# ΣΠΙΤΙ ΣΤΟ ΒΟΥΝΟ"},
        {russian, "# Встреча в четверг"},
        {russian, "# ВАЖНО"},
        {russian, "# Счёт за электричество"},
        {"windows-1251 KOI8-R", "# Бележки от срещата"},
        // KOI8-R's capitals are Windows-1255's Hebrew letters.
        {"windows-1251 KOI8-R", "# РЕЦЕПТА ЗА БАНИЦА"},
        // KOI8-U's Ukrainian letters are box-drawing signs in KOI8-R.
        {ukrainian, "# Протокол зборів"},
        {ukrainian, "# Їжа для свята"},
        {ukrainian, "# Єдиний квиток"},
        {"windows-1251 KOI8-U", "# Ґанок біля будинку"},
        {"windows-1251 ISO-8859-5", "# Сустрэча ў чацвер"},
        {"windows-1251 ISO-8859-5", "# Рэцэпт дранікаў"},
        // A Chinese or Korean charset reads a few Cyrillic words as its own.
        {"windows-1251 ISO-8859-5", "# Списък за пазаруване\n\nНе забравяй чадъра.\n"},
        {"windows-1251 ISO-8859-5", "# Список за купување\n\nНе заборавај чадор.\n"},
        // Serbian "љ" is a C1 byte of Windows-1251, a blank in KOI8-R.
        {"windows-1251 ISO-8859-5", "# Љубљана у јуну"},
        {hebrew, "# טיול לחיפה"},
        {hebrew, "# תודה רבה"},
        {hebrew, "# פגישה ביום חמישי"},
        // KOI8-R reads it as Russian capitals.
        {hebrew, "# ניקיון המחסן"},
        {hebrew, "# כביסה וגיהוץ"},
        {"windows-1256", "# لقاء مع المعلمة"},
        {"windows-1256", "# اجتماع يوم الخميس"},
        // Persian joins no letters where it writes a joiner.
        {"windows-1256", "# يادداشت\u200Cهاي جلسه"},
        // Signs of Windows-1252 that Mac OS Roman reads as letters no word
        // of the note's language holds ("noonóbring", "itís"), or
        // Windows-1250 as a letter of no English word ("Ł5"); where the
        // words do not tell, the code page more write ("Groceriesómilk").
        {"windows-1252", "# Lunch at noon—bring a plate."},
        {"windows-1252", "# Call me tonight—it’s urgent"},
        {"windows-1252", "# Das Treffen—falls es stattfindet—ist morgen."},
        {"windows-1252", "# Tickets at the door—entry—£5 each."},
        {"windows-1252", "# Groceries—milk, bread, eggs."},
        {"windows-1252", "# Meet at the café—the one by the station"},
        {"windows-1252 macintosh", "# He wrote “(see attached)”"},
        // Welsh writes "ê", not Windows-1250's "ę".
        {"windows-1252", "# Dewch i’r gêm"},
        // An "o’" of English is no "oí" of Spanish, though Spanish words hold
        // "í" there.
        {"windows-1252", "# A cup o’ tea"},
        // A single guillemet as an arrow, before a blank or the line's end.
        {"windows-1252", "# Next page ›"},
        {"windows-1252", "# ‹ Back to the list"},
        // A sign held alone in brackets, an arrow before a closing quote,
        // quotes around a number (German's "‚…‘", Danish's "»…«") and a
        // currency sign opening a quoted amount.
        {"windows-1252", "# Back arrow (‹) is greyed out"},
        {"windows-1252", "# Knop \"Verder ›\" werkt niet"},
        {"windows-1252", "# Ordner ‚2024‘ anlegen"},
        {"windows-1252", "# Mappe »2024«"},
        {"windows-1252", "# Sign on the gate says “€3 per car”"},
        // A quote closed after a sign that ends its last word.
        {"windows-1252", "# She wrote “back soon—”"},
        {"windows-1252", "# Wash at “40°”"},
        // A sign against another code page's sign, which no word tells from
        // it, stays in the code page more write ("´" no Mac OS Roman "¥");
        // a letter alone or of no word loses to a symbol ("Ž", "Ż" and "mł"
        // of ISO-8859-16 and Windows-1250).
        {"windows-1252", "# The ´ key is broken"},
        {"windows-1252", "# The ¨ sign sits over the vowel"},
        {"windows-1252", "# Cedilla ¸ under the c"},
        {"windows-1252", "# Macron ¯ over a"},
        {"windows-1252", "# Tank: 40 m³"},
        // A quote may hold a sign alone.
        {"windows-1252", "# Type “´” in the box"},
        // Guards: a Czech word ending in "š" is no "gulá¹", a power being
        // placed after a number or its unit only; a French "à" or "è" alone
        // tells no reading by itself (Mac OS Roman's guillemets, no "Ç",
        // "È").
        {"ISO-8859-2", "# Hovězí guláš s knedlíkem"},
        {"macintosh", "# Il a dit « oui »"},
        // Guards: Mac OS Roman's bullet between blanks, its diameter sign
        // before a number, and Windows-1252's ordinal sign after one, where
        // the other code page reads a sign as well.
        {"macintosh", "# Week 12 • Notes"},
        {"macintosh", "# Ø 30 mm Rohr"},
        {"windows-1252", "# Total: 12 º"},
        // Windows-1252's yen sign is Mac OS Roman's bullet: a bullet ends no
        // line, and the yen stands after an amount that ends one; between two
        // numbers the bullet parts them.
        {"windows-1252", "# Prix en ¥"},
        {"windows-1252", "# Repas : 1 500 ¥"},
        {"macintosh", "# Termine: 9:00 • 13:00"},
        // A dash trailing off at a line's end, no "ó" of a word English does
        // not write; a Spanish word's "ó" there stays.
        {"windows-1252", "# Lunch with Sam, if he can make it—"},
        {"macintosh", "# Ya lo compró"},
        // A dash trails off after a whole word only: "ó" ending a word no
        // list names stays a letter.
        {"macintosh", "# Traer el dominó"},
        {"macintosh", "# Portar sabó"},
        // No dash stands right after an opening bracket or quote: "ó"
        // opening a Portuguese word stays.
        {"macintosh", "# Comprar (óleo de oliva)"},
        {"macintosh", "# Escrever \"ópera\" no convite"},
        // "‘" closes what German-style "‚" opens, as in Luxembourgish.
        {"windows-1252", "# Zeechen (‚nee‘)"},
        // Words in capitals that the language's common words hold, against
        // Mac OS Roman's ellipsis after a word.
        {"windows-1252", "# PAUSA PARA CAFÉ"},
        {"windows-1252", "# Panneau \"FERMÉ\" sur la porte"},
        // A small letter among capitals is no word in capitals: Catalan
        // "CAFÈ" is not "CAFé".
        {"macintosh", "# NOTA: COMPRAR CAFÈ"},
        // Icelandic notes, not Windows-1250's "Ž" or "ś": a name's letter
        // loses to one the told language writes where words pair it so; a
        // Catalan name's "Ò" is no Czech "Ň".
        {"macintosh", "# Ævar kemur kl. 8"},
        {"macintosh", "# Fara út kl. 10"},
        {"windows-1252", "# Òscar ve a sopar"},
        // Guards: a dash of Windows-1252 beside a word that holds a letter
        // beyond ASCII, and Mac OS Roman's letters between letters of
        // Spanish words.
        {"windows-1252", "# Sevilla—Córdoba en tren"},
        {"macintosh", "# La reunión es mañana"},
        // Guards: words of other languages among English ones keep their
        // letters in Mac OS Roman, not Windows-1252's dashes.
        {"macintosh", "# Get jalapeños for the party."},
        {"macintosh", "# We need more crème brûlée."},
        // Mac OS Roman's "ñ" between small letters, where Windows-1252 has an
        // en dash, which parts words without blanks before a capital only.
        {"macintosh", "# Bihar andereñoarekin"},
        {"windows-1252", "# Lunes–Viernes de 9 a 14"},
        // Mac OS Roman's signs that Windows-1252 reads as capitals beside
        // words and Windows-1250 as "Ł", and "í" in a word of its own (its
        // no-break spaces are weighed in the decoding's own tests).
        {"macintosh", "# Tickets cost £12—children free."},
        {"macintosh", "# Die Miete—850 €—ist am Ersten fällig."},
        {"macintosh", "# Químic"},
        // Windows-1252's capital that Mac OS Roman reads as the apostrophe,
        // opening a word that no language elides so; and one that English
        // does elide so.
        {"windows-1252", "# Õun ja leib"},
        {"windows-1252", "# Meeting with Õie tomorrow"},
        {"macintosh", "# Open ’til late"},
        // Mac OS Roman's small letter opening a word, where Windows-1250
        // reads a capital that makes a name of nothing; and a capital of a
        // language that writes the other reading's letter too.
        {"macintosh", "# Fiske: ål"},
        {"macintosh", "# Mangler 2 år"},
        {"windows-1252", "# Meeting with Žiga"},
        // Windows-1252's sign of negation before what it negates, which the
        // Central European code pages read as "Ź"; and a word of theirs that
        // opens with that letter.
        {"windows-1252", "# ¬(p and q)"},
        {"windows-1252", "# Logik\n\np und ¬q"},
        {central, "# Źródło wody"},
        // Icelandic's "Þ" on a line of too few words to tell, which
        // Windows-1254 and Windows-1250 read as "Ş" and "Ţ": the note's
        // other lines tell its language. A guard: a Swedish heading whose
        // note holds as many common words of Polish ("i", "ta") keeps "å".
        {"windows-1252", "# Muna kaupa egg, fara heim og borga\n\nÞak, te"},
        {"windows-1252", "# Mål i år\n\nTa ut soporna"},
        // The note's language does not make a word of a capital that
        // Windows-1252 reads for Mac OS Roman's no-break space in "10 h".
        {"macintosh", "# Penser aux billets de train\n\nRendez-vous à 10\u00a0h"},
        // Scottish Gaelic's "ì" and "è", which Windows-1250 reads as "ě" and
        // "č"; an Irish name in Mac OS Roman keeps its "Ú".
        {western, "# Tha an t-sìde brèagha"},
        {"macintosh", "# Glaoigh ar Úna"},
        // Everyday words of notes in those languages tell them: Icelandic
        // capitals are no Windows-1250 "Ţ", Gaelic "sgìth" no "sgěth".
        {"windows-1252", "# SPYRJA UM ÞING"},
        // Icelandic writes "þ" often, in names too: no Windows-1250 "Ţ".
        {"windows-1252", "# Tour of the Alþingi building at 2"},
        {"windows-1252", "# Hotel in Þingvellir: check the dates"},
        // Windows-1254's "İ" is no letter an Icelandic word holds, though
        // its small letter is ASCII's "i".
        {"windows-1252", "# SPYRJA UM ÝSA"},
        {"windows-1252", "# Rudan ri dhèanamh\n\nSgioblaich an taigh, sgìth"},
        // Swedish quotes, "»" on both sides, which Mac OS Roman reads as
        // the ordinal sign; Portuguese ordinals in Mac OS Roman keep theirs.
        {"windows-1252", "# Lappen\n\n»Kommer strax»"},
        {"macintosh", "# Academia 2ª e 4ª"},
        {"macintosh", "# Nota: oír"},
        // Quotes and signs around an amount, and notes of numbers and signs
        // with no word: no other code page reads them as typed, so they
        // showed replacement characters.
        {"windows-1252", "# ‘$5’ deal"},
        {"windows-1252", "# „$ 4”"},
        {"windows-1252", "# « 7 $ »"},
        {"windows-1252", "# 7—12"},
        {"windows-1252", "# \"50°\""},
        {"windows-1252", "# Type “³” in the box"},
        // Quotes around the first word of a compound, which Mac OS Roman
        // reads as letters and accents ("ªBrot´-Rezept"); a Mac OS Roman
        // compound keeps its letters.
        {"windows-1252", "# Das »Brot«-Rezept"},
        {"windows-1252", "# The “tea”-free day"},
        {"macintosh", "# Jean-François à Orléans"},
        // Single quotes around words of a language that writes no "ë",
        // which Mac OS Roman reads as "ësin prisaí".
        {"windows-1252", "# Dijo ‘sin prisa’ y se fue"},
        // Chinese, Japanese and Korean notes of a heading or two.
        {"GBK GB18030", "# 购物清单\n\n牛奶、面包、鸡蛋"},
        // Signs those charsets write in two bytes, as their notes use them.
        {"GBK GB18030", "# 价格\n\n苹果 ￥5"},
        {"GB18030", "# 会议\n\n时间：10:00—11:00"},
        // Emoji and the euro sign, which GB18030 writes in four bytes and
        // two: they tell no language, and the note stays Chinese.
        {"GB18030", "# 小雨的生日\n\n祝小雨生日快乐🎂"},
        {"GB18030", "# 巴黎行程\n\n门票 €22，网上预约"},
        {"Big5", "# 購物清單"},
        // Two characters whose second bytes are ASCII, a byte or two beyond
        // ASCII as a few stray bytes are; bytes that make UTF-8 of a
        // character Unicode has not assigned ("を払").
        {"Big5", "# 洗車"},
        {"Shift_JIS", "# 家賃を払う"},
        {"Shift_JIS EUC-JP", "# 買い物リスト"},
        {"Shift_JIS EUC-JP", "# 家計簿"},
        {"Shift_JIS EUC-JP", "# 会議メモ"},
        {"EUC-KR", "# 장보기 목록\n\n우유, 빵, 계란"},
        {"EUC-KR", "# 회의록"},
        // A few Cyrillic words that ICU's detector takes for Chinese.
        {"KOI8-U", "# На вечерю\n\nйогурт\nкартопля"},
    };
    std::vector<EncodedFile> files;
    for (const ShortNote& note : notes) {
        std::string text(note.text);
        if (!text.ends_with('\n')) text += '\n';
        const std::string heading = text.substr(2, text.find('\n') - 2);
        for (std::size_t at = 0; at < note.charsets.size();) {
            const std::size_t end = std::min(note.charsets.find(' ', at), note.charsets.size());
            const std::string charset(note.charsets.substr(at, end - at));
            at = end + 1;
            const std::string bytes = encodedIn(charset.c_str(), text);
            if (bytes.empty()) continue;
            files.push_back({charset + " " + heading, bytes, heading, 0, text});
            files.push_back({charset + " " + heading + " over English", bytes + "\nSee the attached file.\n", heading,
                             0, text + "\nSee the attached file.\n"});
        }
    }
    // ISO-8859-16 (which ICU may not have), where its quotes and euro sign
    // tell it from the code pages that give its Romanian letters with the
    // cedilla.
    files.push_back({"ISO-8859-16 quotes",
                     "# \xCEnt\xE2lnire \xA5la cafea\xB5 cu \xAA"
                     "tefan\n",
                     "Întâlnire „la cafea” cu Ștefan"});
    files.push_back({"ISO-8859-16 euro", "# Pre\xFEul: 20 \xA4 pe persoan\xE3\n", "Prețul: 20 € pe persoană"});
    return files;
}

inline std::vector<EncodedFile> encodedFiles() {
    using namespace std::string_literals;
    // Two Russian pangrams, "# Заметки\n\nСъешь же ещё этих мягких
    // французских булок, да выпей чаю. В чащах юга жил бы цитрус? Да, но
    // фальшивый экземпляр!\n", in Windows-1251 and in KOI8-R.
    const std::string windows1251 =
        "# \xC7\xE0\xEC\xE5\xF2\xEA\xE8\n\n\xD1\xFA\xE5\xF8\xFC \xE6\xE5 \xE5\xF9\xB8 \xFD\xF2\xE8\xF5 \xEC\xFF\xE3"
        "\xEA\xE8\xF5 \xF4\xF0\xE0\xED\xF6\xF3\xE7\xF1\xEA\xE8\xF5 \xE1\xF3\xEB\xEE\xEA, \xE4\xE0 \xE2\xFB\xEF\xE5"
        "\xE9 \xF7\xE0\xFE. \xC2 \xF7\xE0\xF9\xE0\xF5 \xFE\xE3\xE0 \xE6\xE8\xEB \xE1\xFB \xF6\xE8\xF2\xF0\xF3\xF1? "
        "\xC4\xE0, \xED\xEE \xF4\xE0\xEB\xFC\xF8\xE8\xE2\xFB\xE9 \xFD\xEA\xE7\xE5\xEC\xEF\xEB\xFF\xF0!\n";
    const std::string koi8r =
        "# \xFA\xC1\xCD\xC5\xD4\xCB\xC9\n\n\xF3\xDF\xC5\xDB\xD8 \xD6\xC5 \xC5\xDD\xA3 \xDC\xD4\xC9\xC8 \xCD\xD1\xC7"
        "\xCB\xC9\xC8 \xC6\xD2\xC1\xCE\xC3\xD5\xDA\xD3\xCB\xC9\xC8 \xC2\xD5\xCC\xCF\xCB, \xC4\xC1 \xD7\xD9\xD0\xC5"
        "\xCA \xDE\xC1\xC0. \xF7 \xDE\xC1\xDD\xC1\xC8 \xC0\xC7\xC1 \xD6\xC9\xCC \xC2\xD9 \xC3\xC9\xD4\xD2\xD5\xD3? "
        "\xE4\xC1, \xCE\xCF \xC6\xC1\xCC\xD8\xDB\xC9\xD7\xD9\xCA \xDC\xCB\xDA\xC5\xCD\xD0\xCC\xD1\xD2!\n";
    // Two Greek pangrams under "# Άρθρα": the capital alpha with tonos is
    // 0xA2 in Windows-1253 and 0xB6 in ISO-8859-7, the rest alike.
    const std::string greekBody =
        "\xF1\xE8\xF1\xE1\n\n\xCE\xE5\xF3\xEA\xE5\xF0\xDC\xE6\xF9 \xF4\xE7\xED \xF8\xF5\xF7\xEF\xF6\xE8\xFC\xF1\xE1 "
        "\xE2\xE4\xE5\xEB\xF5\xE3\xEC\xDF\xE1. \xC3\xE1\xE6\xDD\xE5\xF2 \xEA\xE1\xE9 \xEC\xF5\xF1\xF4\xE9\xDD\xF2 "
        "\xE4\xE5\xED \xE8\xE1 \xE2\xF1\xF9 \xF0\xE9\xE1 \xF3\xF4\xEF \xF7\xF1\xF5\xF3\xE1\xF6\xDF \xEE\xDD\xF6\xF9"
        "\xF4\xEF.\n";
    // Two Hebrew pangrams under "# הערות", in Windows-1255.
    const std::string windows1255 =
        "# \xE4\xF2\xF8\xE5\xFA\n\n\xE3\xE2 \xF1\xF7\xF8\xEF \xF9\xE8 \xE1\xE9\xED \xEE\xE0\xE5\xEB\xE6\xE1 \xE5\xEC"
        "\xF4\xFA\xF2 \xEE\xF6\xE0 \xEC\xE5 \xE7\xE1\xF8\xE4. \xF2\xE8\xEC\xF3 \xE0\xE1\xF7 \xF0\xF1 \xE3\xF8\xEA "
        "\xEE\xE6\xE2\xEF \xF9\xE4\xFA\xF4\xE5\xF6\xF5 \xEB\xE9 \xE7\xED.\n";
    // "# Café notes" in UTF-8 over a line with Windows-1252 quotes.
    const std::string cafe =
        "# Caf\xC3\xA9 notes\n\nShe said \x93hello\x94 and \x93"
        "bye\x94.\n";
    // "Άρθρα και σημειώσεις" but its first letter, as Windows-1253 and
    // ISO-8859-7 share them; and a line of English under a heading.
    const std::string greekHeading = "\xF1\xE8\xF1\xE1 \xEA\xE1\xE9 \xF3\xE7\xEC\xE5\xE9\xFE\xF3\xE5\xE9\xF2";
    const std::string englishLine = "\n\nSee the attached table for this month.\n";
    const std::u16string chinese = u"今天我们讨论了本周的工作计划。明天下午三点开会，请大家准时参加。";
    const std::u16string japanese = u"今日は今週の作業計画について話し合いました。明日の午後三時に会議があります。";

    std::u16string smallNumbers;
    for (int i = 0; i < 600; ++i) smallNumbers += char16_t(i % 24 + 1);
    std::string program =
        "\x7f"
        "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0"s;
    program += repeatedText("\0\x10\0\0\0\0\0\0# not a heading\n"s, 40);

    std::vector<EncodedFile> files{
        // UTF-8 a few bytes of another charset got into.
        {"UTF-8 with four Windows-1252 quotes", cafe, "Caf\u00E9 notes", 4},
        {"UTF-8 with an emoji and four stray bytes", "# Notes \xF0\x9F\x98\x80\n\n\x93one\x94 \x93two\x94\n",
         "Notes \U0001F600", 4},
        {"UTF-8 with a byte-order mark and stray bytes", "\xEF\xBB\xBF" + cafe, "Caf\u00E9 notes", 4},
        {"UTF-8 with one stray byte", "# Title\n\nSome text \x92 more\n", "Title", 1},
        {"a stray byte among numbers", "# 1 \x92 2\n", "1 \uFFFD 2", 1},
        {"UTF-8 with broken bytes among good letters",
         "# D\xC3\xA9j\xC3\xA0\n\n" + repeatedText("d\xC3\xA9j\xC3\xA0 \xC3\xA9t\xC3\xA9 ", 8) + "\xFF\xFE\xFD\xFC\n",
         "D\u00E9j\u00E0", 4},

        // Legacy charsets of one byte a character, however sure the
        // detector is of them.
        {"Windows-1251 pangrams", windows1251, "Заметки"},
        {"KOI8-R pangrams", koi8r, "Заметки"},
        {"Windows-1253 Greek", "# \xA2" + greekBody, "Άρθρα"},
        {"ISO-8859-7 Greek", "# \xB6" + greekBody, "Άρθρα"},
        {"Windows-1255 Hebrew", windows1255, "הערות"},
        {"Cyrillic after 70 KB of ASCII", repeatedText("A line of the log in plain ASCII.\n", 2100) + windows1251,
         "Заметки"},
        {"a short Latin-1 note",
         "# \xDC"
         "bersicht f\xFCr Gr\xF6\xDF"
         "en\n\nDie Tabelle nennt Gr\xF6\xDF"
         "en f\xFCr Schuhe und H\xFC"
         "te. Bitte pr\xFC"
         "fen Sie die Ma\xDF"
         "e vor dem Bestellen.\n",
         "\u00DCbersicht f\u00FCr Gr\u00F6\u00DF"
         "en"},
        {"Windows-1251 office prose",
         "# \xC7\xE0\xEC\xE5\xF2\xEA\xE8\n\n\xD1\xE5\xE3\xEE\xE4\xED\xFF \xEC\xFB \xEE\xE1\xF1\xF3\xE4\xE8\xEB\xE8 "
         "\xEF\xEB\xE0\xED \xF0\xE0\xE1\xEE\xF2\xFB \xED\xE0 \xED\xE5\xE4\xE5\xEB\xFE.\n",
         "Заметки"},
        {"Windows-1252 French",
         "# R\xE9sum\xE9\n\nLe caf\xE9 est d\xE9j\xE0 pr\xEAt, n'est-ce pas ? O\xF9 est la fen\xEAtre ?\n",
         "R\u00E9sum\u00E9"},
        // Short notes: one to three accented bytes and no UTF-8 beyond
        // ASCII, or a heading alone among English lines, where the
        // detector's byte counts see Latin-1. How the words read decides.
        {"a Windows-1252 heading of one accented byte", "# Caf\xE9 du coin\n", "Caf\u00E9 du coin"},
        {"two accented bytes of Windows-1252",
         "# \xDC"
         "bersicht\n\nSiehe Anhang f\xFCr Details.\n",
         "\u00DC"
         "bersicht"},
        {"a Windows-1251 heading over English", "# \xCE\xF2\xF7\xB8\xF2 \xE7\xE0 \xEC\xE0\xF0\xF2" + englishLine,
         "Отчёт за март"},
        {"a KOI8-R heading over English", "# \xEF\xD4\xDE\xA3\xD4 \xDA\xC1 \xCD\xC1\xD2\xD4" + englishLine,
         "Отчёт за март"},
        {"a Windows-1251 heading alone", "# \xC7\xE0\xEC\xE5\xF2\xEA\xE8\n", "Заметки"},
        {"a Windows-1253 heading over English", "# \xA2" + greekHeading + englishLine, "Άρθρα και σημειώσεις"},
        {"an ISO-8859-7 heading over English", "# \xB6" + greekHeading + englishLine, "Άρθρα και σημειώσεις"},
        {"a Windows-1255 heading over English", "# \xE3\xE5\xE7 \xE7\xE5\xE3\xF9\xE9" + englishLine, "דוח חודשי"},
        {"a Windows-1256 heading over English",
         "# \xE3\xE1\xC7\xCD\xD9\xC7\xCA \xC7\xE1\xC7\xCC\xCA\xE3\xC7\xDA" + englishLine, "ملاحظات الاجتماع"},
        {"a Windows-1250 heading over English", "# Za\xBF\xF3\xB3\xE6" + englishLine, "Zażółć"},
        // Signs of Windows-1252 that stand alone: a currency, a dash between
        // blanks, a trade mark; quotes touch their word.
        {"a Windows-1252 euro sign", "# Cost was 30 \x80 in all\n", "Cost was 30 € in all"},
        {"Windows-1252 quotes and a dash", "# \x91Quoted\x92 words \x97 a dash\n", "‘Quoted’ words — a dash"},
        {"Windows-1252 signs",
         "# \xA9 2024 Acme\x99, \xBD"
         " cup\n",
         "© 2024 Acme™, ½ cup"},
        // A Polish word whose last letter ISO-8859-2 alone has, and Turkish
        // letters Windows-1252 reads as other accented ones.
        {"an ISO-8859-2 word",
         "# \xA3\xF3"
         "d\xBC\n",
         "Łódź"},
        {"Turkish in Windows-1254", "# Toplant\xFD notlar\xFD\n", "Toplantı notları"},
        // "µ" is a sign, not a letter of a Latin word that Central European
        // code pages have in its place ("5 ľm").
        {"a micro sign among English words", "# Size 5 \xB5m\n", "Size 5 µm"},
        // Russian without a capital is not Hebrew.
        {"a Windows-1251 word in small letters", "# \xEF\xF0\xE8\xE2\xE5\xF2\n", "привет"},
        // Notes in capitals, and short words of code pages whose bytes
        // others read as letters of another script (KOI8-R's capitals are
        // Windows-1251's small letters, Windows-1251's capitals
        // Windows-1256's Arabic letters) or of the same one.
        {"a Windows-1252 heading in capitals",
         "# \xDC"
         "BERSICHT\n",
         "ÜBERSICHT"},
        {"a Windows-1252 word in capitals", "# GR\xDCSSE\n", "GRÜSSE"},
        {"a Windows-1251 word in capitals", "# \xCE\xD2\xD7\xA8\xD2\n", "ОТЧЁТ"},
        {"Windows-1251 words in capitals", "# \xCF\xD0\xCE\xD2\xCE\xCA\xCE\xCB \xD1\xCE\xC1\xD0\xC0\xCD\xC8\xDF\n",
         "ПРОТОКОЛ СОБРАНИЯ"},
        {"a short Windows-1251 word in capitals", "# \xC2\xC0\xC6\xCD\xCE\n", "ВАЖНО"},
        {"a KOI8-R word in capitals", "# \xF7\xEE\xE9\xED\xE1\xEE\xE9\xE5\n", "ВНИМАНИЕ"},
        {"an ISO-8859-7 word in capitals", "# \xD3\xD5\xCD\xC1\xCD\xD4\xC7\xD3\xC7\n", "ΣΥΝΑΝΤΗΣΗ"},
        {"a Windows-1253 word in capitals", "# \xD3\xC7\xCC\xC5\xC9\xD9\xD3\xC5\xC9\xD3\n", "ΣΗΜΕΙΩΣΕΙΣ"},
        {"a Windows-1250 word in capitals", "# \xAF\xD3\xA3TY\n", "ŻÓŁTY"},
        {"an ISO-8859-2 word in capitals", "# \xA6WI\xCATA\n", "ŚWIĘTA"},
        {"Windows-1254 words in capitals", "# \xD6NEML\xDD NOTLAR\n", "ÖNEMLİ NOTLAR"},
        {"an ISO-8859-15 word in capitals", "# \xBCUVRES\n", "ŒUVRES"},
        {"Mac OS Roman words in capitals",
         "# CR\xE9ME BR\xF3L\x83"
         "E\n",
         "CRÈME BRÛLÉE"},
        {"a Bulgarian word in KOI8-R", "# \xC2\xC5\xCC\xC5\xD6\xCB\xC9\n", "бележки"},
        {"a Windows-1256 word", "# \xE3\xD1\xCD\xC8\xC7\n", "مرحبا"},
        {"an ISO-8859-15 euro sign", "# Total 30 \xA4\n", "Total 30 €"},
        {"an ISO-8859-15 word", "# \xBCuvres\n", "Œuvres"},
        {"Mac OS Roman words",
         "# Cr\x8Fme br\x9El\x8E"
         "e\n",
         "Crème brûlée"},
        // NUL bytes after the text, as a crash leaves them.
        {"UTF-8 with a tail of NULs", "# Notes \xE2\x80\x94 day one\n\nText.\n" + std::string(4096, '\0'),
         "Notes \u2014 day one"},
        {"Windows-1252 with a tail of NULs", "# R\xE9sum\xE9\n" + std::string(3, '\0'), "R\u00E9sum\u00E9"},

        // Charsets of two bytes a character, whose bytes often form UTF-8
        // by chance.
        {"GBK",
         "# \xCF\xEE\xC4\xBF\xB1\xCA\xBC\xC7\n\n\xBD\xF1\xCC\xEC\xCE\xD2\xC3\xC7\xCC\xD6\xC2\xDB\xC1\xCB\xB1\xBE\xD6"
         "\xDC\xB5\xC4\xB9\xA4\xD7\xF7\xBC\xC6\xBB\xAE\xA1\xA3\n",
         "项目笔记"},
        {"Shift-JIS",
         "# \x83\x81\x83\x82\n\n\x8D\xA1\x93\xFA\x82\xCD\x8D\xA1\x8FT\x82\xCC\x8D\xEC\x8B\xC6\x8Cv\x89\xE6\x82"
         "\xC9\x82\xC2\x82\xA2\x82\xC4\x98"
         "b\x82\xB5\x8D\x87\x82\xA2\x82\xDC\x82\xB5\x82\xBD\x81"
         "B\n",
         "メモ"},
        // Longer notes, whose samples are pieces cut anywhere in a character.
        {"GBK of many lines",
         encodedIn("GBK", repeatedText("# 项目笔记\n\n今天我们讨论了本周的工作计划。明天下午三点开会。\n", 200)),
         "项目笔记"},
        {"Shift-JIS of many lines",
         encodedIn("Shift_JIS", repeatedText("# メモ\n\n今日は今週の作業計画について話し合いました。\n", 200)), "メモ"},

        // UTF-16 and UTF-32, with a byte-order mark and without.
        {"UTF-16LE with a mark", utf16Bytes(u"# Caf\u00E9\n", true, true), "Caf\u00E9"},
        {"UTF-16BE with a mark and an emoji", utf16Bytes(u"# x\U0001F600\n", false, true), "x\U0001F600"},
        {"UTF-16 with a lone surrogate", utf16Bytes(u"# Notes\n\xD800 and text\n", true, true), "Notes", 1},
        {"ASCII UTF-16LE without a mark", utf16Bytes(u"# No BOM\n\nPlain words.\n", true, false), "No BOM"},
        {"UTF-16BE without a mark", utf16Bytes(u"# H\u00E9llo world\r\n", false, false), "H\u00E9llo world"},
        {"mostly Chinese UTF-16LE without a mark",
         utf16Bytes(u"# 项目笔记\n\n" + chinese + chinese + chinese + chinese + u"\n", true, false), "项目笔记"},
        {"mostly Japanese UTF-16BE without a mark",
         utf16Bytes(u"# メモ\n\n" + japanese + japanese + japanese + japanese + u"\n", false, false), "メモ"},
        // Low surrogates ending in a zero byte put more zero bytes on the
        // wrong side of the units than the ASCII does on the right one.
        {"emoji UTF-16LE without a mark",
         utf16Bytes(u"# Fun \U0001F600\n\n" + repeatedText16(u"\U0001F600\U0001F389\U0001F680", 20) + u"\n", true,
                    false),
         "Fun \U0001F600"},
        {"UTF-32LE with a mark", utf32Bytes(U"# Notes \U0001F600\n\nText.\n", true, true), "Notes \U0001F600"},
        {"UTF-32BE with a mark", utf32Bytes(U"# Заметки\n", false, true), "Заметки"},
        {"UTF-32LE without a mark", utf32Bytes(U"# Plain\n\nText.\n", true, false), "Plain"},
        // NUL characters after the text, as a crash leaves them, whole
        // units of either width or a byte-order mark's form.
        {"UTF-16LE with a mark and a tail of NULs", utf16Bytes(u"# Caf\u00E9\n", true, true) + std::string(512, '\0'),
         "Caf\u00E9"},
        {"UTF-16BE without a mark and a tail of NULs",
         utf16Bytes(u"# H\u00E9llo world\r\n", false, false) + std::string(6, '\0'), "H\u00E9llo world"},
        {"mostly Chinese UTF-16LE without a mark and a tail of NULs",
         utf16Bytes(u"# 项目笔记\n\n" + chinese + chinese + u"\n", true, false) + std::string(4096, '\0'), "项目笔记"},
        {"UTF-32 with a mark and a tail of NULs", utf32Bytes(U"# Notes\n\0\0\0\0\0\0"s, true, true), "Notes"},
        {"UTF-32LE without a mark and a tail of NULs",
         utf32Bytes(U"# Plain\n\nText.", true, false) + std::string(8, '\0'), "Plain"},

        // No text, whatever the name says.
        {"a program", program, ""},
        {"a picture", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"s, ""},
        {"random bytes", randomBytes(4096, false), ""},
        {"random bytes without NUL", randomBytes(2000, true), ""},
        {"16-bit numbers", utf16Bytes(smallNumbers, true, false), ""},
        {"ASCII with a NUL", "# Title\n\0rest of the text\n"s, ""},
        {"Latin-1 with NULs", repeatedText("# Caf\xE9 cr\xE8me\0\n"s, 6), ""},
        // Zero bytes fall as in UTF-16, but some units are NUL.
        {"UTF-16 with NUL characters", utf16Bytes(u"# Notes\n\0\0\0\0text\0\0\0\0\n"s, true, false), ""},
        {"UTF-32 with NUL characters inside", utf32Bytes(U"# Notes\n\0\0\0text\n"s, true, true), ""},
        {"UTF-16BE with a mark and nothing but NULs", utf16Bytes(u"\0\0\0\0"s, false, true), ""},
        {"UTF-16 without a mark, NULs inside and after", utf16Bytes(u"# Notes\n\0text\n\0\0\0\0"s, true, false), ""},
    };
    for (EncodedFile& file : shortNoteFiles()) files.push_back(std::move(file));
    return files;
}

}  // namespace folivo::testing
