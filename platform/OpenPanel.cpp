// Open panels over QFileDialog, and the fake that tests answer.
#include "platform/OpenPanel.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace folivo::platform {

namespace {

// A file dialog that, when folders may be chosen beside files, confirms a
// selected folder instead of opening it.
class PanelFileDialog : public QFileDialog {
public:
    PanelFileDialog(QWidget* parent, bool filesAndFolders) : QFileDialog(parent), filesAndFolders_(filesAndFolders) {}

    // Only a lone folder is handled here; a file or a multiple selection goes through
    // QFileDialog's own checks.
    void accept() override {
        if (filesAndFolders_) {
            const QStringList files = selectedFiles();
            if (files.size() == 1 && QFileInfo(files.front()).isDir()) {
                // Stored before accepting, because accepting emits finished and the handler in
                // run() then calls chosen(). QDialog's accept is used since QFileDialog's would
                // step into the folder.
                chosenFolder_ = files.front();
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

    // A folder kept by accept() takes precedence; an empty selection or path counts as no choice.
    std::optional<QString> chosen() const {
        if (chosenFolder_) return chosenFolder_;
        const QStringList files = selectedFiles();
        if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
        return files.front();
    }

private:
    bool filesAndFolders_;
    std::optional<QString> chosenFolder_;
};

}  // namespace

// Shows a non-modal window around an embedded file dialog and returns at once; the answer comes
// later through the completion. The window deletes itself on closing, along with the dialog.
void QtOpenPanelProvider::run(const OpenPanelOptions& options, Completion completion) {
    auto* panel = new QDialog(nullptr, Qt::Window);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::NonModal);
    panel->setWindowTitle(options.title);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    if (!options.message.isEmpty()) {
        auto* message = new QLabel(options.message, panel);
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignCenter);
        message->setContentsMargins(16, 12, 16, 4);
        layout->addWidget(message);
    }

    const bool filesAndFolders = options.canChooseFiles && options.canChooseDirectories;
    auto* dialog = new PanelFileDialog(panel, filesAndFolders);
    // A dialog is a window of its own by default; as a plain widget it can sit in the layout.
    dialog->setWindowFlags(Qt::Widget);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::ReadOnly, !options.canCreateDirectories);
    // When both files and folders may be chosen, the else branch applies and
    // PanelFileDialog::accept() adds the folders.
    if (!options.canChooseFiles && options.canChooseDirectories) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(options.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        if (!options.allowedContentTypes.isEmpty()) dialog->setMimeTypeFilters(options.allowedContentTypes);
    }
    if (!options.prompt.isEmpty()) dialog->setLabelText(QFileDialog::Accept, options.prompt);
    if (options.directoryURL.isLocalFile()) dialog->setDirectory(options.directoryURL.toLocalFile());
    layout->addWidget(dialog);

    // The completion runs once, whichever way the panel ends.
    auto pending = std::make_shared<Completion>(std::move(completion));
    // Both handlers below hold a copy of this lambda, and the shared pointer lets whichever runs
    // first empty the slot for the other.
    auto finish = [pending](std::optional<QUrl> chosen) {
        if (!*pending) return;
        // Taken out and cleared before the call, so a completion that causes another finish finds
        // nothing left to run.
        Completion run = std::move(*pending);
        *pending = nullptr;
        run(std::move(chosen));
    };
    QObject::connect(dialog, &QDialog::finished, panel, [panel, dialog, finish](int result) {
        std::optional<QUrl> chosen;
        if (result == QDialog::Accepted) {
            if (std::optional<QString> path = dialog->chosen()) chosen = QUrl::fromLocalFile(*path);
        }
        // Must come before close(), which finishes the panel with nullopt and would otherwise use
        // up the completion.
        finish(std::move(chosen));
        panel->close();
    });
    // Covers a panel closed from its window frame, which counts as no choice.
    QObject::connect(panel, &QDialog::finished, panel, [finish](int) { finish(std::nullopt); });

    panel->resize(780, 500);
    panel->show();
    panel->raise();
    panel->activateWindow();
}

// Records the options in either case. With an immediate answer set, the completion runs before
// this returns; otherwise it waits for answer().
void FakeOpenPanelProvider::run(const OpenPanelOptions& options, Completion completion) {
    shown_.push_back(options);
    if (immediate_) {
        completion(*immediate_);
        return;
    }
    pending_.push_back(std::move(completion));
}

bool FakeOpenPanelProvider::answer(std::optional<QUrl> chosen) {
    if (pending_.empty()) return false;
    // Oldest request first, and off the queue before it runs, so a completion may open another
    // panel.
    Completion completion = std::move(pending_.front());
    pending_.pop_front();
    completion(std::move(chosen));
    return true;
}

}  // namespace folivo::platform
