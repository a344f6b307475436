// What a user sees of the settings and the About window, saved as PNGs under
// the test output folder: every tab of the settings, and the About window in
// two skins, with its divider drawn and its penguin walking on the screen.
#include "app/settings/AboutPenguinAnimationView.h"
#include "app/settings/AboutView.h"
#include "app/settings/AboutWindowOpener.h"
#include "app/settings/SettingsForm.h"
#include "app/settings/SettingsView.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/app/settings/SettingsTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace folivo {
namespace {

QString outputPath(const QString& name) {
    QDir().mkpath(QStringLiteral(FOLIVO_TEST_OUTPUT));
    return QStringLiteral(FOLIVO_TEST_OUTPUT) + '/' + name;
}

// Saves the window as it is drawn, once what was posted to it (layouts,
// styles) has been handled, and checks it is not a blank surface.
void shoot(QWidget* window, const QString& name) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(outputPath(name)));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 5)
        for (int x = 0; x < image.width(); x += 5) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8) << name.toStdString() << " looks blank";
}

TEST(SettingsScreen, EveryTab) {
    testing::SettingsFixture f;
    f.theme->setUseBackgroundImage(true);
    SettingsView& view = f.view();
    const char* names[] = {"general", "appearance", "editor", "speech", "about"};
    for (int index = 0; index < view.tabs()->count(); ++index) {
        view.tabs()->setCurrentIndex(index);
        shoot(&view, QStringLiteral("settings-%1.png").arg(QString::fromLatin1(names[index])));
        // The whole pane, also what lies below the window's edge.
        auto* form = view.tabs()->currentWidget()->findChild<SettingsForm*>();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->widget()->grab().save(
            outputPath(QStringLiteral("settings-%1-whole.png").arg(QString::fromLatin1(names[index])))));
    }
}

TEST(SettingsScreen, AboutWindowInTwoSkins) {
    ThemeManager theme(std::make_shared<platform::MemoryUserDefaults>());
    AboutWindowOpener::show(theme);
    shoot(AboutWindowOpener::window(), QStringLiteral("about.png"));
    theme.setVisualSkin(AppVisualSkin::midnight);
    shoot(AboutWindowOpener::window(), QStringLiteral("about-midnight.png"));
    AboutWindowOpener::window()->close();
}

// Two looks at the screen, before and after the penguin's next step: it has
// moved. The divider runs across the window as a line of its own colour.
TEST(SettingsScreen, AboutWindowOnTheScreen) {
    ThemeManager theme(std::make_shared<platform::MemoryUserDefaults>());
    AboutWindowOpener::show(theme);
    QWidget* window = AboutWindowOpener::window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* view = window->findChild<AboutView*>();
    ASSERT_NE(view, nullptr);
    AboutPenguinAnimationView* penguin = view->animation();
    const QRect area(penguin->mapTo(window, QPoint()), penguin->size());
    const auto look = [&] {
        return testing::grabbedPart(window->screen()->grabWindow(window->winId()).toImage(), area);
    };
    // The first look once the penguin is on the screen (not a bare ground).
    QImage first;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            first = look();
            for (int y = 0; y < first.height(); ++y)
                for (int x = 0; x < first.width(); ++x)
                    if (first.pixel(x, y) != first.pixel(0, 0)) return true;
            return false;
        },
        30000));
    const int firstFrame = penguin->frameIndex();
    ASSERT_TRUE(QTest::qWaitFor([&] { return penguin->frameIndex() != firstFrame; }, 30000));
    // On a busy machine the new frame can reach the screen some time after
    // the step: look again until it does, or the wait runs out.
    const auto changedPixels = [&] {
        const QImage second = look();
        int changed = 0;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                changed += std::abs(qGray(first.pixel(x, y)) - qGray(second.pixel(x, y))) > 40;
        return changed;
    };
    int changed = 0;
    (void)QTest::qWaitFor([&] { return (changed = changedPixels()) > first.width() * first.height() / 40; }, 30000);
    EXPECT_GT(changed, first.width() * first.height() / 40);

    const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
    EXPECT_TRUE(shown.save(outputPath(QStringLiteral("about-screen.png"))));
    // The divider's top row of pixels, and the ground a little above it.
    const QFrame* divider = view->divider();
    const QPoint start = divider->mapTo(window, QPoint());
    const QImage top = testing::grabbedPart(shown, QRect(start, QSize(divider->width(), 1)));
    const QImage row = top.copy(0, 0, top.width(), 1);
    const QRgb ground = testing::grabbedPart(shown, QRect(start + QPoint(10, -6), QSize(1, 1))).pixel(0, 0);
    int line = 0;
    for (int x = 0; x < row.width(); ++x) line += row.pixel(x, 0) != ground;
    EXPECT_GT(line, row.width() * 9 / 10);
    window->close();
}

}  // namespace
}  // namespace folivo
