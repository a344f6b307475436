// The program as a user starts it: `--summary` and `--version` map no Qt
// library at all, and a window onto a plain document maps neither the web
// engine nor multimedia or speech, which come only when a video or reading
// aloud needs them; a document with a formula starts the web snapshot helper
// found beside the program, and only the helper maps the web engine; a long
// document's build threads make no Qt object across threads.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

namespace {

struct Launch {
    qint64 pid = 0;
    int exitCode = -1;
    QString output;
    QString loaderLog;
};

// Runs the program with the dynamic loader's list of the libraries it maps.
Launch launch(const QStringList& arguments, const QTemporaryDir& home) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("FOLIVO_STARTUP_TRACE"), QStringLiteral("0"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(FOLIVO_PROGRAM), arguments);
    Launch result;
    result.pid = process.processId();
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.loaderLog = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString writeFile(const QTemporaryDir& folder, const char* name, const std::string& text) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    std::ofstream(path.toStdString(), std::ios::binary) << text;
    return path;
}

// Whether the loader mapped the library (named at start up, or loaded
// later by its path) in the process `pid`. Processes the program starts
// inherit the loader's log; each line starts with its process id.
bool mapsIn(const Launch& run, qint64 pid, const char* library) {
    return run.loaderLog.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*%1:\\s*file=\\S*").arg(pid) +
                                                     QRegularExpression::escape(QString::fromLatin1(library))));
}

bool maps(const Launch& run, const char* library) {
    return mapsIn(run, run.pid, library);
}

// The web snapshot helpers the program started, by the loader's log.
std::set<qint64> helperPids(const Launch& run) {
    static const QRegularExpression helperLine(
        QStringLiteral("(^|\\n)\\s*(\\d+):\\s*file=\\S+\\s.*needed by \\S*/folivo-web-snapshots\\s"));
    std::set<qint64> pids;
    for (auto match = helperLine.globalMatch(run.loaderLog); match.hasNext();) {
        const qint64 pid = match.next().captured(2).toLongLong();
        if (pid != run.pid) pids.insert(pid);
    }
    return pids;
}

// Whether a web snapshot helper the program started mapped the library.
bool helperMaps(const Launch& run, const char* library) {
    const std::set<qint64> pids = helperPids(run);
    return std::any_of(pids.begin(), pids.end(), [&](qint64 pid) { return mapsIn(run, pid, library); });
}

// Whether the process has ended (a zombie no one reaps has ended too).
bool ended(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

TEST(ProgramLaunch, SummaryAndVersionMapNoQt) {
    QTemporaryDir folder;
    const QString file = writeFile(folder, "notes.md", "# Notes\n\nSome text.\n");
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--summary"), file}, QStringList{QStringLiteral("--version")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const Launch run = launch(arguments, folder);
        ASSERT_EQ(run.exitCode, 0) << run.loaderLog.toStdString();
        EXPECT_FALSE(run.output.isEmpty());
        EXPECT_FALSE(maps(run, "libQt6Core")) << "Qt was loaded";
        EXPECT_FALSE(maps(run, "libfolivo_reader"));
    }
}

TEST(ProgramLaunch, WindowLoadsTheWebEngineAndMultimediaOnlyWhenNeeded) {
    QTemporaryDir folder;
    const QString plain = writeFile(folder, "plain.md", "# Plain\n\nText, a list:\n\n- one\n- two\n");
    const Launch shown = launch({plain}, folder);
    ASSERT_EQ(shown.exitCode, 0) << shown.output.toStdString();
    EXPECT_TRUE(shown.output.contains(QStringLiteral("folivo-trace whole_text"))) << shown.output.toStdString();
    EXPECT_TRUE(maps(shown, "libQt6Widgets"));
    for (const char* library : {"libQt6WebEngineCore", "libQt6Multimedia", "libQt6TextToSpeech", "libfolivo_webengine",
                                "libfolivo_multimedia", "libespeak-ng"}) {
        EXPECT_FALSE(maps(shown, library)) << library;
    }

    const QString formula = writeFile(folder, "formula.md", "# Formula\n\n```math\nE = mc^2\n```\n");
    const Launch typeset = launch({formula}, folder);
    ASSERT_EQ(typeset.exitCode, 0) << typeset.output.toStdString();
    for (const char* library : {"libQt6WebEngineCore", "libfolivo_webengine", "libQt6Multimedia"}) {
        EXPECT_FALSE(maps(typeset, library)) << library;
    }
    EXPECT_TRUE(helperMaps(typeset, "libfolivo_webengine"));
    EXPECT_TRUE(helperMaps(typeset, "libQt6WebEngineCore"));
    EXPECT_FALSE(typeset.output.contains(QStringLiteral("Cannot load"))) << typeset.output.toStdString();
    EXPECT_FALSE(typeset.output.contains(QStringLiteral("not found"))) << typeset.output.toStdString();
    // The helper goes with the reader, which ended at once without a word to it.
    for (const qint64 pid : helperPids(typeset)) {
        QElapsedTimer clock;
        clock.start();
        while (!ended(pid) && clock.elapsed() < 60000) QThread::msleep(20);
        EXPECT_TRUE(ended(pid)) << "helper " << pid << " outlived the reader";
    }
}

// A text longer than the first part a window shows while the rest is built:
// the first document of a process starts both build threads. Qt warns, on
// standard error, of an object made on one thread for a parent on another.
TEST(ProgramLaunch, ALongFirstDocumentIsBuiltWithoutObjectsAcrossThreads) {
    QTemporaryDir folder;
    std::string text = "# Long\n\n";
    for (int paragraph = 0; text.size() < 200 * 1024; ++paragraph) {
        text += "Paragraph " + std::to_string(paragraph) + " with words enough to make the text long.\n\n";
    }
    const Launch shown = launch({writeFile(folder, "long.md", text)}, folder);
    ASSERT_EQ(shown.exitCode, 0) << shown.output.toStdString();
    EXPECT_TRUE(shown.output.contains(QStringLiteral("folivo-trace whole_text"))) << shown.output.toStdString();
    EXPECT_FALSE(shown.loaderLog.contains(QStringLiteral("Cannot create children")));
}

}  // namespace
