// Alerts end up in front of their window even when something raises that
// window in the same turn (the welcome window opening with its start alert
// did): they come forward again once that turn is over.
#include "app/shell/Alerts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace folivo {
namespace {

// Makes the window the active one, as a click on it would.
void activate(QWidget* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
}

TEST(Alerts, APresentedAlertComesForwardAfterItsWindowWasRaised) {
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* alert = new QMessageBox(QMessageBox::Warning, "Title", "Text", QMessageBox::Ok, &window);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    Alerts::present(alert);
    activate(&window);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == alert; }, 30000));
    EXPECT_TRUE(Alerts::raisesOnShow(alert));
    alert->close();
}

TEST(Alerts, ARunAlertComesForwardAfterItsWindowWasRaised) {
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QMessageBox alert(QMessageBox::Warning, "Title", "Text", QMessageBox::Ok, &window);
    bool wasActive = false;
    // First in the alert's own loop: the window is raised over it.
    QTimer::singleShot(0, &window, [&] { activate(&window); });
    // Then, in that loop, the alert is answered once it is active again (or
    // when a hang is given up on).
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &alert, [&] {
        wasActive = QApplication::activeWindow() == &alert;
        if (wasActive || waited.elapsed() > 30000) alert.accept();
    });
    poll.start(10);
    Alerts::run(alert);
    EXPECT_TRUE(wasActive);
}

}  // namespace
}  // namespace folivo
