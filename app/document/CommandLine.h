// What the program's command line asks for: documents and folders to open,
// a summary printed without a window, the version or the usage; anything
// else is a mistake that the program answers with its usage and status 2.
// Qt-free, so the program answers all but opening a window without Qt.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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
    // Files and folders to open, or the file to summarise, as given (bytes).
    std::vector<std::string> paths;
    // What was wrong ("unknown option --bogus"), and the argument at fault.
    std::string error;
    std::string offending;

    // The arguments after the program's name: "--summary <file>" (first and
    // alone); "--version" ("-v", "-version") and "--help" ("-h", "-help")
    // anywhere before "--"; "--" ends the options; every other argument that
    // starts with "-" is unknown; the rest are paths.
    static CommandLine parse(const std::vector<std::string>& arguments);
    // The arguments argv[1] … argv[argc - 1].
    static CommandLine parse(int argc, const char* const* argv);

    // Whether Qt's application object may take the argument as an option of
    // its own ("-style", "--platform", "-style=fusion"): what it takes is
    // known only once it exists, so such a mistake waits for it. Any other
    // mistake ("-x", "--bogus") is answered before, with no display needed.
    static bool mayBeQtOption(std::string_view argument);

    static void printUsage(std::ostream& out);

    // Answers what needs no window (summary, version, usage, a mistake) on
    // `out` and `err` and gives the exit status; nothing for opening.
    std::optional<int> answerWithoutWindow(std::string_view version, std::ostream& out, std::ostream& err) const;
};

}  // namespace folivo
