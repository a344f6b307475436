// The program itself answering a mistake on its command line with its usage
// and status 2 instead of a window, and its version and usage without one.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace folivo {
namespace {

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

TEST(ProgramCommandLine, AMistakeGetsTheUsageAndStatusTwoAndNoWindow) {
    // Qt's own options are taken first; what is left is the program's.
    for (const QStringList& arguments : {QStringList{"--bogus"}, QStringList{"-platform", "offscreen", "--bogus"}}) {
        const ProgramRun run = runProgram(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("unknown option --bogus")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("usage: folivo")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Mistakes that cannot be Qt's are answered without a display.
    for (const QStringList& arguments : {QStringList{"--bogus"}, QStringList{"--summary"}, QStringList{"-x"}}) {
        const ProgramRun run = runProgram(arguments, false);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("usage: folivo")) << run.err.toStdString();
    }
}

// Over SSH or on a text console: the version and the usage, asked for in
// their long or short forms, are answered with no display to reach.
TEST(ProgramCommandLine, TheVersionAndTheUsageNeedNoDisplay) {
    for (const char* asked : {"--version", "-v", "-version"}) {
        const ProgramRun run = runProgram({asked}, false);
        EXPECT_EQ(run.status, 0) << asked << ": " << run.err.toStdString();
        EXPECT_EQ(run.out, "Folivo " FOLIVO_VERSION "\n") << asked;
    }
    for (const char* asked : {"--help", "-h", "-help"}) {
        const ProgramRun run = runProgram({asked}, false);
        EXPECT_EQ(run.status, 0) << asked << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith("usage: folivo")) << asked << ": " << run.out.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << asked << ": " << run.err.toStdString();
    }
}

}  // namespace
}  // namespace folivo
