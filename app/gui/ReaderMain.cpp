// The reading windows' road of the program, in a library of its own that
// the program loads only when it opens a window: `folivo --summary` and
// `--version` then start without mapping Qt at all.
#include "app/render/UnifiedMarkdownTextView.h"
#include "app/shell/FolivoApp.h"
#include "app/shell/StartupTrace.h"
#include "app/shell/ThemeManager.h"
#include "platform/Resources.h"

#include <QApplication>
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

    folivo::ThemeManager& settings = folivo::ThemeManager::shared();
    folivo::UnifiedMarkdownTextView::warmUpHighlighting(settings.codeTheme());
    folivo::FolivoApp app(settings);
    app.start(paths);
    return application.exec();
}
