// The Western language of a note's words, from the words each language
// writes most, and whether it writes the apostrophe or "í".
#include "app/document/NoteLanguage.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace folivo::encoding {

namespace {

enum class Kind : std::uint8_t { apostrophe, letter, both };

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
    std::string_view words;
};

constexpr Language kLanguages[] = {
    // English
    {Kind::apostrophe,
     "the a an of to in is it you that he was for on are with as i his they be at one have this from or had by "
     "not but what all were we when your can said there use each which she do how their if will up other about "
     "out many then them these so some her would make like him into time has look two more go see way could my "
     "than first been call who its now find long down day did get come made may yes please thanks meeting "
     "tomorrow today week back soon our us here just ask bring need don’t it’s i’m i’ll we’ll you’re they’re "
     "can’t won’t isn’t doesn’t didn’t that’s there’s let’s he’s she’s what’s who’s i’ve we’ve you’ve i’d "
     "she’d he’d they’ve wasn’t aren’t couldn’t wouldn’t shouldn’t ma’am o’clock y’all ’til ’em -’s -’t "
     "-’ll -’re -’ve -’d -’m"},
    // French
    {Kind::apostrophe,
     "le la les de des du un une et est en que qui pour dans pas sur au aux avec ce cette il elle ils elles "
     "nous vous je tu on ne se sa son ses mais ou où plus par comme tout très bien être avoir fait faire "
     "demain à été oui merci avant après chez aujourd’hui c’est c’était j’ai qu’- qu’il qu’elle "
     "n’est s’il jusqu’à lorsqu’ puisqu’ presqu’île"},
    // German
    {Kind::apostrophe,
     "der die das und ist in den von zu mit sich des auf für nicht es ein eine als auch dem an er sie wir ich "
     "du ihr so wie bei oder aus nach noch wird hat haben sind war kann nur einen einer um am im vom zum zur "
     "mir dich mich uns euch heute morgen gestern bitte danke geht’s gibt’s war’s hab’s ist’s wie’s ’ne ’nen "
     "’n ’s -’s"},
    // Dutch
    {Kind::apostrophe,
     "de het een en van ik je jij u hij zij ze we wij is zijn was in op te dat die niet met voor er aan om ook "
     "als bij maar nog dan of wat naar tot uit door over zo al kan wel heb heeft hebben geen mijn haar hem ons "
     "jullie waar hier daar morgen vandaag gisteren z’n m’n zo’n d’r ’s ’t ’n"},
    // Afrikaans
    {Kind::apostrophe,
     "die en is van in het ek jy hy sy ons hulle nie te om dit wat was vir met op aan as by maar ook nog sal "
     "kan moet gaan kom sê my jou haar hom hul daar hier môre vandag gister baie goed dankie asseblief waar "
     "wanneer hoe wie nuwe ’n s’n hy’s dis"},
    // Italian
    {Kind::apostrophe,
     "il lo la i gli le di a da in con su per tra fra e è che non un uno una del della dei delle al alla nel "
     "nella sono ho hai ha abbiamo siamo anche come più ma se perché ci ne mi ti si questo questa quello "
     "molto tutto tutti grazie domani oggi sempre ancora già vado va andare fare faccio posso "
     "può voglio vuole sera settimana bene c’è dov’è com’è quest’- dell’- all’- nell’- sull’- "
     "dall’- un’- po’ c’era c’erano"},
    // Welsh
    {Kind::apostrophe,
     "y yr a ac i o yn mae ar am gyda ei eu fy dy ein eich nhw ni chi fi ti hi fe fo ond neu pan os sy oedd "
     "bod wedi mynd dod diolch croeso heddiw yfory ddoe bore nos i’r o’r a’r mae’n mae’r rwy’n dw ’n ’r i’n fi’n ti’n "
     "hi’n "
     "ni’n chi’n nhw’n ’i ’w"},
    // Swedish
    {Kind::apostrophe,
     "och att det som en på är av för med till den har de inte om ett han men var jag sig från vi så kan man "
     "när hon också efter eller nu där vid mot ska kommer får vara hade alla mycket här då bara blir upp vad "
     "vill hur mer går i dag imorgon"},
    // Danish and Norwegian
    {Kind::apostrophe,
     "og i det at en den til er som på de med han af for ikke der var mig sig men et har om vi min havde "
     "ham hun nu over da fra du ud sin dem os op man hans hvor eller hvad skal selv her alle vil blev kunne "
     "ind når være dog noget ville jo deres efter ned skulle denne end dette mit også under have dig og jeg "
     "meg ikkje ikke kan du hva hvor å"},
    // Spanish
    {Kind::letter,
     "el la los las de del y a en que un una por con no se su para es al lo como más pero sus le ya o este sí "
     "porque esta entre cuando muy sin sobre también me hasta hay donde quien desde todo nos durante todos "
     "uno les ni otros ese eso ante ellos e esto mí antes unos yo otro otra él tanto esa estos mucho nada "
     "muchos poco ella estar estas algo nosotros mi mis tú te ti tu tus ellas vosotros os está están estoy "
     "estamos ayer hoy mañana aquí así allí ahí oí leí reí fui vi dijo día días había tenía hacía casa "
     "gracias hace hacer hago voy va vamos van tengo tiene tienes tenemos puedo puede quiero quiere "
     "sabe veo dice llega llegó viene vengo hora tarde noche semana bien"},
    // Portuguese
    {Kind::letter,
     "o a os as de do da dos das em no na nos nas um uma uns umas e é que não se por para com mais mas como "
     "ao aos à às ele ela eles elas eu tu você nós seu sua seus suas meu minha isso isto este esta esse essa "
     "muito também já foi está estão ser ter tem há quando onde até sem sobre entre depois ainda hoje ontem "
     "amanhã aqui aí ali saí caí país dia chegou obrigado obrigada vou vai vamos tenho posso pode quero "
     "quer sei sabe faz fazer hora tarde noite semana bem"},
    // Galician
    {Kind::letter,
     "o a os as de do da dos das en no na nos nas un unha e é que non se por para con máis mais pero como ao "
     "aos á ás el ela eles elas eu ti nós seu súa meu miña isto iso este esta moi tamén xa foi está estou son "
     "ser ter ten hai cando onde ata sen sobre entre despois aínda hoxe onte mañá aquí aí alí saín imos vou "
     "fun grazas vai teño podo quero sei fai facer hora tarde noite semana ben"},
    // Irish
    {Kind::letter,
     "an na agus is ar ag a le i sa leis don do de go gur nach níl tá bhí beidh sé sí siad mé tú muid sibh é "
     "í iad seo sin ach nó mar cé cad conas cá inniu inné amárach anseo ansin freisin oíche maidin scríobh "
     "labhair gaeilge éire chuig mo ár bhur níos fós raibh maith agat rinne chonaic fuair chuaigh tháinig "
     "dúirt"},
    // Icelandic
    {Kind::letter,
     "og að í á er sem til það með var ekki um hann við en sig ég þú hún þið þeir þær þau frá eftir fyrir "
     "hafa hefur voru verður vera mjög líka nú hér þar"},
    // Faroese
    {Kind::letter,
     "og at í á er sum til tað við var ikki um hann men eg tú hon vit tit teir tær tey frá eftir fyri hava "
     "hevur vóru verður vera nú her har"},
    // Catalan
    {Kind::both,
     "el la els les de del i a en que un una per amb no es és al com més però seu seva ja o aquest aquesta "
     "quan molt sense sobre també me fins hi ha on qui des tot tots jo tu ell ella nosaltres vosaltres ells "
     "elles meu meva això allò aquí així avui demà ahir"},
};

constexpr std::size_t kLanguageCount = std::size(kLanguages);
static_assert(kLanguageCount <= 32);

// Each word of every list with the mask of the languages that write it,
// sorted by word.
using Words = std::vector<std::pair<std::u16string, std::uint32_t>>;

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
            if (!word.empty()) words.push_back({word, std::uint32_t(1) << k});
            word.clear();
        }
    }
    std::sort(words.begin(), words.end());
    Words merged;
    for (auto& [word, mask] : words) {
        if (!merged.empty() && merged.back().first == word)
            merged.back().second |= mask;
        else
            merged.push_back({std::move(word), mask});
    }
    return merged;
}

// Built on first use; read-only afterwards.
const Words& words() {
    static const Words built = buildWords();
    return built;
}

std::uint32_t languagesWriting(std::u16string_view word) {
    const Words& all = words();
    const auto at = std::lower_bound(all.begin(), all.end(), word,
                                     [](const auto& entry, std::u16string_view w) { return entry.first < w; });
    return at != all.end() && at->first == word ? at->second : 0;
}

constexpr char16_t kApostrophe = 0x2019, kI = 0xED;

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
    // The lists write an elided word as "dell’-" and an ending as "-’s".
    const std::size_t first = word.find(kApostrophe), last = word.rfind(kApostrophe);
    if (first + 1 < word.size() && first + 1 >= shortestElided)
        mask |= languagesWriting(word.substr(0, first + 1) + u'-');
    if (last > 0) mask |= languagesWriting(u'-' + word.substr(last));
    return mask;
}

// The languages that write the apostrophe.
std::uint32_t apostropheLanguages() {
    std::uint32_t mask = 0;
    for (std::size_t k = 0; k < kLanguageCount; ++k)
        if (kLanguages[k].kind != Kind::letter) mask |= std::uint32_t(1) << k;
    return mask;
}

// The longest word looked up: longer ones are no common words.
constexpr std::size_t kLongestWord = 24;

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
    const std::size_t most = *std::max_element(counts.begin(), counts.end());
    if (most == 0) return ApostropheOrLetter::unknown;
    bool apostrophe = false, letter = false;
    for (std::size_t k = 0; k < kLanguageCount; ++k) {
        if (counts[k] != most) continue;
        apostrophe = apostrophe || kLanguages[k].kind != Kind::letter;
        letter = letter || kLanguages[k].kind != Kind::apostrophe;
    }
    if (apostrophe == letter) return ApostropheOrLetter::unknown;
    return apostrophe ? ApostropheOrLetter::apostrophe : ApostropheOrLetter::letter;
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
