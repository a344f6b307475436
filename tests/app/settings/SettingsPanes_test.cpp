// The settings panes driven as a user drives them: every control writes its
// setting and an open document follows at once; the steppers' steps and
// limits; the previews; the background-image row; the panes' own stored
// values and what they show with nothing stored.
#include "app/embeds/CodeSyntaxHighlighter.h"
#include "app/render/DocumentBackground.h"
#include "app/render/MarkdownReaderViewUnified.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "app/settings/AppearanceSettings.h"
#include "app/settings/BackgroundImageControls.h"
#include "app/settings/CodeThemePreview.h"
#include "app/settings/DefaultsToggle.h"
#include "app/settings/EditorSettings.h"
#include "app/settings/GeneralSettings.h"
#include "app/settings/SpeechSettings.h"
#include "app/settings/StepperRules.h"
#include "app/settings/ValueStepperRow.h"
#include "app/settings/VisualSkinCard.h"
#include "app/shell/BackgroundImageManager.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/app/settings/SettingsTestSupport.h"
#include "tests/app/shell/ShellFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace folivo {
namespace {

using testing::SettingsFixture;

// Searches the whole tree below root and gives null if the name is missing or belongs to another
// type. EXPECT_NE reports that but does not stop the test, so the caller still gets the null
// pointer.
template <class T>
T* child(QWidget& root, const QString& name) {
    T* found = root.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << "no control " << name.toStdString();
    return found;
}

// What a user's choice in a picker does.
void choose(QComboBox* picker, const QVariant& data) {
    // findData() gives -1 for a value the picker does not offer. The ASSERT then leaves this
    // helper alone; the test that called it goes on and fails at its own checks as well.
    const int index = picker->findData(data);
    ASSERT_GE(index, 0) << data.toString().toStdString();
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is emitted by hand for code that listens to it.
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

// The speech pane loads its voices when it appears.
void onSpeechTab(SettingsView& view) {
    view.tabs()->setCurrentWidget(view.speech());
}

// Looks for the common base class, so the same helper serves push buttons, switches, radio buttons
// and cards. If the name is not found, child() has reported it and nothing is clicked.
void press(QWidget& root, const QString& name) {
    if (auto* button = child<QAbstractButton>(root, name)) button->click();
}

// What an open document shows of a setting.
enum class Follows { nothing, rebuild, rebuildInThemeColors, margins, tableOfContents };

// One row of the table: what the user does, what the model must then hold, and how a document
// already open must react. The name also becomes the name of the test.
struct ControlCase {
    const char* name;
    std::function<void(SettingsView&)> operate;
    std::function<bool(const ThemeManager&)> modelFollows;
    Follows document;
};

class SettingsControls : public ::testing::TestWithParam<ControlCase> {};

// The margins belong to the layout around the text view, not to the view itself, so they are read
// from its parent.
QMargins documentMargins(const MarkdownReaderViewUnified& screen) {
    return screen.textView()->parentWidget()->layout()->contentsMargins();
}

TEST_P(SettingsControls, WriteTheSettingAndAnOpenDocumentFollows) {
    const ControlCase& c = GetParam();
    SettingsFixture f;
    testing::EnvironmentScope scope;
    MarkdownReaderViewUnified screen(MarkdownDocument("# Title\n\n```swift\nlet x = 1\n```\n"), *f.theme, std::nullopt);
    screen.resize(700, 500);
    screen.show();
    ASSERT_TRUE(testing::waitUntil([&] { return screen.isTextShown(); }));
    // The settings view is made before the generation is read, so anything its construction does
    // to the document is not taken for the effect of the control.
    SettingsView& view = f.view();
    const auto generation = screen.textView()->renderGeneration();
    const QColor background = screen.palette().color(QPalette::Base);

    c.operate(view);
    EXPECT_TRUE(c.modelFollows(*f.theme)) << c.name;

    // Read before the event loop is waited on, so a rebuild has to begin within the change of the
    // setting; the text itself may come later.
    const bool rebuilt = screen.textView()->renderGeneration() > generation;
    switch (c.document) {
        case Follows::nothing:
            EXPECT_FALSE(rebuilt);
            break;
        // A new document theme changes the ground colour and also has to pass the rebuild checks,
        // hence the fall through.
        case Follows::rebuildInThemeColors:
            EXPECT_NE(screen.palette().color(QPalette::Base), background);
            [[fallthrough]];
        case Follows::rebuild:
            EXPECT_TRUE(rebuilt);
            // A rebuild must also finish: the new text is shown again after the wait.
            EXPECT_TRUE(testing::waitUntil([&] { return screen.isTextShown(); }));
            break;
        // Margins move the text without rendering it again; a rise in the generation here would be
        // needless work on a long document.
        case Follows::margins:
            EXPECT_EQ(documentMargins(screen).left(), qRound(f.theme->horizontalPadding()));
            EXPECT_EQ(documentMargins(screen).top(), qRound(f.theme->verticalPadding()));
            EXPECT_FALSE(rebuilt);
            break;
        case Follows::tableOfContents:
            EXPECT_TRUE(screen.isTableOfContentsVisible());
            break;
    }
}

// Each row runs on a fresh fixture, so the numbers expected are one step from the starting values:
// an image opacity of 50% goes down to 0.45 with one click. Sums of decimal fractions are compared
// within 1e-9 because they are not exact in a double, while whole numbers such as 32 or 25 are
// compared directly.
const ControlCase controlCases[] = {
    {"skin card", [](SettingsView& v) { press(v, "skin.ember"); },
     [](const ThemeManager& m) { return m.visualSkin() == AppVisualSkin::ember; }, Follows::nothing},
    {"document theme", [](SettingsView& v) { press(v, "theme.GitHub Dark"); },
     [](const ThemeManager& m) { return m.currentTheme() == MarkdownTheme::githubDark; },
     Follows::rebuildInThemeColors},
    {"text size", [](SettingsView& v) { choose(child<QComboBox>(v, "settings.font_size"), 24.0); },
     [](const ThemeManager& m) { return m.fontSize() == FontSize::huge; }, Follows::rebuild},
    {"line height", [](SettingsView& v) { press(v, "settings.line_height.plus"); },
     [](const ThemeManager& m) { return std::abs(m.lineHeight() - 1.6) < 1e-9; }, Follows::rebuild},
    {"horizontal margin", [](SettingsView& v) { press(v, "settings.horizontal_padding.plus"); },
     [](const ThemeManager& m) { return m.horizontalPadding() == 32; }, Follows::margins},
    {"vertical margin", [](SettingsView& v) { press(v, "settings.vertical_padding.minus"); },
     [](const ThemeManager& m) { return m.verticalPadding() == 20; }, Follows::margins},
    {"code theme", [](SettingsView& v) { choose(child<QComboBox>(v, "settings.code_theme"), "github"); },
     [](const ThemeManager& m) { return m.codeTheme() == "github"; }, Follows::rebuild},
    {"table of contents", [](SettingsView& v) { press(v, "settings.show_table_of_contents"); },
     [](const ThemeManager& m) { return m.showTableOfContents(); }, Follows::tableOfContents},
    {"remote images",
     [](SettingsView& v) {
         // The picker keeps the raw number of the policy as its data, not the enum value, so the
         // search has to use that number too.
         choose(child<QComboBox>(v, "settings.image_loading"), rawValue(ImageLoadingPolicy::never));
     },
     [](const ThemeManager& m) { return m.imageLoadingPolicy() == ImageLoadingPolicy::never; }, Follows::rebuild},
    {"background image", [](SettingsView& v) { press(v, "settings.use_background_image"); },
     [](const ThemeManager& m) { return m.useBackgroundImage(); }, Follows::nothing},
    {"display mode", [](SettingsView& v) { choose(child<QComboBox>(v, "settings.display_mode"), "Fit"); },
     [](const ThemeManager& m) { return m.backgroundImageDisplayMode() == BackgroundImageDisplayMode::fit; },
     Follows::nothing},
    {"image opacity", [](SettingsView& v) { press(v, "settings.image_opacity.minus"); },
     [](const ThemeManager& m) { return std::abs(m.backgroundOpacity() - 0.45) < 1e-9; }, Follows::nothing},
    {"content opacity", [](SettingsView& v) { press(v, "settings.content_opacity.plus"); },
     [](const ThemeManager& m) { return std::abs(m.contentOpacity() - 0.55) < 1e-9; }, Follows::nothing},
    {"blur", [](SettingsView& v) { press(v, "settings.blur_effect.plus"); },
     [](const ThemeManager& m) { return m.blurRadius() == 25; }, Follows::nothing},
    {"speech engine", [](SettingsView& v) { press(v, "speech.engine.vantor"); },
     [](const ThemeManager& m) { return m.speechEngineConfig().engine == SpeechEngine::vantor; }, Follows::nothing},
    {"azure region",
     [](SettingsView& v) {
         onSpeechTab(v);
         press(v, "speech.engine.azure");
         // No Return and no change of focus follows the typing, so the field has to write its
         // setting as the text changes.
         QTest::keyClicks(child<QLineEdit>(v, "settings.azure_region"), "westeurope");
     },
     [](const ThemeManager& m) { return m.speechEngineConfig().azureRegion == "westeurope"; }, Follows::nothing},
    {"vantor app key",
     [](SettingsView& v) {
         onSpeechTab(v);
         press(v, "speech.engine.vantor");
         QTest::keyClicks(child<QLineEdit>(v, "settings.vantor_appkey"), "app-1");
     },
     [](const ThemeManager& m) { return m.vantorAppKey() == "app-1"; }, Follows::nothing},
    {"system voice",
     [](SettingsView& v) {
         onSpeechTab(v);
         choose(child<QComboBox>(v, "settings.speech_voice"), "espeak:de");
     },
     [](const ThemeManager& m) { return m.selectedVoiceIdentifier() == "espeak:de"; }, Follows::nothing},
    {"azure voice",
     [](SettingsView& v) {
         press(v, "speech.engine.azure");
         auto* picker = child<QComboBox>(v, "settings.speech_voice");
         // Taken by its place in the list, so the test does not depend on the identifier of a
         // particular voice.
         choose(picker, picker->itemData(1));
     },
     [](const ThemeManager& m) {
         // The Azure voice is stored apart from the system voice: choosing one leaves the other
         // empty, and the selected voice is the one that belongs to the current engine.
         return !m.azureVoiceIdentifier().isEmpty() && m.speechVoiceIdentifier().isEmpty() &&
                m.selectedVoiceIdentifier() == m.azureVoiceIdentifier();
     },
     Follows::nothing},
    {"speaking rate",
     [](SettingsView& v) { child<QSlider>(v, "settings.speech_rate")->setValue(SpeechSettings::rateSteps); },
     [](const ThemeManager& m) { return std::abs(m.speechRate() - 0.7) < 1e-9; }, Follows::nothing},
    {"speaking style",
     [](SettingsView& v) {
         // The style is picked after the engine has been switched to Azure, as a user would do it.
         press(v, "speech.engine.azure");
         choose(child<QComboBox>(v, "settings.speech_emotion"), "cheerful");
     },
     [](const ThemeManager& m) { return m.speechEmotion() == SpeechEmotion::cheerful; }, Follows::nothing},
};

INSTANTIATE_TEST_SUITE_P(EachControl, SettingsControls, ::testing::ValuesIn(controlCases),
                         [](const ::testing::TestParamInfo<ControlCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in such a
                             // name, and no name twice, so "table of contents" becomes
                             // "table_of_contents". The cast is needed because isalnum() is
                             // undefined for negative char values.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(SettingsPanes, PaneTogglesWriteTheirOwnPreferences) {
    SettingsFixture f;
    SettingsView& view = f.view();
    // Nothing stored: reopen off, line numbers off, wrap on, spelling off.
    EXPECT_FALSE(view.general()->reopenLastFileToggle()->isChecked());
    EXPECT_FALSE(view.editor()->lineNumbersToggle()->isChecked());
    EXPECT_TRUE(view.editor()->wordWrapToggle()->isChecked());
    EXPECT_FALSE(view.editor()->spellCheckToggle()->isChecked());
    EXPECT_FALSE(view.editor()->tableOfContentsToggle()->isChecked());
    EXPECT_EQ(view.editor()->imageLoadingPicker()->currentText(), displayName(ImageLoadingPolicy::ask));

    for (DefaultsToggle* toggle : {view.general()->reopenLastFileToggle(), view.editor()->lineNumbersToggle(),
                                   view.editor()->wordWrapToggle(), view.editor()->spellCheckToggle()}) {
        // Compared with the state before the click, since word wrap starts on and goes off while
        // the other three go on.
        const bool before = toggle->isChecked();
        toggle->click();
        EXPECT_EQ(f.defaults->boolean(toggle->key()), !before) << toggle->key().toStdString();
    }
    // Reopened settings read the values back.
    SettingsView again(*f.theme, SettingsView::Options{f.defaults, {f.images.get(), nullptr}, {}});
    // Word wrap is the telling one: its stored false must win over its default of true.
    EXPECT_FALSE(again.editor()->wordWrapToggle()->isChecked());
    EXPECT_TRUE(again.general()->reopenLastFileToggle()->isChecked());
}

TEST(SettingsPanes, AStoredImagePolicyOutOfRangeShowsAsAsk) {
    auto defaults = std::make_shared<platform::MemoryUserDefaults>();
    // Neither 7 nor "Tiled" is a value of its setting. Both are stored before the model is made,
    // as if left by an earlier run, and the pickers must fall back to ask and fill.
    defaults->setInteger("imageLoadingPolicy", 7);
    defaults->setString("backgroundImageDisplayMode", "Tiled");
    ThemeManager theme(defaults);
    EditorSettings editor(theme, defaults);
    EXPECT_EQ(editor.imageLoadingPicker()->currentData().toInt(), rawValue(ImageLoadingPolicy::ask));
    // This fixture serves just to lend its image store; the model under test is the one made
    // above.
    SettingsFixture f;
    AppearanceSettings appearance(theme, {f.images.get(), nullptr});
    EXPECT_EQ(appearance.backgroundImageControls()->displayModePicker()->currentText(),
              displayName(BackgroundImageDisplayMode::fill));
}

TEST(SettingsPanes, ChangesMadeElsewhereShowInEveryPane) {
    SettingsFixture f;
    SettingsView& view = f.view();
    // The panes exist before these changes, so they have to follow the model's signals and not
    // just read it when they are made.
    f.theme->setShowTableOfContents(true);
    f.theme->setLineHeight(2.0);
    f.theme->setSpeechEngine(SpeechEngine::azure);
    EXPECT_TRUE(view.editor()->tableOfContentsToggle()->isChecked());
    EXPECT_EQ(view.appearance()->lineHeightRow()->valueLabel()->text(), "2.0");
    EXPECT_TRUE(view.speech()->engineButtons()[1]->isChecked());
}

// Steps and limits of the value rows, as the buttons apply them.
TEST(StepperRules, StepsStayWithinTheirLimits) {
    using namespace StepperRules;
    struct Step {
        // The rules are plain functions from the old value to the new one, so a table can hold
        // them without any widget.
        double (*step)(double);
        double from;
        double to;
    };
    // Line height moves by 0.1 between 1.0 and 3.5, so 1.05 goes down to 1.0 and not to 0.95. Blur
    // moves by 1 up to 10 and by 5 above it, and at 10 itself the direction decides: down gives 9,
    // up gives 15. A big step does not stop at 10 either, so 12 goes down to 7. At the top, 97
    // would give 102 and is held at 100.
    const Step steps[] = {
        {lineHeightDown, 1.0, 1.0},
        {lineHeightUp, 3.5, 3.5},
        {lineHeightDown, 1.05, 1.0},
        {lineHeightUp, 3.45, 3.5},
        {paddingDown, 2, 0},
        {paddingUp, 98, 100},
        {paddingUp, 100, 100},
        {opacityDown, 0.02, 0},
        {opacityUp, 0.98, 1},
        {blurDown, 10, 9},
        {blurUp, 10, 15},
        {blurDown, 12, 7},
        {blurUp, 9, 10},
        {blurUp, 97, 100},
        {blurDown, 3, 2},
        {blurDown, 0, 0},
    };
    for (const Step& s : steps) EXPECT_DOUBLE_EQ(s.step(s.from), s.to) << s.from;
    // Repeated steps keep the sums' fractions; only the text rounds them.
    double value = 1.5;
    // Adding 0.1 three times to 1.5 lands a hair away from 1.8, so code that compares a stepped
    // value with a round number has to allow for that.
    for (int i = 0; i < 3; ++i) value = lineHeightUp(value);
    EXPECT_NE(value, 1.8);
    EXPECT_EQ(oneDecimal(value), "1.8");
    EXPECT_EQ(percent(0.5), "50%");
    EXPECT_EQ(percent(opacityDown(0.02)), "0%");
    // The fraction is cut off, not rounded, so 27.9 shows as 27; a negative value is cut towards
    // zero, so -3.7 gives -3 and not -4.
    EXPECT_EQ(wholeNumber(27.9), "27");
    EXPECT_EQ(truncated(-3.7), -3);
}

TEST(SettingsPanes, ValueRowsClampAtTheirEnds) {
    SettingsFixture f;
    AppearanceSettings& pane = *f.view().appearance();
    f.theme->setLineHeight(3.5);
    pane.lineHeightRow()->plusButton()->click();
    // An exact comparison works here, since a value at the limit is set to the limit itself and
    // not to a sum.
    EXPECT_EQ(f.theme->lineHeight(), 3.5);
    f.theme->setBlurRadius(97);
    BackgroundImageControls& background = *pane.backgroundImageControls();
    // A step of 5 from 97 would give 102; both the model and the label must stop at 100.
    background.blurRow()->plusButton()->click();
    EXPECT_EQ(f.theme->blurRadius(), 100);
    EXPECT_EQ(background.blurRow()->valueLabel()->text(), "100");
    f.theme->setContentOpacity(0.02);
    // A step of 0.05 down from 0.02 would be negative, so the value ends at 0 and the label shows
    // no minus sign.
    background.contentOpacityRow()->minusButton()->click();
    EXPECT_EQ(f.theme->contentOpacity(), 0);
    EXPECT_EQ(background.contentOpacityRow()->valueLabel()->text(), "0%");
    // The other opacity row keeps its 50%, which shows that the two rows do not write each other's
    // setting.
    EXPECT_EQ(background.imageOpacityRow()->valueLabel()->text(), "50%");
}

TEST(SettingsPanes, PreviewsFollowTheTypographyAndMargins) {
    SettingsFixture f;
    AppearanceSettings& pane = *f.view().appearance();
    f.theme->setFontSize(FontSize::medium);
    f.theme->setLineHeight(1.5);
    // The preview's spacing is the room added between lines: 8 at a line height of 1.5 and none at
    // 1.0.
    EXPECT_EQ(pane.longPreviewSpacing(), 8);
    f.theme->setLineHeight(1.0);
    EXPECT_EQ(pane.longPreviewSpacing(), 0);
    f.theme->setFontSize(FontSize::huge);
    // The label's font is set at three quarters of the design size, 24 * 0.75 = 18, and compared
    // with a tolerance because it is a floating-point number.
    EXPECT_NEAR(pane.shortPreview()->font().pointSizeF(), 18.0, 1e-9);  // 24 design points

    f.theme->setHorizontalPadding(28);
    f.theme->setVerticalPadding(24);
    EXPECT_EQ(pane.marginsPreview()->text(), "Left and right 28 pt, top and bottom 24 pt");
}

TEST(SettingsPanes, OneSkinCardAndOneThemeAreMarked) {
    SettingsFixture f;
    AppearanceSettings& pane = *f.view().appearance();
    // Counts the marks instead of looking for the right one, so two marked cards fail just as none
    // would. isHidden() reads the label's own flag and works even where the window is not on the
    // screen.
    auto marked = [&] {
        int cards = 0;
        for (VisualSkinCard* card : pane.skinCards()) cards += card->isSelected();
        int themes = 0;
        for (QLabel* mark : pane.themeCheckMarks()) themes += !mark->isHidden();
        return std::pair{cards, themes};
    };
    EXPECT_EQ(marked(), (std::pair{1, 1}));
    pane.skinCards()[3]->click();
    EXPECT_EQ(f.theme->visualSkin(), AppVisualSkin::sciFi);
    // A second click on the chosen card must not switch it off, as it would with a plain checkable
    // button.
    pane.skinCards()[3]->click();  // the current skin again
    EXPECT_EQ(f.theme->visualSkin(), AppVisualSkin::sciFi);
    // Choosing a document theme has to leave the skin alone: card 3 stays marked while the check
    // mark moves to theme 2.
    pane.themeButtons()[2]->click();
    EXPECT_EQ(marked(), (std::pair{1, 1}));
    EXPECT_TRUE(pane.skinCards()[3]->isSelected());
    EXPECT_FALSE(pane.themeCheckMarks()[2]->isHidden());
}

TEST(SettingsPanes, CodePreviewFallsBackToPlainTextOnAThemeGrey) {
    SettingsFixture f;
    // The factory hands back no engine, so highlighting fails and the preview has to fall back.
    // The highlighter is declared before the pane that holds its address and so outlives it.
    CodeSyntaxHighlighter failing([] { return std::unique_ptr<Vesperin>(); });
    f.theme->setCurrentTheme(MarkdownTheme::sepia);
    AppearanceSettings pane(*f.theme, {f.images.get(), &failing});
    EXPECT_FALSE(pane.codePreview()->isHighlighted());
    EXPECT_EQ(pane.codePreview()->document().toPlainText(), CodeThemePreview::sample);
    // The fallback grey goes with the document theme: light for sepia, dark for oled. It has to
    // change with the theme while the pane is open.
    EXPECT_EQ(pane.codePreview()->backgroundColor(), QColor::fromRgbF(0.95f, 0.95f, 0.95f));
    f.theme->setCurrentTheme(MarkdownTheme::oled);
    EXPECT_EQ(pane.codePreview()->backgroundColor(), QColor::fromRgbF(0.15f, 0.15f, 0.15f));
}

TEST(SettingsPanes, CodePreviewShowsTheThemesColours) {
    SettingsFixture f;
    // Set before the view is first asked for, so the preview has to start with the stored theme;
    // the change made through the picker further down tests the other way.
    f.theme->setCodeTheme("monokai");
    AppearanceSettings& pane = *f.view().appearance();
    ASSERT_TRUE(pane.codePreview()->isHighlighted());
    const auto monokai = CodeSyntaxHighlighter::shared().themeBackgroundColor("monokai");
    // The colour is optional, so it is checked here before it is dereferenced below.
    ASSERT_TRUE(monokai);
    EXPECT_EQ(pane.codePreview()->backgroundColor(), *monokai);
    choose(pane.codeThemePicker(), "atom-one-light");
    EXPECT_EQ(pane.codePreview()->backgroundColor(),
              *CodeSyntaxHighlighter::shared().themeBackgroundColor("atom-one-light"));
}

TEST(SettingsPanes, BackgroundImageRowShowsWhatTheStoreHolds) {
    SettingsFixture f;
    const QString picture = f.folder.filePath("chosen.png");
    // The pixels are left unset, because the test needs a readable picture file and does not look
    // at its colours.
    QImage(8, 6, QImage::Format_RGB32).save(picture);
    // Stands in for the file dialog, which would otherwise wait for a user.
    f.images->setFileChooser([&](QWidget*) { return std::optional<QUrl>(QUrl::fromLocalFile(picture)); });
    f.showTab(f.view().appearance());
    BackgroundImageControls& section = *f.view().appearance()->backgroundImageControls();
    // Asks for the widget's own hidden flag, so a row counts as shown even if something around it
    // is not on the screen.
    auto shown = [](QWidget* widget) { return !widget->isHidden(); };

    // Off: the switch alone.
    EXPECT_FALSE(shown(section.imageRow()));
    // The picker sits in a row with its label, and it is the whole row that is hidden, so the
    // parent is asked.
    EXPECT_FALSE(shown(section.displayModePicker()->parentWidget()));
    EXPECT_FALSE(shown(section.blurRow()));
    section.toggle()->click();
    EXPECT_TRUE(shown(section.imageRow()));
    EXPECT_TRUE(shown(section.blurRow()));
    // No picture yet: only the choose button.
    EXPECT_TRUE(shown(section.selectButton()));
    EXPECT_FALSE(shown(section.removeButton()));
    EXPECT_FALSE(shown(section.checkMark()));

    section.selectButton()->click();
    ASSERT_TRUE(f.images->hasBackgroundImage());
    EXPECT_TRUE(shown(section.removeButton()));
    EXPECT_TRUE(shown(section.checkMark()));

    section.removeButton()->click();
    EXPECT_FALSE(f.images->hasBackgroundImage());
    EXPECT_FALSE(shown(section.removeButton()));
    EXPECT_FALSE(shown(section.checkMark()));

    // Switching off keeps the values for the next time.
    f.theme->setBlurRadius(40);
    // The second click on the switch turns the picture off; the blur of 40 must still be in the
    // model afterwards.
    section.toggle()->click();
    EXPECT_FALSE(f.theme->useBackgroundImage());
    EXPECT_EQ(f.theme->blurRadius(), 40);
}

// A file that is not a whole picture (text named .png, a JPEG cut off half
// way, which Qt would take and paint grey) is refused with a message the
// user sees, naming the file and why; the picture before it stays.
TEST(SettingsPanes, AFileThatIsNotAWholePictureIsRefusedAloud) {
    SettingsFixture f;
    QString chosen = f.folder.filePath("first.png");
    QImage first(64, 48, QImage::Format_RGB32);
    first.fill(Qt::red);
    ASSERT_TRUE(first.save(chosen));
    // The chooser holds a reference to chosen, so giving that variable a new path changes what the
    // next click on the button picks.
    f.images->setFileChooser([&](QWidget*) { return std::optional<QUrl>(QUrl::fromLocalFile(chosen)); });
    f.showTab(f.view().appearance());
    BackgroundImageControls& section = *f.view().appearance()->backgroundImageControls();
    section.toggle()->click();
    section.selectButton()->click();
    // The path is taken once, after the good picture went in. Reading the same file after each
    // refusal shows whether the refused one has touched it.
    const QString stored = f.images->backgroundImageURL()->toLocalFile();
    const auto storedBytes = [&] {
        QFile file(stored);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = storedBytes();
    // storedBytes() gives an empty array for a file it cannot open, so two failed reads would
    // compare as equal; this rules that out.
    ASSERT_FALSE(before.isEmpty());

    const QByteArray jpeg = testing::noisyPicture({640, 480}, "jpeg");
    // Half of a real JPEG still begins with a proper header, so it gets past a check of the first
    // bytes, unlike the plain text, and has to be refused for its missing end.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* why;
    } refused[] = {
        {"notes.png", "plain text, not a picture", "is not an image"},
        {"cut.jpg", jpeg.left(jpeg.size() / 2), "ends before its picture does"},
    };
    for (const auto& file : refused) {
        SCOPED_TRACE(file.name);
        chosen = f.folder.filePath(file.name);
        QFile out(chosen);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.bytes);
        // Closed before the button is clicked, so that the bytes are in the file and not still in
        // the buffer when the picture is read.
        out.close();
        section.selectButton()->click();
        QMessageBox* alert = nullptr;
        ASSERT_TRUE(testing::waitUntil([&] {
            // The message box is looked up by its object name below the settings window, so it
            // must have been made a child of that window.
            alert = f.view().window()->findChild<QMessageBox*>(QStringLiteral("backgroundImageRefused"));
            return alert && alert->isVisible();
        }));
        EXPECT_TRUE(alert->informativeText().contains(file.name)) << alert->informativeText().toStdString();
        EXPECT_TRUE(alert->informativeText().contains(file.why)) << alert->informativeText().toStdString();
        alert->close();
        // Deletes the closed message box now; otherwise the next turn could find the old one and
        // read the text of the file before.
        testing::flushDeletes();
        EXPECT_EQ(storedBytes(), before);
        EXPECT_TRUE(section.checkMark()->isVisible());
    }
}

// A picture chosen or removed in the settings shows at once in every open
// document, with the blur and opacities as they stand, and follows them
// while it shows; a picture chosen again after its file changed shows the
// file as it is now. Read from the document screens' painted ground below
// their text.
TEST(SettingsPanes, AChosenPictureShowsAtOnceInEveryOpenDocument) {
    SettingsFixture f;
    testing::EnvironmentScope scope;
    // Document screens take their picture from the process's store.
    BackgroundImageManager& store = BackgroundImageManager::shared();
    // The shared store outlives a single test, so a picture may be left in it; the plain ground
    // measured below needs it empty.
    store.removeBackgroundImage();
    // A destructor does the cleaning because a failed ASSERT returns from the test early, and the
    // picture would then stay for the tests that follow.
    struct Cleanup {
        BackgroundImageManager& store;
        ~Cleanup() { store.removeBackgroundImage(); }
    } cleanup{store};
    // Set before f.view() is first called below, so that the settings pane writes to the store the
    // document screens read from.
    f.imagesInUse = &store;

    const auto picture = [&](const QString& name, QColor color) {
        const QString path = f.folder.filePath(name);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(path));
        return path;
    };
    QString chosen;
    store.setFileChooser([&](QWidget*) { return std::optional<QUrl>(QUrl::fromLocalFile(chosen)); });
    // The chooser refers to the local variable chosen and the store outlives this test. Being
    // declared after chosen, this object is destroyed first and replaces the chooser while the
    // variable still exists.
    struct Reset {
        BackgroundImageManager& store;
        ~Reset() {
            store.setFileChooser([](QWidget*) { return std::optional<QUrl>(); });
        }
    } reset{store};

    std::vector<std::unique_ptr<MarkdownReaderViewUnified>> screens;
    for (int i = 0; i < 2; ++i) {
        screens.push_back(std::make_unique<MarkdownReaderViewUnified>(MarkdownDocument("# Title\n\nText.\n"), *f.theme,
                                                                      std::nullopt));
        screens.back()->resize(500, 400);
        screens.back()->show();
        ASSERT_TRUE(testing::waitUntil([&] { return screens.back()->isTextShown(); }));
    }
    // The ground in the middle of the page, well below the text.
    const auto ground = [](MarkdownReaderViewUnified& screen) {
        // Paints the widget into an image and reads one point, so the colour is what the user
        // would see. The size is taken from the image, which may have more pixels than the widget
        // on a scaled screen.
        const QImage shot = screen.background()->grab().toImage();
        return shot.pixelColor(shot.width() / 2, shot.height() - 60);
    };
    const auto everyScreen = [&](const std::function<bool(QColor)>& shows) {
        // The screens may repaint a little later, so the condition is tried again until both of
        // them meet it at the same time or the wait runs out.
        return testing::waitUntil([&] {
            return std::all_of(screens.begin(), screens.end(), [&](const auto& s) { return shows(ground(*s)); });
        });
    };
    // Used in failure messages: the colours are read when a check has failed, so they are the ones
    // that failed it.
    const auto describe = [&] {
        std::string out;
        for (const auto& s : screens) out += ground(*s).name().toStdString() + " ";
        return out;
    };

    f.showTab(f.view().appearance());
    BackgroundImageControls& section = *f.view().appearance()->backgroundImageControls();
    section.toggle()->click();
    ASSERT_TRUE(f.theme->useBackgroundImage());
    // Measured with the switch on but no picture in the store, so a later difference comes from
    // the picture and not from the switch.
    const QColor plain = ground(*screens.front());
    // The ground leans to a primary colour: that channel rose against the
    // plain ground by `by` more than either other channel.
    const auto leans = [&](int channel, int by) {
        // The change is judged against the other channels because a light ground cannot get redder
        // by rising. From (255, 255, 255) to (255, 200, 200) the deltas are 0, -55 and -55; red
        // leads by 0 - (-55) = 55, which is more than 30.
        return [&plain, channel, by](QColor c) {
            const int delta[] = {c.red() - plain.red(), c.green() - plain.green(), c.blue() - plain.blue()};
            return delta[channel] - std::max(delta[(channel + 1) % 3], delta[(channel + 2) % 3]) > by;
        };
    };

    chosen = picture("red.png", Qt::red);
    section.selectButton()->click();
    ASSERT_TRUE(section.checkMark()->isVisible());
    EXPECT_TRUE(everyScreen(leans(0, 30))) << describe();

    // Fainter at a lower opacity, and changed by the blur.
    const QColor red = ground(*screens.front());
    // Three clicks take the opacity from 0.5 to 0.35. The lead of red over green has to shrink by
    // more than 10, so a lead of 60 must fall below 50.
    for (int i = 0; i < 3; ++i) section.imageOpacityRow()->minusButton()->click();
    EXPECT_TRUE(everyScreen([&](QColor c) { return c.red() - c.green() < red.red() - red.green() - 10; }))
        << describe();
    const QColor faint = ground(*screens.front());
    // Three steps of 5 take the blur from 20 to 35; the picture on the screens has to be made anew
    // for it without being chosen again.
    for (int i = 0; i < 3; ++i) section.blurRow()->plusButton()->click();
    EXPECT_TRUE(everyScreen([&](QColor c) { return c != faint; })) << describe();

    chosen = picture("other.png", Qt::blue);
    section.selectButton()->click();
    // The lead asked for is 10 here and not 30, because the picture is now fainter than when the
    // red one was measured.
    EXPECT_TRUE(everyScreen(leans(2, 10))) << describe();

    // The same file again, painted green since.
    picture("other.png", Qt::green);
    section.selectButton()->click();
    EXPECT_TRUE(everyScreen(leans(1, 10))) << describe();

    section.removeButton()->click();
    EXPECT_FALSE(store.hasBackgroundImage());
    // Allows two steps per channel for rounding when the colours are blended.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    // With the blur as it now stands: no picture at all.
    f.theme->setBlurRadius(20);
    f.theme->setBackgroundOpacity(0.5);
    EXPECT_TRUE(everyScreen([&](QColor c) { return near(c, plain); })) << describe() << plain.name().toStdString();
}

TEST(SettingsPanes, TheViewKeepsItsSizeOnEveryTab) {
    SettingsFixture f;
    SettingsView& view = f.view();
    // Asserted and not just expected, since the test reads the tab at index 4 at its end.
    ASSERT_EQ(view.tabs()->count(), 5);
    for (int index = 0; index < view.tabs()->count(); ++index) {
        view.tabs()->setCurrentIndex(index);
        // Lets the layout of the new page run first; a pane that asks for more room than the view
        // has must not make the view grow.
        QCoreApplication::processEvents();
        EXPECT_EQ(view.size(), QSize(550, 400)) << index;
    }
    EXPECT_EQ(view.tabs()->tabText(0), "General");
    EXPECT_EQ(view.tabs()->tabText(4), "About");
}

}  // namespace
}  // namespace folivo
