// The command line: what each form asks for and how each is answered.
#include "app/document/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace folivo {
namespace {

using Action = CommandLine::Action;
using Strings = std::vector<std::string>;

// Puts one blank between arguments, to name the failing case in a message.
std::string joined(const Strings& strings) {
    std::string out;
    for (const std::string& s : strings) out += (out.empty() ? "" : " ") + s;
    return out;
}

TEST(CommandLine, Forms) {
    struct Case {
        Strings arguments;
        Action action;
        Strings paths;
        std::string error;
    };
    // Everything after "--" is a path, even "--help" or "-h". Help and version win over paths and
    // leave the list empty. A lone "-" is an unknown option, and "--summary" has one error for a
    // wrong number of files and another for standing after a path.
    const Case cases[] = {
        {{}, Action::open, {}, {}},
        {{"a.md", "book"}, Action::open, {"a.md", "book"}, {}},
        {{"--", "-odd.md", "--help"}, Action::open, {"-odd.md", "--help"}, {}},
        {{"--summary", "a.md"}, Action::summary, {"a.md"}, {}},
        {{"--version"}, Action::version, {}, {}},
        {{"a.md", "--help"}, Action::help, {}, {}},
        {{"-h"}, Action::help, {}, {}},
        {{"a.md", "-help"}, Action::help, {}, {}},
        {{"-v"}, Action::version, {}, {}},
        {{"-version", "a.md"}, Action::version, {}, {}},
        {{"--", "-h"}, Action::open, {"-h"}, {}},
        {{"--bogus"}, Action::usageError, {}, "unknown option --bogus"},
        {{"a.md", "-x", "b.md"}, Action::usageError, {}, "unknown option -x"},
        {{"-"}, Action::usageError, {}, "unknown option -"},
        {{"--summary"}, Action::usageError, {}, "--summary takes one file"},
        {{"--summary", "a.md", "b.md"}, Action::usageError, {}, "--summary takes one file"},
        {{"a.md", "--summary", "b.md"}, Action::usageError, {}, "--summary comes first, with one file"},
    };
    for (const Case& c : cases) {
        const CommandLine line = CommandLine::parse(c.arguments);
        // The table's cases share the same expectations, so the arguments are what tells a failing
        // one.
        const std::string trace = joined(c.arguments);
        EXPECT_EQ(line.action, c.action) << trace;
        EXPECT_EQ(line.paths, c.paths) << trace;
        EXPECT_EQ(line.error, c.error) << trace;
    }
    // Only Qt knows its options, once its application object exists.
    for (const char* qt : {"-platform", "-style", "--platform", "--style=fusion", "-style=fusion", "-reverse"})
        EXPECT_TRUE(CommandLine::mayBeQtOption(qt)) << qt;
    // Single-dash mistakes that are not Qt's need no display to be answered.
    for (const char* ours : {"--bogus", "--summary", "--", "-", "file.md", "-x", "-styles", "-h"})
        EXPECT_FALSE(CommandLine::mayBeQtOption(ours)) << ours;
}

TEST(CommandLine, Answers) {
    struct Case {
        Strings arguments;
        // Empty when the command line cannot be answered in the terminal and a window is wanted;
        // otherwise the exit status.
        std::optional<int> status;
        std::string out;  // the start of standard output
        std::string err;  // what standard error holds
    };
    // Status 0 is an answer, 2 a mistake in the arguments and 1 a file that could not be
    // summarized. The usage text goes to standard output when asked for, but to standard error
    // after a mistake.
    const Case cases[] = {
        {{"a.md"}, std::nullopt, "", ""},
        {{}, std::nullopt, "", ""},
        {{"--version"}, 0, "Folivo 9.9\n", ""},
        {{"--help"}, 0, "usage: folivo", ""},
        {{"--bogus"}, 2, "", "folivo: unknown option --bogus\nusage: folivo"},
        {{"--summary", "/no/such/file.md"}, 1, "", "/no/such/file.md"},
    };
    for (const Case& c : cases) {
        // Fresh streams for each case, so that output of an earlier one cannot satisfy or spoil
        // the checks.
        std::ostringstream out, err;
        const CommandLine line = CommandLine::parse(c.arguments);
        EXPECT_EQ(line.answerWithoutWindow("9.9", out, err), c.status) << joined(c.arguments);
        EXPECT_TRUE(out.str().starts_with(c.out)) << out.str();
        // Every text starts with the empty string, so the check above proves nothing for a case
        // that expects silence; this one does.
        if (c.out.empty()) {
            EXPECT_EQ(out.str(), "");
        }
        if (c.err.empty()) {
            EXPECT_EQ(err.str(), "");
        }
        // Searches anywhere in the text, which leaves the wording around the missing file's path
        // free. An empty expectation is found in any text, hence the equality check before it.
        EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
    }
}

}  // namespace
}  // namespace folivo
