// The reading windows' road of the program, in a library of its own that
// the program loads only when it opens a window: `folivo --summary` and
// `--version` then start without mapping Qt at all.
#include "app/document/CommandLine.h"
#include "app/shell/FolivoApp.h"
#include "app/shell/StartupTrace.h"
#include "app/shell/ThemeManager.h"
#include "platform/BackgroundDisposal.h"
#include "platform/Resources.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QStyleFactory>

#include <unistd.h>
#include <iostream>

extern "C" __attribute__((visibility("default"))) int folivo_reader_main(int argc, char** argv) {
    // Formulas render in the web engine, which shares GL contexts and, for
    // root, needs its sandbox off.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    folivo::platform::returnLargeBlocksAtOnce();
    QApplication application(argc, argv);
    folivo::StartupTrace::install();
    QApplication::setOrganizationName(QStringLiteral("Folivo"));
    QApplication::setApplicationName(QStringLiteral("Folivo"));
    QApplication::setApplicationVersion(QStringLiteral(FOLIVO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.folivo.Folivo"));
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
    const QString icon = folivo::platform::resourcePath(QStringLiteral("icons/folivo.svg"));
    if (!icon.isEmpty()) QApplication::setWindowIcon(QIcon(icon));

    // Qt has taken its own options off the arguments; a mistake left in
    // them opens no window.
    const folivo::CommandLine line = folivo::CommandLine::parse(argc, argv);
    if (const auto status = line.answerWithoutWindow(FOLIVO_VERSION, std::cout, std::cerr)) return *status;
    QStringList paths;
    for (const std::string& path : line.paths) paths << QFile::decodeName(QByteArray::fromStdString(path));

    folivo::ThemeManager& settings = folivo::ThemeManager::shared();
    folivo::FolivoApp app(settings);
    app.start(paths);
    return application.exec();
}
