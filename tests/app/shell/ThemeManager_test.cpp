// The settings model: defaults, repairs on load, writes on assignment,
// notifications, reset.
#include "app/shell/ThemeManager.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <cmath>
#include <functional>

namespace folivo {
namespace {

using nlohmann::json;
using platform::MemoryUserDefaults;

// Setting the values records their keys as written, so the record is cleared last. What
// writtenKeys lists afterwards comes from the manager under test alone.
std::shared_ptr<MemoryUserDefaults> storeWith(const json& values) {
    auto store = std::make_shared<MemoryUserDefaults>();
    for (const auto& [key, value] : values.items()) store->setObject(QString::fromStdString(key), value);
    store->clearWrittenKeys();
    return store;
}

TEST(ThemeManager, EmptyStoreGivesTheDefaults) {
    ThemeManager m(std::make_shared<MemoryUserDefaults>());
    EXPECT_EQ(m.visualSkin(), AppVisualSkin::system);
    EXPECT_EQ(m.currentTheme(), MarkdownTheme::sepia);
    EXPECT_EQ(m.fontSize(), FontSize::medium);
    EXPECT_EQ(m.codeTheme(), "atom-one-dark");
    EXPECT_FALSE(m.showTableOfContents());
    EXPECT_EQ(m.lineHeight(), 1.5);
    EXPECT_EQ(m.horizontalPadding(), 28);
    EXPECT_EQ(m.verticalPadding(), 24);
    EXPECT_EQ(m.backgroundOpacity(), 0.5);
    EXPECT_EQ(m.contentOpacity(), 0.5);
    EXPECT_FALSE(m.useBackgroundImage());
    EXPECT_EQ(m.blurRadius(), 20);
    EXPECT_EQ(m.backgroundImageDisplayMode(), BackgroundImageDisplayMode::fill);
    EXPECT_EQ(m.imageLoadingPolicy(), ImageLoadingPolicy::ask);
    EXPECT_EQ(m.speechEngine(), SpeechEngine::system);
    EXPECT_TRUE(m.speechVoiceIdentifier().isEmpty());
    EXPECT_TRUE(m.azureVoiceIdentifier().isEmpty());
    EXPECT_TRUE(m.azureRegion().isEmpty());
    EXPECT_TRUE(m.vantorVoiceIdentifier().isEmpty());
    EXPECT_TRUE(m.vantorAppKey().isEmpty());
    EXPECT_EQ(m.speechRate(), 0.5);
    EXPECT_EQ(m.speechEmotion(), SpeechEmotion::neutral);
    EXPECT_EQ(ThemeManager::supportedCodeThemes().size(), 11);
    // The first theme offered is also the default code theme checked above; the size, first and
    // last entries together pin the list without repeating it.
    EXPECT_EQ(ThemeManager::supportedCodeThemes().front(), "atom-one-dark");
    EXPECT_EQ(ThemeManager::supportedCodeThemes().back(), "xcode");
}

// One row of the load table: the stored values go into a new store, a manager is loaded from it,
// and holds judges the result. The name is what identifies the row when it fails.
struct LoadCase {
    const char* name;
    // Written as a list of pairs, which the json library turns into an object because each pair
    // starts with a string.
    json stored;
    std::function<bool(const ThemeManager&)> holds;
};

// Choices kept as text must match in exact case: "GitHub Dark" loads, while "github dark" gives
// the default sepia. The image policy is kept as a number and is strict about it: 0 and 2 load,
// but 3, -1, 1.5 and the text "2" all fall back to ask. A flag accepts the text "yes" as true,
// whereas a text setting does not accept the number 42 and stays empty.
TEST(ThemeManager, LoadRepairsWhatItCannotUse) {
    // Ranged numbers are pulled to the nearest bound: a line height of 0.5 becomes 1.0 and 9
    // becomes 3.5. Numeric text such as "2.25" is read as a number. "nan" and "inf" give the
    // default 1.5, but "tall" gives 1.0, the result a zero would have after bounding. Font sizes
    // are not bounded; they must hit an existing size, so 24 and the text "18" load while 17, 0
    // and -14 give medium.
    const std::vector<LoadCase> cases = {
        {"theme exact",
         {{"selectedTheme", "GitHub Dark"}},
         [](auto& m) { return m.currentTheme() == MarkdownTheme::githubDark; }},
        {"theme other case",
         {{"selectedTheme", "github dark"}},
         [](auto& m) { return m.currentTheme() == MarkdownTheme::sepia; }},
        {"theme as number", {{"selectedTheme", 3}}, [](auto& m) { return m.currentTheme() == MarkdownTheme::sepia; }},
        {"skin", {{"visualSkin", "sciFi"}}, [](auto& m) { return m.visualSkin() == AppVisualSkin::sciFi; }},
        {"skin capitalised",
         {{"visualSkin", "SciFi"}},
         [](auto& m) { return m.visualSkin() == AppVisualSkin::system; }},
        {"font 24", {{"fontSize", 24}}, [](auto& m) { return m.fontSize() == FontSize::huge; }},
        {"font 18 as text", {{"fontSize", "18"}}, [](auto& m) { return m.fontSize() == FontSize::large; }},
        {"font 17", {{"fontSize", 17}}, [](auto& m) { return m.fontSize() == FontSize::medium; }},
        {"font 0", {{"fontSize", 0}}, [](auto& m) { return m.fontSize() == FontSize::medium; }},
        {"font -14", {{"fontSize", -14}}, [](auto& m) { return m.fontSize() == FontSize::medium; }},
        {"font text", {{"fontSize", "big"}}, [](auto& m) { return m.fontSize() == FontSize::medium; }},
        {"code theme offered", {{"codeTheme", "nord"}}, [](auto& m) { return m.codeTheme() == "nord"; }},
        {"code theme unknown", {{"codeTheme", "Nord"}}, [](auto& m) { return m.codeTheme() == "atom-one-dark"; }},
        {"line 0.5", {{"lineHeight", 0.5}}, [](auto& m) { return m.lineHeight() == 1.0; }},
        {"line 9", {{"lineHeight", 9}}, [](auto& m) { return m.lineHeight() == 3.5; }},
        {"line 3.5", {{"lineHeight", 3.5}}, [](auto& m) { return m.lineHeight() == 3.5; }},
        {"line nan", {{"lineHeight", "nan"}}, [](auto& m) { return m.lineHeight() == 1.5; }},
        {"line inf", {{"lineHeight", "inf"}}, [](auto& m) { return m.lineHeight() == 1.5; }},
        {"line junk text", {{"lineHeight", "tall"}}, [](auto& m) { return m.lineHeight() == 1.0; }},
        {"line numeric text", {{"lineHeight", "2.25"}}, [](auto& m) { return m.lineHeight() == 2.25; }},
        {"rate 1.0", {{"speechRate", 1.0}}, [](auto& m) { return m.speechRate() == 0.7; }},
        {"rate 0.1", {{"speechRate", 0.1}}, [](auto& m) { return m.speechRate() == 0.3; }},
        {"blur -5", {{"blurRadius", -5}}, [](auto& m) { return m.blurRadius() == 0; }},
        {"opacity 2", {{"backgroundOpacity", 2}}, [](auto& m) { return m.backgroundOpacity() == 1; }},
        {"padding 100",
         {{"horizontalPadding", 100}, {"verticalPadding", 101}},
         [](auto& m) { return m.horizontalPadding() == 100 && m.verticalPadding() == 100; }},
        {"policy 2",
         {{"imageLoadingPolicy", 2}},
         [](auto& m) { return m.imageLoadingPolicy() == ImageLoadingPolicy::never; }},
        {"policy 0",
         {{"imageLoadingPolicy", 0}},
         [](auto& m) { return m.imageLoadingPolicy() == ImageLoadingPolicy::always; }},
        {"policy 3",
         {{"imageLoadingPolicy", 3}},
         [](auto& m) { return m.imageLoadingPolicy() == ImageLoadingPolicy::ask; }},
        {"policy -1",
         {{"imageLoadingPolicy", -1}},
         [](auto& m) { return m.imageLoadingPolicy() == ImageLoadingPolicy::ask; }},
        {"policy text 2",
         {{"imageLoadingPolicy", "2"}},
         [](auto& m) { return m.imageLoadingPolicy() == ImageLoadingPolicy::ask; }},
        {"policy fraction",
         {{"imageLoadingPolicy", 1.5}},
         [](auto& m) { return m.imageLoadingPolicy() == ImageLoadingPolicy::ask; }},
        {"mode",
         {{"backgroundImageDisplayMode", "Stretch"}},
         [](auto& m) { return m.backgroundImageDisplayMode() == BackgroundImageDisplayMode::stretch; }},
        {"mode lower",
         {{"backgroundImageDisplayMode", "stretch"}},
         [](auto& m) { return m.backgroundImageDisplayMode() == BackgroundImageDisplayMode::fill; }},
        {"engine", {{"speechEngine", "vantor"}}, [](auto& m) { return m.speechEngine() == SpeechEngine::vantor; }},
        {"engine unknown",
         {{"speechEngine", "polly"}},
         [](auto& m) { return m.speechEngine() == SpeechEngine::system; }},
        {"emotion", {{"speechEmotion", "sad"}}, [](auto& m) { return m.speechEmotion() == SpeechEmotion::sad; }},
        {"emotion unknown",
         {{"speechEmotion", "Sad"}},
         [](auto& m) { return m.speechEmotion() == SpeechEmotion::neutral; }},
        {"flags",
         {{"showTableOfContents", true}, {"useBackgroundImage", "yes"}},
         [](auto& m) { return m.showTableOfContents() && m.useBackgroundImage(); }},
        {"texts",
         {{"azureRegion", "westeurope"}, {"vantorAppKey", 42}},
         [](auto& m) { return m.azureRegion() == "westeurope" && m.vantorAppKey().isEmpty(); }},
    };
    for (const auto& c : cases) {
        // A new store and manager for each row, so no value carries over from the row before.
        auto store = storeWith(c.stored);
        ThemeManager m(store);
        EXPECT_TRUE(c.holds(m)) << c.name;
        // Repairs happen in memory only: loading writes nothing back.
        EXPECT_TRUE(store->writtenKeys().empty()) << c.name;
        // Unusable values stay as they were stored: lineHeight still holds "tall" while the
        // manager reports 1.0.
        for (const auto& [key, value] : c.stored.items()) {
            EXPECT_EQ(store->object(QString::fromStdString(key)), value) << c.name;
        }
    }
}

// The stored forms must be those the loader accepts, or a setting would be lost on the next start.
// Enums kept as text use the exact spelling the loader matches, such as "seaSalt" or "Center", and
// the current theme is kept under the key selectedTheme.
TEST(ThemeManager, EachSettingIsWrittenInItsOwnForm) {
    auto store = std::make_shared<MemoryUserDefaults>();
    ThemeManager m(store);
    m.setVisualSkin(AppVisualSkin::seaSalt);
    m.setCurrentTheme(MarkdownTheme::githubLight);
    m.setFontSize(FontSize::large);
    m.setCodeTheme("not-offered");
    m.setShowTableOfContents(true);
    m.setBackgroundImageDisplayMode(BackgroundImageDisplayMode::center);
    m.setImageLoadingPolicy(ImageLoadingPolicy::never);
    m.setSpeechEngine(SpeechEngine::azure);
    m.setSpeechEmotion(SpeechEmotion::cheerful);
    m.setAzureRegion("eastus");
    m.setBlurRadius(12.5);

    EXPECT_EQ(*store->object("visualSkin"), "seaSalt");
    EXPECT_EQ(*store->object("selectedTheme"), "GitHub Light");
    // The type is checked apart from the value because json compares 18 and 18.0 as equal; the
    // value check alone would not notice an integer.
    const json font = *store->object("fontSize");
    EXPECT_TRUE(font.is_number_float());
    EXPECT_EQ(font.get<double>(), 18.0);
    EXPECT_EQ(*store->object("codeTheme"), "not-offered");  // assignments are not checked against the list
    // Holds until the next load only: there, a name outside the list falls back to atom-one-dark,
    // as the load table shows for "Nord".
    EXPECT_EQ(m.codeTheme(), "not-offered");
    EXPECT_EQ(*store->object("showTableOfContents"), true);
    EXPECT_EQ(*store->object("backgroundImageDisplayMode"), "Center");
    // Has to be an integer, since loading rejects this setting as text or as a fraction.
    const json policy = *store->object("imageLoadingPolicy");
    EXPECT_TRUE(policy.is_number_integer());
    EXPECT_EQ(policy.get<int>(), 2);
    EXPECT_EQ(*store->object("speechEngine"), "azure");
    EXPECT_EQ(*store->object("speechEmotion"), "cheerful");
    EXPECT_EQ(*store->object("azureRegion"), "eastus");
    EXPECT_EQ(*store->object("blurRadius"), 12.5);
}

TEST(ThemeManager, AssignmentsAreBoundedToo) {
    auto store = std::make_shared<MemoryUserDefaults>();
    ThemeManager m(store);
    // The bounded value is what gets stored as well, so 5 is 3.5 both in memory and in the store.
    m.setLineHeight(5);
    EXPECT_EQ(m.lineHeight(), 3.5);
    EXPECT_EQ(*store->object("lineHeight"), 3.5);
    // The lower bound is the same as on load, where 0.1 also becomes 0.3.
    m.setSpeechRate(0.1);
    EXPECT_EQ(m.speechRate(), 0.3);
    m.setContentOpacity(-1);
    EXPECT_EQ(m.contentOpacity(), 0);
    // NaN fails every ordered comparison, so it has no nearest bound. It gives the default 28
    // instead, and that number is written in its place.
    m.setHorizontalPadding(NAN);
    EXPECT_EQ(m.horizontalPadding(), 28);
    EXPECT_EQ(*store->object("horizontalPadding"), 28.0);
    m.setVerticalPadding(100);  // a bound itself is kept
    EXPECT_EQ(m.verticalPadding(), 100);
}

TEST(ThemeManager, ANewInstanceSeesWhatTheLastOneWrote) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/preferences.json";
    {
        // The first manager and its store are gone before the second pair is built, so the values
        // can have travelled through the file alone.
        ThemeManager m(std::make_shared<platform::JsonFileUserDefaults>(file));
        m.setFontSize(FontSize::extraLarge);
        m.setCurrentTheme(MarkdownTheme::oled);
        // 2.25 has an exact binary form, which lets the value read back be compared without a
        // tolerance.
        m.setLineHeight(2.25);
        m.setImageLoadingPolicy(ImageLoadingPolicy::always);
        // The accented letter checks that text outside ASCII survives being written and read.
        m.setVantorVoiceIdentifier(QString::fromUtf8("voix-é"));
        m.setUseBackgroundImage(true);
    }
    ThemeManager m(std::make_shared<platform::JsonFileUserDefaults>(file));
    EXPECT_EQ(m.fontSize(), FontSize::extraLarge);
    EXPECT_EQ(m.currentTheme(), MarkdownTheme::oled);
    EXPECT_EQ(m.lineHeight(), 2.25);
    EXPECT_EQ(m.imageLoadingPolicy(), ImageLoadingPolicy::always);
    EXPECT_EQ(m.vantorVoiceIdentifier(), QString::fromUtf8("voix-é"));
    EXPECT_TRUE(m.useBackgroundImage());
}

TEST(ThemeManager, HandEditedFileLoadsWhatItCanAndLosesNothing) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/preferences.json";
    {
        // The inner block closes the file, which flushes it, before the manager reads it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // "huge" is the name of a size, but sizes are stored as numbers, so it cannot be used and
        // medium is loaded. The key editor.wrap belongs to none of the settings tested here and is
        // there to show that foreign entries survive.
        out.write(R"({"fontSize": "huge", "lineHeight": 2, "selectedTheme": "OLED", "editor.wrap": true})");
    }
    ThemeManager m(std::make_shared<platform::JsonFileUserDefaults>(file));
    EXPECT_EQ(m.fontSize(), FontSize::medium);
    EXPECT_EQ(m.lineHeight(), 2);
    EXPECT_EQ(m.currentTheme(), MarkdownTheme::oled);
    // One assignment makes the store save its file. This is the step at which the unusable font
    // size and the foreign key would disappear if only known, repaired settings were saved.
    m.setBlurRadius(5);

    // A separate store reads the file again, so the checks see what is on disk and not what the
    // first store holds in memory.
    platform::JsonFileUserDefaults reread(file);
    EXPECT_EQ(reread.string("fontSize"), QString("huge"));
    EXPECT_TRUE(reread.boolean("editor.wrap"));
    EXPECT_EQ(reread.number("blurRadius"), 5);
}

TEST(ThemeManager, ObserversHearEveryAssignmentBeforeAndAfter) {
    auto store = std::make_shared<MemoryUserDefaults>();
    ThemeManager m(store);
    std::vector<double> seenBefore;
    // The slot reads the value while the signal is being sent, which shows the order inside the
    // setter: the old value is still in place here and the new one is there by the time changed
    // arrives. For 1.5 set to 2 twice, this list is 1.5, 2 and the other is 2, 2.
    QObject::connect(&m, &ThemeManager::aboutToChange, [&] { seenBefore.push_back(m.lineHeight()); });
    QSignalSpy changed(&m, &ThemeManager::lineHeightChanged);
    std::vector<double> seenAfter;
    QObject::connect(&m, &ThemeManager::changed, [&] { seenAfter.push_back(m.lineHeight()); });
    m.setLineHeight(2);
    m.setLineHeight(2);  // the same value still notifies and writes
    EXPECT_EQ(seenBefore, (std::vector<double>{1.5, 2}));
    EXPECT_EQ(seenAfter, (std::vector<double>{2, 2}));
    ASSERT_EQ(changed.size(), 2);
    // The setting's own signal carries the new value as its argument.
    EXPECT_EQ(changed.at(0).at(0).toDouble(), 2.0);
    EXPECT_EQ(store->writtenKeys(), (std::vector<QString>{"lineHeight", "lineHeight"}));
}

TEST(ThemeManager, PropertiesWorkThroughTheMetaObject) {
    ThemeManager m(std::make_shared<MemoryUserDefaults>());
    QSignalSpy changed(&m, &ThemeManager::codeThemeChanged);
    // setProperty returns true only for a declared property, so this also guards the name against
    // a typo. The signal below shows that the change was announced just as a direct assignment
    // would be.
    EXPECT_TRUE(m.setProperty("codeTheme", "nord"));
    EXPECT_EQ(m.codeTheme(), "nord");
    EXPECT_EQ(changed.size(), 1);
    // Bounds hold on this route too: 300 becomes 100.
    EXPECT_TRUE(m.setProperty("blurRadius", 300.0));
    EXPECT_EQ(m.property("blurRadius").toDouble(), 100.0);
    EXPECT_EQ(m.property("fontSize").value<FontSize>(), FontSize::medium);
}

TEST(ThemeManager, ResetLeavesTheEngineAndCloudSettings) {
    auto store = std::make_shared<MemoryUserDefaults>();
    ThemeManager m(store);
    // Both groups are moved off their defaults first: the engine and cloud values that must
    // survive, and a system voice, skin and line height that must not. Without that, a reset that
    // did nothing could pass.
    m.setSpeechEngine(SpeechEngine::azure);
    m.setAzureRegion("westeurope");
    m.setAzureVoiceIdentifier("en-US-JennyNeural");
    m.setVantorAppKey("key");
    m.setSpeechVoiceIdentifier("system-voice");
    m.setVisualSkin(AppVisualSkin::ember);
    m.setLineHeight(3);
    // Drops the keys written by the preparation, so that the list checked below holds the writes
    // of the reset alone.
    store->clearWrittenKeys();
    QSignalSpy before(&m, &ThemeManager::aboutToChange);

    m.resetToDefaults();
    EXPECT_EQ(m.speechEngine(), SpeechEngine::azure);
    EXPECT_EQ(m.azureRegion(), "westeurope");
    EXPECT_EQ(m.azureVoiceIdentifier(), "en-US-JennyNeural");
    EXPECT_EQ(m.vantorAppKey(), "key");
    // The system voice is cleared even though the engine stays on azure, whose own voice is kept.
    EXPECT_TRUE(m.speechVoiceIdentifier().isEmpty());
    EXPECT_EQ(m.visualSkin(), AppVisualSkin::system);
    EXPECT_EQ(m.lineHeight(), 1.5);
    // One notification for each of the 17 settings listed below, including those already at their
    // default, such as the font size.
    EXPECT_EQ(before.size(), 17);
    // The order of the writes is checked as well. A setting added to the reset has to be added
    // here in its place and to the count above.
    EXPECT_EQ(store->writtenKeys(),
              (std::vector<QString>{"visualSkin", "selectedTheme", "fontSize", "codeTheme", "showTableOfContents",
                                    "lineHeight", "horizontalPadding", "verticalPadding", "backgroundOpacity",
                                    "contentOpacity", "useBackgroundImage", "blurRadius", "backgroundImageDisplayMode",
                                    "imageLoadingPolicy", "speechVoiceIdentifier", "speechRate", "speechEmotion"}));
}

TEST(ThemeManager, SelectedVoiceFollowsTheEngine) {
    ThemeManager m(std::make_shared<MemoryUserDefaults>());
    // Each engine keeps its own voice. Switching the engine only changes which one is selected, so
    // none of the three assignments overwrites another.
    m.setSpeechVoiceIdentifier("sys");
    m.setAzureVoiceIdentifier("az");
    m.setVantorVoiceIdentifier("va");
    m.setAzureRegion("region");
    m.setVantorAppKey("app");
    EXPECT_EQ(m.selectedVoiceIdentifier(), "sys");
    m.setSpeechEngine(SpeechEngine::azure);
    EXPECT_EQ(m.selectedVoiceIdentifier(), "az");
    m.setSpeechEngine(SpeechEngine::vantor);
    EXPECT_EQ(m.selectedVoiceIdentifier(), "va");
    // The configuration carries the region and the app key together, even though the region was
    // set through the azure setting and vantor is the engine in use.
    EXPECT_EQ(m.speechEngineConfig(), (SpeechEngineConfig{SpeechEngine::vantor, "region", "app"}));
}

}  // namespace
}  // namespace folivo
