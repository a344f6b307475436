// What a user sees of the settings and the About window, saved as PNGs under
// the test output folder: every tab of the settings, and the About window in
// two skins.
#include "app/settings/AboutWindowOpener.h"
#include "app/settings/SettingsForm.h"
#include "app/settings/SettingsView.h"
#include "tests/app/settings/SettingsTestSupport.h"

#include <QDir>
#include <QImage>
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

// Saves the window as it is drawn and checks it is not a blank surface.
void shoot(QWidget* window, const QString& name) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(150);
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

}  // namespace
}  // namespace folivo
