// The command line: what each form asks for, and the program itself
// answering a mistake with its usage and status 2 instead of a window.
#include "app/shell/CommandLine.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, Forms) {
    struct Case {
        QStringList arguments;
        Action action;
        QStringList paths;
        QString error;
    };
    const Case cases[] = {
        {{}, Action::open, {}, {}},
        {{"a.md", "book"}, Action::open, {"a.md", "book"}, {}},
        {{"--", "-odd.md", "--help"}, Action::open, {"-odd.md", "--help"}, {}},
        {{"--summary", "a.md"}, Action::summary, {"a.md"}, {}},
        {{"--version"}, Action::version, {}, {}},
        {{"a.md", "--help"}, Action::help, {}, {}},
        {{"--bogus"}, Action::usageError, {}, "unknown option --bogus"},
        {{"a.md", "-x", "b.md"}, Action::usageError, {}, "unknown option -x"},
        {{"-"}, Action::usageError, {}, "unknown option -"},
        {{"--summary"}, Action::usageError, {}, "--summary takes one file"},
        {{"--summary", "a.md", "b.md"}, Action::usageError, {}, "--summary takes one file"},
        {{"a.md", "--summary", "b.md"}, Action::usageError, {}, "--summary comes first, with one file"},
    };
    for (const Case& c : cases) {
        const CommandLine line = CommandLine::parse(c.arguments);
        const std::string trace = c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.action, c.action) << trace;
        EXPECT_EQ(line.paths, c.paths) << trace;
        EXPECT_EQ(line.error, c.error) << trace;
    }
    // Only Qt knows its options, once its application object exists.
    for (const char* qt : {"-platform", "-style", "--platform", "--style=fusion", "-anything"})
        EXPECT_TRUE(CommandLine::mayBeQtOption(qt)) << qt;
    for (const char* ours : {"--bogus", "--summary", "--", "-", "file.md"})
        EXPECT_FALSE(CommandLine::mayBeQtOption(ours)) << ours;
}

struct ProgramRun {
    int status = -1;
    QString out, err;
};

// Runs the program; with `display` false, as where no display can be
// reached (a window could not even start).
ProgramRun runProgram(const QStringList& arguments, bool display = true) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (display) {
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
    }
    program.setProcessEnvironment(environment);
    program.start(FOLIVO_PROGRAM, arguments);
    // A window would keep it running: the answer comes at once or not at all.
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardOutput()), QString::fromUtf8(program.readAllStandardError())};
}

TEST(CommandLine, AMistakeGetsTheUsageAndStatusTwoAndNoWindow) {
    // Qt's own options are taken first; what is left is the program's.
    for (const QStringList& arguments : {QStringList{"--bogus"}, QStringList{"-platform", "offscreen", "--bogus"}}) {
        const ProgramRun run = runProgram(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("unknown option --bogus")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("usage: folivo")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Mistakes that cannot be Qt's are answered without a display.
    for (const QStringList& arguments : {QStringList{"--bogus"}, QStringList{"--summary"}}) {
        const ProgramRun run = runProgram(arguments, false);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("usage: folivo")) << run.err.toStdString();
    }
    const ProgramRun version = runProgram({"--version"}, false);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Folivo " FOLIVO_VERSION "\n");
    const ProgramRun help = runProgram({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("usage: folivo")) << help.out.toStdString();
}

}  // namespace
}  // namespace folivo
