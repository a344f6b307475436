// What the program's command line asks for: documents and folders to open,
// a summary printed without a window, the version or the usage; anything
// else is a mistake that the program answers with its usage and status 2.
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

namespace folivo {

struct CommandLine {
    enum class Action {
        open,        // the paths (none: the welcome window)
        summary,     // the one path's summary on standard output
        version,     // "Folivo" and the version
        help,        // the usage on standard output
        usageError,  // `error`, then the usage, on standard error
    };

    Action action = Action::open;
    // Files and folders to open, or the file to summarise.
    QStringList paths;
    // What was wrong ("unknown option --bogus"), and the argument at fault.
    QString error;
    QString offending;

    // The arguments after the program's name: "--summary <file>" (first and
    // alone); "--version" and "--help" anywhere before "--"; "--" ends the
    // options; every other argument that starts with "-" is unknown; the
    // rest are paths.
    static CommandLine parse(const QStringList& arguments);

    // Whether Qt's application object may take the argument as an option of
    // its own ("-style", "--platform"): only it knows, once it exists. Any
    // other mistake is answered before, with no display needed.
    static bool mayBeQtOption(const QString& argument);

    static void printUsage(std::ostream& out);
};

}  // namespace folivo
