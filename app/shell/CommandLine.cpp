// Reading the command line.
#include "app/shell/CommandLine.h"

namespace folivo {

namespace {

// Turns the arguments into one CommandLine value, read from left to right until an option settles
// the outcome. Nothing is printed while parsing: this helper packs a message and the argument at
// fault into a result without paths. The caller can then ask mayBeQtOption() about that argument
// before answering with the usage.
CommandLine mistake(const QString& error, const QString& offending) {
    CommandLine line;
    line.action = CommandLine::Action::usageError;
    line.error = error;
    line.offending = offending;
    return line;
}

}  // namespace

CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine line;
    // Checked before the loop because --summary counts only in first place. Its file is taken as
    // it stands, so "--summary -a.md" summarises "-a.md".
    if (!arguments.isEmpty() && arguments.front() == u"--summary") {
        if (arguments.size() != 2) return mistake(QStringLiteral("--summary takes one file"), arguments.front());
        line.action = Action::summary;
        line.paths << arguments[1];
        return line;
    }
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (optionsEnded || !argument.startsWith(u'-')) {
            line.paths << argument;
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == u"--help") {
            // Paths read so far are dropped and the rest is not looked at: "a.md --help --bogus"
            // is help, while "--bogus --help" is a mistake.
            line.action = Action::help;
            line.paths.clear();
            return line;
        } else if (argument == u"--version") {
            line.action = Action::version;
            line.paths.clear();
            return line;
        } else if (argument == u"--summary") {
            return mistake(QStringLiteral("--summary comes first, with one file"), argument);
        } else {
            return mistake(QStringLiteral("unknown option ") + argument, argument);
        }
    }
    return line;
}

bool CommandLine::mayBeQtOption(const QString& argument) {
    // Qt's options are written with one dash; it takes them with two as well.
    static const QStringList qtOptions{
        QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
        QStringLiteral("reverse"),       QStringLiteral("session"),
        QStringLiteral("style"),         QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"),   QStringLiteral("display"),
        QStringLiteral("geometry"),      QStringLiteral("name"),
        QStringLiteral("title"),         QStringLiteral("icon"),
        QStringLiteral("nograb"),        QStringLiteral("dograb"),
        QStringLiteral("sync"),          QStringLiteral("visual"),
        QStringLiteral("ncols"),         QStringLiteral("cmap"),
        QStringLiteral("testability"),
    };
    if (argument.size() < 2 || !argument.startsWith(u'-')) return false;
    // One dash is enough for a maybe, so "-x" gives true without a look at the list.
    if (argument[1] != u'-') return true;
    // The name ends at "=": "--platform=xcb" gives "platform", which is listed, while "--bogus" is
    // not.
    const QString name = argument.mid(2).section(u'=', 0, 0);
    return qtOptions.contains(name);
}

void CommandLine::printUsage(std::ostream& out) {
    out << "usage: folivo [files or folders...]\n"
           "       folivo --summary <file>\n"
           "       folivo --version\n"
           "       folivo --help"
        << std::endl;
}

}  // namespace folivo
