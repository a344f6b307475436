// Letter and letter-pair tables of the languages written in the code pages
// of one byte a character, and the cost of a text's words under them.
#include "app/document/LetterPairs.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace folivo::encoding {

namespace {

// Weighs how well a decoded text reads in the languages its charset is used for; a low cost means
// likely letters, pairs and words. letterOf turns a character into a script and a place in that
// script's table, and buildLanguages turns the rows of kLanguages into arrays and bit sets by
// those places. letterPairCost runs through the text, charges the candidate languages side by side
// and sums the cheapest of each script. wordsHoldLetter and pairsHoldLetter put single letters to
// the same tables, which are built on first use and shared; the running counts live within one
// call.
enum class Script : std::uint8_t { none, latin, cyrillic, greek, hebrew, arabic };
// Counts the enumerators, none included, because byScript and seen in letterPairCost are indexed
// by the enum value. The loops over them start at 1 to pass over none, so none has to stay first,
// and a new script needs this number raised.
constexpr std::size_t kScripts = 6;

// The charsets a language is written in, as far as they tell languages of
// one script apart: Czech is never written in Windows-1252, which has not
// got its letters, nor Turkish in Windows-1250.
enum Charsets : std::uint8_t { kWestern = 1, kCentral = 2, kTurkish = 4, kRomanian = 8, kAnyCharset = 15 };

// Names are compared exactly, upper and lower case included. The result is a mask, and a language
// takes part when its own mask shares a bit with it. For windows-1254 it is 4 + 1 = 5, so Turkish
// and the Western tables compete for the same text.
std::uint8_t charsetsOf(std::string_view charset) {
    if (charset == "windows-1252" || charset == "ISO-8859-1" || charset == "ISO-8859-15" || charset == "macintosh")
        return kWestern;
    // This lets in the rows marked kCentral. German and Albanian are among them, as they carry
    // both kWestern and kCentral and so compete in either group.
    if (charset == "windows-1250" || charset == "ISO-8859-2") return kCentral;
    // ISO-8859-16 was made for Romanian and the languages of former
    // Yugoslavia, whose "č" and "ć" Latin-9 has not got; Polish, which it
    // writes too, few write in it (see fewIn).
    if (charset == "ISO-8859-16") return kRomanian;
    // Windows-1254 is Windows-1252 with Turkish letters in a few places.
    if (charset == "windows-1254" || charset == "ISO-8859-9") return kTurkish | kWestern;
    // Any other name lets in every table. For windows-1251 or windows-1253 it is then the script
    // of each letter that picks the tables, and Latin words in such a text are weighed in all the
    // Latin languages.
    return kAnyCharset;
}

// A letter's place in its script's table; 0 stands for the edge of a word,
// and the last place for a letter of the script no table knows.
constexpr std::size_t kSlots = 96;
// This is place 95. No letter listed in a table lands here, so it keeps the starting cost of 3 in
// every language, and no pair or word of one letter in the tables names it.
constexpr std::uint8_t kUnknownSlot = kSlots - 1;

// The default, no script and place 0, serves twice: letterOf returns it for anything that is no
// letter, and letterPairCost holds it between words, where place 0 makes the next letter pair with
// the word's edge.
struct Letter {
    Script script = Script::none;
    std::uint8_t slot = 0;
};

// The Latin letters beyond ASCII of the tables, in their places after
// those of ASCII.
constexpr std::u16string_view kLatinLetters = u"äöüßéèàçêâôîûùëïÿœæáíóñúãõìòðþýåøąęłśżćńźčřěšžůňťďľĺŕőűđăşţșțığªºİ";
// The letters "a" to "z" hold places 1 to 26. As the first place after them this is also the line
// between letters that cost a Latin language nothing and those that tell such languages apart: "ä"
// is 27, "é" is 31.
constexpr std::uint8_t kFirstLatinLetterBeyondAscii = 27;
// The 66 letters fill places 27 to 92, and 27 + 66 = 93 stays below 95. If the list grew until a
// letter reached kUnknownSlot, that letter would share its cost and pairs with all those no table
// knows.
static_assert(kFirstLatinLetterBeyondAscii + kLatinLetters.size() < kUnknownSlot);

// Letters outside the Arabic block's base range, in their places after it:
// Persian and Urdu letters that Windows-1256 has.
constexpr std::array<char16_t, 11> kArabicExtras{0x67E, 0x686, 0x698, 0x6AF, 0x6C1, 0x6D2,
                                                 0x6BA, 0x679, 0x688, 0x691, 0x6BE};

// The letter the tables write for c: small (but the Turkish "İ", which is no
// "i" of another language), without Greek accents, "е" for "ё", and one
// Arabic yeh for Persian yeh and alef maksura, and one kaf for Persian
// keheh, which the same words are written with in either.
UChar32 folded(UChar32 c) {
    // Has to come before u_tolower, which would turn it into a plain "i" and lose the one capital
    // that marks a Turkish text.
    if (c == 0x130) return c;
    // Lower-casing first means that the cases below need only the small forms: "Ά" becomes "ά"
    // here and "α" there.
    c = u_tolower(c);
    switch (c) {
        case 0x451:
            return 0x435;
        case 0x3AC:
            return 0x3B1;
        case 0x3AD:
            return 0x3B5;
        case 0x3AE:
            return 0x3B7;
        case 0x3AF:
        case 0x390:
        case 0x3CA:
            return 0x3B9;
        case 0x3CC:
            return 0x3BF;
        case 0x3CD:
        case 0x3B0:
        case 0x3CB:
            return 0x3C5;
        case 0x3CE:
            return 0x3C9;
        // Final sigma becomes the ordinary one, so one place serves both forms and the end of a
        // Greek word is the pair "σ_" in the table.
        case 0x3C2:
            return 0x3C3;
        case 0x6A9:
            return 0x643;
        // The Arabic table lists both "ى_" and "ي_"; since its text is folded here too, the two
        // set the same bit.
        case 0x6CC:
        case 0x649:
            return 0x64A;
        default:
            return c;
    }
}

// The script and place of a letter; no script for anything else.
Letter letterOf(UChar32 c) {
    // The florin "ƒ" is a letter to Unicode and a sign in a text.
    if (c > 0x6FF || c == 0x192 || !u_isalpha(c)) return {};
    // Folding comes after the test for a letter and before the ranges are tried, so those hold
    // small letters only. The tables' own text passes through this function just as the document's
    // does, which is what keeps both in the same places.
    c = folded(c);
    // Adds 1 because place 0 is the word's edge: "a" becomes 1 and "z" 26. Each script counts from
    // 1 again, so a place means something only together with its script.
    const auto place = [](Script script, UChar32 offset) { return Letter{script, std::uint8_t(offset + 1)}; };
    if (c >= 'a' && c <= 'z') return place(Script::latin, c - 'a');
    if (c < 0x250) {
        // "µ" and the like are signs.
        UErrorCode status = U_ZERO_ERROR;
        // ICU gives "ª" and "º" the Latin script, so they pass and have places of their own, while
        // "µ" belongs to no single script and is turned away. U+00AA is where the first letter
        // after ASCII stands.
        if (c < 0xAA || uscript_getScript(c, &status) != USCRIPT_LATIN) return {};
        const std::size_t at = kLatinLetters.find(char16_t(c));
        // A Latin letter missing from the list, such as "ŵ", still belongs to its word but costs 3
        // in each Latin language. Returning no script instead would cut the word in two at that
        // letter.
        if (at == std::u16string_view::npos) return {Script::latin, kUnknownSlot};
        return {Script::latin, std::uint8_t(kFirstLatinLetterBeyondAscii + at)};
    }
    // The range takes places 1 to 48: the letters of Russian first, then those that the other
    // Cyrillic tables add, such as "ђ" and "ў".
    if (c >= 0x430 && c <= 0x45F) return place(Script::cyrillic, c - 0x430);
    // The Ukrainian "ґ" lies outside the range above. Offset 0x30 is 48, which gives it place 49,
    // the first one free.
    if (c == 0x491) return place(Script::cyrillic, 0x30);
    if (c >= 0x400 && c <= 0x4FF) return {Script::cyrillic, kUnknownSlot};
    if (c >= 0x3B1 && c <= 0x3C9) return place(Script::greek, c - 0x3B1);
    if (c >= 0x370 && c <= 0x3FF) return {Script::greek, kUnknownSlot};
    // The range takes places 1 to 27. The final forms keep places of their own, unlike the Greek
    // sigma, so that the table can list "ם_" as a word's end.
    if (c >= 0x5D0 && c <= 0x5EA) return place(Script::hebrew, c - 0x5D0);
    if (c >= 0x590 && c <= 0x5FF) return {Script::hebrew, kUnknownSlot};
    if (c >= 0x621 && c <= 0x64A) return place(Script::arabic, c - 0x621);
    // 0x64B - 0x621 is 42, so the extras follow the 42 places of the base range: the first of them
    // gets place 43 and the eleventh 53. Their order in kArabicExtras fixes these places.
    if (c >= 0x600) {
        const auto extra = std::find(kArabicExtras.begin(), kArabicExtras.end(), char16_t(c));
        if (extra == kArabicExtras.end()) return {Script::arabic, kUnknownSlot};
        return place(Script::arabic, 0x64B - 0x621 + UChar32(extra - kArabicExtras.begin()));
    }
    // Letters of blocks that lie between those above, Armenian for example, end here. They count
    // as no letters at all, so they end a word and cost nothing.
    return {};
}

// A language as written down: the charsets it is written in; its letters
// (beyond ASCII for a Latin one), most frequent first, the common ones
// before a bar; and the pairs its words most often hold those letters in,
// "_" standing for a word's edge ("_п" a word that begins with "п", "е_" one
// that ends with "е"). A letter no pair names is weighed by itself alone,
// and so are ASCII letters. A list need not be complete: the words of a
// right reading hold few pairs outside it, those of a wrong one many. Last,
// the words of one letter the language writes: "Л faire", Mac OS Roman's
// "À faire" read as Windows-1251, has a word no Russian writes, and "Œudia
// z oddelenia" one no French writes; the ordinal signs "º" and "ª" stand
// alone after a number ("3º andar"). Hebrew and Arabic are not weighed by
// them, their words of one letter being prefixes written apart. Then, for a
// Latin language, common words of everyday life that hold its letters
// beyond ASCII: the triples of letters they are made of tell apart readings
// whose letters and pairs cost alike by the letters of ASCII around them too
// ("mléko" and "chléb" are Czech, where Slovak writes "mlieko" and
// "chlieb"; "città" is Italian, "cittë" no Albanian word).
struct LanguageTable {
    Script script;
    // A mask of the groups above. It matters for the Latin rows; those of the other scripts all
    // carry kAnyCharset, since their letters already say which rows to weigh.
    std::uint8_t charsets;
    // A letter before the bar costs 0, one after it 1, and one missing from the list 3, each time
    // it occurs in the text. A Latin row need not list ASCII letters, which are free in any case.
    std::string_view letters;
    // Read as a run of characters taken two at a time, with blanks skipped wherever they stand, so
    // one character too many or too few would shift every pair after it. Order and repeats make no
    // difference, since a pair only sets a bit.
    std::string_view pairs;
    // Read one character at a time, with no separators. Where the script's words of one letter are
    // weighed, an empty text means that each of them costs something.
    std::string_view oneLetterWords;
    // Given for the Latin rows only. A row with words takes one bit of a 32-bit mask, and 27 rows
    // do so; from the 33rd on the bit would be shifted out and the words would count for nothing.
    std::string_view words = {};
    // What the language's words cost before their letters are weighed: 1
    // for a language few write in these code pages (most Estonian is written
    // in the Baltic ones, most Belarusian beside Russian), so that a word
    // that reads as well in a language many write in the code page's
    // neighbour wins ("időpont", not the Estonian-looking "idõpont").
    std::uint8_t few = 0;
    // The languages written as the table says.
    std::uint8_t languages = 1;
    // The charsets of `charsets` that few write the language in, where its
    // words cost two more: ISO-8859-16 has Polish letters where Windows-1252
    // has Nordic and Spanish ones ("Nýggj" is no Polish "Nęggj", "Åland with
    // Iñaki" no "Ćland with Ińaki"), and Polish is far more often in the
    // code pages of Central Europe.
    std::uint8_t fewIn = 0;
};

// Rows are filled by position, so fields can be left out only from the end: Serbian and Macedonian
// writes empty words and a 0 for few in order to reach languages = 2. Nothing looks a row up by
// its index; the order only decides which bit a row's words get.
constexpr LanguageTable kLanguages[] = {
    // Western European languages.
    {Script::latin, kWestern | kCentral, "äüöß|é",  // German
     "_ä _ö _ü hä nä wä zä lä rä tä fä bä gä kä mä sä dä pä äc äd äf äg "
     "äh äl äm än är äs ät äu äß äk äb äp äz hö lö mö kö sö rö gö bö nö "
     "tö zö dö fö wö pö öc ör ön öt öß ös öl öh öf ög ök öd öb öp öm öw "
     "hü rü fü mü sü tü zü gü bü kü lü nü dü wü pü jü ür ün üc üs üt üb üh "
     "ül üß üd üf üg ük üm üp üz ü_ ße ßt ß_ ßl aß eß iß oß uß fé ré té "
     "é_",
     "",
     "für über können müssen würde würden hätte hätten wäre wären später früher früh größe "
     "größer größte grüße grüßen straße straßen weiß heiß heißt heißen schön schöne schönen "
     "hören gehören möchte möchten mögen möglich möglichst nötig benötigt benötigen "
     "nächste nächsten nächstes natürlich gegenüber während zurück glück glücklich gemüse "
     "käse äpfel öffnen geöffnet "
     "tür türen schlüssel küche küchen bücher büro büros übermorgen übung müde müll mütter "
     "mädchen männer länder häuser städte bäcker bäckerei frühstück fünf zwölf dreißig "
     "fußball fuß füße süß süße grün grüne höher höchste lösung lösen erklären erklärt "
     "ähnlich ändern änderung ärger ärztin ärzte dürfen dürfte täglich ungefähr wählen "
     "wünsche wünschen zählen gefährlich erzählen geschäft geschäfte gespräch gespräche "
     "schließen schließlich außen außer draußen fleißig gemütlich gewöhnlich ständig überall "
     "übrigens äußerst öl österreich häufig hübsch jährlich jünger könig könnte körper köln "
     "löffel lücke mühe nördlich südlich östlich zürich prüfung prüfen rücken schüler "
     "schülerin stück stücke übernachtung überweisung verfügbar vergnügen wärme wäsche "
     "zuverlässig zuständig zusätzlich zähne zahnärztin einkäufe getränke kühlschrank flüge "
     "gebühr gebühren führen führung führerschein gefühl fühlen muß daß lächeln nämlich "
     "größtenteils überraschung übersicht überstunden björn günter jörg käthe mär märz fähre "
     "fährt fällt gefällt hält erhält lässt läuft trägt schläft schläfst wäscht bäume träume "
     "häuschen fräulein gärten"},
    {Script::latin, kWestern, "éèàçêœ|âôîûùëïüæÿ",  // French
     "_é é_ éc éd éf ég él ém én ép ér és ét év éa ée éo éq éu éi éb éj "
     "té ré dé cé lé mé né pé sé vé fé gé bé hé ié ué yé rè mè pè iè lè "
     "tè cè dè vè sè nè gè fè hè uè èr ès èt èm èc èg èn èv èl èd èq èb "
     "è_ _à à_ là jà _ç ça ço çu nç aç eç rç êt êm ên êv êc êl êq ês ê_ "
     "êr êp tê mê fê bê pê rê vê hê gê lê ât âc âg âm ân âs âl âb âp âi "
     "âu _â hâ lâ pâ gâ tâ câ mâ râ vâ fâ ôt ôl ôm ôn ôp ôs ôd ô_ ôi hô "
     "cô rô tô pô lô dô mô nô aî oî _î îl ît în îm îs îc îd îe oû sû mû "
     "dû û_ ûr ût ûl ûc ûm ûe où ù_ aë oë ël ë_ ës aï oï ïf ïs ïe ïq ïc "
     "ïd ïn ïv œu œi cœ sœ bœ vœ nœ mœ _œ",
     "aàyô",
     "été était étaient déjà après très où là voilà à côté être même mêmes fête fêtes tête "
     "fenêtre forêt prêt prête hôtel hôpital château gâteau âge âgé pâtes théâtre élève "
     "élèves école écoles étude études étudiant étudiante café cafés thé idée idées année "
     "années journée soirée matinée réunion réunions réponse répondre représentation "
     "référence préparer préparé préféré préférée première dernière deuxième troisième "
     "quatrième cinquième mère père frère sœur cœur œuf œufs œuvre œuvres bœuf noël français "
     "française ça garçon leçon reçu reçue façon commençons ménage médecin médecins téléphone "
     "télévision numéro numéros vérifier vérité sécurité société électricité santé beauté "
     "liberté qualité quantité activité université clé clés pièce pièces problème problèmes "
     "système thème règle règles achète achètent lève lèvent mène près exprès succès accès "
     "procès août goût coût croûte sûr sûre mûr dû plaît connaître naître maître maîtresse "
     "île îles boîte boîtes chaîne aîné dîner dîners naïf maïs égoïste hérité général "
     "générale également écrire écrit écrite écouter élevé éteindre éviter événement "
     "évidemment étranger étrangère étage étagère équipe état états détail détails décembre "
     "février désolé désolée réserver réservation présenter présent prévu prévoir récupérer "
     "répéter régler réparer réparation rémi andré hélène élodie jérôme josé léa gaëlle "
     "noémie ménagère collègue collègues intéressant intéressante dépenses déjeuner "
     "déménagement désert"},
    {Script::latin, kWestern, "áéíóñúªº|ü",  // Spanish
     "á_ é_ í_ ó_ ú_ _á _é _í _ú _ó tá cá rá lá má ná dá sá pá gá vá há "
     "bá zá já fá iá uá ár ás án ál ác ág ám áb áf áp át áq áx áv ád áu "
     "té ué ré cé dé lé mé né pé sé bé vé gé fé hé ié zé éc él én ér és "
     "ét éx ém éd éf ég éi ép éu rí tí lí cí dí mí ní pí sí gí fí bí ví "
     "aí eí oí uí zí hí ía íc íd íe íf íg íl ím ín ío íp ír ís ít íz ív "
     "íb ió có dó ló mó nó pó ró só tó zó bó gó jó vó ón ós óm ól ór óc "
     "óg óp ót óx ód óv tú nú mú lú cú rú sú pú dú bú gú jú fú zú aú eú "
     "úa úb úc úl úm ún úr ús út úe úd úf úg úi úp añ eñ iñ oñ uñ ña ñe "
     "ñi ño ñu gü üe üi _ª ª_ _º º_",
     "aeouyªº",
     "más está están también además después través allí aquí así aún sí tú él mí qué cómo "
     "cuándo dónde quién cuál cuánto cuánta sábado miércoles día días mañana año años niño "
     "niña niños niñas señor señora español española españa compañero compañera compañía "
     "pequeño pequeña sueño baño cumpleaños otoño montaña campaña enseñar información reunión "
     "canción habitación estación atención situación educación dirección relación opción "
     "lección corazón razón jamón limón camión avión salón fútbol árbol lápiz fácil difícil "
     "útil último última público pública música médico médica teléfono número página práctica "
     "rápido rápida sólo café mamá papá película películas kilómetro kilómetros vehículo "
     "crédito débito económico política históricos tráfico sábados jóvenes exámenes imágenes "
     "orígenes volúmenes análisis séptimo décimo género régimen héroe interés inglés francés "
     "japonés portugués según algún ningún jardín jesús josé maría garcía rodríguez martínez "
     "gonzález pérez sánchez gómez fernández lópez díaz álvaro ángel inés sofía lucía raúl "
     "andrés tomás nicolás joaquín iván óscar ramón agustín almería málaga córdoba cádiz león "
     "jaén ávila cáceres oír oído había habían tenía tenían hacía decía podía quería sabía "
     "vivía salía veía creía leía traía caía seguía sentía todavía tío tía río frío envío mío mía "
     "policía economía alegría energía tecnología período maíz raíz reír freír sonreír leí reí leído "
     "creído traído caída lío crío vacío desvío sandía mediodía vía cortesía garantía librería "
     "panadería carnicería pescadería frutería cafetería lavandería mayoría batería categoría "
     "fotografía química física político crítica típico clínica síntoma línea límite mínimo "
     "máximo vídeo tímido artículo índice íntimo ahí ají esquí rubí maniquí salí comí viví "
     "escribí recibí decidí sentí pedí subí abrí seguí conseguí comía escribía conocía "
     "parecía debía servía venía salían hacían decían podría sería haría diría gustaría "
     "encantaría querría tendría rocío efraín volví perdí corrí metí conocí elegí "
     "sabían tenías habías querías vivían tíos tías ríos "
     "fríos envíos guía guías confía confío varía enfría cría sonríe reímos oímos oía oían "
     "vehículos políticos líneas límites íntima vivíamos teníamos sabíamos "
     "íbamos decíamos hacíamos podíamos queríamos creíamos leíamos veíamos salíamos comíamos "
     "envía envían envíalo envíame fíjate fíjese cuídate cuídese límpialo límpiala víspera "
     "específico específica pacífico científico magnífico gráfico íntegro píldora "
     "sílaba sílabas heroína egoísta egoísmo faísca juicio cocaína ataúd matías tobías elías "
     "isaías jeremías ríe ríen reírse sonríen fríe fríen guíame confíe lía líos mías "
     "míos púa ríete huía huían incluía incluían construía distribuía destruía oíste "
     "oídos prohíbe prohíben reúne rehíce cafeína proteína vendría saldría pondría "
     "sentían dormía dormían pedía pedían seguían servían decidía escribían recibía "
     "pertenecía parecían conocían muchísimo muchísima muchísimos buenísimo rapidísimo "
     "carísimo riquísimo grandísimo facilísimo ridículo ridícula artículos benítez "
     "domínguez ramírez díez cómico químico físico lógico mínima mínimos crítico típica "
     "típicos bahía ícono ídolo índices valparaíso huí incluí destruí"},
    {Script::latin, kWestern, "ãçáéóíêúàªº|âõôü",  // Portuguese
     "ão ãe ã_ ãs çã sã nã mã lã rã pã dã vã gã cã hã ça ço çõ çú aç "
     "eç iç oç uç nç rç á_ tá já lá vá pá rá cá dá fá gá há má ná sá bá "
     "çá ár ás án ál ác ág ám áb áf áp át áv áx áq ád áu ái é_ té ré cé "
     "dé lé mé né pé sé vé fé gé bé ué ié ér és én él éc ém ét éd éu éi "
     "ép éf ó_ có dó ló mó nó pó ró só tó gó xó ió vó ór ós ón ól óc óp "
     "ót óx óv ód óg ói í_ rí tí lí cí dí mí ní pí sí gí fí ví aí eí oí "
     "uí zí íc íd íf íg íl ím ín ío íp ír ís ít ív íz ía íb ê_ cê tê rê "
     "mê nê dê lê pê vê ên ês êm êl êc êt úb úc úl úm ún úr ús út úd úv "
     "tú nú mú lú cú rú sú pú dú bú gú jú ân âm âr ât tâ câ râ lâ mâ nâ "
     "pâ vâ gâ bâ õe õs sõ põ mõ tõ rõ à_ _à às ôn ôm ôs ô_ tô vô pô mô "
     "nô rô cô lô xô gü qü üe üi _ª ª_ _º º_",
     "aeoàéªº",
     "não são estão então também até já lá cá só mãe mães pão pães irmão irmãos irmã mão mãos "
     "cão alemão coração lição lições informação informações reunião reuniões atenção "
     "situação educação relação opção canção função questão estação ação ações eleição manhã "
     "amanhã maçã maçãs cabeça começar começa começo almoço almoços preço preços serviço "
     "serviços espaço força doença criança crianças caçar você vocês três mês português "
     "inglês francês café é à às está saúde saída média médico médica número números página "
     "público pública música último última fácil difícil possível impossível disponível "
     "incrível horário salário calendário dicionário escritório relatório secretário "
     "aniversário necessário notícia notícias farmácia família famílias água árvore avó avô "
     "após pôr pôde ônibus vovô negócio negócios sábado próximo próxima rápido rápida lâmpada "
     "câmara câmera pêssego bebê férias açúcar órgão órgãos bênção joão joões antónio antônio "
     "josé conceição luís sebastião estêvão simões guimarães magalhães brasília amazônia "
     "paraná maranhão saí caí aí ruído incluído construído juíza países luísa juízo proíbe "
     "egoísta início nível líquido índice vírus crítica polícia "
     "ofício edifício exercício sítio mínimo príncipe vídeo vício saímos distribuído raízes "
     "contribuí destruído atraí constituído heloísa faísca saíram caíram saía saíam caía "
     "possuía possuíam incluía incluíam construí juíz egoísmo balaústre proíbem "
     "distribuía traíra ciúme ciúmes viúva saídas caíste saíste raíz gaúcho "
     "daí vídeos sítios ofícios princípio inícios edifícios líquidos tímido "
     "difíceis possíveis baía piauí jundiaí paraíba ícone ídolo índio índios íntimo"},
    {Script::latin, kWestern, "áéíóúñ|ü",  // Galician
     "á_ é_ í_ ó_ ú_ _á _é _í _ó _ú tá cá rá lá má ná dá sá pá gá vá xá há bá "
     "fá zá ñá iá uá ár ás án ál ác ág ám áb áf áp át áx áv ád ái té ré cé dé "
     "lé mé né pé sé vé xé fé gé bé ié ué én és ér él éc ém ét éx éd éu éi rí "
     "tí lí cí dí mí ní pí sí gí fí ví xí aí eí oí uí íc íd íf íg íl ím ín ío "
     "íp ír ís ít ív íz ía íb íx có dó ló mó nó pó ró só tó xó bó gó vó ón ós "
     "ór ól óc óp ót óx óv ód óg ói tú nú mú lú cú rú sú pú dú bú xú gú úa úb "
     "úc úl úm ún úr ús út úe úd úx añ eñ iñ oñ uñ ña ñe ñi ño ñu",
     "aeouáóé",
     "mañá irmá irmás xa máis á ás ó ós é está están estás aínda tamén ningún ningunha algún "
     "moi súa súas túa túas miña miñas unha señor señora coruña mércores sábado día días "
     "canción cancións reunión información xoán xosé antón martiño viño viñeron saín saíu "
     "caín lúa rúa hai cómpre páxina música médico número último fácil difícil teléfono "
     "avó avoa nós vós vostede galego galega xuño xullo mañán"},
    {Script::latin, kWestern, "àèùòìé|íóúîªº",  // Italian
     "_è à_ è_ ù_ ò_ ì_ é_ tà là ià rà sà dà fà và mà pà nà cà gà zà tè "
     "cè iè hè lè rè iù tù rù sù uò iò rò sò lò dò tò fò nò mò sì lì dì rì "
     "tì nì vì hé né sé ré té _ª ª_ _º º_",
     "aeioèéªº",
     "è perché però più già giù può così città università società età verità qualità attività "
     "libertà novità felicità lunedì martedì mercoledì giovedì venerdì caffè tè né sé cioè "
     "poiché finché affinché benché ventitré trentatré perciò ciò quaggiù lassù laggiù virtù "
     "gioventù bambù oblò falò comò papà là sì dì pietà carità bontà comodità necessità "
     "possibilità difficoltà opportunità specialità sarà farà avrà andrà verrà dovrà potrà "
     "vorrà saprà starà darà vedrà mangerò farò sarò andrò potrò dovrò vorrò avrò verrò "
     "partirò tornerò chiamerò metà parità perù nicolò niccolò gesù totò"},
    {Script::latin, kWestern, "àèéíòóúç|ïü",  // Catalan
     "_à à_ è_ é_ í_ ò_ ó_ ú_ tà là rà sà dà cà và mà pà nà gà fà tè rè "
     "lè mè pè cè sè dè vè nè gè ès èn èr èl èt èc èm èg èx té ré lé mé "
     "pé cé sé dé vé né ém én ér és ét éc él éi rí tí lí cí dí mí ní pí "
     "sí gí fí ví ía ís ín íc ít ím ír íl íf ió có dó ló mó nó pó ró só "
     "tó ós ón ór ól òr òs òp òm òn òl òc òd òg tò mò rò lò pò cò sò dò "
     "gò hò ç_ ça ço çu aç eç iç oç uç nç rç aï eï oï uï ïa ïe ïn ïs ït "
     "gü qü üe üi ús ún úm úb úc úl tú nú mú lú cú rú sú pú dú",
     "aioe",
     "és què perquè però també més així això aquí allà després mà pàgina música família "
     "català avió informació reunió cançó estació lliçó raó opció relació situació atenció "
     "educació direcció sessió professió televisió decisió divisió visió pròxim pròxima últim "
     "última públic pública fàcil difícil útil mòbil telèfon número càmera època pèsol cèntim "
     "ciència història església escòcia mèxic àvia àpat col·legi col·lecció il·lusió cèl·lula "
     "paral·lel intel·ligent vés anàvem érem éreu fóssim dóna dónes vénen sé té fórmula només "
     "dinàmic elèctric metàl·lic pàrquing menú cafè bé núria mònica àlex país països veí veïna "
     "raïm veïns policia límit mínim vídeo rellotgeria llibreria "
     "perruqueria sí tí sentí sortí veïnat marí"},
    {Script::latin, kWestern, "ëé|ïèöüáó",  // Dutch
     "ië eë oë uë ën ël ër ës ët ë_ éé _é é_ én fé ré té eï oï aï ïn ïs "
     "ïe oö eö ör öp eü ün",
     "u",
     "één ééns hé hè café cafés ideeën zeeën knieën ruïne ruïnes coöperatie naïef naïeve "
     "egoïst egoïsme geïnteresseerd geïnformeerd geïnstalleerd beïnvloeden geëerd "
     "geëxporteerd geërgerd tweeëntwintig drieëntwintig financiële officiële italië australië "
     "indonesië ruïneren zoë noë skiën kanoën geëmigreerd geüpdatet geüpload creëren creëer "
     "gecreëerd poëzie poëet"},
    {Script::latin, kWestern, "äåö|é",  // Swedish
     "_ä hä nä vä sä tä dä lä mä fä bä gä kä rä jä pä yä är än äl äm äs "
     "ät äk äg äd äv äc äp äx äf äj ä_ _å å_ på så vå då nå få gå må lå "
     "rå tå hå kå bå jå år ål ån åt ås åk åg åd åv åm åp åb åe _ö hö kö "
     "fö mö rö sö bö dö gö lö nö tö vö jö pö ör ön öt öm ös öd öl öv ök "
     "öp öj ög öf ö_",
     "iå",
     "är år åt på så då nå få gå må står går får här där när även ännu både mål måndag lördag "
     "söndag möte möten möjligt möjlighet mötet färg färger fönster född födelsedag förälder "
     "föräldrar första förra förr för före först förstå förstår förlåt förening företag hälsa "
     "hälsningar häst hästar kärlek köpa köper köket kök köra kör kött mjölk bröd smör ägg "
     "äta äter äpple äpplen ö öl öga ögon öppen öppet öppna örebro göteborg malmö västerås "
     "jönköping umeå gävle växjö lärare läsa läser läkare läxa läxor länge långt lång långa "
     "många mörk mörkt nästa nästan nöjd påsk räkna räkning sällan skön skönt sköta skåne "
     "stänga stängt stäng svår svårt säga säger sätt säng sjö sjön större störst söt tåg "
     "tänka tänker tröja trött tävling väg vägen vän vänner vänta väntar värld väder vår "
     "våren vårt våra äldre åka åker återkomma återkommer åtta ålder öster söder väster höst "
     "hösten björn göran åsa märta örjan jönsson"},
    {Script::latin, kWestern, "æøå|éó",  // Danish and Norwegian
     "_æ hæ næ væ sæ tæ dæ læ mæ fæ bæ gæ kæ ræ jæ pæ ær æn æl æk æs æt "
     "æd æg æv æb æm æp _ø hø kø fø mø rø sø bø dø gø lø nø tø vø jø pø "
     "ør øn øt øm øs ød øl øv øk øj øg øb øf øe øy ø_ _å å_ på så vå då nå "
     "få gå må lå rå tå hå kå bå år ål ån åt ås åk åg åd åv åm åp åb",
     "iåø",
     "på så nå få gå må går får står år året både blå små lår mål være været kære køre kører "
     "købe køber købt københavn møde møder mødet mødes møte møtet møter hjørne dør døren sø "
     "søn søster søndag lørdag først første førstkommende før føre fører følge følger følelse "
     "føler føle fødselsdag født gøre gør gjøre gjør bør børn brød smør mælk øl øre øje øjne "
     "øye øyne økonomi ønske ønsker høre hører høst høyt højt lønn løn løse løsning løb løp "
     "mørk mørkt nøgle nøkkel nødt nødvendig skønt skøn sjø sjøen søke søge søker stø større "
     "størst søt sød tøj tøy tømmer trøtt træt værelse vært vær æble ære ærlig æske lære "
     "lærer læge læse længe næste nær næsten sæt sætte sæson tænke tænker hæl kæreste "
     "kjæreste kjøre kjører kjøpe kjøper kjøkken køkken kjære kjøtt kød måned måneder måltid "
     "ås åpen åben åpne åbne åtte tromsø ålesund århus ærø jørgen bjørn jørn ørjan åse kåre "
     "håkon bård pål hådkon",
     0, 2},
    {Script::latin, kWestern, "äö|åšž",  // Finnish
     "hä nä vä sä tä lä mä kä jä yä ää pä rä iä uä än äl ät äs äk äm äv "
     "är äh äp äi äy ä_ äj hö kö mö nö pö sö tö vö yö öö lö rö jö öt ön "
     "ös ör öl öm ök öh öy ö_ öi",
     "",
     "että jälkeen päivä päivää päivät hyvää syntymäpäivää tänään yö yöllä työ työt työssä "
     "työpaikka töissä töihin kävellä käydä käy kävin käyttää käyttö lähteä lähden lähtö "
     "lähellä lämmin lämpö mäki mökki mökillä näin nähdä näkee näkemiin päälle pää pääsiäinen "
     "pöytä pöydällä pöydän sää sään sähkö sähkölasku sisällä tämä tässä tätä tähän tänne "
     "täällä täytyy tärkeä tärkeää väri värit vähän vähemmän väliin yhtä yhä ystävä ystävät "
     "äiti äidin ääni äänestys öljy höyry kyllä kylä kylässä hyvä hyvät jäätelö järvi "
     "järvellä kesä kesällä kesäloma kenkä käsi kädet käsitellä käsityö ehkä mitä mikä missä "
     "mistä myöhemmin myöhässä mäkelä hämeenlinna jyväskylä järvenpää seinäjoki hyvinkää "
     "pääkaupunki lääkäri lääke lääkkeet hammaslääkäri määrä"},
    {Script::latin, kWestern, "þðáíóúæéö|ý",  // Icelandic
     "_þ þa þe þi þj þó þú þv þr þý þö þæ þí þá þé lþ rþ að eð ið oð uð rð gð "
     "áð éð íð óð úð æð öð ýð yð ð_ ðu ða ði ðs ðr ðl ðj ðv ðk ðn ðm ðg "
     "ðb ðh ðf ðt _ý ný fý rý lý dý tý hý sý bý mý ký gý ýr ýs ýn ýt ýk "
     "ýj ý_ ýl ým ýf _á á_ má ná fá há sá rá lá tá vá gá bá dá já ká án "
     "ár ál át ág ás ák áf áv ám áb áp _é é_ ég ét ér él én ék ém sé hé "
     "fé vé lé mé té ré gé _í í_ ík íl ím ín ír ís ít íf ív íg lí sí tí "
     "rí ví kí fí hí bí gí mí ní dí _ó ó_ ól ór ón ót ók óg óm ós óf óa "
     "jó fó gó dó tó ló mó hó kó bó só ró nó vó _ú ú_ úr ún úm út úl úk "
     "ús úf úg bú nú hú sú fú kú lú rú tú mú dú gú _ö ö_ ör öl ög ön öt "
     "ök öf öm ös jö fö mö sö tö bö gö hö kö lö vö rö dö nö _æ æ_ æt æf "
     "æl æk æn ær æs æm æv æj æg mæ fæ læ hæ væ sæ tæ bæ ræ gæ kæ næ dæ",
     "áí",
     "að það því þetta þessi þessa þessu þar þá þú þið þeir þær þau þegar þó þurfa þarf þarft "
     "þakka með við frá á í úr sér hér þér mér ég verið fór farið komið gerði gerð góður góð "
     "góðan góðir kvöld kvöldið kvöldmatur gær mánudagur þriðjudagur miðvikudagur föstudagur "
     "mánuður ár árið íslensku íslenska ísland reykjavík húsið hús búð búðin búðina mjólk "
     "brauð smjör kjöt síminn sími símanúmer borða borðaði ferð ferðin ferðalag náttúra næsta "
     "næst nú núna sjá sá séð fá fékk fengið gefið skóli skólann skólinn nám námið þvottur "
     "þvo bíll bílinn bílnum börn börnin fjölskylda fjölskyldan bróðir afmæli afmælið jól "
     "jólin páskar veður veðrið hlýtt læknir læknis tannlæknir opnunartími opið lokað lóð "
     "guðrún sigríður þórður halldór björk ásta þóra kristín sólveig óskar ágúst áslaug"},
    {Script::latin, kWestern, "ðáíóúøæ|ý",  // Faroese
     "_á á_ bá dá fá gá há já ká lá má ná pá rá sá tá vá ár ál án át ás "
     "ág ák áf áv ám áð áa áb _í í_ bí dí fí hí kí lí mí ní rí sí tí ví "
     "ír íl ín ít ís ík íg íð ív íf íd ím _ó ó_ bó dó fó gó hó jó kó ló "
     "mó nó ró só tó vó ór ól ón ót ós ók óg óð óm óv óf ód óa _ú ú_ bú "
     "dú fú hú kú lú mú nú rú sú tú úr úl ún út ús úk úg úð úv úm úf úa "
     "úd ný dý lý fý sý bý hý rý ýr ýn ýt ýs ýð ýk ýl ý_ _ø bø dø fø gø "
     "hø jø kø lø mø nø rø sø tø vø ør øn øk øl øg øt øð øf øs øm øv ød "
     "øj øb _æ hæ kæ læ mæ sæ tæ væ fæ ræ gæ bæ næ æl ær æt æg æð æs æk "
     "æv æn æm ð_ að eð ið oð uð yð áð íð óð úð æð øð rð gð lð ða ði ðu "
     "ðr ðs ðl ðn ðk ðv ðj ðg ðm ðt ðb ðf",
     "áí",
     "á í ú tú hjá við frá tá tí mánadagur týsdagur hósdagur fríggjadagur kvøld kvøldið "
     "náttúra ferð ferðin ferðing føroyar føroyskt føroyskur føroysk tórshavn klaksvík "
     "runavík norðoyggjar vágar hús húsið búð búðin mjólk breyð smør kjøt skúli skúlin læra "
     "lærari lærarin arbeiði arbeiðið arbeiða góður góð góðan fínt stórur stór stórt lítið "
     "nýggjur nýggj nýtt vár jól jólini páskir føðingardagur ár árið veður veðrið børn "
     "børnini pápi ábending lækni lækna tannlækni svimjihøll opið sjúrður bárður guðrun "
     "ólavur hjørdis",
     1},
    {Script::latin, kWestern, "äõöü|šž",  // Estonian
     "_ä tä vä pä kä lä mä nä jä sä hä rä dä ää är äi äe än äd äh äg äl "
     "äm äs ät äk äb äv äj äp ä_ _õ võ kõ põ tõ mõ lõ jõ sõ nõ rõ hõ dõ "
     "õi õu õp õh õn õt õr õd õl õs õk õm õe õg õb õv õj õ_ _ö tö kö sö "
     "pö lö mö nö rö jö vö hö öö öd ök öl öm ön ör ös öt öv öp öh ög öa "
     "öe _ü kü sü tü pü lü mü nü rü jü hü vü üü üh ük ül üm ün ür üs üt "
     "üp üg üd üb üa üj _š šo ša še ši šu _ž ža že ži žo žu",
     "a",
     "või kõik kõige kõrval kõrge kõne kõnelema kõndima mõni mõned mõnikord mõte mõtlema "
     "mõista mõistma sõber sõbrad sõna sõnad sõit sõitma sõidu sõprus sööma söök sööki sõin "
     "õhtu õhtul õhtusöök õde õed õnn õnnelik õpetaja õpilane õppima õpik õun õunad õue õues "
     "õige õigus õieti õlu õli tõsi tõesti tõusma tõttu põld põhjus põhja põrand põnev võtma "
     "võtmed võib võiks võimalik võimalus võistlus võõras nõud nõudma nõu nõustuma täna tänan "
     "tänu täis täiesti täpselt tähtis tähtaeg tööl töö tööd töötama töötab tööpäev pärast "
     "päev päeva päevad päike pärnu pärit pääse päriselt mängima mäng mängu mälu mägi "
     "järgmine järgi järel järv järve jätma jääma jää jäätis käsi käed käik käima käin käib "
     "kätte kärbes kääridega väga väike väikese välja väljas värv värske vähe vähem vähemalt "
     "vähi väsinud ärkama äri ära ärge äkki ämber ühe üks ükski ülikool üle ülejärgmine üldse "
     "ümber ütlema ütles üritus üür üürima öö ööd öösel ööbima öelda öeldud köök köögis "
     "söögituba sööklas müük müüma müüja lõuna lõunasöök lõpp lõppes lõbus lõhn külas küla "
     "külm külalised küpsised küsimus küsima tühi tüdruk tüüpiline süda sügis sünnipäev "
     "sünnipäevaks süüa šokolaad šampoon garaaž žürii jõulud jõgi jõud jõuda jõusaal",
     1},
    {Script::latin, kWestern, "áíéóú|",  // Irish
     "_á _é _í _ó _ú aí bá bé bí bó cá cé cí có cú dá dé dí dó dú eá eó fá fé fí fó gá há hé hí iú lá lé "
     "lí ló má mé mí mó mú ná né ní nó oí pá pé pó rá ré rí ró sé sí sú tá tí tó tú uí á_ áb ác ád ái "
     "ál ám án ár ás át é_ éa éi én í_ ía íc íl ín ío ír ó_ óc óg ói ól ón ór ós ót ú_ úi úl ún úp úr",
     "aéíó",
     "tá bhí níl ní sí sé mé tú é í dé inné amárach anáirde áit áite bád báistí bán bás béal béile "
     "bíonn bhíodh cá cáca cáis cé céad céadaoin céim cén cíos cóta cóisir cúig cúpla cúram dáta déan "
     "déanamh díreach dó dóigh dóthain dúinn dúirt dún éan éigin éirigh éist fáilte fáinne féach féidir "
     "féin féile fíor fós gá gáire gnó grá lá lámh láidir lán léamh léigh lín líon luí má máthair máire "
     "máirt mí míle mín mór mórán múinteoir náire nó nóiméad óg ól ór óstán páipéar páirc páiste páistí "
     "pós póca rá ráite rí ríomhaire ríomhphost síos síol sláinte slán spórt sráid súil tábhachtach tí "
     "tír tógáil trá trí tráthnóna tréimhse úll úr ábhar áthas éire éireann cóip cúl fíon fón lón oíche "
     "glasraí prátaí cailín aintín deirfiúr dinnéar córas tábla cárta seán mícheál siopadóireacht"},
    {Script::latin, kWestern, "àòìèù|éó",  // Scottish Gaelic
     "_à à_ ài àm àr bà àt àn là rà cà dà fà àg às gà àd mà nà pà sà tà dè è_ sè tè lè fè èi cè hè "
     "èa gè rè _è bè mè _ì ìm ìl ìr ìo sì ìt gì mì ì_ ìn cì dì fì rì ìs nì tì ìg ìd lì _ò òr òg òl "
     "bò ò_ cò mò òi òt dò gò lò òn sò tò òm eò òc pò òs hò _ù ùr ùi ùb bù ùt hù cù ù_ ùl dù sù lù "
     "ùg tù ùs mù",
     "aeià",
     "à àite àiteachan àm àrd àireamh àrainn bàta bàn bàrr blàth bràthair càite càil càise càr clàr "
     "dà fàilte fàg fàs gàrradh gràdh là làn làmh màireach màthair nàdar pàipear pàisde sàr sràid "
     "stàit tàmh tràth tràigh dimàirt gàidhlig gàidheal dè sè tè glè fèin fèis cèilidh dhèanamh "
     "sgèith grèim èirinn èirigh èisteachd bèicear sèimh mèinn fèath ìm ìle ìre ìosa sìth sgìth mì "
     "mìos mìle mìn cìr dìreach fìor fìon sìos prìs nì tì rìgh sìde trì cìs lìon dìnnear sìne "
     "fìrinn tìde ìsle òran òg òl bò cò mòr mòran còig còta bòrd dòigh gòrach lòn sòlas tòisich "
     "còmhla ceòl beò seòmar dòchas stòr pòg pòsadh sgòth òrdag didòmhnaich còmhradh thòisich ùr "
     "ùine ùbhal ùrlar bùth bhùth cù cùl cùis cùram dùthaich dùin sùil bùrn lùb sùgh tùs mùthadh",
     1},
    {Script::latin, kWestern | kCentral, "ëç|",  // Albanian
     "ë_ _ë të në më rë së pë lë jë bë fë vë kë dë gë xë hë që zë çë yë "
     "ës ën ër ët ëj ëm ël ëp ëd ëk ëv ëz ëh ëg ëb ëc ëf ëq ëx _ç ça çe "
     "çi ço çu çd çm çk çf çl çn çt çs çë aç eç iç oç uç ëç rç nç lç ç_",
     "aeiou",
     "në të për një është më së që ç çdo çfarë çka çmim çmimet çmimi çelës çelësi çaj çanta "
     "ditë ditën ditët javë javën mëngjes mëngjesi drekë darkë natë nesër këtu këtë këta këto "
     "kësaj këtij unë janë kanë bëj bëjmë bëni bën bëri bërë bëhet bëjë nëse shumë mirë "
     "mirëdita shtëpi shtëpia shtëpinë shkollë shkollën mësues mësuese mësuesja nxënës "
     "nxënësit fëmijë fëmijët vëlla vëllai motër nënë nëna ditëlindje ditëlindja rrugë rrugën "
     "ilaçe ilaç blerë bukë bukën qumësht djathë mollë ujë vezë gjellë lëvizje lëvizim makinë "
     "makinën biçikletë udhëtim udhëtimi dimër pranverë vjeshtë ftohtë ngrohtë tiranë durrës "
     "durrësi shkodër vlorë korçë korça gjirokastër kukës prishtinë kosovë shqipëri shqipëria "
     "shqiptarë gëzuar përshëndetje përgjigje punë punën punëtor zyrë zyrën pagesë faturë "
     "rrymë energjisë pagesën kohë kohën orë orën minutë vetë vetëm gjithë gjithçka asgjë "
     "diçka kurrë gjithmonë ndonjë ndërsa megjithëse"},
    {Script::latin, kWestern, "êëéô|îûèáó",  // Afrikaans
     "sê lê wê nê gê hê ê_ êr ên êl ês êt êk eë oë ië ën ër ës ë_ mô ôr "
     "ôl ôn ôi é_ ée",
     "ê",
     "sê gesê nê wêreld môre dié ná reën gereën kêrel kêrels hê lê gelê seë weë knieë ideë "
     "môrester gedeë geëet geëer geëis beëindig geïnteresseerd geïnspireer geïnformeer naïef "
     "tweeë drieë skêr brûe môreoggend vanmôre wêreldwyd teë teëkom teëgekom teësin toesê "
     "belê rêrig"},
    // Central European languages.
    {Script::latin, kCentral | kRomanian, "ąęółśżćń|ź",  // Polish
     "są ją mą tą bą dą gą pą rą wą zą łą ką cą ną ią ćą lą ą_ ąc ąd ąg "
     "ąk ąp ąt ąż ąz ąs ąb ął ię sę mę tę bę dę gę pę rę wę zę łę kę cę "
     "nę lę ę_ ęc ęd ęk ęs ęt ęz ęb ęp ęg ęm ęż ęł ęś ęć ó_ _ó bó dó gó "
     "kó mó pó ró só tó wó zó łó có ló nó ót ój ów ór ół ód óż óg ók ós "
     "ób óc óź ón óm óp óz _ł ła łe ło łu ły ł_ ał eł ił oł uł ył sł kł "
     "gł pł bł wł zł dł tł mł _ś ś_ śc śl śm śn śr św śp śt śi ść aś eś "
     "iś oś uś yś ąś _ż ż_ że ży ża żo żu żn żs żb żd żk rż aż eż iż oż "
     "uż yż dż _ć ć_ ćm ćw ći ać eć ić oć uć yć ń_ ńc ńs ńk ńa ań eń iń "
     "oń uń yń _ź ź_ źd źl źn źr źw źe źc aź eź iź oź uź yź dź",
     "aiouwz",
     "są ją mą tą się będę będzie będą będziemy był była było były jeśli już też może można "
     "mogę muszę chcę proszę dziękuję dzień dziś poniedziałek środa środę piątek niedzielę "
     "tydzień miesiąc miesiącu jesień jesienią święta świąteczne ślub ślubu mąż żona córka "
     "sąsiad sąsiadka sąsiadami sąsiadów przyjaciółka koleżanka uczeń zakupów masło mięso "
     "kiełbasa jabłka ogórki sól pieniądze opłata opłaty prąd prądu pokój łazienka łóżko stół "
     "krzesło pociąg pociągu podróż podróży wieś gdańsk kraków wrocław poznań toruń "
     "częstochowa rzeszów biały biała duży duża mały mała ważny ważne ważna źle piękny piękna "
     "dużo mało każdy każda coś ktoś gdzieś kiedyś często później wcześniej odpowiedź zdjęcie "
     "zdjęcia wiadomość wiadomości książka książki przeziębienie",
     0, 1, kRomanian},
    {Script::latin, kCentral, "áíéýčřěšžů|úňťďó",  // Czech
     "á_ _á ár ás án ál ác áj ák ám áb áp át áv áz áh áš áč áž ád áf ág "
     "tá má ná lá rá sá vá dá pá bá zá já ká há cá žá šá čá řá í_ _í íc "
     "íd ík íl ím ín ír ís ít ív íz íh íš íč íž íj tí mí ní lí rí sí ví "
     "dí pí bí zí ží ší čí ří hí kí é_ ém éh ét én él ér és éd ék éc éž "
     "éš éb té mé né lé ré sé vé dé pé bé zé žé šé čé řé cé hé ké ý_ ým "
     "ýc ýš ýt ýv ýd ýn ýs ýr ýl tý mý ný lý rý sý vý dý pý bý zý ký hý "
     "_č č_ ča če či čk čn čo ču čt čl čs ač eč ič oč uč yč rč nč šč ři ře "
     "řo řu řs řk řd řm řn ř_ př tř dř hř kř bř vř zř mř ař eř oř uř ář "
     "ě_ ět ěk ěl ěm ěn ěs ěc ěd ěj ěž ěš ěř tě mě ně dě pě bě vě _š š_ "
     "še ši št šk šl šn ša šo šu šť šp aš eš iš oš uš yš rš _ž ž_ že ži "
     "žd žk žn ža žo žu až ež iž ož už yž rž dž ů_ ův ůj ůl ům ůž ůs ůr "
     "ůz ůd ůt dů mů bů pů vů ků tů sů hů lů nů rů zů ú_ _ú úk úl úp úč "
     "úd úr ús út úz úv úh ňa ňo ňu ňe ň_ áň íň eň uň ťa ťo ťu ť_ _ť ďa ďo "
     "ďu ď_ oď eď ěď ďá",
     "aikosuvz",
     "že už až též ještě není být může můžeš můžu musí musím musíme prosím děkuji děkujeme "
     "dobrý dobrá dobré zítra včera pondělí úterý středa středu čtvrtek pátek neděle neděli "
     "týden týdne měsíc měsíce léto létě vánoce vánoční manžel manželka dítě děti babička "
     "dědeček přítel přítelkyně kamarád kamarádka škole učitel učitelka žák žáci úkol úkoly "
     "nákup nákupní chléb mléko máslo sýr salám rajčata káva čaj sůl peníze peněz účet účty "
     "elektřina elektřinu nájem nájemné kuchyně stůl židle dveře klíč klíče letiště nádraží "
     "výlet výletu dovolená moře plzeň české čechy česky čeština budějovice králové šumava "
     "ústí žlutý žlutá zelený červený modrý bílý černý velký velká malý malá nový nová starý "
     "stará důležitý důležitá důležité dobře špatně hezký krásný krásná hodně málo všechno "
     "všichni každý každá něco někdo někde někdy vždy často teď později dříve schůzka schůze "
     "schůzky zápis otázka otázky odpověď žádost žádný žádná přihláška zpráva zprávy balík "
     "lékař lékaře zubař zubaře lékárna lék léky zdraví nachlazení pracovní práce práci úřad "
     "úřadu úklid připomínka připomenout přijít přijde přijdu odejít jít vidět vidím mluvím "
     "říct řekl řekla řeka tři čtyři pět šest devět třicet tisíc půl čtvrt ráno večer večeře "
     "oběd snídaně jídlo pít víno věra"},
    {Script::latin, kCentral, "áíéýčšžúôľť|äňďóĺŕ",  // Slovak
     "á_ _á ár ás án ál ác áj ák ám áb áp át áv áz áh áš áč áž ád áf ág "
     "tá má ná lá rá sá vá dá pá bá zá ká há cá žá šá čá ľá ňá í_ _í íc "
     "íd ík íl ím ín ír ís ít ív íz íh íš íč íž íj tí mí ní lí rí sí ví "
     "dí pí bí zí ží ší čí hí kí é_ ém éh ét én él ér és éd ék éc éž "
     "éš éb té mé né lé ré sé vé dé pé bé zé žé šé čé cé hé ké ý_ ým ýc "
     "ýš ýt ýv ýd ýn ýs ýr ýl tý mý ný lý rý sý vý dý pý bý zý ký hý _č "
     "č_ ča če či čk čn čo ču čt čl čs ač eč ič oč uč yč rč nč šč _š š_ še "
     "ši št šk šl šn ša šo šu šť šp aš eš iš oš uš yš rš _ž ž_ že ži žd "
     "žk žn ža žo žu až ež iž ož už yž rž dž ú_ _ú úk úl úp úč úd úr ús "
     "út úz úv úh tú dú bú pú lú sú hú kú čú žú ô_ ôl ôs ôž ôj ôd ôr ôc "
     "kô mô pô bô dô vô hô tô sô _ľ ľa ľo ľu ľk ľs ľn ľm ľ_ aľ eľ iľ oľ "
     "uľ ľú _ä ä_ äť äs äd ät mä pä vä dä ňa ňo ňu ňe ň_ áň íň eň uň ťa "
     "ťo ťu ť_ _ť ať iť eť uť úť ôť _ď ďa ďo ďu ď_ oď eď aď ôď ĺž ĺn ĺk ĺb ĺp ĺt ŕt ŕš ŕc "
     "ŕm ŕň ŕb ŕh bĺ dĺ hĺ kĺ tĺ vĺ žĺ kŕ tŕ vŕ hŕ",
     "aikosuvzä",
     "že už až tiež ešte sú byť môže môžeš môžem musí musím musíme prosím ďakujem ďakujeme "
     "dobrý dobrá dobré deň včera štvrtok nedeľa nedeľu týždeň týždňa jeseň vianočné veľká "
     "manžel manželka dieťa dcéra starý stará priateľ priateľka kamarát kamarátka škole "
     "učiteľ učiteľka žiak žiaci úloha úlohy nákup nákupný mäso saláma cibuľa jablká káva čaj "
     "soľ peňazí účet účty nájom kuchyňa kúpeľňa posteľ stôl stoličky kľúč kľúče výlet výletu "
     "košice košíc žilina prešov banská žltý žltá zelený červený modrý čierny veľký veľké "
     "malý malá nový nová dôležitý dôležitá dôležité pekný pekná krásny krásna rýchlo veľa "
     "málo všetko všetci každý každá nič niečo vždy často neskôr skôr schôdza schôdze "
     "zápisnica otázka otázky odpoveď žiadosť žiadny prihláška správa správy balík lekár "
     "lekára zubár zubára lekáreň pracovný práca prácu úrad úradu opraviť zaplatiť prísť "
     "príde prídem ísť vidieť vidím hovoriť hovorím povedať štyri päť šesť deväť desať "
     "dvadsať tridsať tisíc minúta štvrť ráno večer večera raňajky piť víno rožky ľudia ľudí "
     "ďalší ďalšia veľmi vôbec však keď čo čí prečo koľko hľadať ťažký ťažko ľahký ľahko ľavý "
     "mäkký"},
    {Script::latin, kCentral, "áéöőüóí|űú",  // Hungarian
     "á_ _á ár ás án ál ác áj ák ám áb áp át áv áz áh ág ád tá má ná lá "
     "rá sá vá dá pá bá zá já ká há gá cá é_ _é ér és én él éd ék ét ép "
     "ég éb éz év éh ém ée éj éf té mé né lé ré sé vé dé pé bé zé ké hé "
     "gé cé jé fé _ö ö_ öl ön ör ös öt öv öz öd ök öb öm ög öh kö tö mö "
     "nö lö rö sö vö dö bö gö zö hö fö ő_ ől őr ős őt őd ők őn őz őb őg őp "
     "őv tő kő vő lő nő mő rő gő hő ző dő cő fő jő bő pő _ü ü_ ül ün üg "
     "üz üs ür ük üt üd üb üv kü tü mü nü lü rü sü vü dü bü gü zü hü fü "
     "ó_ _ó ók ón ól ór ós ót óv óz ód ób óc óg óh tó mó nó ló ró só vó "
     "dó pó bó zó jó kó hó gó í_ _í ír ít ív ík ín íl ím ís íz íg íj tí "
     "mí ní lí rí sí ví dí pí bí zí kí hí gí ű_ űz űn űs űr űk űl űj űt tű "
     "kű rű yű fű zű mű lű nű sű hű ú_ _ú úg új ús út úr úl úz úk ún úv "
     "tú hú kú sú lú mú bú jú",
     "as",
     "én ő ők önök ön így úgy hová miért köszönöm köszönjük kérem kérlek szívesen jól szép "
     "szépen új régi sürgős hétfő csütörtök péntek vasárnap hét hónap hónapban év évben nyár "
     "nyáron tél télen ősz ősszel karácsony húsvét születésnap születésnapja esküvő család "
     "családi férj feleség lány fiú testvér nővér öcs báty szomszéd szomszédok barát barátnő "
     "iskolában tanár tanárnő diák diákok bevásárlás bevásárlólista kenyér tojás hús kolbász "
     "répa víz kávé só pénz számla számlák fizetés gáz lakbér lakás fürdőszoba ágy szék ajtó "
     "autó kerékpár repülőtér pályaudvar állomás utazás szabadság tó város pécs győr sárga "
     "zöld kék fehér később korábban találkozó értekezlet jegyzőkönyv kérdés kérdések válasz "
     "kérés kérvény jelentkezés üzenet levél kórház gyógyszertár gyógyszer egészség betegség "
     "nátha takarítás javítás emlékeztető jönni jön látni látom beszélni beszél folyó kettő "
     "három négy öt tíz húsz száz óra órakor fél ebéd étel sör idő téli főzés főzni ünnep "
     "ünnepi tűz tűzoltó szülők szülő ügyfél ügyintézés jövő jövőre múlt"},
    {Script::latin, kCentral | kRomanian, "čšžćđ|",  // Croatian, Bosnian and Slovene
     "_č č_ ča če či čk čn čo ču čt čl čs ač eč ič oč uč rč nč šč _š š_ "
     "še ši št šk šl šn ša šo šu šp šć aš eš iš oš uš rš _ž ž_ že ži žd "
     "žk žn ža žo žu žl žb žv až ež iž ož už rž dž ć_ će ći ćn ća ćo ću "
     "ćs ćm ać eć ić oć uć nć _đ đ_ đe đa đo đu đi eđ ađ iđ ođ uđ rđ mš jš pš lš nš šj žj",
     "aiuvskozh",
     "što šta će ćemo ćete ću ćeš već još čak čim čiji čija čije zašto jučer juče četvrtak "
     "proljeće božić rođendan rođendanu vjenčanje muž žena kći kćer školi učitelj učiteljica "
     "učenik učenici dućan rajčica čaj šećer račun računi plaćanje plaćati ključ ključevi "
     "zračna godišnji niš žuta žuti važno važan važna loše ništa nešto često tečaj pošta "
     "liječnik čišćenje večera đak đaci gospođa gospođe međutim između smeđa smeđi rođak "
     "rođaka vođa vođenje anđela đurđa đorđe đuro đakovo čakovec varaždin šibenik požega "
     "ćevapi pečenje štrudla dođi dođite doći pođi posuđe slažem dečki nećemo neću nećeš "
     "možemo može moraš trebaš vidiš že še čez več hiša šola življenje ženska moški čas "
     "včeraj četrtek čebula letališče rdeč črn počasi vprašanje sporočilo bolnišnica služba "
     "bilješke bilješka čestitke čevlji košara žlica nož škatla ščetka komšija komšije komšiluk "
     "komšinica hljeb šljive džezva čaršija ćuprija kašika pekmez torbica dženaza mašina sedmica "
     "bašča rješenje riješiti težko težka težak težek težki težave težava",
     0, 3},
    {Script::latin, kCentral | kRomanian, "ăâîşţșț|",  // Romanian
     "ă_ ăc ăd ăg ăl ăm ăn ăp ăr ăs ăt ău ăz ăi ăș ăş ăț ăţ tă să ră mă "
     "nă pă că dă bă fă gă vă ză ță ţă șă şă ân âi âr âm âl ât âs âd âc "
     "âu câ mâ pâ râ tâ lâ vâ gâ bâ zâ sâ _î î_ în îm îl îș îş ît îi îr "
     "îc îd îg îs îz _ș _ş și şi șa şa șe şe ș_ ş_ șt şt șu şu șc şc șo "
     "şo aș aş eș eş iș iş oș oş uș uş rș rş _ț _ţ ți ţi ța ţa țe ţe ț_ "
     "ţ_ țu ţu aț aţ eț eţ iț iţ oț oţ uț uţ âț âţ rț rţ nț nţ lț lţ",
     "aoeș",
     "și şi să în îți îmi își într într-o într-un încă când cât câte câți câteva câțiva până "
     "mâine astăzi marți sâmbătă duminică săptămână săptămâna lună vară iarnă primăvară "
     "primăvara toamnă crăciun paște paşte naștere nuntă soț soție fiică soră bunică vecină "
     "prietenă școală şcoală școala profesoară temă cumpărături listă pâine ouă brânză "
     "cârnați ceapă roșii castraveți apă zahăr factură plată cameră bucătărie masă ușă uşă "
     "fereastră mașină maşină bicicletă gară călătorie munți oraș oraşul stradă bucurești "
     "bucureşti iași iaşi timișoara timişoara constanța constanţa brașov braşov galați "
     "ploiești bacău pitești roșu mică nouă importantă rău frumoasă încet puțin puţin toți "
     "toţi cândva întotdeauna niciodată după târziu întâlnire întâlnirea ședință şedinţă "
     "întrebare întrebări răspuns înscriere poștă sănătate boală răceală muncă curățenie "
     "curăţenie pivniță reparație reparaţie plăti văd râu șase şase șapte şapte douăzeci sută "
     "oră jumătate dimineață dimineaţa seară cină prânz mâncare mulțumesc mulţumesc vă "
     "mulțumim"},
    // Turkish.
    {Script::latin, kTurkish, "ıçşğüöİ|âîû",  // Turkish
     "ı_ ıl ın ır ız ıs ık ım ıt ıy ıd ıc ıp ış ığ ıb ıf ıg ıç lı nı rı "
     "tı sı zı kı dı yı mı cı bı ğı şı çı hı gı pı fı vı _ç ç_ ça çe çi "
     "ço çö çu çü çk çl çt çm aç eç iç oç öç uç üç nç rç lç _ş ş_ şa şe "
     "şi şk şm şt şl şu şü şö şo aş eş iş oş öş uş üş rş lş nş ğa ğe ği "
     "ğu ğü ğl ğr ğd ğm ğn ğz ağ eğ iğ oğ öğ uğ üğ _ü ü_ ün ür üz üs ük "
     "üm üt ül üy üd üb üc üf üp gü dü sü bü yü tü rü lü mü nü kü zü hü "
     "cü pü fü vü _ö ö_ ön ör öz ös öl öt ök öy öd öb öm gö dö sö bö yö "
     "tö rö lö mö nö kö zö hö cö pö fö kâ lâ hâ âr âl ân âm âk ât",
     "o",
     "için çok değil şey şimdi güzel gün günü bugün yarın dün akşam öğle öğleden öğretmen "
     "öğrenci öğrenciler öğrenmek çalışmak çalışma çalışıyorum iş işe işi işler kişi kişiler "
     "başka başla başlamak başladı aşağı yukarı hayır yapılacak yapılacaklar doğalgaz kirası "
     "ödeme ödemesi ödendi yazı kadın kız kızı kızım ayrıca artık çünkü değer eğer göre hiç "
     "hiçbir şimdiye birşey niçin nasıl kaç kaçta salı çarşamba perşembe haftası ayı yıl yılı "
     "yazın kış kışın bayramı yılbaşı doğum düğün karı çocuk çocuklar kardeş ağabey komşu "
     "komşular arkadaş arkadaşlar sınıf ödev ödevler dükkan süt tereyağı soğan havuç "
     "salatalık çay şeker kapı otobüs havalimanı havaalanı dağ göl köy eskişehir diyarbakır "
     "muğla sarı yeşil kırmızı büyük küçük önemli kötü hızlı yavaş tüm bütün herşey sık önce "
     "ilaç sağlık hastalık başvuru dilekçe giriş çıkış teşekkür teşekkürler lütfen günaydın "
     "akşamlar görüşürüz hoşça türkiye türkçe türk öğretmenim müdür müdürü müşteri müşteriler "
     "görüşme görüşmesi ürün ürünler şirket şirketi"},
    {Script::latin, kTurkish, "êîşûçİ|",  // Kurdish
     "ê_ _ê rê dê lê tê nê mê kê bê hê jê yê wê vê zê sê çê şê gê xê pê "
     "qê fê êr ên êl êm êt ês êk êz êj êd êb êw êv êh êç êş êy î_ _î rî "
     "lî dî tî nî mî kî bî hî jî wî vî zî sî çî şî gî xî pî qî yî fî în "
     "îr îs îk îz îm îl îd ît îv îy îj îb îç îş îh û_ _û rû dû lû tû nû "
     "mû kû bû hû jû çû şû zû sû gû xû pû qû ûr ûn ûs ûk ûz ûm ûl ûd ût "
     "ûv ûç ûş ûb ûj _ş ş_ şa şe şi şo şu şî şê şû şt şk şm şn şr aş eş "
     "iş oş uş îş êş ûş rş nş _ç ç_ ça çe çi ço çu çî çê çû çk çn aç eç "
     "iç oç uç îç êç ûç rç nç lç",
     "êûe",
     "û jî ê î hûn wê vê wî vî çi çima çawa çend çendî kengê kengî kî belê rojê rojên îro "
     "sibê şev şevê êvar êvarê danê nîvro hefteyê mehê salê havîn payîz malê mêr mêrê zarokên "
     "keç dê xwişk xwişka dapîr bapîr cîran cîranê cîranên hevalê hevalên dibistanê mamosteyê "
     "nivîsandin dersên karê karên kirîn bazarê şîr rûn hêk penîr goşt pîvaz sêv çay şekir "
     "xwê fatûre elektrîk kirê xanî serşok nivîn kursî derî trên otobûs rêwîtî çiya hewlêr "
     "silêmanî qamişlo mêrdîn êlih spî reş şîn biçûk nû girîng baş xweş hêdî zêde kêm hemû "
     "hemî tiştek tiştekî paşê berê civîn nameyê nexweşxane bijîşk tenduristî nexweşî dixwazî "
     "diçim diçe tê têm tên bê bêje dibêje dibînim dibîne kurdî zimanê şahî dawetê rojbûn "
     "rojbûna pîroz sêşem çarşem pêncşem şemî yekşem",
     1},
    // Azerbaijani as Windows-1254 writes it, "ä" for the "ə" that code page
    // has not got.
    {Script::latin, kTurkish, "äıüöşçğİ|",  // Azerbaijani
     "_ä ä_ äl äs än är ät äm äd äk äz äb äc äh äy äv äf äq äx äş äğ äç äg äp "
     "lä rä nä dä tä sä mä kä bä gä vä hä yä zä çä şä cä qä xä fä pä ğä",
     "vä",
     "bu bizim sizin onların mänim sänin häftä häftänin häftäsonu gün günü ay ili il bayram "
     "novruz täbrik ediräm salam sağ ol çox sağ olun xahiş edirim bäli xeyr yaxşı pis böyük kiçik "
     "yeni köhnä ev evdä evä işdä iş işlär işläri tämir qonşu qonşular qonşuya märtäbä märtäbädä "
     "märtäbädäki ikinci birinci üçüncü dördüncü beşinci säkkiz doqquz on iyirmi otuz saat däqiqä "
     "sähär axşam gecä bu gün sabah dünän bazar bazarertäsi çärşänbä axşamı cümä şänbä alış veriş "
     "çöräk süd ät yağ pendir yumurta çay şäkär meyvä tärävaz alma pul qiymät hesab ödämäk ödäniş "
     "mäktäb müällim uşaq uşaqlar därs därslär kitab kitablar däftär universitet xästäxana häkim "
     "dişçi dävät toy ad günü hädiyyä sänäd ärizä iclas qeyd qeydlär görüş görüşmäk säfär "
     "gäncä bakı şäki sumqayıt näqliyyat avtobus maşın yol keçmäk getmäk gälmäk etmäk vermäk "
     "almaq yazmaq oxumaq bilmäk istämäk lazım mütläq tez gec hämişä indi sonra ävväl",
     1},
    {Script::cyrillic, kAnyCharset, "оеаинтсрвлкмдпуяыьгзбч|йхжшюцщэфъ",  // Russian
     "_п _с _в _н _о _к _и _д _т _з _м _б _р _г _ч _у _э _л _а _я _е _ш "
     "_х _ж е_ и_ а_ о_ й_ т_ я_ ь_ м_ х_ у_ ю_ в_ ы_ л_ с_ к_ н_ г_ д_ "
     "р_ ж_ ш_ з_ ч_ ст но то на ен ов ни ра во ко ро ал по пр ре ер ол "
     "ос ор ан ли не ет ка от ат ва ти ел ла го ин ве ри ит ль од де ом "
     "ем ес ле ил ме та ам тв ак ма ие ый ий ой ск ся ть ны ых ия ог ое "
     "он за да ас ед ей ая ев ую ди мо об бо вы до ду ки ми пе ру са се "
     "си ту ча че чт сл см сп св сь тр нн ьн вн зн кр лю ля мн ок уд ук "
     "ул ум ун ур ус ут уч чн ще щи яв яз ях ят ют ею ав аз ап ар ац аш "
     "аю ба бе би бл бр бы вл вр вс га ге ги гл гр дв дн др ды ег ез ек "
     "еп ех еч еш зв зд зи зм зо ив иг ид из ик им ис их иц ич иш кл кт "
     "ку ло лу лы мы нд нс нт ну нь ня ож оз оп ох оч ош рт ры рь ря сн "
     "со ср су те тн ты уж чи ше ши ща ыв ые ым ья ье эт юб ющ яе ял ям "
     "ян яс аж жн жа же жи жд еж це цо ци ца ху хо ха хи фо фи фа эк ъе "
     "шн чк шк ию ью бх зы му ее ои уп вп сд сж сх уг яю ощ ущ ащ ящ ещ",
     "авжиксоуяб"},
    {Script::cyrillic, kAnyCharset, "оанивіртесклудмпязьбгч|хшйжюцщєїфґ",  // Ukrainian
     "_п _в _н _з _с _д _к _о _і _т _м _у _б _р _ц _щ _я _ї _а _г _л _ч "
     "_ж _х _ш _є _ф _й а_ и_ і_ о_ й_ ь_ у_ е_ в_ я_ м_ х_ т_ ю_ є_ ї_ "
     "к_ н_ р_ с_ л_ ш_ ж_ д_ з_ ч_ на ра но ні ти ко ро по ст ен ов пр "
     "ан во ер ни ка та ла ль ть ва ре ли за ал ог ві ит ін ат ом од ор "
     "ня ки мі ий ої ії ає ює ся ід зн ви де ди до ду ем ес ет ив из ил "
     "им ис ік ій ія ле ло лі лю ля ме ми мо му не ну об ок ол он оп ос "
     "от ою пе пи пл пі ри ру рі са се си сл сп су сь те то тр ту ті уд "
     "ук ул ум ун ус ут ці це ча че чи ши ще що ща щі юч як ях ям ят ує "
     "їх їн їж єм єт вн вс вж дн ед ез ей ек ел еж жа же жи зв зд зі зо кл "
     "кр ку кі мн нн нш нь оз ож ох оч рь ря ск сн со ха хо ць ше шо вл "
     "вд ги го гр да дж дв дя зу ин ир ич иц іл ім ір іс іт ів із ію ке "
     "мп рн сі тк тн уп ур аз ак ам ап ар ас ах ач аш ба бе би бл бо бр "
     "бу вз вч гл дл дс жн зб зм кт лк мл нд нк нт нц оє ош пу рт сц тв "
     "тт ув уж уз уч ци чн шк юв юд юр юс яв яг яд ял ян яс єд єн їд іє "
     "ья ьо св вя",
     "авзійоуя"},
    {Script::cyrillic, kAnyCharset, "аніредмыоязвуктслцпбьгчўэ|шхйжюф",  // Belarusian
     "а_ і_ ра на _п е_ у_ _з _в ы_ я_ _н дз _м ка _с _д ь_ _а ам та па "
     "_б м_ ць ад _і ні ў_ ры мі за ар _к не ла ма ва зе да ал з_ іц _я "
     "ак ав лі _у _р ца й_ _г ве ач чы пр аў ае ба аб ня ан га ны ск ая "
     "вя ел ін ро од ле ат ст _ш хо _л оў ку бу ля нн ын ул _т ец кі аг "
     "ац во ль мы ем мо _ў ен ай зі к_ са дн вы ся ко ьм х_ ас по ор о_ "
     "ча ер уд _х ві ым тр бр то ос ці ру ож іх ых д_ оз ме ху ес _е бо "
     "гу яе цц жы ус ха ну _ц _ч ты мн гр бл пл рэ ыб шт чн лю ю_ ік зя "
     "яц ол яр бі ой ах ыц сн ап нт сц цы се т_ до яд ят _ж аз бы шы ыя "
     "лы яс эб тэ ыг сь др жн ўн св ву уч дв но зь це аш ог ім рш ч_ ял "
     "пе ду ір кр ет ту рк го н_ об бе эн ыл эй ыд іл яб ык бя сп тн ўт "
     "зд дж жа эр ьц см яч чэ шк лу ця аі р_ оч чу му уй як ут ша ум с_ "
     "еч ух рт пі іш чо шо ую юц от он ыв ев ід ур ун нк тл ло ед аю цу "
     "зн уе ом кн іс ов ўк іў цэ ыш шэ йш ц_ нс яз кв гч зр нь рп ів юб "
     "яў йд чч ўд эл еф фа йц тч бн ек ьк аж ш_ шч ўц дэ эс г_ шн ям оц "
     "цн жд ж_ ьс аа лк дс іб ія эк дч яв су уб ян ез нц кс гэ эт еж зл "
     "ўс рн ые дп гл яю юд ўр ьн ях _ф фу тб л_ ню шм яг зб жу ок кл юч "
     "_о оф фі зу сх дб цв кт бм мя цо юс ыт іг гі сл",
     "аезуяіў", "", 1},
    {Script::cyrillic, kAnyCharset, "аиоенртсјвдклупмзгбч|шцћжљњхђфџѓќѕ",  // Serbian and Macedonian
     "_п _с _в _н _о _к _и _д _т _з _м _б _р _г _ч _у _л _а _е _ш _х _ж е_ "
     "и_ а_ о_ т_ м_ х_ у_ в_ л_ с_ к_ н_ г_ д_ р_ ж_ ш_ з_ ч_ ст но то на "
     "ен ов ни ра во ко ро ал по пр ре ер ол ос ор ан ли не ет ка от ат ва "
     "ти ел ла го ин ве ри ит од де ом ем ес ле ил ме та ам тв ак ма ие ск "
     "ог ое он за да ас ед ев ди мо об бо до ду ки ми пе ру са се си ту ча "
     "че чт сл см сп св тр нн вн зн кр мн ок уд ук ул ум ун ур ус ут уч чн "
     "ав аз ап ар ац аш ба бе би бл бр вл вр вс га ге ги гл гр дв дн др ег "
     "ез ек еп ех еч еш зв зд зи зм зо ив иг ид из ик им ис их иц ич иш кл "
     "кт ку ло лу нд нс нт ну ож оз оп ох оч ош рт сн со ср су те тн уж чи "
     "ше ши аж жн жа же жи жд еж це цо ци ца ху хо ха хи фо фи фа шн чк шк "
     "бх му ее ои уп вп сд сж сх уг ја је ји јо ју ај еј ој иј уј _ј ј_ рј "
     "нј дј вј кј бј пј ље ља љу љи љо _љ ељ иљ аљ ољ бљ пљ вљ мљ тљ уљ ње "
     "ња њу њи њо ањ ењ уњ ињ оњ _њ зњ ћи ће ћа ћу ћо ћ_ _ћ аћ ећ оћ ић ућ "
     "шћ ђе ђа ђи ђу ђо ађ еђ ођ иђ уђ рђ _ђ џе џа џи џу џо _џ нџ ѓа ѓе ѓу "
     "ѓи ѓо ѓ_ аѓ еѓ оѓ рѓ _ѓ ќе ќа ќи ќу ќо ќ_ _ќ аќ еќ оќ иќ уќ _ѕ ѕв ѕи "
     "ѕе ѕа",
     "аиоуск", "", 0, 2},
    {Script::cyrillic, kAnyCharset, "аиоентрсвлкдпмзъябуг|чжйшцщхфью",  // Bulgarian
     "_н _п _с _в _т _о _к _и _з _д _м _е _б _р _г _ч _а _щ _у _ж _я _л "
     "_х _ц _ф а_ и_ е_ о_ т_ я_ й_ н_ м_ к_ в_ р_ л_ с_ д_ х_ ш_ ж_ ч_ "
     "з_ ц_ г_ п_ на та то ст но пр ра не ни те ко ре ен ва ат ро по ли "
     "ка ов во ал ве ри ел да от ит ле ие ия ът ъл ър къ лъ дъ съ за ме "
     "ки ек нт се си ди ги го де ду ил им ин ис ла ло ма ми мо об од ой "
     "ол ом он оп ор ос пе пи пл пъ ру са ск сл см сп ти тр тъ тя ув уч "
     "ща ще щи ъд ъп ят ян ял ям ях чи че ча жа же жи зи зн ес ет ех еш "
     "би бе бо бр бъ ви вн вс въ вя гл гр дв до др ед ез ей ем еп ер кр "
     "ку лн мн нд нс ня ок рт ря св сн со сц тв тк ъщ ъв ък ъм ън ъс еж "
     "жк лк жд зв зд ам ан ар ас ав аз ак ай ач аш ая вр иг ид из ик ир "
     "иц ич иш кл лу му нц ну ту уб уд ук ул ум ун ус ут ци це ца чк чн "
     "ше шн що ъз ъч ъг ъб дн дя жн зе зо зу ив йн йс кт лю ля мя нщ оз "
     "оч пу рв рж ръ сг сд тн тс уг шк щт юб юн яв яд яз як яс ец ба пт ад ху "
     "еч ап хо аб па яб ещ ож ог кв вт ев",
     "авиосуя"},
    {Script::greek, kAnyCharset, "αοιετσνηυρπκμλωγ|δθχφβξζψ",  // Greek
     "_τ _κ _π _σ _α _ε _μ _ν _δ _ο _γ _η _θ _λ _χ _φ _υ _β _ξ _ζ _ρ _ι "
     "_ω σ_ ι_ α_ ο_ ε_ η_ ν_ υ_ ω_ το τα ου αι ει ησ ντ να στ ον ση ερ "
     "ατ κα πο απ με ρο αν ετ ιο ια οι τη ην οσ ασ εσ ικ πρ ολ ρα λα ωσ "
     "υν νο σε γι επ αρ κι ρι ισ ορ εν ιν ηκ λη λο λι μα μο μη νη νι πα "
     "πε πι ρε ρη σα σι σο σπ σκ τε τι τρ τω υσ υτ φο χε χρ χω αλ αμ αυ "
     "αγ αδ αξ αθ δε δι δο ευ εχ εκ ελ εμ εξ ζω ημ θε θα θη ιδ ιλ ιμ ιπ "
     "ιτ κο κλ κρ κε κη λε λλ μι μπ νε νω ξε οδ οκ ομ οπ οφ οχ ογ ρχ ργ "
     "σμ τσ υλ υρ υπ φα φι φυ χα χι ωρ ων ωτ ωμ γε γο γρ γα γκ γν θρ βα "
     "βε βλ βρ δη δρ ξη ξι ζη ηρ ητ ιε ιω υμ υχ ρω ρυ σθ σχ ττ τυ φε φρ "
     "χν ψη ψυ αζ ακ εα εδ εθ εο ζε ηγ ηθ ιγ ιζ ιχ κτ λγ λμ λτ μβ μμ μν "
     "νδ νθ νσ οβ οθ οξ οτ πλ πτ ρβ ρδ ρκ ρμ ρν ρπ ρσ ρτ σω ηλ ηχ υγ υκ "
     "υο φτ χη ωγ ωδ ωθ ωκ ωλ ωπ ξο δα βο συ πη οη εβ δω ρφ ιρ χο υβ",
     "οηωα"},
    {Script::hebrew, kAnyCharset, "יוהמלארבתשנםדכעחקןפ|סגצטזךףץ",  // Hebrew
     "_ה _ו _ב _ל _מ _ש _א _כ _י _ע _נ _ת _ד _ר _ח _ס _פ _ק _ז _צ _ג _ט "
     "ה_ ם_ ת_ ו_ י_ ן_ ר_ ל_ ך_ א_ ד_ ב_ ש_ ע_ ח_ ק_ ף_ ץ_ ס_ ז_ ג_ ט_ "
     "ים ות יה ני הו של את לא על וא רי הי מי תי ית ור וה לה הת בי מו אי "
     "ול לי וש שה ער יו ין ומ מה רה בר דו די דה כל כי כו לו לת מש מר מת "
     "נה נו נת עו עי עמ פר קו קר רא רו רב רת שי שו שמ שר תו תה תח חד חי "
     "חו חר אח אל אמ אנ אר בו בה בת בע גד גו דב דר הא הב הל המ הנ הע הפ "
     "הק הר הש זה זו חל חמ טו טי יא יב יד יל ימ ינ יע יר יש כן כת לב לד "
     "לח למ לכ לע לפ לק לש מא מב מד מח מכ מל מנ מס מע מפ מק נא נג נח נס "
     "נע נפ סי סו עב עד עת עש פו פי פנ צא צו צי צר קב קד קט קי קל קצ רג "
     "רח רכ רמ רס שא שב שג שנ שת תב תל תמ תנ תפ תק תר וב וי וכ ונ וע ופ יפ פה "
     "וק וצ וד וג וז וט וח וס הה הכ הג הד הז הח הט הס הצ בא בד בח בכ בל "
     "במ בנ בס בק בש גב גל גם גן דע זמ זכ חב חג חז חכ חש חת טב טל כא כב "
     "כד כך כם כמ כנ כס כר לג לז לט לן לס לצ לר מג מז מט מצ נב נד נט נכ "
     "נק נר נש סד סח סל סמ סר עז עכ ענ עצ עק פע פת צב צד צה צע קה קנ קש "
     "רד רט רנ רע רפ רצ רק שח שכ שע שפ שק תא תד תג תש "
     "או יי עם יך ספ ום וף בב ון אב סב יק דש סג גר חנ אש גי לנ פש הם קח "
     "זר בג עה טע אכ צפ אז תת אפ שם כפ יח לם כח פא תם תן נם שט נצ זג וו "
     "אה יכ דם שצ דג גת גש בט שש לל טן אג יץ סע עג פפ צת כה קפ יג רם גנ "
     "חס סן גז זי טנ בצ רץ חק סת פט טר כש אס גג פס רז גה יס סה וץ חם",
     ""},
    {Script::arabic, kAnyCharset, "اليمونهربتعدفقسكحةجشأصإط|خزضثغىذظآءئؤ",  // Arabic
     "_ا _و _ب _ف _م _ل _ع _ي _ت _ك _ه _أ _إ _ق _س _ح _ن _د _ر _ج _ش _خ "
     "_ص _ط _ذ _غ _آ _ث _ز _ض _ظ ا_ ة_ ي_ ن_ م_ ه_ ل_ ر_ ت_ د_ ع_ ب_ ى_ "
     "ك_ ق_ س_ ح_ ء_ ف_ ج_ ش_ ض_ ط_ ز_ ث_ خ_ غ_ ص_ ذ_ ظ_ و_ ال لا لم لي "
     "من ما مي ين ان ون ات لت ها هم ام ير ار ور ري لع عل لى في فا لب بي "
     "با ست تم مع عد وا يا يت تح حد ده رس سل كا قا قد لك كل له لح حم مد "
     "ية ته تي تا را رة كر سي سا سن نا ني نت نه عا عم عن عر بر بع بل تب "
     "تع تق جم جد جل حا حب حت حق خل خر دا دم دي ذا ذي رب رك رق رن سب سم "
     "شر شا شك صل صح صد ضا طا طر ظر عض غي غر فت فع فر فق قب قل قي قت كت "
     "كث كم لس لف لق لن لو لد لج لش لص لط لخ لذ لر لز لغ مر مل مس مت مج "
     "مح مخ مش مص مك نس نظ نف هذ هو هي وت ود ول وم وق وج وس يس يع يق يك "
     "يل يه ؤس أن أو أس أم أح أك أي إل إن إس ئي ئل ءا آن اب اج اح اد از "
     "اس اش اص اض اط اع اف اق اك اه او اي اء بت بح بد بن جا جه حي حو خا "
     "خط دة در دو دق رى رض رع رف رم رو زا زي سة سو سك شع شه صا صر ضر ضي "
     "طب طل ظم عب عت عة عي غل فس فل فه قر قو كن كو لأ لإ لآ مب مة مه مو "
     "مى نب نج نح ند نز نق نم نو نى هر هل هن وب وح وز وص وف وك وي يب يج "
     "يح يد يز يش يص يط يف يم يو ئة ئر ؤو حر حل حس حص حض خص خت خب خي دخ "
     "دف دل دث رح رج رد رز رش رص رط رغ سؤ سف سق سه شخ شف شق شم شي صف صن "
     "صو صي ضع ضل ضو طع طق طي ظه عج عز عش عص عط عق عك غد غض فح فض فظ فو "
     "فك قص قط قف قم قن كب كذ كي مض مط مظ مغ نش نص نط نع نك وء وث وخ وش "
     "وط وظ وع وغ يث يخ يذ يض يظ يغ ئا ئق ؤد ؤم أب أت أث أج أخ أد أر أز "
     "أش أص أط أع أف أق أل أه إب إت إج إح إد إذ إر إص إط إع إق إم آخ آل "
     "آم بش بص بط بك بم به بو تج تد تر تس تش تص تض تط تف تك تل تن تو ثا "
     "ثر ثل ثم ثن ثي جب جز جع جو جي",
     ""},
    {Script::arabic, kAnyCharset, "ايردنهومتبسلكشزخفگعقجحپچط|صضذثظغژآءئؤأ",  // Persian
     "_ا _م _ب _د _ك _ه _ي _و _ن _س _ت _ر _ش _خ _ج _گ _پ _ز _ف _ع _چ _ح "
     "_ق _ل _آ ا_ ي_ ن_ د_ ه_ ر_ ت_ م_ ش_ ب_ و_ ك_ س_ ز_ ل_ ف_ گ_ ع_ ق_ "
     "ج_ خ_ ح_ پ_ چ_ ان اي ار ست در ده ند ين ها مي را با از كه ود نه ته "
     "ري دا تر ات اد ام اس اه ال اب اف او رد رو زا زي سا سي شد شه شو كا "
     "كر كن گا گر گي ما مر من مو نا ني نو وا ور ون وي يا يد ير يك يم يه "
     "بر بو بي تا تو تي خو خا خت دي دو رس رف سر سو شت عد عم فر قر كي گو "
     "لا لي مه نت نس هر هم وس چه چي پر پي پس پا ژه يز يس يش يف يق يل آن "
     "آم اش اق اك اگ اپ اچ اع بد بز بل بن تخ تم تن جا جه حا حد خر دن دم "
     "دك رت رم رگ رك زم زن سب سپ سم سن شا شم شن صل عت عل فت قت كس كت گذ "
     "گف لب لم مت مد مس مك نج نح نگ نك وب وت وز وم وه هد هن يت يج يخ يع",
     ""},
};

// A language ready to score: each letter's cost, the letters its pairs
// name, and those pairs; a Latin language's own bit in the masks of the
// triples of its words (see Triples).
struct Language {
    Script script = Script::none;
    std::uint8_t charsets = kAnyCharset;
    std::uint8_t few = 0;
    std::uint8_t languages = 1;
    std::uint8_t fewIn = 0;
    // Indexed by place: 0 for ASCII letters of a Latin language and for common letters, 1 for rare
    // ones, 3 for the rest. It is added at each occurrence, so a letter foreign to the language
    // weighs more than a missing pair, which costs 1.
    std::array<std::uint8_t, kSlots> letterCost{};
    // A pair is held against the language only if one of its two letters is in this set. A letter
    // that the pair list never mentions thus costs no more than its own letterCost.
    std::bitset<kSlots> paired;
    // The bit is first place * 96 + second place, so the order of the letters matters: "hä" is 8 *
    // 96 + 27 = 795, "_ä" is bit 27 and "ä_" is bit 27 * 96 = 2592.
    std::bitset<kSlots * kSlots> pairs;
    // Indexed by the place of the letter that makes up the word, ASCII letters included.
    std::bitset<kSlots> oneLetterWords;
    // One bit of its own for a language with a word list, and 0 for the others, which therefore
    // match no mask from wordsHolding.
    std::uint32_t wordsBit = 0;
};

// A triple of letters by their places, a word's edge being 0.
std::uint32_t tripleKey(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    // A number of three digits in base 96, at most 96 * 96 * 96 - 1 = 884735. For "_mé" it is (0 *
    // 96 + 13) * 96 + 31 = 1279. Different triples never share a key, because each place is below
    // 96.
    return (std::uint32_t(a) * kSlots + b) * kSlots + c;
}

// The place of a Latin letter in a triple: the Turkish "İ" is the "i" of its
// small letters there.
std::uint8_t tripleSlot(Letter letter) {
    // Looked up once, on the first call. Only Latin places belong here, since each script counts
    // its own; place 0, a word's edge, comes back unchanged.
    static const std::uint8_t dottedCapital = letterOf(0x130).slot;
    return letter.slot == dottedCapital ? std::uint8_t(letterOf('i').slot) : letter.slot;
}

// The triples of letters of the common words of the Latin languages, each
// with the mask of the languages whose words hold it, sorted by key.
using Triples = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// U8_NEXT moves i past the character it reads, so the loop has no step of its own, and it keeps
// its position in a 32-bit integer, hence the conversion of the size. The callers pass strings of
// kLanguages, not a document's text.
std::vector<UChar32> codePoints(std::string_view utf8) {
    std::vector<UChar32> out;
    for (std::int32_t i = 0, n = std::int32_t(utf8.size()); i < n;) {
        UChar32 c;
        U8_NEXT(utf8.data(), i, n, c);
        out.push_back(c);
    }
    return out;
}

// Adds the triples of the words of a Latin language, each word read between
// its edges and cut at anything that is no letter ("col·legi", "foto's").
void addTriples(std::string_view words, std::uint32_t bit, Triples& triples) {
    // Begins with the edge, place 0, so that the first triple of a word is the edge and its first
    // two letters.
    std::vector<std::uint8_t> word{0};
    const auto endWord = [&] {
        word.push_back(0);
        // Words of ASCII letters alone are dropped, as letterPairCost looks up only Latin words
        // that hold a letter beyond ASCII. A kept word gives as many triples as it has letters:
        // "mère" gives "_mè", "mèr", "ère" and "re_". The last one has no accent in it and is
        // stored all the same, because it is part of what tells the word from a similar one.
        if (std::any_of(word.begin(), word.end(),
                        [](std::uint8_t slot) { return slot >= kFirstLatinLetterBeyondAscii; }))
            for (std::size_t k = 2; k < word.size(); ++k)
                triples.push_back({tripleKey(word[k - 2], word[k - 1], word[k]), bit});
        // Leaves only the opening edge for the next word. Two separators in a row then end an
        // empty word, which holds no letter beyond ASCII and adds nothing.
        word.assign(1, 0);
    };
    for (const UChar32 c : codePoints(words)) {
        // The words pass through the same letterOf and tripleSlot as the document's text, so that
        // keys from both sides can be compared.
        const Letter letter = letterOf(c);
        if (letter.script == Script::latin)
            word.push_back(tripleSlot(letter));
        else
            endWord();
    }
    // A list ends without a blank, so its last word has to be closed here.
    endWord();
}

// Sorts the triples and merges the masks of each.
Triples merged(Triples triples) {
    // Sorting brings equal keys together, and the pass below keeps one entry for each.
    // wordsHolding relies on both: ascending order for its binary search, and a key standing only
    // once, as it looks at a single entry.
    std::sort(triples.begin(), triples.end());
    Triples out;
    for (const auto& [key, bit] : triples) {
        // The masks of equal keys are joined: bits 1 and 8 for one key become 9. A language that
        // holds a triple in several of its words sets the same bit again and changes nothing.
        if (!out.empty() && out.back().first == key)
            out.back().second |= bit;
        else
            out.push_back({key, bit});
    }
    return out;
}

// Turns each row of kLanguages into a Language, in the same order, and collects the triples of all
// rows in the caller's list. That list can be searched only after the merge at the end, because
// until then a key may stand in it many times with different bits.
std::vector<Language> buildLanguages(Triples& triples) {
    std::vector<Language> languages;
    std::uint32_t nextBit = 1;
    for (const LanguageTable& table : kLanguages) {
        Language language;
        if (!table.words.empty()) {
            // Bits go out in table order: 1 for German, 2 for French, 4 for Spanish. The same bit
            // goes into the triples and into the language, which is how a mask is traced back to
            // its languages.
            language.wordsBit = nextBit;
            nextBit <<= 1;
            addTriples(table.words, language.wordsBit, triples);
        }
        language.script = table.script;
        language.charsets = table.charsets;
        language.few = table.few;
        language.languages = table.languages;
        language.fewIn = table.fewIn;
        // Every place starts as foreign to the language, at 3; the steps below lower the ones that
        // the table knows.
        language.letterCost.fill(3);
        language.letterCost[0] = 0;
        // Makes places 1 to 26 free. ASCII letters read the same in all these code pages, so they
        // cannot show which of them is right.
        if (table.script == Script::latin)
            std::fill_n(language.letterCost.begin() + 1, kFirstLatinLetterBeyondAscii - 1, 0);
        // The rarer letters, after the bar, cost a little.
        std::uint8_t rare = 0;
        // The bar is no letter; it switches the cost from 0 to 1 for what follows. A list that
        // ends with it, as the Albanian one does, has no rare letters.
        for (const UChar32 c : codePoints(table.letters)) {
            if (c == '|') {
                rare = 1;
                continue;
            }
            // Letters the tables write alike take the cost of the more
            // frequent.
            std::uint8_t& cost = language.letterCost[letterOf(c).slot];
            cost = std::min(cost, rare);
        }
        // Holds the first letter of a pair until the second arrives, and is emptied after each
        // pair.
        std::vector<std::uint8_t> pair;
        for (const UChar32 c : codePoints(table.pairs)) {
            if (c == ' ') continue;
            // The underscore becomes place 0, which is what letterPairCost passes for a word's
            // edge, so beginnings and ends of words need no table of their own.
            pair.push_back(c == '_' ? 0 : letterOf(c).slot);
            if (pair.size() < 2) continue;
            language.pairs.set(std::size_t(pair[0]) * kSlots + pair[1]);
            // In a Latin language only letters beyond ASCII are marked: "hä" marks "ä" and not
            // "h". If "h" were marked too, its pair with a letter that the list never names would
            // be charged on top of what that letter costs by itself. In the other scripts both
            // letters of a pair are marked.
            for (const std::uint8_t slot : pair)
                if (slot != 0 && (table.script != Script::latin || slot >= kFirstLatinLetterBeyondAscii))
                    language.paired.set(slot);
            pair.clear();
        }
        // Stored by place, so a capital counts as its small letter and "À" at the start of a
        // sentence is found under "à".
        for (const UChar32 c : codePoints(table.oneLetterWords)) language.oneLetterWords.set(letterOf(c).slot);
        languages.push_back(language);
    }
    // Only with the triples of every language in the list can equal keys be brought together. The
    // caller's list is replaced by the sorted and merged one.
    triples = merged(std::move(triples));
    return languages;
}

struct Tables {
    // Has to stay above languages: members are initialised in the order in which they are
    // declared, and the initialiser of languages fills this list. The other way round,
    // buildLanguages would write into a vector that has not been constructed yet.
    Triples triples;
    std::vector<Language> languages = buildLanguages(triples);
};

// Built on first use; read-only afterwards.
const Tables& tables() {
    // A local static is initialised once even when several threads arrive together. Building it
    // does not come back here, since buildLanguages uses letterOf and tripleSlot but not tables; a
    // call from there would wait for itself.
    static const Tables built;
    return built;
}

const std::vector<Language>& languages() {
    // The list does not grow after it is built, which lets the Scored entries of letterPairCost
    // keep pointers to its elements.
    return tables().languages;
}

// The mask of the languages whose common words hold a triple.
std::uint32_t wordsHolding(std::uint32_t key) {
    const Triples& triples = tables().triples;
    // A stored mask is never 0, so the key paired with 0 sorts just before the entry sought and
    // lower_bound stops right on it. If the key is missing, the search stops on a larger key or at
    // the end, and the answer is 0, no language.
    const auto at = std::lower_bound(triples.begin(), triples.end(), std::make_pair(key, std::uint32_t(0)));
    return at != triples.end() && at->first == key ? at->second : 0;
}

// Signs on or between letters that a word goes on through: vowel points and
// other combining marks, and the Arabic tatweel.
bool throughWord(UChar32 c) {
    // Without this a vowel point would end the word, since letterOf knows it as no letter, and the
    // tatweel, which lies inside the Arabic base range, would count as a letter with pairs and a
    // cost.
    return c == 0x640 || (U_GET_GC_MASK(c) & U_GC_MN_MASK) != 0;
}

bool greekVowel(UChar32 folded) {
    // Expects a letter that has gone through folded, which takes off accents and capitals; "ά" as
    // written is not in this list.
    return folded == 0x3B1 || folded == 0x3B5 || folded == 0x3B7 || folded == 0x3B9 || folded == 0x3BF ||
           folded == 0x3C5 || folded == 0x3C9;
}

bool greekAccent(UChar32 c) {
    // Expects the letter as written, since folding takes the accent away. "ΐ" and "ΰ", which carry
    // an accent and a diaeresis, fall inside the ranges; "ϊ" and "ϋ", with the diaeresis alone, do
    // not and count as unaccented.
    return c == 0x386 || (c >= 0x388 && c <= 0x38A) || (c >= 0x38C && c <= 0x390) || (c >= 0x3AC && c <= 0x3B0) ||
           (c >= 0x3CC && c <= 0x3CE);
}

// Greek writes one accent on each word of more than one syllable but in
// capitals: a word of small letters with vowels apart and no accent is none
// ("ωμεν", Hebrew's "שלום" read as Windows-1253), nor is one of two accents
// ("έώ", the Turkish "İş").
struct GreekWord {
    // One capital, even at the start, clears small for the rest of the word, and a word without an
    // accent is then not charged.
    bool small = true, inVowel = false;
    // Syllables are counted as runs of neighbouring vowels: "και" has one and needs no accent,
    // "ωμεν" has two.
    std::size_t syllables = 0, accents = 0;

    void add(UChar32 c) {
        small = small && !u_isupper(c);
        accents += greekAccent(c);
        const bool vowel = greekVowel(folded(c));
        // Adds 1 at the first vowel of a run only. inVowel still tells about the letter before, so
        // it may be updated only after this line.
        syllables += vowel && !inVowel;
        inVowel = vowel;
    }
    // "ωμεν" has small letters, no accent and 2 syllables and costs 2; "έώ" has 2 accents and
    // costs 2 as well. A word with one accent is free, and so is one of a single syllable without
    // any. The answer means something only once the whole word has been added.
    std::size_t cost() const { return accents >= 2 || (small && accents == 0 && syllables >= 2) ? 2 : 0; }
};

// A language of the text's charset and what its letters have cost so far.
struct Scored {
    const Language* language;
    // Starts at the language's few, plus 2 where fewIn applies, and only grows from there; the
    // early stop in letterPairCost rests on that.
    std::size_t cost = 0;
    // The triples of the text's Latin words its common words hold.
    std::size_t known = 0;
    // The cost when the Latin word under way began.
    std::size_t wordStart = 0;
};

// What a Latin text whose words are of several languages costs more than
// the sum of each word in the language that reads it best. Names of other
// languages among English words ("Søren sent his Résumé to Müller's") are
// each of their own: the text is read so where no more than half of its
// Latin words hold a letter beyond ASCII, and no two such words stand side
// by side (a line of Azerbaijani under an English one is no list of names).
constexpr std::size_t kMixedLanguages = 2;

}  // namespace

// True when language group and script both agree. windows-1252 and ISO-8859-15 are Western and
// Latin alike: true. windows-1252 and windows-1254 give the masks 1 and 5: false. windows-1251 and
// windows-1253 both give kAnyCharset, and only the script tells them apart.
bool oneFamily(std::string_view charset, std::string_view other) {
    // The script of a charset's letters beyond ASCII.
    const auto script = [](std::string_view name) {
        // The prefix takes in the variants of KOI8 alike, and the one for Hebrew below does the
        // same for names that add something to ISO-8859-8.
        if (name == "windows-1251" || name.starts_with("KOI8-") || name == "ISO-8859-5") return Script::cyrillic;
        if (name == "windows-1253" || name == "ISO-8859-7") return Script::greek;
        if (name == "windows-1255" || name.starts_with("ISO-8859-8")) return Script::hebrew;
        if (name == "windows-1256" || name == "ISO-8859-6") return Script::arabic;
        // Every name not matched above counts as Latin, an unknown one included.
        return Script::latin;
    };
    return charsetsOf(charset) == charsetsOf(other) && script(charset) == script(other);
}

// Asks whether a language of the charset has common words that hold the letter among the same
// neighbours. Up to three triples around it must be known, and all of them to one language, which
// joining the masks with "and" makes sure of. For the "è" of "mère" they are "_mè", "mèr" and
// "ère".
bool wordsHoldLetter(std::u16string_view word, std::size_t at, std::string_view charset) {
    // The places of the letters two either side, a word's edge being 0.
    std::array<std::uint8_t, 5> slots{};
    for (std::size_t k = 0; k < slots.size(); ++k) {
        // The test for at + k < 2 comes first because the values are unsigned and at + k - 2 would
        // wrap round. Places outside the word stay 0 and so read as its edges.
        if (at + k < 2 || at + k - 2 >= word.size()) continue;
        const Letter letter = letterOf(word[at + k - 2]);
        // A digit, a sign or a letter of another script within two places of the letter, or at its
        // own place, ends the search with a no.
        if (letter.script != Script::latin) return false;
        slots[k] = tripleSlot(letter);
    }
    // k is where the triple starts in slots: triple 0 ends with the letter, 1 has it in the
    // middle, and 2 begins with it.
    const auto holding = [&](std::size_t k) { return wordsHolding(tripleKey(slots[k], slots[k + 1], slots[k + 2])); };
    std::uint32_t holders = holding(1);
    // For the last letter of a word this triple would be the letter and two edges, which
    // addTriples never stores, so asking for it would turn down every final letter. The test below
    // does the same for a first letter.
    if (at + 1 < word.size()) holders &= holding(2);
    if (at > 0) holders &= holding(0);
    const std::uint8_t charsets = charsetsOf(charset);
    // Languages without a word list have a wordsBit of 0 and drop out by themselves, so the
    // scripts beyond Latin need no test of their own.
    for (const Language& language : languages())
        if ((language.charsets & charsets) != 0 && (language.wordsBit & holders) != 0) return true;
    return false;
}

// Asks less than wordsHoldLetter: the pairs on either side of the letter have to be listed, not
// the triples of common words. For the "ü" of "für" German lists both "fü" and "ür", so the answer
// for windows-1252 is true. The index must lie inside the word, as it is read without a check.
bool pairsHoldLetter(std::u16string_view word, std::size_t at, std::string_view charset) {
    const Letter letter = letterOf(word[at]);
    if (letter.script != Script::latin || letter.slot < kFirstLatinLetterBeyondAscii) return false;
    // The places of the letters on each side, a word's edge being 0.
    const auto slotAt = [&](std::size_t k, bool inside) -> std::optional<std::uint8_t> {
        // An edge is a valid neighbour and gives 0, while a neighbour that is no Latin letter
        // gives no value, which ends in a no. If both gave 0, the "ü" of "3ü" would pass as the
        // start of a word.
        if (!inside) return std::uint8_t(0);
        const Letter other = letterOf(word[k]);
        if (other.script != Script::latin) return std::nullopt;
        return tripleSlot(other);
    };
    // For a first letter at - 1 wraps round, but slotAt then returns the edge before it uses the
    // index.
    const auto before = slotAt(at - 1, at > 0), after = slotAt(at + 1, at + 1 < word.size());
    if (!before || !after) return false;
    // "İ" takes the place of "i" from here on, since the pair bits it is looked up with are those
    // of the small letters.
    const std::uint8_t slot = tripleSlot(letter);
    const std::uint8_t charsets = charsetsOf(charset);
    for (const Language& language : languages()) {
        // Only a letter common in the language counts. The "é" of German stands after the bar and
        // costs 1, so it is passed over here although German lists pairs for it.
        if ((language.charsets & charsets) == 0 || language.script != Script::latin || language.letterCost[slot] != 0)
            continue;
        // Both pairs have to come from the same language; one from each of two languages is not
        // enough.
        if (language.pairs.test(std::size_t(*before) * kSlots + slot) &&
            language.pairs.test(std::size_t(slot) * kSlots + *after))
            return true;
    }
    return false;
}

// Returns the cost of the text, with each script taken in its cheapest language. It may stop
// early: the result is then at least `enough` but covers only the text read so far, and *breadth
// stays 0 and *fit empty. Either pointer may be null. In windows-1252 "für" costs German 0; French
// 1, as "ü" is rare there; and Spanish 3, one for the rare "ü" and one each for "fü" and "ür",
// which it does not list.
std::size_t letterPairCost(std::u16string_view text, std::string_view charset, std::size_t enough, std::size_t* breadth,
                           WordFit* fit) {
    // Both results are reset before anything else, so that a caller who passes the same variables
    // again finds nothing of an earlier text in them.
    if (breadth) *breadth = 0;
    if (fit) *fit = {};
    const std::uint8_t charsets = charsetsOf(charset);
    std::array<std::vector<Scored>, kScripts> byScript;
    // Only languages of the charset are entered, grouped by script, so that a letter is charged to
    // the languages of its own script. The starting costs come in here: Polish starts at 2 in
    // ISO-8859-16 and at 0 in windows-1250, Estonian at 1 wherever it takes part.
    for (const Language& language : languages())
        if ((language.charsets & charsets) != 0)
            byScript[std::size_t(language.script)].push_back(
                {&language, std::size_t(language.few + ((language.fewIn & charsets) != 0 ? 2 : 0))});
    // The scripts that the text really uses. breadth takes the fewest writers of any script, and
    // one that never occurs must not take part in that.
    std::array<bool, kScripts> seen{};
    // The last letter of the word so far; no script between words.
    Letter previous;
    GreekWord greek;
    // The letters of the word so far, and whether a sign beyond ASCII stands
    // before it: a letter after "µ" or "°" is a unit, no word.
    std::size_t wordLetters = 0;
    bool afterSign = false;
    // Starts as a blank, so that the first letter of the text is treated like one at any other
    // word's start.
    UChar32 last = ' ';
    // A letter after an apostrophe is the end of a word clipped
    // ("Müller's"), not a word of one letter.
    const auto apostrophe = [](UChar32 c) { return c == '\'' || c == 0x2019 || c == 0xB4; };
    bool clipped = false;
    // ASCII letters, and a word's edge, cost nothing in a Latin language and
    // are in none of its pairs (see buildLanguages): a pair of them counts
    // only as a word of one letter, and most pairs of a Latin text pass
    // without a look at the tables.
    const auto weightless = [](Script script, std::uint8_t slot) {
        return script == Script::latin && slot < kFirstLatinLetterBeyondAscii;
    };
    // The places of the letters of a Latin word so far, after its edge,
    // for its triples, and whether one is beyond ASCII (the Turkish "İ"
    // taking the place of "i"). Only the words that hold one are weighed:
    // the others read alike in every reading.
    std::vector<std::uint8_t> latinWord{0};
    bool wordBeyondAscii = false;
    // The Latin words so far, each in the language that reads it best; the
    // Latin words, and those of them that hold a letter beyond ASCII.
    std::size_t mixed = 0, latinWords = 0, latinWordsBeyondAscii = 0;
    // lastBeyondAscii tells about the Latin word before the one under way. Once two in a row hold
    // a letter beyond ASCII, sideBySide stays true to the end of the text.
    bool beyondAscii = false, lastBeyondAscii = false, sideBySide = false;
    // Has to run after the pair with the closing edge has been charged, so that the costs hold the
    // whole word. cost - wordStart is what this word alone cost a language, and the smallest of
    // these goes into mixed: a word that cost French 3 and Swedish 0 adds 0, although the total of
    // French rose.
    const auto endLatinWord = [&] {
        std::size_t least = std::numeric_limits<std::size_t>::max();
        for (const Scored& scored : byScript[std::size_t(Script::latin)])
            least = std::min(least, scored.cost - scored.wordStart);
        // With no Latin language in play least keeps its maximum, and adding that would make mixed
        // wrap round.
        if (least != std::numeric_limits<std::size_t>::max()) mixed += least;
        ++latinWords;
        latinWordsBeyondAscii += beyondAscii;
        // Compares a Latin word with the Latin word before it, whatever stands between them:
        // blanks, digits or signs do not part the two.
        sideBySide = sideBySide || (beyondAscii && lastBeyondAscii);
        lastBeyondAscii = beyondAscii;
        beyondAscii = false;
        if (fit && wordBeyondAscii) {
            // The closing edge completes the last triple; the opening one has been in place since
            // the word began.
            latinWord.push_back(0);
            for (std::size_t k = 2; k < latinWord.size(); ++k) {
                // known grows by 1 for each triple of the word that a language's common words
                // hold, so a long familiar word counts for more than a short one. It is kept apart
                // from cost and leaves this function only through fit.
                const std::uint32_t holders = wordsHolding(tripleKey(latinWord[k - 2], latinWord[k - 1], latinWord[k]));
                for (Scored& scored : byScript[std::size_t(Script::latin)])
                    scored.known += (scored.language->wordsBit & holders) != 0;
            }
        }
        // Runs for every Latin word, also when fit is null or the word was plain ASCII, so that no
        // letters carry over into the next one.
        latinWord.assign(1, 0);
        wordBeyondAscii = false;
    };
    // Charges the step from one letter to the next to each language of the script; a place of 0
    // stands for the word's edge. The checks for a missing Greek accent and for a word of one
    // letter judge the finished word, so they apply only when `to` is 0.
    const auto pair = [&](Script script, std::uint8_t from, std::uint8_t to) {
        // The Turkish "İ" pairs as the "i" of its small letters does.
        if (script == Script::latin) {
            from = tripleSlot(Letter{script, from});
            to = tripleSlot(Letter{script, to});
        }
        const std::size_t unaccented = to == 0 && script == Script::greek ? greek.cost() : 0;
        // Here `from` is the only letter of the word. Hebrew and Arabic have to be left out,
        // because their lists of such words are empty and every letter standing alone would be
        // charged.
        const bool oneLetter = to == 0 && wordLetters == 1 && !afterSign && !clipped && script != Script::hebrew &&
                               script != Script::arabic;
        // Two ASCII letters, or one and an edge, cost nothing and end here, unless they make a
        // word of one letter: "w" is such a word in Polish and costs 1 in German.
        if (weightless(script, from) && weightless(script, to) && !oneLetter) return;
        for (Scored& scored : byScript[std::size_t(script)]) {
            const Language& language = *scored.language;
            // A missing pair adds 1. In French no pair names "ü", so "für" pays there for the
            // letter alone; Spanish names it in "gü" and pays for "fü" and "ür" as well.
            if (language.paired.test(from) || language.paired.test(to))
                scored.cost += !language.pairs.test(std::size_t(from) * kSlots + to);
            scored.cost += unaccented;
            // An unlisted word of one letter costs 1 in a Latin language and 2 in Cyrillic or
            // Greek. Russian does not list "л", so that letter standing alone adds 2 there.
            if (oneLetter && !language.oneLetterWords.test(from)) scored.cost += script == Script::latin ? 1 : 2;
        }
    };
    // Each script in the language of it that fits best.
    // While the text is read, the least it may come to: whether its words
    // are few enough beyond ASCII to be of several languages is known at
    // its end.
    const auto total = [&](bool end = false) {
        // At the end, mixing is allowed only if at most half of the Latin words hold a letter
        // beyond ASCII and no two of those follow each other. "Søren sent his Résumé to Müller's"
        // counts 7 words, the clipped "s" included, and 3 such: 6 <= 7, so it may mix. While the
        // text is still being read it is assumed, which keeps the sum a lower bound.
        const bool mayMix = !end || (latinWordsBeyondAscii * 2 <= latinWords && !sideBySide);
        std::size_t sum = 0;
        for (std::size_t s = 1; s < kScripts; ++s) {
            if (!seen[s] || byScript[s].empty()) continue;
            std::size_t least = std::numeric_limits<std::size_t>::max();
            for (const Scored& scored : byScript[s]) least = std::min(least, scored.cost);
            // Reading the words in several languages costs a flat 2 on top of each word's cheapest
            // cost. The starting costs from few and fewIn are not in mixed, since wordStart
            // already contains them and is subtracted.
            if (s == std::size_t(Script::latin) && mayMix) least = std::min(least, mixed + kMixedLanguages);
            sum += least;
        }
        return sum;
    };
    // U16_NEXT moves i by one unit, or by two for a surrogate pair, so the loop has no step of its
    // own.
    for (std::size_t i = 0, next = 0; i < text.size();) {
        // Now and then, whether the count has reached enough.
        if (i >= next) {
            // Costs never go down, so once this lower bound reaches enough the whole text could
            // not come out below it. At the first check nothing has been seen and the sum is 0, so
            // an enough of 0 returns at once; later checks come about every 256 units.
            if (total() >= enough) return total();
            next = i + 256;
        }
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        // Skipped before last and previous are touched, so a letter with a combining accent counts
        // as its base letter and the word goes on as if the mark were not there.
        if (throughWord(c)) continue;
        const Letter letter = letterOf(c);
        // Saved before last is overwritten: the flags set at a word's first letter ask what stood
        // in front of it.
        const UChar32 before = last;
        last = c;
        // A word ends at anything that is no letter and also where the script changes, so Latin
        // and Cyrillic letters run together make two words. The order inside matters: pair needs
        // wordLetters and greek of the finished word, endLatinWord needs the cost that pair has
        // just added, and only then may they be cleared.
        if (previous.script != Script::none && letter.script != previous.script) {
            pair(previous.script, previous.slot, 0);
            if (previous.script == Script::latin) endLatinWord();
            previous = {};
            greek = {};
            wordLetters = 0;
        }
        if (letter.script == Script::none) continue;
        seen[std::size_t(letter.script)] = true;
        // Gets the letter as written rather than folded, since accents and capitals are what
        // GreekWord has to see.
        if (letter.script == Script::greek) greek.add(c);
        // Notes the costs before this word has been charged anything, so it has to run ahead of
        // the pair with the opening edge below.
        if (wordLetters++ == 0 && letter.script == Script::latin)
            for (Scored& scored : byScript[std::size_t(Script::latin)]) scored.wordStart = scored.cost;
        if (wordLetters == 1) {
            // In "µm" and "°C" the character before the letter is beyond ASCII and no letter, so
            // "m" and "C" are not charged as words of one letter. Both flags are set at the first
            // letter and hold for the whole word.
            afterSign = before >= 0x80 && letterOf(before).script == Script::none;
            clipped = apostrophe(before);
        }
        // At a word's start previous is empty and its place is 0, which makes this the pair with
        // the opening edge.
        pair(letter.script, previous.slot, letter.slot);
        // Followed whether or not fit is asked for, since the rule on mixed languages in total
        // depends on the count of such words.
        beyondAscii = beyondAscii || (letter.script == Script::latin && letter.slot >= kFirstLatinLetterBeyondAscii);
        if (letter.script == Script::latin && fit) {
            latinWord.push_back(tripleSlot(letter));
            wordBeyondAscii = wordBeyondAscii || letter.slot >= kFirstLatinLetterBeyondAscii;
        }
        // letterCost is read with the letter's own place, without tripleSlot: "İ" costs nothing in
        // Turkish, Kurdish and Azerbaijani, which list it, and 3 in other Latin languages,
        // although its pairs are those of "i".
        if (!weightless(letter.script, letter.slot))
            for (Scored& scored : byScript[std::size_t(letter.script)])
                scored.cost += scored.language->letterCost[letter.slot];
        previous = letter;
    }
    // When the text ends in a letter, no further character closes the last word. The steps from
    // the loop are repeated here in the same order: first the closing edge, then the end of the
    // Latin word.
    if (previous.script != Script::none) pair(previous.script, previous.slot, 0);
    if (previous.script == Script::latin) endLatinWord();
    // Without a Latin letter in the text *fit stays as it was reset at the start.
    if (fit && seen[std::size_t(Script::latin)]) {
        // The language that reads the Latin words best.
        bool first = true;
        // The first language is taken without a comparison, so that the empty value in *fit does
        // not compete with real ones. The cost handed out is that of one language for all the
        // Latin words; the reading in several languages plays no part in it.
        for (const Scored& scored : byScript[std::size_t(Script::latin)]) {
            const WordFit own{scored.cost, scored.known};
            if (!first && !own.betterThan(*fit)) continue;
            *fit = own;
            first = false;
        }
    }
    if (breadth) {
        // The languages that write each script seen at its least cost, the
        // fewest of any script.
        *breadth = std::numeric_limits<std::size_t>::max();
        // The smallest count over the scripts wins, so one script that points to few languages is
        // enough for a low breadth, even if another script in the text fits many.
        for (std::size_t s = 1; s < kScripts; ++s) {
            if (!seen[s] || byScript[s].empty()) continue;
            std::size_t least = std::numeric_limits<std::size_t>::max(), writers = 0;
            for (const Scored& scored : byScript[s]) least = std::min(least, scored.cost);
            // Counts languages, not tables: if Swedish, with 1, and the table shared by Danish and
            // Norwegian, with 2, tie at the least cost, the script has 3 writers.
            for (const Scored& scored : byScript[s]) writers += scored.cost == least ? scored.language->languages : 0;
            *breadth = std::min(*breadth, writers);
        }
        // No script was seen, as in an empty text or one of digits alone. The maximum was only a
        // start for std::min and must not reach the caller.
        if (*breadth == std::numeric_limits<std::size_t>::max()) *breadth = 0;
    }
    // Only here is the whole text known, so the condition for mixed languages is applied in full.
    // The result can therefore be higher than the last lower bound checked in the loop.
    return total(true);
}

}  // namespace folivo::encoding
