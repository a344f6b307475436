// Entry of the Qt test binaries: one QApplication for the whole run, offscreen
// unless FOLIVO_TEST_PLATFORM names another platform (xcb under Xvfb).
#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <cstring>

#include <unistd.h>

int main(int argc, char** argv) {
    // The tests read the reader in one language, whatever the desktop's: Qt
    // writes numbers in its digits (Arabic-Indic ones in Arabic), a right-to-left
    // one turns the windows round, and fontconfig orders the faces it offers by it
    // (a Japanese desktop's sans-serif face for Greek). Tests about a language set
    // it themselves. Qt reads the language as its libraries load, before this
    // runs, so the binary starts again with it set (and goes on as it is should
    // that fail).
    if (qgetenv("LC_ALL") != "C.UTF-8" || qgetenv("LANG") != "C.UTF-8" || qEnvironmentVariableIsSet("LANGUAGE") ||
        qEnvironmentVariableIsSet("FC_LANG")) {
        qputenv("LC_ALL", "C.UTF-8");
        qputenv("LANG", "C.UTF-8");
        qunsetenv("LANGUAGE");
        qunsetenv("FC_LANG");
        ::execv("/proc/self/exe", argv);
    }
    ::testing::InitGoogleMock(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return RUN_ALL_TESTS();
    }
    const QByteArray platform = qgetenv("FOLIVO_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Tests never touch the user's own settings, caches or keychain data.
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    // Nor the user's own font choices: fontconfig finds ~/.fonts.conf and ~/.fonts through
    // HOME, and an alias there (a serif face for sans-serif) changes every measured line.
    // The tests measure the fonts installed on the system, as they come.
    QDir().mkpath(home.path() + "/home");
    qputenv("HOME", (home.path() + "/home").toUtf8());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QDir().mkpath(home.path() + "/runtime");
        QFile::setPermissions(home.path() + "/runtime",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toUtf8());
    }
    // The reader's steps that went well are heard only where a test asks.
    qunsetenv("FOLIVO_VERBOSE");
    QStandardPaths::setTestModeEnabled(true);
    QLoggingCategory::setFilterRules("qt.qml.compiler=false\nqt.webenginecontext.debug=false");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Folivo");
    QApplication::setApplicationName("FolivoTests");
    return RUN_ALL_TESTS();
}
