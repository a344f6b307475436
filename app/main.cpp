// The Folivo program: `folivo [files or folders…]` opens the named documents
// (folders as books), or the welcome window when none is named.
// `folivo --summary <file>` prints a document's title, contents and block
// count without opening a window.
#include "app/document/DocumentSummary.h"
#include "app/shell/FolivoApp.h"
#include "app/shell/StartupTrace.h"
#include "app/shell/ThemeManager.h"
#include "platform/Resources.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

#include <unistd.h>
#include <cstring>
#include <iostream>

namespace {

void printUsage(std::ostream& out) {
    out << "usage: folivo [files or folders...]\n"
           "       folivo --summary <file>\n"
           "       folivo --version"
        << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--summary") == 0) {
        if (argc != 3) {
            printUsage(std::cerr);
            return 2;
        }
        return folivo::printDocumentSummary(argv[2], std::cout, std::cerr);
    }
    if (argc >= 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        if (std::strcmp(argv[1], "--help") == 0) {
            printUsage(std::cout);
        } else {
            std::cout << "Folivo " << FOLIVO_VERSION << std::endl;
        }
        return 0;
    }

    // Formulas render in the web engine, which shares GL contexts and, for
    // root, needs its sandbox off.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    QApplication application(argc, argv);
    folivo::StartupTrace::install();
    QApplication::setOrganizationName(QStringLiteral("Folivo"));
    QApplication::setApplicationName(QStringLiteral("Folivo"));
    QApplication::setApplicationVersion(QStringLiteral(FOLIVO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.folivo.Folivo"));
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
    const QString icon = folivo::platform::resourcePath(QStringLiteral("icons/folivo.svg"));
    if (!icon.isEmpty()) QApplication::setWindowIcon(QIcon(icon));

    QStringList paths;
    bool optionsEnded = false;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-'))) {
            std::cerr << "folivo: unknown option " << argument.toStdString() << std::endl;
        } else {
            paths << argument;
        }
    }

    folivo::FolivoApp app(folivo::ThemeManager::shared());
    app.start(paths);
    return application.exec();
}
