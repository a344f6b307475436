// The Folivo program: `folivo [files or folders…]` opens the named documents
// (folders as books), or the welcome window when none is named.
// `folivo --summary <file>` prints a document's title, contents and block
// count without opening a window; a mistake on the command line prints the
// usage and ends with status 2.
#include "app/document/DocumentSummary.h"
#include "app/shell/CommandLine.h"
#include "app/shell/FolivoApp.h"
#include "app/shell/ThemeManager.h"
#include "platform/Resources.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QStyleFactory>

#include <unistd.h>
#include <iostream>
#include <optional>

namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The answers that need no window; none for opening windows.
std::optional<int> answerWithoutWindow(const folivo::CommandLine& line) {
    using Action = folivo::CommandLine::Action;
    switch (line.action) {
        case Action::summary:
            return folivo::printDocumentSummary(QFile::encodeName(line.paths.front()).toStdString(), std::cout,
                                                std::cerr);
        case Action::version:
            std::cout << "Folivo " << FOLIVO_VERSION << std::endl;
            return 0;
        case Action::help:
            folivo::CommandLine::printUsage(std::cout);
            return 0;
        case Action::usageError:
            std::cerr << "folivo: " << line.error.toStdString() << std::endl;
            folivo::CommandLine::printUsage(std::cerr);
            return 2;
        case Action::open:
            break;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // Options of Qt's own (-platform, -style, ...) are known once the
    // application object has taken them off; everything else is answered
    // now, without a display.
    const folivo::CommandLine early = folivo::CommandLine::parse(argumentsOf(argc, argv));
    if (early.action != folivo::CommandLine::Action::usageError ||
        !folivo::CommandLine::mayBeQtOption(early.offending)) {
        if (const auto status = answerWithoutWindow(early)) return *status;
    }

    // Formulas render in the web engine, which shares GL contexts and, for
    // root, needs its sandbox off.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    QApplication application(argc, argv);
    // A mistake on the command line opens no window.
    const folivo::CommandLine line = folivo::CommandLine::parse(QApplication::arguments().mid(1));
    if (const auto status = answerWithoutWindow(line)) return *status;

    QApplication::setOrganizationName(QStringLiteral("Folivo"));
    QApplication::setApplicationName(QStringLiteral("Folivo"));
    QApplication::setApplicationVersion(QStringLiteral(FOLIVO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.folivo.Folivo"));
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
    const QString icon = folivo::platform::resourcePath(QStringLiteral("icons/folivo.svg"));
    if (!icon.isEmpty()) QApplication::setWindowIcon(QIcon(icon));

    folivo::FolivoApp app(folivo::ThemeManager::shared());
    app.start(line.paths);
    return application.exec();
}
