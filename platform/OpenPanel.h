// Open panels: modeless windows in which the user picks one file or folder.
// The reader asks through OpenPanelProvider, so tests answer with a fake.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace folivo::platform {

struct OpenPanelOptions {
    QString title;
    // A line above the file list saying what the panel is for.
    QString message;
    // The confirm button's text; empty keeps the platform's own.
    QString prompt;
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
    bool canCreateDirectories = false;
    // Where the panel opens; empty keeps the platform's choice.
    QUrl directoryURL;
    // MIME types of the files offered; empty offers every file.
    QStringList allowedContentTypes;

    bool operator==(const OpenPanelOptions&) const = default;
};

class OpenPanelProvider {
public:
    // The chosen file or folder as a file URL; none when the user cancelled.
    using Completion = std::function<void(std::optional<QUrl> chosen)>;

    virtual ~OpenPanelProvider() = default;
    // Shows the panel without blocking; the completion runs on the main
    // thread once the user confirmed or cancelled it.
    virtual void run(const OpenPanelOptions& options, Completion completion) = 0;
};

// Qt's own file dialog, embedded under the panel's message. With both files
// and folders allowed, the confirm button takes a selected folder too, while
// a double click still opens it.
class QtOpenPanelProvider final : public OpenPanelProvider {
public:
    void run(const OpenPanelOptions& options, Completion completion) override;
};

// Records every panel shown and answers when the test says so.
class FakeOpenPanelProvider final : public OpenPanelProvider {
public:
    void run(const OpenPanelOptions& options, Completion completion) override;

    // Every panel shown, oldest first.
    const std::vector<OpenPanelOptions>& shown() const { return shown_; }
    std::size_t pendingCount() const { return pending_.size(); }
    // Completes the oldest open panel with a choice (none: cancelled).
    // Returns false when no panel is open.
    bool answer(std::optional<QUrl> chosen);
    // Answers every later panel at once, as it is shown.
    void answerImmediately(std::optional<std::optional<QUrl>> chosen) { immediate_ = std::move(chosen); }

private:
    std::vector<OpenPanelOptions> shown_;
    std::deque<Completion> pending_;
    std::optional<std::optional<QUrl>> immediate_;
};

}  // namespace folivo::platform
