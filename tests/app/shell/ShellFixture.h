// Shared pieces of the shell tests: temporary folders with files, a scene
// environment that records what screens ask of it, and an application with
// fake panels whose alerts and quit requests are recorded.
#pragma once

#include "app/shell/FolivoApp.h"
#include "app/shell/KeltoUpdateController.h"
#include "app/shell/SceneEnvironment.h"
#include "app/shell/ThemeManager.h"
#include "platform/OpenPanel.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace folivo::testing {

// The bytes of an RGBA PNG file that claims the size in its header, with
// next to no pixel data: refused before anything of that size is allocated.
QByteArray pngClaiming(int width, int height);
// A picture file's bytes in a format Qt writes: a picture of that size in
// noisy colours, so that it takes about the bytes a photograph does.
QByteArray noisyPicture(QSize size, const char* format);
// Files of kinds Qt does not write, in four or sixteen noisy colours: a GIF
// (its codes plain, never packed), and a BMP of run-length coded rows (8 or 4
// bits a pixel, each other row written out as runs of single pixels).
QByteArray noisyGif(QSize size);
QByteArray runLengthBmp(QSize size, int bitsPerPixel);

// A temporary folder that writes files by relative path.
class Folder {
public:
    Folder();
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.filePath(relative); }
    QUrl url(const QString& relative = {}) const;
    // Writes the bytes, making folders on the way; returns the full path.
    QString write(const QString& relative, const QByteArray& bytes = "# Title\n\ntext\n") const;

private:
    QTemporaryDir dir_;
};

// Records every request; does nothing else.
class RecordingEnvironment : public SceneEnvironment {
public:
    void openWindow(const QString& id) override { calls << "open " + id; }
    void openWindow(const QString& id, const QUrl& value) override {
        calls << "open " + id + " " + value.toLocalFile();
    }
    void dismissWindow(const QString& id) override { calls << "dismiss " + id; }
    void openDocument(const QUrl& file) override { calls << "document " + file.toLocalFile(); }
    void openInFileBrowser(const QUrl& folder) override { calls << "browse " + folder.toLocalFile(); }
    void terminate() override { calls << "terminate"; }

    QStringList calls;
};

// Installs a recording environment for the test's length.
class EnvironmentScope {
public:
    EnvironmentScope() { SceneEnvironment::setCurrent(&environment); }
    ~EnvironmentScope() { SceneEnvironment::setCurrent(nullptr); }
    RecordingEnvironment environment;
};

// Processes events until the condition holds or the time runs out.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 30000);
// Deletes windows closed since the last turn of the event loop.
void flushDeletes();

// An application over a private settings store with fake panels in the
// shared folder-access manager. Every window is gone when it ends.
class AppFixture : public ::testing::Test {
protected:
    AppFixture();
    ~AppFixture() override;

    std::unique_ptr<FolivoApp> makeApp();

    std::shared_ptr<platform::FakeOpenPanelProvider> panels = std::make_shared<platform::FakeOpenPanelProvider>();
    ThemeManager theme{std::make_shared<platform::MemoryUserDefaults>()};
    KeltoUpdateController updates{KeltoUpdateController::Options{}};
    int quitRequests = 0;
    QStringList alerts;
    QStringList browsed;
};

}  // namespace folivo::testing
