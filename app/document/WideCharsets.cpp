// The Chinese, Japanese and Korean charset of a short note, by the characters
// each language writes most.
#include "app/document/WideCharsets.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace folivo::encoding {

namespace {

// The characters each language writes most in everyday notes, about as
// often as they come: Chinese in its simplified and traditional forms, the
// kanji of Japanese (beside its kana, all of which count) and the syllables
// of Korean.
constexpr std::u16string_view kSimplified =
    u"的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着"
    u"去之过家学对可她里后小么心多天而能好都然没日于起还发成事只作当想看文无开手十用主"
    u"行方又如前所本见经头面公同三已老从动两长知民样现分将外但身些与高意进把法此实回二"
    u"理美点月明其种声全工己话儿者向情部正名定女问力机给等几很业最间新什打便位因重被走"
    u"电四第门相次东政海口使教西再平真听世气信北少关并内加化由却代军产入先山五太水万市"
    u"眼体别处总才场师书比住员九笑性通目华报立马命张活难神数件安表原车白应路期叫死常提"
    u"感金何更反合放做系计或司利受光王果亲界及今京务制解各任至清物台象记边共风战干接它"
    u"许八特觉望直服毛林题建南度统色字请交爱让认算论百吃义科怎元社术结六功指思非流每青"
    u"管夫连远资队跟带花快条院变联言权往展该领传近留红治决周保达办运武半候七必城父强步"
    u"完革深区即求品士转量空甚众技轻程告江语英基派满式李息写呢识极令黄德收脸钱党倒未持"
    u"取设始版双历越史商千片容研像找友孩站广改议形委早房音火际则首单据导影失拿网香似斯"
    u"专石若兵弟谁校读志飞观争究包组造落视济喜离虽坐集编宝谈府拉黑且随格尽剑讲布杀微怕"
    u"母调局根曾准团段终乐切级克精哪官示冷域备旅游票店睡床洗澡衣鞋帽裤袜笔考试课班病药"
    u"冒烧疼牙护银卡存账租费码邮址录项排注假搬纸胶剪健跑泳锻炼背词预购买菜奶鸡蛋米油盐"
    u"糖茶咖啡饭汤肉鱼苹蕉超块价星末午晚楼室厅厨厕椅桌灯箱碗筷盘杯瓶锅窗钥匙朋婚礼糕祝"
    u"福节春秋冬夏雨雪晴热冻冰温哥姐妹爸妈爷孙丈妻猫狗鸟草树叶绿蓝紫粉灰牛划待订酒习按"
    u"庭刀昨拜医脑号密络支付燃递卖扫蔬瓜葡萄饺猪虾豆腐土柿酸饮料啤忘醒紧急讨答案检查束"
    u"休散唱歌跳舞画复庆旦端圣诞谢客欢迎需须钟兴汉喝吗漂亮岁喂吧帮助宾馆穿错篮球懂诉汽"
    u"贵介绍累零慢忙男您旁宜铅送踢足玩希姓颜睛羊阴右左阿姨啊矮静饱鼻较赛演参层差衬衫绩"
    u"迟除聪担铁图梯短饿耳朵附净趣刚斤园故刮害板照坏环境换河乎季简康角脚街借久旧句渴刻"
    u"哭练辆邻居努爬胖皮奇怪骑楚裙易伞瘦叔舒刷阳育甜突腿惯闻鲜熊选择般响戏遇愿顾典嘴";

constexpr std::u16string_view kTraditional =
    u"的一是不了人我在有他這中大來上國個到說們為子和你地出道也時年得就那要下以生會自著"
    u"去之過家學對可她里後小麼心多天而能好都然沒日於起還發成事只作當想看文無開手十用主"
    u"行方又如前所本見經頭面公同三已老從動兩長知民樣現分將外但身些與高意進把法此實回二"
    u"理美點月明其種聲全工己話兒者向情部正名定女問力機給等幾很業最間新什打便位因重被走"
    u"電四第門相次東政海口使教西再平真聽世氣信北少關並內加化由卻代軍產入先山五太水萬市"
    u"眼體別處總才場師書比住員九笑性通目華報立馬命張活難神數件安表原車白應路期叫死常提"
    u"感金何更反合放做系計或司利受光王果親界及今京務制解各任至清物台象記邊共風戰乾接它"
    u"許八特覺望直服毛林題建南度統色字請交愛讓認算論百吃義科怎元社術結六功指思非流每青"
    u"管夫連遠資隊跟帶花快條院變聯言權往展該領傳近留紅治決周保達辦運武半候七必城父強步"
    u"完革深區即求品士轉量空甚眾技輕程告江語英基派滿式李息寫呢識極令黃德收臉錢黨倒未持"
    u"取設始版雙歷越史商千片容研像找友孩站廣改議形委早房音火際則首單據導影失拿網香似斯"
    u"專石若兵弟誰校讀志飛觀爭究包組造落視濟喜離雖坐集編寶談府拉黑且隨格盡劍講布殺微怕"
    u"母調局根曾准團段終樂切級克精哪官示冷域備旅遊票店睡床洗澡衣鞋帽褲襪筆考試課班病藥"
    u"冒燒疼牙護銀卡存賬租費碼郵址錄項排注假搬紙膠剪健跑泳鍛鍊背詞預購買菜奶雞蛋米油鹽"
    u"糖茶咖啡飯湯肉魚蘋蕉超塊價星末午晚樓室廳廚廁椅桌燈箱碗筷盤杯瓶鍋窗鑰匙朋婚禮糕祝"
    u"福節春秋冬夏雨雪晴熱凍冰溫哥姐妹爸媽爺孫丈妻貓狗鳥草樹葉綠藍紫粉灰牛划待訂酒習按"
    u"庭刀昨拜醫腦號密絡支付燃遞賣掃蔬瓜葡萄餃豬蝦豆腐土柿酸飲料啤忘醒緊急討答案檢查束"
    u"休散唱歌跳舞畫復慶旦端聖誕謝客歡迎需須鐘興漢喝嗎漂亮歲餵吧幫助賓館穿錯籃球懂訴汽"
    u"貴介紹累零慢忙男您旁宜鉛送踢足玩希姓顏睛羊陰右左阿姨啊矮靜飽鼻較賽演參層差襯衫績"
    u"遲除聰擔鐵圖梯短餓耳朵附淨趣剛斤園故刮害板照壞環境換河乎季簡康角腳街借久舊句渴刻"
    u"哭練輛鄰居努爬胖皮奇怪騎楚裙易傘瘦叔舒刷陽育甜突腿慣聞鮮熊選擇般響戲遇願顧典嘴后"
    u"么于与种儿机几听气并万体干极党据网离游苹价复圣喂坏愿";

constexpr std::u16string_view kJapanese =
    u"日一国人年大十二本中長出三時行見月分後前生五間上東四今金九入学高円子外八六下来気"
    u"小七山話女北午百書先名川千水半男西電校語土木聞食車何南万毎白天母火右読友左休父雨"
    u"会同事自社発者地業方新場員立開手力問代明動京目通言理体田主題意不作用度強公持野以"
    u"思家世多正安院心界教文元重近考画海売知道集別物使品計死特私始朝運終台広住無真有口"
    u"少町料工建空急止送切転研足究楽起着店病質待試族銀早映親験英医仕去味写字答夜音注帰"
    u"古歌買悪図週室歩風紙黒花春赤青館屋色走秋夏習駅洋旅服夕借曜飲肉貸堂鳥飯勉冬昼茶弟"
    u"牛魚兄犬妹姉漢予定議連絡項準備約引越段誕祝簿賃覚単卵乳末昨郵便局薬達供夫妻携帯番"
    u"号所資報告確認完了要必宿授練寝洗濯掃除菜果米酒部呂雪晴暑寒遅良好嫌願忘符幹線港飛"
    u"機荷阪都緒全";

constexpr std::u16string_view kKorean =
    u"장보기목록우유빵계란달걀회의내일정아홉시에가있습니다주말획할엄마한테전화하독서노"
    u"트여행준비호텔예약생축해오늘저녁메뉴김치찌개부월세십만원이사상자와프병공매단어스"
    u"무외지항은휴입그것수등들및때년람리나너녀제금거간토요침점심밤쌀고선과바채소물커피"
    u"차술맥된라면밥국반찬식당카페학교집체게백역버철택방숙험업님친구족머형빠누언동남편"
    u"문번케크파티결혼청빨래설쓰레관도돈천둘셋넷섯곱덟열른명분초합했감맙미안죄송녕탁확"
    u"인연락중필능질답변용법진영음악책운건강검료같함께먼난막처작끝후위밖앞뒤옆좋쁜큰많"
    u"적새먹읽듣팔는을를로으까터며데죠네런또더잘못꼭좀히조모두떤슨디왜떻얼몇없야돼됩되"
    u"받성출근퇴신드현증날씨눈봄름겨울산랑복각글키굴손발코귀몸격르볍갈걱걷걸경찰속절양"
    u"향곳광괜찮실육통민굽권냥릇림본억길깨끗꽃꿈끓짜낮냉녹색놀농느끼늦닭담배대착딸땀떡"
    u"뜨겁몬맛접박벌써베볼펜엌북쪽불밀싸살벽활샤워쇼핑숟쉬쉽슬골례싫알린쇠쁘온옷왼웃잡"
    u"재젊종갑직짐짧찾창층칫솔컴퓨컵콘태특별셔츠평포표풍곤햇빛허환폰흰힘";

enum class Language : std::uint8_t { simplified, traditional, japanese, korean };

struct WideCharset {
    const char* name;
    Language language;
};

// In the order that wins a tie.
constexpr std::array<WideCharset, 5> kWideCharsets{{{"GB18030", Language::simplified},
                                                    {"Big5", Language::traditional},
                                                    {"Shift_JIS", Language::japanese},
                                                    {"EUC-JP", Language::japanese},
                                                    {"EUC-KR", Language::korean}}};

// The characters of a list, sorted to be looked up.
std::vector<char16_t> sorted(std::u16string_view list) {
    std::vector<char16_t> out(list.begin(), list.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

struct Lists {
    std::vector<char16_t> simplified = sorted(kSimplified), traditional = sorted(kTraditional),
                          japanese = sorted(std::u16string(kJapanese) + std::u16string(kSimplified) +
                                            std::u16string(kTraditional)),
                          korean = sorted(kKorean);
};

// Built on first use; read-only afterwards.
const Lists& lists() {
    static const Lists built;
    return built;
}

bool listed(const std::vector<char16_t>& list, char16_t c) {
    return std::binary_search(list.begin(), list.end(), c);
}

// An emoji, a piece that joins or shapes one (the joiner, the keycap, the
// selector of colour) or a currency sign.
bool emojiOrCurrency(char32_t c) {
    if (c == 0x200D || c == 0x20E3 || c == 0xFE0F) return true;
    const auto type = u_charType(UChar32(c));
    if (type == U_CURRENCY_SYMBOL) return true;
    const bool pictures = (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) || (c >= 0x1F000 && c <= 0x1FAFF);
    return pictures && (type == U_OTHER_SYMBOL || type == U_MODIFIER_SYMBOL);
}

// How a reading looks as text of its language: its characters beyond
// ASCII, and those of them the language writes most; nothing where one is
// no character of the language's text (a letter of another script, a
// half-width kana, a sign of the charset's tables), or where a Korean
// reading holds no Hangul.
struct Commonness {
    std::size_t characters = 0, common = 0;
};

std::optional<Commonness> commonness(std::u16string_view text, Language language) {
    const Lists& all = lists();
    Commonness counted;
    std::size_t hangul = 0, glued = 0;
    const auto asciiLetter = [&](std::size_t k) {
        return k < text.size() && (text[k] | 0x20) >= u'a' && (text[k] | 0x20) <= u'z';
    };
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        if (c < 0x80) continue;
        // Punctuation of the language's own, full-width forms and signs, and
        // the signs its charsets write in two bytes as its notes use them
        // (the dashes, ellipsis and quotes, "·", "×", "°", "℃", "№", "※",
        // arrows, circled numbers, shapes and stars).
        if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF5E) || (c >= 0xFFE0 && c <= 0xFFE6)) continue;
        if (c == 0xB0 || c == 0xB1 || c == 0xB7 || c == 0xD7 || c == 0xF7 || (c >= 0x2010 && c <= 0x203B) ||
            c == 0x2103 || c == 0x2116 || (c >= 0x2190 && c <= 0x2199) || (c >= 0x2460 && c <= 0x249B) ||
            (c >= 0x25A0 && c <= 0x25EF) || c == 0x2605 || c == 0x2606)
            continue;
        // A character beyond the Basic Multilingual Plane: an emoji, or an
        // ideograph of the extensions.
        char32_t point = c;
        if (U16_IS_LEAD(c) && k + 1 < text.size() && U16_IS_TRAIL(text[k + 1]))
            point = char32_t(U16_GET_SUPPLEMENTARY(c, text[++k]));
        // Emoji and what joins and shapes them, and currency signs, are
        // typed in notes of every language (GB18030 holds them all: "生日快乐🎂",
        // "门票 €22"): they tell nothing, as the signs above.
        if (emojiOrCurrency(point)) continue;
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(UChar32(point), &status);
        ++counted.characters;
        glued += (k > 0 && asciiLetter(k - 1)) || asciiLetter(k + 1);
        switch (script) {
            case USCRIPT_HAN:
                if (language == Language::simplified) counted.common += listed(all.simplified, c);
                if (language == Language::traditional) counted.common += listed(all.traditional, c);
                if (language == Language::japanese) counted.common += listed(all.japanese, c);
                break;
            case USCRIPT_COMMON:
                // The kana's length mark, middle dot and sound marks.
                if (language != Language::japanese || !(c == 0x30FC || c == 0x30FB || c == 0x309B || c == 0x309C))
                    return std::nullopt;
                ++counted.common;
                break;
            case USCRIPT_HIRAGANA:
            case USCRIPT_KATAKANA:
                // Half-width kana are forms of old terminals, which no note
                // is typed in.
                if (language != Language::japanese || c >= 0xFF61) return std::nullopt;
                ++counted.common;
                break;
            case USCRIPT_HANGUL:
                if (language != Language::korean) return std::nullopt;
                ++hangul;
                counted.common += listed(all.korean, c);
                break;
            default:
                return std::nullopt;
        }
    }
    if (language == Language::korean && hangul == 0) return std::nullopt;
    // Its characters stand among each other and beside blanks and signs,
    // seldom glued to Latin letters as those do that a Latin text makes of
    // a letter beyond ASCII and the letter after it ("Ren" and a character
    // of Windows-1252's "Renée").
    if (glued * 3 > counted.characters) return std::nullopt;
    return counted;
}

// A reading whose characters are at least so many, and of which at least
// one in two are common ones.
constexpr std::size_t kLeastCharacters = 2;

bool common(const Commonness& counted) {
    return counted.common >= kLeastCharacters && counted.common * 2 >= counted.characters;
}

// The characters of a text beyond which the detector's byte counts tell its
// charset surely.
constexpr std::size_t kFewCharacters = 64;

// Whether the bytes beyond ASCII are those of a few characters at most: a
// short note's, read whole, where a longer text's sample is pieces cut
// anywhere.
bool few(std::string_view bytes) {
    std::size_t beyond = 0;
    for (const char c : bytes)
        if ((c & 0x80) != 0 && ++beyond == 2 * kFewCharacters) return false;
    return true;
}

}  // namespace

std::optional<std::u16string> decodeWide(std::string_view bytes, const char* charset, bool strict) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open(charset, &status), &ucnv_close);
    if (U_FAILURE(status)) return std::nullopt;
    if (strict) ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::u16string text(bytes.size() + 1, u'\0');
    const std::int32_t length =
        ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), std::int32_t(text.size()), bytes.data(),
                      std::int32_t(bytes.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    text.resize(std::size_t(length));
    return text;
}

bool plausibleWideGuess(std::string_view bytes, std::string_view charset) {
    const auto known = std::find_if(kWideCharsets.begin(), kWideCharsets.end(),
                                    [&](const WideCharset& wide) { return charset == wide.name; });
    if (known == kWideCharsets.end() || !few(bytes)) return true;
    const std::optional<std::u16string> text = decodeWide(bytes, known->name, true);
    if (!text) return false;
    const std::optional<Commonness> counted = commonness(*text, known->language);
    return counted && (counted->characters >= kFewCharacters || common(*counted));
}

std::optional<WideReading> commonWideCharset(std::string_view bytes) {
    if (!few(bytes)) return std::nullopt;
    std::optional<WideReading> best;
    Commonness most;
    for (const WideCharset& charset : kWideCharsets) {
        const std::optional<std::u16string> text = decodeWide(bytes, charset.name, true);
        if (!text) continue;
        const std::optional<Commonness> counted = commonness(*text, charset.language);
        if (!counted || !common(*counted)) continue;
        // More common characters, then fewer characters for the bytes.
        if (best && (counted->common < most.common ||
                     (counted->common == most.common && counted->characters >= most.characters)))
            continue;
        best = WideReading{charset.name, counted->characters - counted->common};
        most = *counted;
    }
    return best;
}

}  // namespace folivo::encoding
