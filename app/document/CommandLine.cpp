// Reading the command line.
#include "app/document/CommandLine.h"

#include "app/document/DocumentSummary.h"

#include <algorithm>
#include <array>

namespace folivo {

namespace {

// Starts from a fresh CommandLine, so paths gathered before the mistake are not carried along.
CommandLine mistake(std::string error, std::string_view offending) {
    CommandLine line;
    line.action = CommandLine::Action::usageError;
    line.error = std::move(error);
    line.offending = std::string(offending);
    return line;
}

// The usual short and single-dash forms: none of them is an option of Qt's,
// so they are answered before Qt starts, with no display needed.
bool isHelp(std::string_view argument) {
    return argument == "--help" || argument == "-help" || argument == "-h";
}

bool isVersion(std::string_view argument) {
    return argument == "--version" || argument == "-version" || argument == "-v";
}

}  // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    // Looked at before the loop, so the argument after --summary is taken as the file even when it
    // starts with "-".
    if (!arguments.empty() && arguments.front() == "--summary") {
        if (arguments.size() != 2) return mistake("--summary takes one file", arguments.front());
        line.action = Action::summary;
        line.paths.push_back(arguments[1]);
        return line;
    }
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // An empty argument counts as a path, and after "--" so does everything else, a second
        // "--" included. A lone "-" before it ends up as an unknown option.
        if (optionsEnded || !argument.starts_with('-')) {
            line.paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (isHelp(argument) || isVersion(argument)) {
            // The first help or version option ends the reading: paths before it are dropped and
            // later arguments are not looked at. An unknown option that stands earlier has already
            // returned as a mistake.
            line.action = isHelp(argument) ? Action::help : Action::version;
            line.paths.clear();
            return line;
        } else if (argument == "--summary") {
            return mistake("--summary comes first, with one file", argument);
        } else {
            return mistake("unknown option " + argument, argument);
        }
    }
    return line;
}

CommandLine CommandLine::parse(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // Starts at 1 to leave out the program's name; with no arguments the result is the default,
    // open without paths.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return parse(arguments);
}

bool CommandLine::mayBeQtOption(std::string_view argument) {
    // Qt's options are written with one dash; it takes them with two as well,
    // and those that take a value also as "-name=value".
    static constexpr std::array<std::string_view, 25> qtOptions{
        "platform",      "platformpluginpath",
        "platformtheme", "plugin",
        "qmljsdebugger", "qwindowgeometry",
        "qwindowicon",   "qwindowtitle",
        "reverse",       "session",
        "style",         "stylesheet",
        "widgetcount",   "display",
        "geometry",      "name",
        "title",         "icon",
        "nograb",        "dograb",
        "sync",          "visual",
        "ncols",         "cmap",
        "testability",
    };
    // The length check lets argument[1] be read and keeps substr(2) within range; "--" leaves an
    // empty name, which matches nothing.
    if (argument.size() < 2 || argument[0] != '-') return false;
    std::string_view name = argument.substr(argument[1] == '-' ? 2 : 1);
    // Cuts off a value, so "-style=fusion" is looked up as "style"; without "=" find gives npos
    // and the name stays whole.
    name = name.substr(0, name.find('='));
    return std::find(qtOptions.begin(), qtOptions.end(), name) != qtOptions.end();
}

void CommandLine::printUsage(std::ostream& out) {
    out << "usage: folivo [files or folders...]\n"
           "       folivo --summary <file>\n"
           "       folivo --version | -v\n"
           "       folivo --help | -h"
        << std::endl;
}

std::optional<int> CommandLine::answerWithoutWindow(std::string_view version, std::ostream& out,
                                                    std::ostream& err) const {
    switch (action) {
        case Action::summary:
            // Relies on parse() having stored exactly one path for summary; front() on an empty
            // list would be undefined. The status, 0 or 1, comes from the summary itself.
            return printDocumentSummary(paths.front(), out, err);
        case Action::version:
            out << "Folivo " << version << std::endl;
            return 0;
        case Action::help:
            printUsage(out);
            return 0;
        case Action::usageError:
            // Errors and their usage go to `err`, so `out` carries nothing but requested output.
            err << "folivo: " << error << std::endl;
            printUsage(err);
            return 2;
        case Action::open:
            break;
    }
    return std::nullopt;
}

}  // namespace folivo
