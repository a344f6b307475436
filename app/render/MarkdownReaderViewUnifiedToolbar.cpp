// The document screen's toolbar and what its items do.
#include "app/render/MarkdownReaderViewUnified.h"

#include "app/export/DocumentExporter.h"
#include "app/render/DocumentToolbar.h"
#include "app/shell/FolderAccessManager.h"
#include "app/shell/SceneEnvironment.h"
#include "app/shell/ThemeManager.h"
#include "app/speech/SpeechCoordinator.h"
#include "platform/DesktopServices.h"

#include <QAction>

namespace folivo {

// Connects the toolbar's actions to the screen's own methods and to shared services, and carries
// state back to the toolbar. A triggered action runs its handler at once, while the contents and
// zoom actions only write to themeManager_. A change of the contents setting comes back through
// its signal to updateToolbar, which also refreshes the speech item. The update methods and
// toolbarAction do nothing or return null until toolbar_ exists.
void MarkdownReaderViewUnified::buildToolbar() {
    toolbar_ = new DocumentToolbar(this, true, this);
    const auto on = [this](const char* key, auto handler) {
        connect(toolbar_->action(QString::fromLatin1(key)), &QAction::triggered, this, handler);
    };
    on("toolbar.settings", [] { SceneEnvironment::current().openWindow(SceneID::settings); });
    // QAction emits toggled for a check state set by code as well as for a click, so comparing
    // with the stored setting keeps such a change from being written back.
    connect(toolbar_->action(QStringLiteral("toolbar.table_of_contents")), &QAction::toggled, this, [this](bool shown) {
        if (shown != themeManager_.showTableOfContents()) themeManager_.setShowTableOfContents(shown);
    });
    on("toolbar.search", [this] { toggleSearch(); });
    on("toolbar.speech", [this] { toggleSpeech(); });
    on("toolbar.zoom_in", [this] { zoomIn(); });
    on("toolbar.zoom_out", [this] { zoomOut(); });
    on("toolbar.open_folder", [] { FolderAccessManager::shared().chooseFolderForAccess(); });
    on("toolbar.show_in_finder", [this] { showInFinder(); });
    on("toolbar.export_pdf", [this] { exportDocument(&DocumentExporter::exportPDF); });
    on("toolbar.export_html", [this] { exportDocument(&DocumentExporter::exportHTML); });

    connect(&themeManager_, &ThemeManager::showTableOfContentsChanged, this, [this] { updateToolbar(); });
}

void MarkdownReaderViewUnified::updateToolbar() {
    if (!toolbar_) return;
    // The last argument is true when either source of a file is present, the same two that
    // showInFinder tries.
    toolbar_->restyle(themeManager_.currentTheme(), themeManager_.showTableOfContents(),
                      fileURL_.has_value() || document_->fileURL.has_value());
    updateSpeechItem();
}

void MarkdownReaderViewUnified::updateSpeechItem() {
    if (!toolbar_) return;
    // Every state other than speaking shows as not speaking.
    toolbar_->setSpeaking(speechCoordinator_->state() == SpeechCoordinator::PlaybackState::speaking);
}

QAction* MarkdownReaderViewUnified::toolbarAction(const QString& key) const {
    return toolbar_ ? toolbar_->action(key) : nullptr;
}

void MarkdownReaderViewUnified::zoomIn() {
    // An empty result from zoomedIn leaves the font size as it is.
    if (const auto larger = DocumentToolbar::zoomedIn(themeManager_.fontSize())) themeManager_.setFontSize(*larger);
}

void MarkdownReaderViewUnified::zoomOut() {
    if (const auto smaller = DocumentToolbar::zoomedOut(themeManager_.fontSize())) {
        themeManager_.setFontSize(*smaller);
    }
}

void MarkdownReaderViewUnified::showInFinder() {
    std::optional<QUrl> file = fileURL_;
    // The view's own URL wins over the document's path; with neither, nothing is opened.
    if (!file && document_->fileURL) file = QUrl::fromLocalFile(QString::fromStdString(document_->fileURL->string()));
    if (file) platform::DesktopServices::shared().showInFileManager(*file);
}

void MarkdownReaderViewUnified::exportDocument(ExportOperation operation) {
    // The title falls back on the name of the file shown (lent to the
    // document for the moment rather than copying its text).
    const std::optional<std::filesystem::path> own = document_->fileURL;
    // A path the document already has is never replaced.
    if (!own && fileURL_) document_->fileURL = std::filesystem::path(fileURL_->toLocalFile().toStdString());
    const std::string title = document_->displayTitle();
    // Put back before the export starts, so the lent path affects only the title.
    document_->fileURL = own;
    operation(document_->content, title, baseURL_, themeManager_.currentTheme(), rawValue(themeManager_.fontSize()),
              themeManager_.codeTheme().toStdString());
}

}  // namespace folivo
