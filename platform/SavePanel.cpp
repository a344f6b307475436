// Save panels over QFileDialog, and the fake that tests answer.
#include "platform/SavePanel.h"

#include <QFileDialog>
#include <QMimeDatabase>
#include <QWidget>

#include <memory>

namespace folivo::platform {

// Asks for a file to save to and hands the choice to a completion, through a Qt dialog or through
// a fake that queues completions. Both forms of run() return without waiting for the choice. The
// dialog reports through its finished signal and deletes itself when closed; the fake holds each
// completion until answer() takes the oldest.
void QtSavePanelProvider::run(const SavePanelOptions& options, QWidget* window, Completion completion) {
    auto* dialog = new QFileDialog(window ? window->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::NonModal);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::ReadOnly, !options.canCreateDirectories);
    if (!options.title.isEmpty()) dialog->setWindowTitle(options.title);
    if (!options.allowedContentTypes.isEmpty()) {
        dialog->setMimeTypeFilters(options.allowedContentTypes);
        const QString suffix = QMimeDatabase().mimeTypeForName(options.allowedContentTypes.front()).preferredSuffix();
        if (!suffix.isEmpty()) dialog->setDefaultSuffix(suffix);
    }
    if (options.directoryURL.isLocalFile()) dialog->setDirectory(options.directoryURL.toLocalFile());
    if (!options.nameFieldStringValue.isEmpty()) dialog->selectFile(options.nameFieldStringValue);

    // The slot's captures are const, so a completion held by value could not be emptied there;
    // behind a shared pointer it can, and a repeated finished signal then finds nothing to run.
    auto pending = std::make_shared<Completion>(std::move(completion));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, pending](int result) {
        if (!*pending) return;
        Completion run = std::move(*pending);
        *pending = nullptr;
        std::optional<QUrl> chosen;
        const QStringList files = dialog->selectedFiles();
        // selectedFiles() can still name a file after a cancel, so the dialog's result has to be
        // checked too.
        if (result == QDialog::Accepted && !files.isEmpty() && !files.front().isEmpty()) {
            chosen = QUrl::fromLocalFile(files.front());
        }
        run(std::move(chosen));
    });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void FakeSavePanelProvider::run(const SavePanelOptions& options, QWidget* window, Completion completion) {
    shown_.push_back({options, window});
    pending_.push_back(std::move(completion));
}

bool FakeSavePanelProvider::answer(std::optional<QUrl> chosen) {
    if (pending_.empty()) return false;
    Completion completion = std::move(pending_.front());
    // Removed before it is called, so a completion that itself calls run() or answer() does not
    // meet its own entry.
    pending_.pop_front();
    completion(std::move(chosen));
    return true;
}

}  // namespace folivo::platform
