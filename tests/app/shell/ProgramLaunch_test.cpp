// The program as a user starts it: `--summary` and `--version` map no Qt
// library at all, and a window onto a plain document maps neither the web
// engine nor multimedia or speech, which come only when a video or reading
// aloud needs them; a document with a formula starts the web snapshot helper
// found beside the program, and only the helper maps the web engine.
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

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

// Whether a web snapshot helper the program started mapped the library.
bool helperMaps(const Launch& run, const char* library) {
    static const QRegularExpression helperLine(
        QStringLiteral("(^|\\n)\\s*(\\d+):\\s*file=\\S+\\s.*needed by \\S*/folivo-web-snapshots\\s"));
    for (auto match = helperLine.globalMatch(run.loaderLog); match.hasNext();) {
        const qint64 pid = match.next().captured(2).toLongLong();
        if (pid != run.pid && mapsIn(run, pid, library)) return true;
    }
    return false;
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
}

}  // namespace
