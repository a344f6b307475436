// Save panels: the window in which the user names the file something is
// saved to. The reader asks through SavePanelProvider, so tests answer with a
// fake.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace folivo::platform {

struct SavePanelOptions {
    QString title;
    // The file name proposed in the name field.
    QString nameFieldStringValue;
    // MIME types the saved file may have ("text/html"); the first one's
    // suffix is added to a name typed without one. Empty allows any file.
    QStringList allowedContentTypes;
    bool canCreateDirectories = true;
    // Where the panel opens; empty keeps the platform's choice.
    QUrl directoryURL;

    bool operator==(const SavePanelOptions&) const = default;
};

class SavePanelProvider {
public:
    // The chosen file as a file URL; none when the user cancelled.
    using Completion = std::function<void(std::optional<QUrl> chosen)>;

    virtual ~SavePanelProvider() = default;
    // Shows the panel without blocking: as a sheet on `window` when there is
    // one, else as a window of its own. The completion runs on the main
    // thread once the user confirmed or cancelled, exactly once.
    virtual void run(const SavePanelOptions& options, QWidget* window, Completion completion) = 0;
};

// Qt's own file dialog in save mode; it asks before replacing a file.
class QtSavePanelProvider final : public SavePanelProvider {
public:
    void run(const SavePanelOptions& options, QWidget* window, Completion completion) override;
};

// Records every panel shown and answers when the test says so.
class FakeSavePanelProvider final : public SavePanelProvider {
public:
    struct Shown {
        SavePanelOptions options;
        QWidget* window = nullptr;
    };

    void run(const SavePanelOptions& options, QWidget* window, Completion completion) override;

    // Every panel shown, oldest first.
    const std::vector<Shown>& shown() const { return shown_; }
    std::size_t pendingCount() const { return pending_.size(); }
    // Completes the oldest open panel with a choice (none: cancelled).
    // Returns false when no panel is open.
    bool answer(std::optional<QUrl> chosen);

private:
    std::vector<Shown> shown_;
    std::deque<Completion> pending_;
};

}  // namespace folivo::platform
