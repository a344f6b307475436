// The About window (one window, kept and shown again, closed by its keys,
// in the current skin, the animation's frames) and the About pane's version
// texts; the standalone settings window, made once and shown again.
#include "app/settings/AboutAppCard.h"
#include "app/settings/AboutLinks.h"
#include "app/settings/AboutPenguinAnimationView.h"
#include "app/settings/AboutSettings.h"
#include "app/settings/AboutView.h"
#include "app/settings/AboutWindowOpener.h"
#include "app/settings/PenguinWalkFrames.h"
#include "app/settings/SettingsView.h"
#include "app/settings/SettingsWindowController.h"
#include "app/shell/L10n.h"
#include "app/speech/SpeechKeychain.h"
#include "platform/BundleInfo.h"
#include "tests/app/shell/ShellFixture.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using platform::BundleInfo::buildNumberKey;
using platform::BundleInfo::shortVersionKey;

// The opener holds its window outside the fixture, so the window can outlive a test. Each test
// gets a ThemeManager on a memory store of its own, so a skin set in one test does not reach the
// next.
class AboutWindow : public ::testing::Test {
protected:
    // Runs before the member theme is destroyed, so the window is closed while its model still
    // exists. The window may be null if a test made none.
    ~AboutWindow() override {
        if (QWidget* window = AboutWindowOpener::window()) window->close();
    }
    ThemeManager theme{std::make_shared<platform::MemoryUserDefaults>()};
};

// Makes the window the active one, as a click on it would.
bool activate(QWidget* window) {
    // activateWindow() asks the window system, which may answer late or not at all;
    // setActiveWindow() tells Qt directly. The wait then runs the event loop until the window is
    // active or the time is up, and the callers assert on the result because key shortcuts need an
    // active window.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

TEST_F(AboutWindow, OneWindowShownAgainAfterClosing) {
    AboutWindowOpener::show(theme);
    QWidget* first = AboutWindowOpener::window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->size(), QSize(700, 500));
    EXPECT_EQ(first->minimumSize(), first->maximumSize());  // not resizable
    EXPECT_EQ(first->windowTitle(), "About Folivo");

    // Showing while the window is open must raise the same one: the pointer stays the same and the
    // list of top-level widgets holds it once.
    AboutWindowOpener::show(theme);
    EXPECT_EQ(AboutWindowOpener::window(), first);
    EXPECT_EQ(QApplication::topLevelWidgets().count(first), 1);

    // Closing has to hide the window and not delete it, since the pointer is used again in the
    // next lines.
    first->close();
    EXPECT_FALSE(first->isVisible());
    AboutWindowOpener::show(theme);
    EXPECT_EQ(AboutWindowOpener::window(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->size(), QSize(700, 500));
}

TEST_F(AboutWindow, EscapeAndCtrlWCloseIt) {
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL | Qt::Key_W)}) {
        // The key of the turn before closed the window, so it is shown and activated again for the
        // next key.
        AboutWindowOpener::show(theme);
        QWidget* window = AboutWindowOpener::window();
        ASSERT_TRUE(activate(window));
        QTest::keyClick(window, keys.key(), keys.keyboardModifiers());
        EXPECT_FALSE(window->isVisible()) << QKeySequence(keys).toString().toStdString();
    }
}

TEST_F(AboutWindow, FollowsTheSkinAtOnce) {
    AboutWindowOpener::show(theme);
    auto* view = AboutWindowOpener::window()->findChild<AboutView*>();
    ASSERT_NE(view, nullptr);
    for (AppVisualSkin skin : {AppVisualSkin::midnight, AppVisualSkin::mist}) {
        // No events are processed between this call and the checks, so the view has to take the
        // new palette within setVisualSkin() itself.
        theme.setVisualSkin(skin);
        EXPECT_EQ(view->palette().color(QPalette::Window), baseBackgroundColor(skin, view->palette()));
        EXPECT_EQ(view->palette().color(QPalette::Link), accentColor(skin));
        // Lightness runs from 0 to 255, so 128 splits dark from light: midnight must fall below it
        // and mist must not.
        EXPECT_EQ(view->palette().color(QPalette::Window).lightness() < 128, skin == AppVisualSkin::midnight);
    }
}

// Below the header a divider, then the other applications: a title, a line
// on them and a card each, all in the window without scrolling and filling
// a good part of it.
TEST_F(AboutWindow, TheOtherApplicationsSectionBelowADivider) {
    AboutWindowOpener::show(theme);
    QWidget* window = AboutWindowOpener::window();
    auto* view = window->findChild<AboutView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Layout requests are posted events; they are delivered here so that the rectangles read below
    // are the final ones.
    QCoreApplication::sendPostedEvents();
    // The widgets may have different parents, so their rectangles are mapped to the window before
    // they are compared.
    const auto box = [&](QWidget* widget) { return QRect(widget->mapTo(window, QPoint()), widget->size()); };

    const QRect header = box(view->animation()).united(box(view->homepageLink()));
    const QRect divider = box(view->divider());
    EXPECT_EQ(divider.height(), 1);
    EXPECT_GE(divider.width(), 640);
    EXPECT_GT(divider.top(), header.bottom());
    EXPECT_LT(divider.bottom(), box(view->otherAppsTitle()).top());
    // A divider in the colour of the ground would pass the size checks and still not be seen.
    EXPECT_NE(view->divider()->palette().color(QPalette::Window), view->palette().color(QPalette::Window));

    EXPECT_EQ(view->otherAppsTitle()->text(), L10n::string("about.other_apps"));
    EXPECT_EQ(view->otherAppsSummary()->text(), L10n::string("about.other_apps.summary"));
    std::vector<QLabel*> texts{view->otherAppsTitle(), view->otherAppsSummary()};
    ASSERT_EQ(view->otherAppCards().size(), qsizetype(AboutLinks::otherApplications.size()));
    // Starts as a null rectangle, which a union ignores, so after the loop it is exactly the area
    // around the cards.
    QRect cards;
    for (const AboutAppCard* card : view->otherAppCards()) {
        texts.push_back(card->nameLabel());
        texts.push_back(card->summaryLabel());
        cards |= box(const_cast<AboutAppCard*>(card));
        EXPECT_GE(card->width(), AboutAppCard::minimumWidth);
    }
    EXPECT_GT(cards.top(), box(view->otherAppsSummary()).bottom());
    // Every text whole: no key for a text, none cut off.
    for (QLabel* label : texts) {
        EXPECT_FALSE(label->text().startsWith("about.")) << label->text().toStdString();
        // The height is checked against what the text needs at the width the label really got; the
        // width check below catches a piece of text that cannot be wrapped any further.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
    }
    // A scroll bar whose maximum is 0 has nothing to scroll. The cards must then end within the
    // window's height of 500 and no higher than its middle, 250.
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    EXPECT_LE(cards.bottom(), 500);
    EXPECT_GE(cards.bottom(), 250);
}

TEST_F(AboutWindow, ANewModelGetsAWindowOfItsOwn) {
    AboutWindowOpener::show(theme);
    // A QPointer turns null when its object is deleted, which a plain pointer could not show.
    QPointer<QWidget> first = AboutWindowOpener::window();
    {
        ThemeManager other(std::make_shared<platform::MemoryUserDefaults>());
        // The old window must be gone as soon as show() returns: no event loop runs before the
        // check, so a deletion put off until later would fail it.
        AboutWindowOpener::show(other);
        EXPECT_TRUE(first.isNull());
        // Closed while its model is still alive; the model is destroyed at the end of this block.
        AboutWindowOpener::window()->close();
    }
    // The model of that window is gone: showing again never touches it.
    AboutWindowOpener::show(theme);
    // The view must belong to the model passed last, although another model had the window in
    // between.
    EXPECT_EQ(AboutWindowOpener::window()->findChild<AboutView*>()->themeManager(), &theme);
}

TEST(AboutAnimation, SixteenTicksMakeOneRound) {
    AboutPenguinAnimationView view(PenguinWalkFrames::frameCount);
    EXPECT_EQ(view.frameName(), "PenguinWalkAbout00");
    std::set<qint64> distinct;
    // Images that share their data have the same cache key, so 16 keys mean 16 separate images.
    // Whether they also look different is tested on their pixels further down.
    for (int tick = 0; tick < 16; ++tick) {
        distinct.insert(PenguinWalkFrames::image(view.frameName()).cacheKey());
        view.advance();
    }
    // Sixteen steps from frame 0 pass 15 and come back to 0; the one after that gives 01, not a
    // seventeenth name.
    EXPECT_EQ(view.frameName(), "PenguinWalkAbout00");
    EXPECT_EQ(distinct.size(), 16u);
    view.advance();
    EXPECT_EQ(view.frameName(), "PenguinWalkAbout01");

    // It runs while shown.
    EXPECT_FALSE(view.isRunning());
    view.show();
    EXPECT_TRUE(view.isRunning());
    // The view was left at frame 1, so any other index means that its timer has fired. The wait
    // ends at the first change; 30 seconds is just the limit for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.frameIndex() != 1; }, 30000));
    view.hide();
    EXPECT_FALSE(view.isRunning());

    // With no frames there is nothing to step to, and counting round by zero would be a division
    // by zero. The index stays at 0.
    AboutPenguinAnimationView single(0);
    single.advance();
    EXPECT_EQ(single.frameIndex(), 0);
}

// Two looks a whole number of seconds apart land a frame or two off each
// other (16 frames of 65 ms): even those show the penguin moved.
TEST(AboutAnimation, NeighbouringFramesDifferAtAGlance) {
    // The comparison is made at half the size with smooth scaling, so differences of single pixels
    // are averaged away. The frames are square, so the result is 128 by 128 and the loops below
    // stay inside it.
    const auto shown = [](int index) {
        return PenguinWalkFrames::image(PenguinWalkFrames::name(index))
            .scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    };
    for (int index = 0; index < PenguinWalkFrames::frameCount; ++index) {
        const QImage frame = shown(index);
        for (int step : {1, 2}) {
            // Wraps at the end of the round: frame 15 is compared with 0 and 1.
            const QImage other = shown((index + step) % PenguinWalkFrames::frameCount);
            int ink = 0, changed = 0;
            for (int y = 0; y < 128; ++y) {
                for (int x = 0; x < 128; ++x) {
                    const QRgb a = frame.pixel(x, y), b = other.pixel(x, y);
                    // Ink is a pixel that is more than faintly covered in either frame, so a part
                    // of the figure that moved counts at its old and its new place.
                    if (qAlpha(a) > 40 || qAlpha(b) > 40) ++ink;
                    if (std::abs(qAlpha(a) - qAlpha(b)) + std::abs(qGray(a) - qGray(b)) > 60) ++changed;
                }
            }
            // More than an eighth as many pixels must change as there is ink: with 4000 inked
            // pixels, at least 501.
            EXPECT_GT(changed, ink / 8) << index << " and " << index + step;
        }
    }
}

TEST(AboutAnimation, FramesAreDrawnOnlyForTheirNames) {
    const QImage frame = PenguinWalkFrames::image("PenguinWalkAbout15");
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.size(), QSize(256, 256));
    // The figure is drawn over a clear ground.
    EXPECT_EQ(qAlpha(frame.pixel(2, 2)), 0);
    EXPECT_GT(qAlpha(frame.pixel(124, 140)), 200);
    // One past the last frame, a number without its leading zero, a negative number and another
    // prefix: each must give a null image and not a neighbouring frame.
    for (const char* name : {"PenguinWalkAbout16", "PenguinWalkAbout5", "PenguinWalkAbout-1", "Other00"})
        EXPECT_TRUE(PenguinWalkFrames::image(name).isNull()) << name;
}

TEST(AboutVersions, TextsTrimmedWithTheirFallbacks) {
    const QVariantMap spaced{{shortVersionKey, " 1.2\t"}, {buildNumberKey, "45\n"}};
    EXPECT_EQ(AboutView::shortVersion(spaced), "1.2");
    EXPECT_EQ(AboutView::buildNumber(spaced), "45");
    // The pane trims blanks, not line breaks; the window trims both.
    EXPECT_EQ(AboutSettings::versionText(spaced, shortVersionKey), "1.2");
    EXPECT_EQ(AboutSettings::versionText(spaced, buildNumberKey), "45\n");

    // A number in place of a string counts as no version. QVariant would turn 3 into "3", so the
    // fallback shows that the type itself is checked.
    const QVariantMap odd{{shortVersionKey, 3}};
    EXPECT_EQ(AboutView::shortVersion(odd), "0.0.0");
    EXPECT_EQ(AboutView::buildNumber(odd), "0");
    EXPECT_EQ(AboutSettings::versionText(odd, shortVersionKey), QString::fromUtf8("\u2014"));
    EXPECT_EQ(AboutSettings::versionText(odd, buildNumberKey), QString::fromUtf8("\u2014"));

    ThemeManager theme(std::make_shared<platform::MemoryUserDefaults>());
    AboutView view(theme, spaced);
    EXPECT_EQ(view.versionLabel()->text(), "v1.2 (45)");
    AboutSettings pane(QVariantMap{{shortVersionKey, " 2.0 "}});
    EXPECT_EQ(pane.versionLabel()->text(), QString::fromUtf8("Version 2.0 (\u2014)"));
    // Built without a map, the pane must show the program's own values: the version is the macro
    // set at build time, the number comes from the main bundle information.
    AboutSettings built;
    EXPECT_EQ(built.versionLabel()->text(), QStringLiteral("Version " FOLIVO_VERSION " (") +
                                                platform::BundleInfo::main()[buildNumberKey].toString() + ")");
}

// Records the addresses handed to the desktop.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // setUrlHandler() finds this slot by its name through the meta-object, so the class needs
    // Q_OBJECT, the slot its exact name, and the file the .moc included at its end.
    void open(const QUrl& url) { opened << url; }
};

TEST(AboutLinks, ClickingALinkHandsItsAddressToTheDesktop) {
    UrlRecorder recorder;
    // From here until the handler is unset, https addresses go to the recorder and no browser
    // opens.
    QDesktopServices::setUrlHandler("https", &recorder, "open");
    ThemeManager theme(std::make_shared<platform::MemoryUserDefaults>());
    AboutView view(theme);
    view.homepageLink()->click();
    AboutSettings pane;
    pane.websiteLink()->click();
    // A card opens its application's page wherever it is clicked.
    view.resize(AboutView::contentSize);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (AboutAppCard* card : view.otherAppCards()) {
        // The click is sent to the card itself, at the middle of its summary text. That point
        // exists only once the view has been laid out, which is why it is sized and shown first.
        QTest::mouseClick(card, Qt::LeftButton, {}, card->summaryLabel()->geometry().center());
    }
    QDesktopServices::unsetUrlHandler("https");
    // The order is fixed by the clicks above: the homepage link, the pane's website link, then the
    // cards, so card i is found at 2 + i.
    ASSERT_EQ(recorder.opened.size(), 2 + view.otherAppCards().size());
    EXPECT_EQ(recorder.opened[0].scheme(), "https");
    EXPECT_EQ(recorder.opened[0], recorder.opened[1]);
    for (qsizetype i = 0; i < view.otherAppCards().size(); ++i) {
        EXPECT_EQ(recorder.opened[2 + i], QUrl(AboutLinks::otherApplications[std::size_t(i)].address));
        EXPECT_NE(recorder.opened[2 + i], recorder.opened[0]);
    }
}

TEST(SettingsWindowControllers, OneWindowKeptAndItsFrameRemembered) {
    // Keeps the speech settings off the user's real keychain; the store is put back to null at the
    // end.
    SpeechKeychain::setStore(std::make_shared<platform::MemorySecretStore>());
    auto defaults = std::make_shared<platform::MemoryUserDefaults>();
    ThemeManager theme(defaults);
    {
        SettingsWindowController controller(defaults);
        // The controller makes its window at the first show(), not when it is constructed.
        EXPECT_EQ(controller.window(), nullptr);
        controller.show(theme);
        QWidget* window = controller.window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->size(), QSize(550, 400));
        EXPECT_EQ(window->windowTitle(), "Settings");
        // Centred, its title bar on the screen even where the window is
        // larger than the screen (a small one, or one at twice the scale).
        EXPECT_TRUE(window->screen()->availableGeometry().contains(window->pos())) << window->pos().x();
        controller.show(theme);
        EXPECT_EQ(controller.window(), window);

        // Moved off the place it was given, so the position checked later cannot be met by
        // centring the window again.
        window->move(window->pos() + QPoint(30, 20));
        const QPoint moved = window->pos();
        ASSERT_TRUE(activate(window));
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        EXPECT_FALSE(window->isVisible());
        // Closing by Ctrl+W must already have stored the frame, while the controller is still
        // alive.
        EXPECT_TRUE(defaults->data(SettingsWindowController::frameAutosaveName).has_value());
        controller.show(theme);
        EXPECT_EQ(controller.window(), window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->pos(), moved);
    }
    // A new controller puts its window where the last one was.
    SettingsWindowController later(defaults);
    later.show(theme);
    EXPECT_TRUE(later.window()->isVisible());
    SpeechKeychain::setStore(nullptr);
}

}  // namespace
}  // namespace folivo

#include "AboutWindow_test.moc"
