// The language of a note's words, from the words each language writes
// most: whether it writes the apostrophe or "í", and which of two readings
// of its bytes its words and letters tell.
#include "app/document/NoteLanguage.h"

#include "app/document/LetterPairs.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace folivo::encoding {

namespace {

enum class Kind : std::uint8_t { apostrophe, letter, both, neither };

// A language and the words it writes most: articles, pronouns,
// prepositions, the commonest verbs and adverbs, and the contractions of
// those that write the apostrophe, whole ("don’t", "z’n", "’n") or as the
// word of two letters or more elided before it ("dell’-", "qu’-") or the
// ending after it ("-’s", "-’ll"), each as typed in everyday notes. A letter
// elided alone ("l’", "d’", "t’") is left out: Mac OS Roman's "í" after a
// first letter makes as many words of the languages that write it ("tíortha",
// "díreach", "níl", "cíos").
struct Language {
    Kind kind;
    // The small letters beyond ASCII its words are written with.
    std::u16string_view letters;
    std::string_view words;
};

constexpr Language kLanguages[] = {
    // English
    {Kind::apostrophe, u"",
     "the a an of to in is it you that he was for on are with as i me his they be at one have this from or had by "
     "not but what all were we when your can said there use each which she do how their if will up other about "
     "out many then them these so some her would make like him into time has look two more go see way could my "
     "than first been call who its now find long down day did get come made may yes please thanks meeting "
     "tomorrow today week back soon our us here just ask bring need don’t it’s i’m i’ll we’ll you’re they’re "
     "can’t won’t isn’t doesn’t didn’t that’s there’s let’s he’s she’s what’s who’s i’ve we’ve you’ve i’d "
     "she’d he’d they’ve wasn’t aren’t couldn’t wouldn’t shouldn’t ma’am o’clock o’ y’all ’til ’tis ’twas ’em -’s -’t "
     "-’ll -’re -’ve -’d -’m and just also after before again still only very well good new old last next off "
     "over under why where then want know think tell try help start stop open close keep leave take give put "
     "let send read check fix pick free late early morning afternoon evening night tonight noon lunch dinner "
     "breakfast home work school shop buy pay meet cost price bill rent car train bus kids mum dad monday "
     "tuesday wednesday thursday friday saturday sunday"},
    // French
    {Kind::apostrophe, u"àâæçéèêëîïôœùûüÿ",
     "le la les de des du un une et est en que qui pour dans pas sur au aux avec ce cette il elle ils elles "
     "nous vous je tu on ne se sa son ses mais ou où plus par comme tout très bien être avoir fait faire "
     "demain à été oui merci avant après chez aujourd’hui c’est c’était j’ai qu’- qu’il qu’elle "
     "n’est s’il jusqu’à lorsqu’ puisqu’ presqu’île café fermé ouvert"},
    // German
    {Kind::apostrophe, u"äöüßé",
     "der die das und ist in den von zu mit sich des auf für nicht es ein eine als auch dem an er sie wir ich "
     "du ihr so wie bei oder aus nach noch wird hat haben sind war kann nur einen einer um am im vom zum zur "
     "mir dich mich uns euch heute morgen gestern bitte danke montag dienstag mittwoch donnerstag freitag samstag "
     "sonntag uhr termin geht’s gibt’s war’s hab’s ist’s wie’s ’ne ’nen "
     "’n ’s -’s"},
    // Dutch
    {Kind::apostrophe, u"éëïöüèê",
     "de het een en van ik je jij u hij zij ze we wij is zijn was in op te dat die niet met voor er aan om ook "
     "als bij maar nog dan of wat naar tot uit door over zo al kan wel heb heeft hebben geen mijn haar hem ons "
     "jullie waar hier daar morgen vandaag gisteren maandag dinsdag woensdag donderdag vrijdag zaterdag zondag uur "
     " z’n m’n zo’n d’r ’s ’t ’n"},
    // Afrikaans
    {Kind::apostrophe, u"êëéôîïûè",
     "die en is van in het ek jy hy sy ons hulle nie te om dit wat was vir met op aan as by maar ook nog sal "
     "kan moet gaan kom sê my jou haar hom hul daar hier môre vandag gister baie goed dankie asseblief waar "
     "wanneer hoe wie nuwe ’n s’n hy’s dis"},
    // Italian
    {Kind::apostrophe, u"àèéìòù",
     "il lo la i gli le di a da in con su per tra fra e è che non un uno una del della dei delle al alla nel "
     "nella sono ho hai ha abbiamo siamo anche come più ma se perché ci ne mi ti si questo questa quello "
     "molto tutto tutti grazie domani oggi sempre nota ancora già vado va andare fare faccio posso "
     "può voglio vuole sera settimana bene c’è dov’è com’è quest’- dell’- all’- nell’- sull’- "
     "dall’- un’- po’ c’era c’erano"},
    // Welsh
    {Kind::apostrophe, u"âêîôûŵŷäëïöü",
     "y yr a ac i o yn mae ar am gyda ei eu fy dy ein eich nhw ni chi fi ti hi fe fo ond neu pan os sy oedd "
     "bod wedi mynd dod diolch croeso heddiw yfory ddoe bore nos dewch dydd ddydd llun mawrth mercher iau gwener "
     "sadwrn sul i’r o’r a’r mae’n mae’r rwy’n dw ’n ’r i’n fi’n ti’n "
     "hi’n "
     "ni’n chi’n nhw’n ’i ’w"},
    // Swedish
    {Kind::apostrophe, u"åäöé",
     "och att det som en på är av för med till den har de inte om ett han men var jag sig från vi så kan man "
     "när hon också efter eller nu där vid mot ska kommer får vara hade alla mycket här då bara blir upp vad kr "
     "vill hur mer går i dag imorgon"},
    // Danish and Norwegian
    {Kind::apostrophe, u"æøåé",
     "og i det at en den til er som på de med han af for ikke der var mig sig men et har om vi min havde "
     "ham hun nu over da fra du ud sin dem os op man hans hvor eller hvad skal selv her alle vil blev kunne "
     "ind når være dog noget ville jo deres efter ned skulle denne end dette mit også under have dig og jeg "
     "meg ikkje ikke kan du hva hvor å kr"},
    // Spanish
    {Kind::letter, u"áéíóúñü",
     "el la los las de del y a en que un una por con no se su para es al lo como más pero sus le ya o este sí "
     "porque esta entre cuando muy sin sobre también me hasta hay donde quien desde todo nos durante todos "
     "uno les ni otros ese eso ante ellos e esto mí antes unos yo otro otra él tanto esa estos mucho nada "
     "muchos poco ella estar estas algo nosotros mi mis tú te ti tu tus ellas vosotros os está están estoy "
     "estamos ayer hoy mañana aquí así allí ahí oí oír leí reí fui vi dijo día días había tenía hacía casa "
     "gracias hace hacer hago voy va vamos van tengo tiene tienes tenemos puedo puede quiero quiere "
     "sabe veo dice llega llegó viene vengo hora tarde noche semana bien nota café"},
    // Portuguese
    {Kind::letter, u"áâãàçéêíóôõú",
     "o a os as de do da dos das em no na nos nas um uma uns umas e é que não se por para com mais mas como "
     "ao aos à às ele ela eles elas eu tu você nós seu sua seus suas meu minha isso isto este esta esse essa "
     "muito também já foi está estão ser ter tem há quando onde até sem sobre entre depois ainda hoje ontem "
     "amanhã aqui aí ali saí caí país dia chegou obrigado obrigada vou vai vamos tenho posso pode quero "
     "quer sei sabe faz fazer hora tarde noite semana bem nota café"},
    // Galician
    {Kind::letter, u"áéíóúñü",
     "o a os as de do da dos das en no na nos nas un unha e é que non se por para con máis mais pero como ao "
     "aos á ás el ela eles elas eu ti nós seu súa meu miña isto iso este esta moi tamén xa foi está estou son "
     "ser ter ten hai cando onde ata sen sobre entre despois aínda hoxe onte mañá aquí aí alí saín imos vou "
     "fun grazas vai teño podo quero sei fai facer hora tarde noite semana ben nota"},
    // Irish
    {Kind::letter, u"áéíóú",
     "an na agus is ar ag a le i sa leis don do de go gur nach níl tá bhí beidh sé sí siad mé tú muid sibh é "
     "í iad seo sin ach nó mar cé cad conas cá inniu inné amárach anseo ansin freisin oíche maidin scríobh "
     "labhair gaeilge éire chuig mo ár bhur níos fós raibh maith agat rinne chonaic fuair chuaigh tháinig "
     "dúirt"},
    // Icelandic
    {Kind::letter, u"áðéíóúýþæö",
     "og að í á er sem til það með var ekki um hann við en sig ég þú hún þið þeir þær þau frá eftir fyrir "
     "hafa hefur voru verður vera mjög líka nú hér þar "
     "kaupa keypti koma kemur fara fer meira þarf þurfa heim heima vinna hringja borga senda sækja muna taka "
     "dag morgun kvöld klukkan kl fundur fundi ýmislegt verkefni listi eða ef þetta allt bara núna "
     "spyrja efni athugasemd hugmyndir minnispunktar minnislisti innkaupalisti uppskrift helgin skipulag "
     "reikninginn leiguna lyklunum panta brauð "
     "mánudagur þriðjudagur miðvikudagur fimmtudagur föstudagur laugardagur"},
    // Faroese
    {Kind::letter, u"áðíóúýæø",
     "og at í á er sum til tað við var ikki um hann men eg tú hon vit tit teir tær tey frá eftir fyri hava "
     "hevur vóru verður vera nú her har keypa ringja gjalda morgin kvøld klokkan "
     "rokningina evni hugskot notur keypslisti spurningur vikuskifti minst breyð "
     "mánadagur týsdagur mikudagur hósdagur fríggjadagur leygardagur"},
    // Catalan
    {Kind::both, u"àçèéíïòóúü",
     "el la els les de del i a en que un una per amb no es és al com més però seu seva ja o aquest aquesta "
     "quan molt sense sobre també me fins hi ha on qui des tot tots jo tu ell ella nosaltres vosaltres ells "
     "elles meu meva això allò aquí així avui demà ahir què nota"},
    // Scottish Gaelic
    {Kind::neither, u"àèìòù",
     "agus an am a air aig gu na ann is tha bha bidh mi thu e i sinn sibh iad seo sin ach no le do de bho ri mu "
     "dè cha chan ciamar càite carson nuair ma madainn feasgar oidhche diugh màireach tapadh leat leibh latha "
     "seachdain uair uairean "
     "ceannaich sgioblaich cuir nigh tog faic aran bainne uighean taigh bùth bhùth cofaidh iasg coinneamh turas "
     "notaichean cuspair ceist lorg liosta beachdan cuimhneachain rudan dhèanamh airson deireadh dhan fios "
     "leabharlann leabhraichean aon dà trì ceithir còig sia seachd ochd naoi deich "
     "diluain dimàirt diciadain diardaoin dihaoine disathairne didòmhnaich"},
    // The languages of the other Latin code pages, and Finnish and Estonian,
    // whose words tell a note of theirs from a Western one.
    // Finnish
    {Kind::neither, u"äöåšž",
     "ja on ei se että hän oli ovat olla mutta kun niin kuin myös tai jos nyt vain vielä sitten siellä täällä "
     "minä sinä me te he mitä mikä missä milloin miten miksi kanssa tämä tuo ne meidän teidän hyvä huomenna "
     "tänään eilen kiitos kyllä moi hei maanantaina tiistaina keskiviikkona torstaina perjantaina lauantaina "
     "sunnuntaina klo"},
    // Estonian
    {Kind::neither, u"äöõüšž",
     "ja on ei see et ta oli olid olema aga kui nii ka või kas nüüd ainult veel siis seal siin mina sina meie "
     "teie nemad mis kus millal kuidas miks koos homme täna eile aitäh jah tere esmaspäeval teisipäeval "
     "kolmapäeval neljapäeval reedel laupäeval pühapäeval kell"},
    // Polish
    {Kind::neither, u"ąćęłńóśźż",
     "i w na z do nie się to że jest jak ale o po co tak za od dla już czy jego jej był była są być mam masz ma "
     "mamy jutro dziś dzisiaj wczoraj proszę dziękuję dzień dobry u we przy bez pod nad przed przez kiedy gdzie "
     "który która które ten ta te tym tego mnie mi ci go im nam wam poniedziałek wtorek środa czwartek piątek "
     "sobota niedziela"},
    // Czech
    {Kind::neither, u"áčďéěíňóřšťúůýž",
     "a v na se je to že s z do o k ve jsem jsi jsme jste jsou byl byla bylo být mám máš má máme nebo ale jak "
     "co kdo kde kdy proč tak už ještě jen také taky zítra dnes včera prosím děkuji ano ne u od po pro při bez "
     "pod nad před za mezi který která které ten ta tento tato mě mi tě ti ho jí mu nám vám jim pondělí úterý "
     "středa čtvrtek pátek sobota neděle"},
    // Slovak
    {Kind::neither, u"áäčďéíĺľňóôŕšťúýž",
     "a v na sa je to že s z do o k vo som si sme ste sú bol bola bolo byť mám máš má máme alebo ale ako čo "
     "kto kde kedy prečo tak už ešte len tiež zajtra dnes včera prosím ďakujem áno nie u od po pre pri bez pod "
     "nad pred za medzi ktorý ktorá ktoré ten tá toto ma mi ťa ti ho jej mu nám vám im pondelok utorok streda "
     "štvrtok piatok sobota nedeľa"},
    // Hungarian
    {Kind::neither, u"áéíóöőúüű",
     "a az és hogy nem is egy van volt lesz meg de ha már még csak mint vagy mert el ki be fel le itt ott most "
     "holnap ma tegnap köszönöm igen kérem szia jó reggelt este délután hétfőn kedden szerdán csütörtökön "
     "pénteken szombaton vasárnap"},
    // Slovene
    {Kind::neither, u"čšžćđ",
     "in je v na da se z s za so bo ne pa ki to ali kot tudi še že samo sem si smo ste jutri danes včeraj hvala "
     "prosim pri od do po pred med nad pod kaj kdo kje kdaj zakaj kako moj tvoj naš vaš ga ji mu jim nam vam "
     "ponedeljek torek sreda četrtek petek sobota nedelja"},
    // Croatian, Bosnian and Serbian
    {Kind::neither, u"čćđšž",
     "i u na je da se za s sa su ne od do po iz što koji koja koje to ali kao ili još već samo sam si smo ste "
     "bio bila bilo biti sutra danas jučer hvala molim kod pri prije poslije nakon kad gdje tko zašto kako moj "
     "tvoj naš vaš ga joj mu im nam vam treba ponedjeljak utorak srijeda četvrtak petak subota nedjelja"},
    // Romanian, with the comma below and with the cedilla of older code
    // pages
    {Kind::neither, u"ăâîșțşţ",
     "și şi în la de pe cu nu este sunt a al ale o un una din pentru că care ce cine unde când cum mai dar sau "
     "foarte mâine azi astăzi ieri mulțumesc mulţumesc vă rog da eu tu el ea noi voi ei ele meu tău nostru luni "
     "marți marţi miercuri joi vineri sâmbătă duminică"},
    // Turkish
    {Kind::neither, u"çğıöşüâîû",
     "ve bir bu da de için ile ne çok daha gibi ama ya ki o ben sen biz siz onlar var yok evet hayır teşekkür "
     "ederim lütfen yarın bugün dün saat iş ev pazartesi salı çarşamba perşembe cuma cumartesi pazar"},
    // Albanian
    {Kind::neither, u"ëç",
     "dhe në të një për me nga që është janë ka kam nuk po jo si por ose edhe shumë mirë nesër sot dje "
     "faleminderit ju lutem e hënë martë"},
};

constexpr std::size_t kLanguageCount = std::size(kLanguages);
// German, which capitalises its nouns.
constexpr std::size_t kGerman = 2;
static_assert(kLanguages[kGerman].letters == std::u16string_view(u"äöüßé"));
static_assert(kLanguageCount <= 32);

// Each word of every list with the mask of the languages that write it,
// hashed for a look-up of each word of a note in each of its readings.
struct WordHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view word) const { return std::hash<std::u16string_view>{}(word); }
};
using Words = std::unordered_map<std::u16string, std::uint32_t, WordHash, std::equal_to<>>;

Words buildWords() {
    Words words;
    for (std::size_t k = 0; k < kLanguageCount; ++k) {
        const std::string_view list = kLanguages[k].words;
        std::u16string word;
        for (std::int32_t i = 0, n = std::int32_t(list.size()); i <= n;) {
            UChar32 c = ' ';
            if (i < n)
                U8_NEXT(list.data(), i, n, c);
            else
                ++i;
            if (c != ' ') {
                word += char16_t(c);
                continue;
            }
            if (!word.empty()) words[word] |= std::uint32_t(1) << k;
            word.clear();
        }
    }
    return words;
}

// Built on first use; read-only afterwards.
const Words& words() {
    static const Words built = buildWords();
    return built;
}

std::uint32_t languagesWriting(std::u16string_view word) {
    const Words& all = words();
    const auto at = all.find(word);
    return at != all.end() ? at->second : 0;
}

constexpr char16_t kApostrophe = 0x2019, kI = 0xED;

// Whether a word may be elided before one that begins with the letter: a
// vowel or "h".
bool beforeElision(char16_t c) {
    return std::u16string_view(u"aeiouyhàâáéèêíìîóòôúùû").find(c) != std::u16string_view::npos;
}

// The languages whose common word, elided, the word begins with before its
// apostrophe at `at` (the lists write it as "dell’-"): before a vowel or "h"
// ("qu’il", no "qu’mica"), and a word of three letters or more or a common
// one of the language ("dell’anno", "qu’il", not "quest’es").
std::uint32_t elidedBefore(const std::u16string& word, std::size_t at) {
    if (at + 1 >= word.size() || !beforeElision(word[at + 1])) return 0;
    const std::uint32_t elided = languagesWriting(word.substr(0, at + 1) + u'-');
    const std::u16string_view rest = std::u16string_view(word).substr(at + 1);
    return rest.size() >= 3 ? elided : elided & languagesWriting(rest);
}

// The languages whose common ending the word ends in after its last
// apostrophe at `last` (the lists write it as "-’s"): after a word, which
// has a vowel before its first apostrophe at `first` ("Mum’s", "I’d", not
// the "Bhr’d" of Irish "Bhríd").
std::uint32_t endingAfter(const std::u16string& word, std::size_t first, std::size_t last) {
    if (last == 0 || last == std::u16string::npos) return 0;
    const auto vowel = [](char16_t c) {
        return std::u16string_view(u"aeiouyàâáäéèêëíìîïóòôöúùûüæœø").find(c) != std::u16string_view::npos;
    };
    if (!std::any_of(word.begin(), word.begin() + std::ptrdiff_t(first), vowel)) return 0;
    return languagesWriting(u'-' + word.substr(last));
}

// The languages that write a word, small letters already. A word that
// holds the byte read as "’" or "í" is looked up read both ways, and with
// "’" also the pieces before and after it ("l’" of "l’été", "’s" of
// "’s Morgens"; the first only as long as asked).
std::uint32_t languagesOf(std::u16string word, std::size_t shortestElided = 0) {
    if (word.find_first_of(u"\u2019\u00ED") == std::u16string::npos) return languagesWriting(word);
    std::uint32_t mask = 0;
    std::replace(word.begin(), word.end(), kApostrophe, kI);
    mask |= languagesWriting(word);
    std::replace(word.begin(), word.end(), kI, kApostrophe);
    mask |= languagesWriting(word);
    // The lists write an elided word as "dell’-" and an ending as "-’s"
    // (see elidedBefore).
    const std::size_t first = word.find(kApostrophe), last = word.rfind(kApostrophe);
    if (first + 1 < word.size() && first + 1 >= shortestElided) mask |= elidedBefore(word, first);
    mask |= endingAfter(word, first, last);
    return mask;
}

// The languages whose common words the word with an apostrophe is: whole,
// as a word elided before another ("dell’anno", of two letters or more),
// or as one with a common ending ("Mum’s").
std::uint32_t wordWithApostrophe(const std::u16string& word) {
    std::uint32_t mask = languagesWriting(word);
    const std::size_t first = word.find(kApostrophe), last = word.rfind(kApostrophe);
    if (first == std::u16string::npos) return mask;
    if (first >= 2 && first + 1 < word.size()) mask |= elidedBefore(word, first);
    mask |= endingAfter(word, first, last);
    return mask;
}

// The languages that write the apostrophe.
std::uint32_t apostropheLanguages() {
    std::uint32_t mask = 0;
    for (std::size_t k = 0; k < kLanguageCount; ++k)
        if (kLanguages[k].kind == Kind::apostrophe || kLanguages[k].kind == Kind::both) mask |= std::uint32_t(1) << k;
    return mask;
}

// The longest word looked up: longer ones are no common words.
constexpr std::size_t kLongestWord = 24;

// How far back on its line a word's neighbours are looked for.
constexpr std::size_t kLineReach = 256;

}  // namespace

ApostropheOrLetter apostropheOrLetter(std::u16string_view text) {
    std::array<std::size_t, kLanguageCount> counts{};
    std::u16string word;
    bool tooLong = false;
    const auto endWord = [&] {
        if (!word.empty() && !tooLong) {
            const std::uint32_t mask = languagesOf(word);
            for (std::size_t k = 0; k < kLanguageCount; ++k) counts[k] += (mask >> k) & 1;
        }
        word.clear();
        tooLong = false;
    };
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        if (c == '\'') c = kApostrophe;
        if (!u_isalpha(c) && c != kApostrophe) {
            endWord();
            continue;
        }
        if (word.size() == kLongestWord) tooLong = true;
        if (!tooLong) word += char16_t(c > 0xFFFF ? 0xFFFD : u_tolower(c));
    }
    // A word the text ends in may be cut short ("che" of "chegou").
    word.clear();
    // Of the languages that write the one or the other.
    std::size_t most = 0;
    for (std::size_t k = 0; k < kLanguageCount; ++k)
        if (kLanguages[k].kind != Kind::neither) most = std::max(most, counts[k]);
    if (most == 0) return ApostropheOrLetter::unknown;
    bool apostrophe = false, letter = false;
    for (std::size_t k = 0; k < kLanguageCount; ++k) {
        if (counts[k] != most || kLanguages[k].kind == Kind::neither) continue;
        apostrophe = apostrophe || kLanguages[k].kind != Kind::letter;
        letter = letter || kLanguages[k].kind != Kind::apostrophe;
    }
    if (apostrophe == letter) return ApostropheOrLetter::unknown;
    return apostrophe ? ApostropheOrLetter::apostrophe : ApostropheOrLetter::letter;
}

bool oneLanguageWrites(char16_t letter, char16_t other) {
    const char16_t a = char16_t(u_tolower(letter)), b = char16_t(u_tolower(other));
    const auto writes = [](const Language& language, char16_t c) {
        return c < 0x80 || language.letters.find(c) != std::u16string_view::npos;
    };
    return std::any_of(std::begin(kLanguages), std::end(kLanguages),
                       [&](const Language& language) { return writes(language, a) && writes(language, b); });
}

bool commonWithApostrophe(std::u16string_view word, bool elided) {
    // An elided word of one letter is as likely the head of a name ("D’az");
    // the shapes weigh those (see contraction).
    const std::size_t shortestElided = elided ? 3 : std::u16string::npos;
    if (word.size() > kLongestWord) return false;
    std::u16string small;
    for (const char16_t c : word) small += char16_t(u_tolower(c == '\'' ? kApostrophe : c));
    return (languagesOf(std::move(small), shortestElided) & apostropheLanguages()) != 0;
}

}  // namespace folivo::encoding

namespace folivo::encoding {

namespace {

// A character of a word as the lists write words: a letter, or an
// apostrophe ("don’t", "’s").
bool wordCharacter(char16_t c) {
    return c == u'\'' || c == kApostrophe || u_isalpha(c);
}

// The word of `text` around `at`, of word characters.
std::pair<std::size_t, std::size_t> wordAround(std::u16string_view text, std::size_t at) {
    std::size_t start = at, end = at + 1;
    while (start > 0 && at - start < kLongestWord && wordCharacter(text[start - 1])) --start;
    while (end < text.size() && end - at <= kLongestWord && wordCharacter(text[end])) ++end;
    return {start, end};
}

std::u16string smallWord(std::u16string_view word) {
    std::u16string small;
    small.reserve(word.size());
    for (const char16_t c : word) small += char16_t(c == u'\'' ? kApostrophe : u_tolower(c));
    return small;
}

// A letter of a Latin word, of ASCII or beyond.
bool latinLetter(char16_t c) {
    if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    UErrorCode status = U_ZERO_ERROR;
    return u_isalpha(c) && uscript_getScript(c, &status) == USCRIPT_LATIN;
}

struct Fit {
    int said = 0;
    bool untold = false;
    // The other reading has a dash there between two words.
    bool joined = false;
    // A letter nothing makes one of a word even beside a symbol that stands
    // nowhere in particular: one the language does not write in a word of
    // none, or, where no language is told, one alone that is no word ("The
    // Ž key" of "The ´ key").
    bool stray = false;
};

// What a character of a reading is whatever the language: looked at once
// for each place, then weighed in each language the words may tell.
struct Shape {
    enum class Kind : std::uint8_t { other, apostrophe, stranger, latin };
    Kind kind = Kind::other;
    // A fit that no language changes (a capital inside a word).
    std::optional<Fit> fixed;
    // The languages whose common words the word is.
    std::uint32_t languages = 0;
    // A letter of another script beside a Latin one, or alone.
    bool besideLatin = false, alone = false;
    // A Latin letter, and what stands in the other reading.
    char16_t letter = 0, other = 0;
    std::size_t letters = 0;
    bool capitalised = false, capitals = false, cut = false, dash = false;
    // A letter of small or capital case: the ordinal signs "ª" and "º" are
    // letters to Unicode of neither, and signs after a number in a text.
    bool cased = false;
    // A letter alone before a number labels it, as a sign does ("Ø 30 mm").
    bool label = false;
    // The pieces on each side where the other reading has a dash: of three
    // letters or more, or else the languages whose word of two letters each
    // is.
    bool longLeft = false, longRight = false;
    std::uint32_t leftLanguages = 0, rightLanguages = 0;
    // Whether the words of some language hold the letter so, and pair it
    // so.
    bool held = false, paired = false;
    // Whether the words of some language hold or pair the other reading's
    // letter so.
    bool otherPaired = false;
    // Whether the words of some language hold the other reading's letter so.
    bool otherHeld = false;
    // An apostrophe that opens a word of letters, no quote's partner after
    // it, where the other reading has a letter.
    bool opensWord = false;
    // Where the other reading has a quote, the letter opens a word after a
    // blank or closes one before a blank or punctuation: where texts set
    // quotes ("ësin prisa" of "‘sin prisa’"); where it has a mark that
    // follows the word it marks (a footnote's superscript or dagger, the
    // trade mark), the letter closes one ("footnoteč" of "footnote¹").
    bool signAtEdge = false;
    // Whether the other reading's sign there is such a mark.
    bool marked = false;
    // Where the other reading has a sign that opens words (an ellipsis, an
    // opening quote), the letter opens a word: the languages whose common
    // word the rest of it is ("Ötake" of "…take").
    std::uint32_t restLanguages = 0;
};

Shape shapeAt(std::u16string_view text, std::size_t at, char16_t other, std::string_view charset) {
    Shape shape;
    const char16_t c = text[at];
    if (c < 0x80) return shape;
    if (c == kApostrophe) {
        const auto [start, end] = wordAround(text, at);
        shape.kind = Shape::Kind::apostrophe;
        const std::u16string_view word = text.substr(start, end - start);
        shape.languages = wordWithApostrophe(smallWord(word));
        shape.opensWord = at == start && at + 1 < end && u_isalpha(text[at + 1]) && latinLetter(other) &&
                          word.find_first_of(u"\u2019'", 1) == std::u16string_view::npos;
        return shape;
    }
    const bool mark = (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
    if (!u_isalpha(c) && !mark) return shape;
    // The micro sign, the florin and the spacing circumflex and tilde are
    // letters to Unicode and signs in a text.
    if (c == 0xB5 || c == 0x192 || (U_GET_GC_MASK(c) & U_GC_LM_MASK) != 0) return shape;
    if (!latinLetter(c)) {
        const auto isLetter = [&](std::size_t k) {
            return u_isalpha(text[k]) || (U_GET_GC_MASK(text[k]) & U_GC_M_MASK) != 0;
        };
        shape.kind = Shape::Kind::stranger;
        shape.besideLatin =
            (at > 0 && latinLetter(text[at - 1])) || (at + 1 < text.size() && latinLetter(text[at + 1]));
        shape.alone = (at == 0 || !isLetter(at - 1)) && (at + 1 == text.size() || !isLetter(at + 1));
        return shape;
    }
    shape.kind = Shape::Kind::latin;
    const auto [start, end] = wordAround(text, at);
    // Its letters, and whether any is small.
    std::size_t first = end, capitals = 0;
    bool small = false;
    for (std::size_t k = start; k < end; ++k) {
        if (!u_isalpha(text[k])) continue;
        first = std::min(first, k);
        ++shape.letters;
        capitals += u_isupper(text[k]) != 0;
        small = small || u_islower(text[k]);
    }
    if (u_isupper(c) && small) {
        // A capital stands first in a word of small letters, and nowhere
        // else.
        std::size_t next = at + 1;
        while (next < end && !u_isalpha(text[next])) ++next;
        if (at != first || (next < end && !u_islower(text[next]))) shape.fixed = Fit{-1, true, true};
    }
    // A small letter stands among capitals nowhere: "CAFé" is no word in
    // capitals, whatever the word "café" is.
    if (u_islower(c) && capitals >= 2 && capitals + 1 == shape.letters) shape.fixed = Fit{-1, true, true};
    // Nor does a word whose capital follows a small letter hold any letter
    // as a word of a language does ("ëQuotedí").
    for (std::size_t k = start + 1; k < end && !shape.fixed; ++k)
        if (u_isupper(text[k]) && u_islower(text[k - 1])) shape.fixed = Fit{0, true, true};
    if (shape.fixed) return shape;
    // Where the other reading has a dash: the pieces of the word on each
    // side, through its hyphens ("Mam-gu—blodau"). An en dash stands
    // between words without blanks only before a capital, as a range of
    // names does ("Paris–Lyon", "Monday–Saturday"); between small letters
    // writers type an em dash or a hyphen ("Andereñoarekin" is no
    // "Andere–oarekin").
    shape.dash = (U_GET_GC_MASK(other) & U_GC_PD_MASK) != 0 &&
                 (other != 0x2013 || at + 1 >= text.size() || !u_islower(text[at + 1]));
    if (shape.dash) {
        const auto inPiece = [&](std::size_t k) {
            return u_isalpha(text[k]) || (text[k] == u'-' && k > 0 && k + 1 < text.size() && u_isalpha(text[k - 1]) &&
                                          u_isalpha(text[k + 1]));
        };
        std::size_t left = 0, right = 0;
        while (left < kLongestWord && at > left && inPiece(at - left - 1)) ++left;
        while (right < kLongestWord && at + 1 + right < text.size() && inPiece(at + 1 + right)) ++right;
        // A piece the text begins or ends in may be cut short.
        shape.longLeft = left >= 3 || left == at;
        shape.longRight = right >= 3 || at + 1 + right == text.size();
        if (left == 2) shape.leftLanguages = languagesWriting(smallWord(text.substr(at - 2, 2)));
        if (right == 2) shape.rightLanguages = languagesWriting(smallWord(text.substr(at + 1, 2)));
    }
    shape.capitals = shape.letters >= 2 && capitals == shape.letters;
    shape.capitalised =
        shape.letters >= 2 && capitals == 1 && u_isupper(text[first]) &&
        (start == 0 ||
         std::u16string_view(u" \t\n\r\u00A0([{\"'\u201C\u2018\u00AB\u201E\u00BF\u00A1-/").find(text[start - 1]) !=
             std::u16string_view::npos);
    // A word the text begins or ends in may be cut short.
    shape.cut = start == 0 || end == text.size();
    shape.letter = c;
    shape.other = other;
    const bool quote =
        (U_GET_GC_MASK(other) & (U_GC_PI_MASK | U_GC_PF_MASK)) != 0 || other == 0x201E || other == 0x201A;
    const bool follows = other == 0xB9 || other == 0xB2 || other == 0xB3 || other == 0x2020 || other == 0x2021 ||
                         other == 0x2122 || other == 0xAE;
    if (quote || follows) {
        const auto blank = [](char16_t x) { return x == u' ' || x == u'\t' || x == u'\n' || x == 0xA0; };
        const bool opens = at == start && at + 1 < end && (start == 0 || blank(text[start - 1]));
        const bool closes = at + 1 == end && at > start &&
                            (end == text.size() || blank(text[end]) || (text[end] < 0x80 && u_ispunct(text[end])));
        shape.signAtEdge = closes || (quote && opens);
        shape.marked = follows;
    }
    const bool opener = other == 0x2026 || other == 0x201E || other == 0x201A || other == 0xAB || other == 0x2039 ||
                        (U_GET_GC_MASK(other) & (U_GC_PI_MASK | U_GC_PS_MASK)) != 0;
    if (opener && at == start && end - at >= 3)
        shape.restLanguages = languagesWriting(smallWord(text.substr(at + 1, end - at - 1)));
    shape.cased = u_islower(c) || u_isupper(c);
    std::size_t next = end;
    while (next < text.size() && (text[next] == u' ' || text[next] == 0xA0)) ++next;
    shape.label = shape.letters == 1 && next < text.size() && text[next] >= u'0' && text[next] <= u'9';
    const std::u16string word = smallWord(text.substr(start, end - start));
    shape.languages = languagesWriting(word);
    // A capital whose small letter is one of ASCII ("İ" of Windows-1254) is
    // held wherever that letter is, which tells nothing of its own: "İSA"
    // of an Icelandic "ÝSA" is no word taken from another language.
    if (shape.letters >= 2 && u_tolower(c) >= 0x80) {
        shape.held = wordsHoldLetter(word, at - start, charset);
        shape.paired = pairsHoldLetter(word, at - start, charset);
    }
    return shape;
}

// What the character shaped so says of its reading in the language
// `language` (the index of one, or none where the words do not tell).
// `said`: -1 where no word of the note is written so: a letter or mark of
// another script beside a Latin letter ("Bjِrn", "اتmerci"), a capital inside
// a word of small letters ("ÇÊmerciÊÈ", "SevillaÑC"), a letter the language
// does not write against one it does ("gęm" for Welsh "gêm"), joining two
// words that the other reading's dash parts ("noonóbring") or opening one
// whose rest is the language's where the other reading's sign opens it
// ("Ötake" of "…take"), or an
// apostrophe opening a word no language elides so where the other reading
// has a letter ("’htu" of Estonian "Õhtu"; "’til" is English); 1 where the
// language writes the letter and its words hold it so, a common word of it
// or letters its words are made of ("reunión", "información"), and for an
// apostrophe in a common word ("ma’am"); else 0, as for signs, which every
// language writes, and for a capitalised word's letters, as a name of any
// language has them ("Call Martín", "Björn’s flat"), or a word another
// language holds so, as borrowed ("a cup at the cafetería"). `untold`: a
// Latin letter nothing shows to be one of a word: neither of a name, nor of
// the words of a language, nor paired as the told language's words pair it
// ("hóen" of "h—en"; "contestó" is Spanish).
Fit fitIn(const Shape& shape, std::size_t language) {
    const bool told = language < kLanguageCount;
    const auto ofLanguage = [&](std::uint32_t languages) {
        return told ? ((languages >> language) & 1) != 0 : languages != 0;
    };
    switch (shape.kind) {
        case Shape::Kind::other:
            return {};
        case Shape::Kind::apostrophe:
            return {ofLanguage(shape.languages) ? 1 : shape.opensWord && shape.languages == 0 ? -1 : 0};
        case Shape::Kind::stranger:
            return {shape.besideLatin || (told && shape.alone) ? -1 : 0};
        case Shape::Kind::latin:
            break;
    }
    if (shape.fixed) return *shape.fixed;
    // Whether the other reading's dash parts two words there, as typed
    // ("Friday—pay" for "Fridayópay"): of three letters or more on each side,
    // or a common word of two of the language, of any where none is told
    // ("Montag—um", not "jalape–os").
    const bool joined = shape.dash && (shape.longLeft || ofLanguage(shape.leftLanguages)) &&
                        (shape.longRight || ofLanguage(shape.rightLanguages));
    // A capitalised word, after a blank or what opens words, or one in
    // capitals, unless it is two so joined.
    const bool capitalised = shape.capitalised && !joined;
    const bool capitals = shape.capitals && !joined;
    // A capital opening a word is a name's only where the other reading's
    // small letter makes no word: where the words of some language hold
    // that one so and not the capital in small, the word is the small one's
    // ("ål" of Mac OS Roman, no Windows-1250 "Śl"; "ça", no "Ťa"). Where one
    // language writes both letters, a name of it is as likely ("Žanr", no
    // "éanr").
    if (capitalised && u_isupper(shape.letter) && !shape.held && u_islower(shape.other) && latinLetter(shape.other) &&
        shape.otherHeld && !oneLanguageWrites(shape.letter, shape.other))
        return {-1, true, joined};
    const auto writes = [&](char16_t x) {
        return latinLetter(x) &&
               (x < 0x80 || kLanguages[language].letters.find(char16_t(u_tolower(x))) != std::u16string_view::npos);
    };
    if (told && !writes(shape.letter)) {
        // Against a letter the language writes, or as the letter that joins
        // two words; a word of another language that holds the letter so is
        // one taken from it, as a name is ("a cup at the cafetería"), and one
        // that holds it as no word does may be too ("jalapeños").
        const bool borrowed = shape.letters >= 3 && shape.held;
        // A name takes its letters from any language, but not one against
        // a letter the language writes that its words pair so ("Şorsteinn"
        // of an Icelandic "Þorsteinn"; "Òscar" is no "Ňscar" of Czech).
        // So does one where the other reading's quote stands as texts set
        // them, a word of another language or not ("ësin prisa" of a
        // Spanish "‘sin prisa’"), and one opening a word whose rest is the
        // language's where the other reading's sign opens it, a name or not
        // ("Ötake" of "…take").
        // A capitalised word of a German line is a noun as likely as a
        // name: one the other reading's footnote mark follows is no name
        // ("Fußnoteč" of "Fußnote¹", "Anhangą" of "Anhang¹").
        const bool noun = capitalised && shape.marked && language == kGerman;
        const bool quoted =
            (shape.signAtEdge && (!capitalised || noun) && !capitals) || ofLanguage(shape.restLanguages);
        const bool wrong =
            ((writes(shape.other) && (!capitalised || shape.otherPaired)) || (joined && !capitalised) || quoted) &&
            !shape.cut && (!borrowed || quoted);
        const bool untold = !capitalised && !capitals && !borrowed;
        return {wrong ? -1 : 0, untold, joined, untold && shape.cased && !shape.held && shape.languages == 0};
    }
    // A letter alone is a word of too many languages to tell ("à", "á"), and
    // where no language is told, the letters of a short word too.
    const bool held = shape.letters >= (told ? 2 : 3) && (ofLanguage(shape.languages) || shape.held);
    if (held) return {1, false, joined};
    // A letter that joins two words where the other reading has a dash is
    // not told by its pairs, which are those of two words' edges
    // ("paraguasóva"); a word in capitals is a word as a name is
    // ("TAGESMENÜ", "QUESTÕES").
    const bool untold = !capitalised && !capitals && !(told && !joined && shape.paired);
    return {0, untold, joined,
            untold && shape.cased && !told && shape.letters == 1 && !shape.label && shape.languages == 0 && !shape.cut};
}

}  // namespace

bool trailsOffWord(std::u16string_view text, std::size_t at) {
    if (at == 0 || !wordCharacter(text[at - 1])) return false;
    const auto [start, end] = wordAround(text, at - 1);
    if (end != at) return false;
    const std::uint32_t languages = languagesWriting(smallWord(text.substr(start, end - start)));
    if (languages == 0) return false;
    // Where the line has other words, one of them a common word of a
    // language the word is one of: "Plan for Saturday—", not a Spanish "La
    // reunión termin—" of German's "Termin".
    std::size_t from = start;
    while (from > 0 && text[from - 1] != u'\n' && start - from < kLineReach) --from;
    bool others = false;
    for (std::size_t k = from; k < start;) {
        if (!wordCharacter(text[k])) {
            ++k;
            continue;
        }
        const auto [wordStart, wordEnd] = wordAround(text, k);
        k = std::max(wordEnd, k + 1);
        if (wordStart < from) continue;
        others = true;
        if ((languagesWriting(smallWord(text.substr(wordStart, wordEnd - wordStart))) & languages) != 0) return true;
    }
    return !others;
}

namespace {

// Whether a line holds "»" on both sides of words, as Swedish and Finnish
// quote: one after a blank or the line's start and before a letter, another
// after it, after no blank or digit, and before a blank, punctuation or the
// line's end.
bool swedishQuotes(std::u16string_view line) {
    bool opens = false, closes = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (line[k] != 0xBB) continue;
        const char16_t before = k == 0 ? u' ' : line[k - 1], after = k + 1 == line.size() ? u' ' : line[k + 1];
        const bool blankBefore = before == u' ' || before == 0xA0;
        const bool blankAfter = after == u' ' || after == 0xA0 || (after < 0x80 && u_ispunct(after));
        if (blankBefore && u_isalpha(after))
            opens = true;
        else if (blankAfter && !blankBefore && !(before >= u'0' && before <= u'9'))
            closes = closes || opens;
    }
    return opens && closes;
}

// Whether the sign at `at` stands where texts write it: a dash between
// blanks, words or numbers, or ending a line after a whole word; a quote
// that opens a word or closes one; an ellipsis after a word or before a
// blank; a currency sign beside a number; a degree sign after one; a
// bullet opening a line or between blanks, not ending one; a mark after a
// word ("Acme™", a footnote's dagger); a blank between words or signs, or
// indenting a line; "¿" and "¡" opening a word.
// The apostrophe is weighed by the shapes of the words it joins, and no
// other sign stands anywhere in particular.
bool signPlaced(std::u16string_view text, std::size_t at) {
    const auto get = [&](std::ptrdiff_t k) -> char16_t {
        return k < 0 || std::size_t(k) >= text.size() ? u'\n' : text[std::size_t(k)];
    };
    const std::ptrdiff_t k = std::ptrdiff_t(at);
    const char16_t c = text[at], before = get(k - 1), after = get(k + 1);
    const auto blank = [](char16_t x) { return x == u' ' || x == u'\t' || x == u'\n' || x == u'\r' || x == 0xA0; };
    const auto word = [](char16_t x) { return u_isalnum(x) != 0; };
    const auto digit = [](char16_t x) { return x >= u'0' && x <= u'9'; };
    const auto punctuation = [](char16_t x) { return x < 0x80 && u_ispunct(x); };
    // A bracket or quote opening what follows: no dash stands right after
    // one ("(óleo)" is no "(—leo)").
    const auto opens = [&](std::ptrdiff_t j) {
        const char16_t x = get(j);
        return x == u'(' || x == u'[' || x == u'{' || ((x == u'"' || x == u'\'') && blank(get(j - 1)));
    };
    // The nearest characters past blanks on each side.
    std::ptrdiff_t left = k - 1, right = k + 1;
    while (left >= 0 && (get(left) == u' ' || get(left) == 0xA0)) --left;
    while (std::size_t(right) < text.size() && (get(right) == u' ' || get(right) == 0xA0)) ++right;
    const auto mask = U_GET_GC_MASK(c);
    if (c == 0x2019) return false;
    // The signs of another script are that script's (Hebrew's maqaf).
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    if (script != USCRIPT_COMMON && script != USCRIPT_INHERITED && script != USCRIPT_LATIN) return false;
    // The line the sign stands on.
    std::size_t from = at, to = at;
    while (from > 0 && text[from - 1] != u'\n') --from;
    while (to < text.size() && text[to] != u'\n') ++to;
    const std::u16string_view line = text.substr(from, to - from);
    // A dash may trail off at the line's end ("if he can make it—").
    if ((mask & U_GC_PD_MASK) != 0)
        return (blank(before) && blank(after)) ||
               ((word(before) || (punctuation(before) && !opens(k - 1))) && word(after)) ||
               (digit(get(left)) && digit(get(right))) ||
               ((after == u'\n' || after == u'\r') && trailsOffWord(text, at));
    if (c == 0x2026) return word(before) || punctuation(before);
    if (c == 0xAB || c == 0xBB || c == 0x2039 || c == 0x203A || (mask & (U_GC_PI_MASK | U_GC_PF_MASK)) != 0 ||
        c == 0x201E || c == 0x201A) {
        // With its partner on its line: a quote opens and closes.
        const auto has = [&](std::u16string_view partners) {
            return line.find_first_of(partners) != std::u16string_view::npos;
        };
        const bool paired =
            c == 0xAB ? has(u"\u00BB")
            // Swedish and Finnish quote with "»" on both sides of the words
            // ("»Kommer strax»"): one opens a word after a blank, the other
            // closes one before a blank; not after numbers as the ordinal
            // sign stands ("2ª e 4ª"), nor after words as Slovak's "ť"
            // ("zavolať a poslať").
            : c == 0xBB                  ? has(u"\u00AB") || swedishQuotes(line)
            : c == 0x2039 || c == 0x203A ? has(c == 0x2039 ? u"\u203A" : u"\u2039")
            : c == 0x201C || c == 0x201D || c == 0x201E
                ? std::count_if(line.begin(), line.end(),
                                [](char16_t x) { return x == 0x201C || x == 0x201D || x == 0x201E; }) >= 2
                : has(c == 0x201A   ? u"\u2018\u2019"
                      : c == 0x2018 ? u"\u2019\u201A"
                                    : u"\u2018\u201A");
        return paired && (word(after) || after == u'(' || word(before) || before == u')' || punctuation(before) ||
                          ((c == 0xAB || c == 0xBB) && (word(get(left)) || word(get(right)))));
    }
    // The currency sign "¤" stands for no currency a text names; the florin
    // "ƒ", a letter to Unicode, is the guilder's sign ("ƒ 2,50").
    if ((mask & U_GC_SC_MASK) != 0 || c == 0x192) return c != 0xA4 && (digit(get(left)) || digit(get(right)));
    if (c == 0xB0) return digit(get(left));
    // A power after a number or after the unit of one that takes powers
    // ("10²", "40 m³", "20 cm²"); after another word it is no more placed
    // than a letter is ("kwarta³" of "kwartał", "2 000 z³" of Polish's
    // "2 000 zł").
    if (c == 0xB9 || c == 0xB2 || c == 0xB3) {
        std::ptrdiff_t unit = k - 1;
        while (unit >= 0 && k - unit <= 3 && u_isalpha(get(unit))) --unit;
        const std::ptrdiff_t letters = k - 1 - unit;
        if (letters == 0) return digit(before);
        // French binds a number to its unit with a no-break space ("0,3 m³").
        if (letters > 2 || unit < 0 || (get(unit) != u' ' && get(unit) != 0xA0 && !digit(get(unit)))) return false;
        static constexpr std::u16string_view kUnits[] = {u"m",  u"s",  u"cm", u"mm", u"dm",
                                                         u"km", u"ft", u"in", u"yd", u"mi"};
        const std::u16string_view name = text.substr(std::size_t(unit + 1), std::size_t(letters));
        if (std::find(std::begin(kUnits), std::end(kUnits), name) == std::end(kUnits)) return false;
        return digit(get(unit)) || (unit >= 1 && digit(get(unit - 1)));
    }
    // A section sign before its number, a sign that compares or reckons
    // beside one ("§ 12", "x ≤ 5", "3 × 4"); "∫" or "∑" is no more placed
    // there than the ordinal sign Windows-1252 reads for it ("12 º").
    if (c == 0xA7) return digit(get(right));
    if (std::u16string_view(u"\u00B1\u00D7\u00F7\u2260\u2264\u2265\u2248").find(c) != std::u16string_view::npos)
        return digit(get(left)) || digit(get(right));
    if (c == 0x2022)
        return (before == u'\n' && after != u'\n') ||
               (blank(before) && blank(after) && after != u'\n' && after != u'\r');
    // A mark after a word, before a blank or the punctuation that ends it.
    if (c == 0x2122 || c == 0xAE || c == 0x2020 || c == 0x2021)
        return at >= 2 && u_isalpha(before) && u_isalpha(get(k - 2)) &&
               (blank(after) || std::u16string_view(u".,;:!?").find(after) != std::u16string_view::npos);
    // A no-break space indents a line, stands before the punctuation French
    // sets apart and after a guillemet, and binds a number to its unit; not
    // after a blank, nor between two letters of a word.
    if ((mask & U_GC_ZS_MASK) != 0)
        return at == from || before == c ||
               (!blank(before) && (std::u16string_view(u":;?!\u00BB%\u20AC").find(after) != std::u16string_view::npos ||
                                   before == 0xAB || digit(before) || digit(after)));
    // "¿" and "¡" open a word that a question or exclamation ends.
    if (c == 0xBF || c == 0xA1)
        return u_isalpha(after) && line.find(c == 0xBF ? u'?' : u'!', at - from) != std::u16string_view::npos;
    return false;
}

// The least count of a note's common words of one language that tells the
// language, a word being common in several; the languages with nearly as
// many weighed beside it; the places where two readings differ that are
// weighed, at most; and the letters of the shortest word in question that
// tells a language.
constexpr std::size_t kTellingWords = 2, kNearlyAsMany = 2, kMostWeighed = 16, kShortestTellingWord = 3;
// As many for the whole note, whose words tell a line's language only where
// one language's are clearly the most; and the characters of a note whose
// words are counted so, a short note's all.
constexpr std::size_t kNoteNearlyAsMany = 1, kNoteCharacters = 1024;

using WordCounts = std::array<std::size_t, kLanguageCount>;

// The common words of each language from `from` to `to` in two readings
// that differ at the places `contested`: the words where the readings do
// not differ; of the words in question, each stretch of them counts once,
// read either way, and only words of three letters or more: a short word
// tells no language of itself ("oí" is Spanish and "o’" English of one
// byte; "più" is Italian). A word the text ends in may be cut short.
WordCounts commonWords(std::u16string_view a, std::u16string_view b, std::size_t from, std::size_t to,
                       std::span<const std::size_t> contested) {
    WordCounts counts{};
    const std::size_t size = std::min(a.size(), b.size());
    const auto touches = [&](std::size_t start, std::size_t end) {
        const auto at = std::lower_bound(contested.begin(), contested.end(), start == 0 ? 0 : start - 1);
        return at != contested.end() && *at <= end;
    };
    const auto lookUp = [&](std::u16string_view text, std::size_t start, std::size_t end) -> std::uint32_t {
        if (end >= size || end - start > kLongestWord) return 0;
        return languagesOf(smallWord(text.substr(start, end - start)));
    };
    for (std::size_t k = from; k < to;) {
        if (!wordCharacter(a[k]) && !wordCharacter(b[k])) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < to && (wordCharacter(a[end]) || wordCharacter(b[end]))) ++end;
        if (!touches(k, end)) {
            const std::uint32_t found = lookUp(a, k, end);
            for (std::size_t language = 0; language < kLanguageCount; ++language)
                counts[language] += (found >> language) & 1;
        } else {
            std::uint32_t found = 0;
            for (const std::u16string_view text : {a, b}) {
                for (std::size_t start = k; start < end;) {
                    std::size_t stop = start;
                    while (stop < end && wordCharacter(text[stop])) ++stop;
                    if (stop - start >= kShortestTellingWord) found |= lookUp(text, start, stop);
                    start = stop + 1;
                }
            }
            for (std::size_t language = 0; language < kLanguageCount; ++language)
                counts[language] += (found >> language) & 1;
        }
        k = end;
    }
    return counts;
}

// What the words of the line of two readings from `from` to `to` tell of
// them, at the places `contested` where they differ (see wordsVerdict);
// where the line's own words are too few to tell, those of the whole note,
// which differs at the places `all`, tell its language (`noteCounts`, counted
// once for the note when first asked).
WordsVerdict lineVerdict(std::u16string_view a, std::string_view charsetA, std::u16string_view b,
                         std::string_view charsetB, std::size_t from, std::size_t to,
                         std::span<const std::size_t> contested, std::span<const std::size_t> all,
                         std::optional<WordCounts>& noteCounts) {
    WordCounts counts = commonWords(a, b, from, to, contested);
    const bool ofNote = *std::max_element(counts.begin(), counts.end()) < kTellingWords;
    if (ofNote) {
        if (!noteCounts) noteCounts = commonWords(a, b, 0, std::min({a.size(), b.size(), kNoteCharacters}), all);
        counts = *noteCounts;
    }
    const std::size_t most = *std::max_element(counts.begin(), counts.end());
    // The line's language: of those whose common words it holds nearly as
    // many as the most, the one whose words and whose letters in one of the
    // readings tell most (a Portuguese note's "lição" and "está" outweigh
    // the "casa" it shares with Spanish); none where its words are too few
    // to tell, and then the letters tell only where the words they make are
    // words, and only against a sign.
    std::vector<std::size_t> languages;
    // The note's words tell a line's language only where one language's
    // words outnumber every other's by more than one.
    const std::size_t nearly = ofNote ? kNoteNearlyAsMany : kNearlyAsMany;
    for (std::size_t k = 0; k < kLanguageCount; ++k)
        if (most >= kTellingWords && counts[k] != 0 && counts[k] + nearly >= most) languages.push_back(k);
    if (ofNote && languages.size() > 1) languages.clear();
    if (languages.empty()) languages.push_back(kLanguageCount);
    struct Said {
        std::ptrdiff_t a = 0, b = 0, told = 0;
        // Letters of each reading nothing shows to be letters of words, where
        // the other reads a sign.
        std::size_t untoldA = 0, untoldB = 0;
    };
    std::vector<Said> said;
    std::ptrdiff_t fittest = std::numeric_limits<std::ptrdiff_t>::min();
    std::vector<std::pair<Shape, Shape>> shapes;
    shapes.reserve(contested.size());
    for (const std::size_t k : contested) {
        shapes.emplace_back(shapeAt(a, k, b[k], charsetA), shapeAt(b, k, a[k], charsetB));
        auto& [shapeA, shapeB] = shapes.back();
        shapeA.otherPaired = shapeB.held || shapeB.paired;
        shapeB.otherPaired = shapeA.held || shapeA.paired;
        shapeA.otherHeld = shapeB.held;
        shapeB.otherHeld = shapeA.held;
    }
    for (const std::size_t language : languages) {
        Said one;
        for (std::size_t place = 0; place < contested.size(); ++place) {
            const std::size_t k = contested[place];
            Fit fitA = fitIn(shapes[place].first, language), fitB = fitIn(shapes[place].second, language);
            // On a line whose words are too few to tell, a letter of
            // another script alone may be a sign of reckoning ("A = π r^2"),
            // and a letter alone that is no word stays one as where no
            // language is told; so is a capital opening a word of fewer
            // than three letters, which the note's language does not make a
            // word of the line's ("10Êh" of a French "10 h"); what the
            // language does not write still tells against it.
            for (auto [fit, shape] :
                 {std::pair{&fitA, &shapes[place].first}, std::pair{&fitB, &shapes[place].second}}) {
                if (!ofNote || language == kLanguageCount) continue;
                const Fit untold = fitIn(*shape, kLanguageCount);
                if (shape->kind == Shape::Kind::latin && shape->letters < 3 && u_isupper(shape->letter) &&
                    !shape->capitals) {
                    fit->said = std::min(fit->said, untold.said);
                    fit->untold = fit->untold || untold.untold;
                }
                if (shape->kind == Shape::Kind::stranger && !shape->besideLatin) fit->said = std::max(fit->said, 0);
                fit->stray = fit->stray || untold.stray;
            }
            // Where no language is told, the letters a language holds tell
            // only against what stands where no letter or sign does: not
            // against another letter, a sign in its place or an apostrophe,
            // whose shapes are weighed apart.
            if (language == kLanguageCount) {
                const auto free = [&](std::u16string_view text, std::size_t at) {
                    return !u_isalpha(text[at]) && text[at] != kApostrophe && !signPlaced(text, at);
                };
                if (!free(b, k)) fitA.said = std::min(fitA.said, 0);
                if (!free(a, k)) fitB.said = std::min(fitB.said, 0);
            }
            one.a += fitA.said;
            one.b += fitB.said;
            // A dash between letters stands where it joins two words, not
            // inside one.
            const auto against = [&](std::u16string_view other, const Fit& fit) {
                const bool inside = (U_GET_GC_MASK(other[k]) & U_GC_PD_MASK) != 0 && k > 0 && k + 1 < other.size() &&
                                    u_isalpha(other[k - 1]) && u_isalpha(other[k + 1]);
                // A symbol stands on its own ("The ´ key", "40 m³"); a quote
                // or a dash wants words beside it as texts set them.
                const bool symbol = (U_GET_GC_MASK(other[k]) & (U_GC_S_MASK | U_GC_NO_MASK)) != 0;
                return fit.untold && !u_isalpha(other[k]) && (signPlaced(other, k) || (fit.stray && symbol)) &&
                       (!inside || fit.joined);
            };
            one.untoldA += against(b, fitA);
            one.untoldB += against(a, fitB);
        }
        one.told = std::max(one.a, one.b) + std::ptrdiff_t(language < kLanguageCount ? counts[language] : 0);
        fittest = std::max(fittest, one.told);
        said.push_back(one);
    }
    // Languages that tell as much must agree; where the letters tell
    // nothing, a letter nothing shows to be one loses to a sign, which every
    // language writes ("Groceries—milk", not "Groceriesómilk").
    const auto agreed = [&](auto difference, bool silentAgrees) {
        std::ptrdiff_t verdict = 0;
        bool forA = false, forB = false, neither = false;
        for (const Said& one : said) {
            if (one.told != fittest) continue;
            const std::ptrdiff_t d = difference(one);
            forA = forA || d > 0;
            forB = forB || d < 0;
            neither = neither || d == 0;
            if (d != 0 && (verdict == 0 || std::abs(d) < std::abs(verdict))) verdict = d;
        }
        return forA != forB && (silentAgrees || !neither) ? int(verdict) : 0;
    };
    // Where the letters tell nothing, a language that does not tell the
    // sign from the letter either leaves it to those that do.
    return {agreed([](const Said& one) { return one.a - one.b; }, false),
            agreed([](const Said& one) { return std::ptrdiff_t(one.untoldB) - std::ptrdiff_t(one.untoldA); }, true)};
}

}  // namespace

WordsVerdict wordsVerdict(std::u16string_view a, std::string_view charsetA, std::u16string_view b,
                          std::string_view charsetB) {
    const std::size_t size = std::min(a.size(), b.size());
    // The places where the readings differ, so many at most.
    std::vector<std::size_t> contested;
    for (std::size_t k = 0; k < size && contested.size() < kMostWeighed; ++k)
        if (a[k] != b[k]) contested.push_back(k);
    // A reading with a hole or a control character where they differ is
    // weighed by its signs, not by its words.
    const auto hole = [](char16_t c) { return c == 0xFFFD || (c >= 0x80 && c <= 0x9F); };
    for (const std::size_t k : contested)
        if (hole(a[k]) || hole(b[k])) return {};
    WordsVerdict verdict;
    const auto sign = [](char16_t c) {
        return c >= 0x80 && c != kApostrophe && !u_isalpha(c) && (U_GET_GC_MASK(c) & (U_GC_M_MASK | U_GC_Z_MASK)) == 0;
    };
    std::size_t placedA = 0, placedB = 0;
    verdict.signsAlike = !contested.empty();
    for (const std::size_t k : contested) {
        verdict.signsAlike = verdict.signsAlike && sign(a[k]) && sign(b[k]);
        placedA += signPlaced(a, k);
        placedB += signPlaced(b, k);
    }
    verdict.signsAlike = verdict.signsAlike && (placedA == 0 || placedA < placedB);
    // Line by line: a heading may be of another language than the line
    // under it; a line whose words are too few to tell is of the note's.
    std::optional<WordCounts> noteCounts;
    for (std::size_t first = 0; first < contested.size();) {
        std::size_t from = contested[first], to = from;
        while (from > 0 && a[from - 1] != u'\n') --from;
        while (to < size && a[to] != u'\n') ++to;
        std::size_t last = first;
        while (last < contested.size() && contested[last] < to) ++last;
        const WordsVerdict line = lineVerdict(a, charsetA, b, charsetB, from, to,
                                              std::span(contested).subspan(first, last - first), contested, noteCounts);
        verdict.fit += line.fit;
        verdict.unproven += line.unproven;
        first = last;
    }
    return verdict;
}

bool commonWord(std::u16string_view word) {
    return languagesWriting(smallWord(word)) != 0;
}

}  // namespace folivo::encoding
