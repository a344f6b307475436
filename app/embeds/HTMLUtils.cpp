// The entity table and numeric-reference decoding.
#include "app/embeds/HTMLUtils.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <iterator>

namespace folivo {

namespace {

// HTML 4.01 Latin-1 entities, U+00A0 to U+00FF in order.
constexpr const char* latin1Names[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// A name without its "&" and ";". One UTF-16 unit is enough for the character, as the highest
// entry is 9830.
struct NamedEntity {
    const char* name;
    char16_t character;
};

// HTML 4.01 symbol and special entities, and "apos".
constexpr NamedEntity otherEntities[] = {
    {"quot", 34},      {"amp", 38},      {"apos", 39},      {"lt", 60},       {"gt", 62},       {"OElig", 338},
    {"oelig", 339},    {"Scaron", 352},  {"scaron", 353},   {"Yuml", 376},    {"fnof", 402},    {"circ", 710},
    {"tilde", 732},    {"Alpha", 913},   {"Beta", 914},     {"Gamma", 915},   {"Delta", 916},   {"Epsilon", 917},
    {"Zeta", 918},     {"Eta", 919},     {"Theta", 920},    {"Iota", 921},    {"Kappa", 922},   {"Lambda", 923},
    {"Mu", 924},       {"Nu", 925},      {"Xi", 926},       {"Omicron", 927}, {"Pi", 928},      {"Rho", 929},
    {"Sigma", 931},    {"Tau", 932},     {"Upsilon", 933},  {"Phi", 934},     {"Chi", 935},     {"Psi", 936},
    {"Omega", 937},    {"alpha", 945},   {"beta", 946},     {"gamma", 947},   {"delta", 948},   {"epsilon", 949},
    {"zeta", 950},     {"eta", 951},     {"theta", 952},    {"iota", 953},    {"kappa", 954},   {"lambda", 955},
    {"mu", 956},       {"nu", 957},      {"xi", 958},       {"omicron", 959}, {"pi", 960},      {"rho", 961},
    {"sigmaf", 962},   {"sigma", 963},   {"tau", 964},      {"upsilon", 965}, {"phi", 966},     {"chi", 967},
    {"psi", 968},      {"omega", 969},   {"thetasym", 977}, {"upsih", 978},   {"piv", 982},     {"ensp", 8194},
    {"emsp", 8195},    {"thinsp", 8201}, {"zwnj", 8204},    {"zwj", 8205},    {"lrm", 8206},    {"rlm", 8207},
    {"ndash", 8211},   {"mdash", 8212},  {"lsquo", 8216},   {"rsquo", 8217},  {"sbquo", 8218},  {"ldquo", 8220},
    {"rdquo", 8221},   {"bdquo", 8222},  {"dagger", 8224},  {"Dagger", 8225}, {"bull", 8226},   {"hellip", 8230},
    {"permil", 8240},  {"prime", 8242},  {"Prime", 8243},   {"lsaquo", 8249}, {"rsaquo", 8250}, {"oline", 8254},
    {"frasl", 8260},   {"euro", 8364},   {"image", 8465},   {"weierp", 8472}, {"real", 8476},   {"trade", 8482},
    {"alefsym", 8501}, {"larr", 8592},   {"uarr", 8593},    {"rarr", 8594},   {"darr", 8595},   {"harr", 8596},
    {"crarr", 8629},   {"lArr", 8656},   {"uArr", 8657},    {"rArr", 8658},   {"dArr", 8659},   {"hArr", 8660},
    {"forall", 8704},  {"part", 8706},   {"exist", 8707},   {"empty", 8709},  {"nabla", 8711},  {"isin", 8712},
    {"notin", 8713},   {"ni", 8715},     {"prod", 8719},    {"sum", 8721},    {"minus", 8722},  {"lowast", 8727},
    {"radic", 8730},   {"prop", 8733},   {"infin", 8734},   {"ang", 8736},    {"and", 8743},    {"or", 8744},
    {"cap", 8745},     {"cup", 8746},    {"int", 8747},     {"there4", 8756}, {"sim", 8764},    {"cong", 8773},
    {"asymp", 8776},   {"ne", 8800},     {"equiv", 8801},   {"le", 8804},     {"ge", 8805},     {"sub", 8834},
    {"sup", 8835},     {"nsub", 8836},   {"sube", 8838},    {"supe", 8839},   {"oplus", 8853},  {"otimes", 8855},
    {"perp", 8869},    {"sdot", 8901},   {"lceil", 8968},   {"rceil", 8969},  {"lfloor", 8970}, {"rfloor", 8971},
    {"lang", 9001},    {"rang", 9002},   {"loz", 9674},     {"spades", 9824}, {"clubs", 9827},  {"hearts", 9829},
    {"diams", 9830}};

// The first array is fixed at 96, so this holds the second to 157 entries: one added or lost there
// stops the build. The table reserves room for the same 253.
static_assert(std::size(latin1Names) + std::size(otherEntities) == 253);

// Built once, on first use; the static's initialisation is thread-safe and
// the table is read-only afterwards.
const QHash<QString, char16_t>& entityTable() {
    static const QHash<QString, char16_t> table = [] {
        QHash<QString, char16_t> entities;
        entities.reserve(253);
        for (int i = 0; i < 96; ++i) {
            // The place in the array gives the character: index 0 is "nbsp" at U+00A0 and index 9
            // is "copy" at U+00A9, so the names must keep their order. The key includes "&" and
            // ";", which lets a whole entity text be looked up uncut.
            entities.insert(u'&' + QString::fromLatin1(latin1Names[i]) + u';', static_cast<char16_t>(0xA0 + i));
        }
        for (const NamedEntity& entity : otherEntities) {
            entities.insert(u'&' + QString::fromLatin1(entity.name) + u';', entity.character);
        }
        return entities;
    }();
    return table;
}

// Digit values for bases up to 36. The 99 lies above every such base, so one "less than base" test
// turns away both foreign characters and digits too large: "g" gives 16 and fails in base 16.
int digitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
    return 99;
}

}  // namespace

// Reads blanks, a sign, an optional "0x" and then digits, and stops at the first character that is
// no digit, so the closing ";" may stay in the text. "41;" in base 16 counts 4, then 4 * 16 + 1 =
// 65, which is "A".
std::optional<char32_t> HTMLUtils::decodeNumericEntity(QStringView text, int base) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
    bool negative = false;
    // A minus is only noted here and judged after the digits, because "-0" still counts as zero.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The prefix is skipped only when a hexadecimal digit follows it. "0x41" goes on at "41",
    // while "0x;" is read as the single digit 0 and ends at the "x".
    if (base == 16 && i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
        digitValue(text[i + 2].unicode()) < 16) {
        i += 2;
    }
    // Anything past U+10FFFF is no character; stop counting there so that a
    // long run of digits cannot overflow.
    std::uint64_t value = 0;
    for (; i < text.size() && digitValue(text[i].unicode()) < base; ++i) {
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digitValue(text[i].unicode()));
        // Tested after each digit, so the value entering a step is at most 0x10FFFF and the
        // product fits easily in 64 bits. Leading zeros keep it at 0, so a number padded to any
        // length still passes.
        if (value > 0x10FFFF) return std::nullopt;
    }
    // strtoul would wrap a negative number round to a huge one, far past the last character, so it
    // has no value here either.
    if (negative && value != 0) return std::nullopt;
    // A text without digits also arrives here with 0, as "&#;" and "&#x;" do.
    if (value == 0) return U'\uFFFD';
    // These are halves of UTF-16 pairs and no characters by themselves. The neighbours U+D7FF and
    // U+E000 pass.
    if (value >= 0xD800 && value <= 0xDFFF) return std::nullopt;
    return static_cast<char32_t>(value);
}

// The hexadecimal form is tested first because "&#x" also begins with "&#": read as decimal,
// "&#x41;" would stop at the "x" and give U+FFFD instead of "A".
std::optional<char32_t> HTMLUtils::decodeEntity(QStringView entity) {
    if (entity.startsWith(u"&#x") || entity.startsWith(u"&#X")) return decodeNumericEntity(entity.mid(3), 16);
    if (entity.startsWith(u"&#")) return decodeNumericEntity(entity.mid(2), 10);
    const auto& table = entityTable();
    // The whole text has to match a key, so "&amp" without its semicolon finds nothing.
    const auto found = table.constFind(entity.toString());
    if (found == table.constEnd()) return std::nullopt;
    return *found;
}

}  // namespace folivo
