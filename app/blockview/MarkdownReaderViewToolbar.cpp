// The toolbar of the block-view screen and what its items do.
#include "app/blockview/MarkdownReaderView.h"

#include "app/export/DocumentExporter.h"
#include "app/render/DocumentToolbar.h"
#include "app/shell/FolderAccessManager.h"
#include "app/shell/SceneEnvironment.h"
#include "app/shell/ThemeManager.h"
#include "platform/DesktopServices.h"

#include <QAction>
#include <QLayout>

namespace folivo {

// Connects the toolbar's actions to the screen and carries out what they ask for. Zoom and the
// contents column only change settings in the theme manager, while showing and exporting work on
// the current document and its file. buildToolbar must run before toolbarAction, which uses
// toolbar_ unchecked; updateToolbar does nothing until then. The contents action listens to
// toggled, which also fires when code changes the check mark, so it writes the setting only if it
// differs.
void MarkdownReaderView::buildToolbar() {
    toolbar_ = new DocumentToolbar(this, false, this);
    layout()->addWidget(toolbar_);
    const auto on = [this](const char* key, auto handler) {
        connect(toolbar_->action(QString::fromLatin1(key)), &QAction::triggered, this, handler);
    };
    on("toolbar.settings", [] { SceneEnvironment::current().openWindow(SceneID::settings); });
    connect(toolbar_->action(QStringLiteral("toolbar.table_of_contents")), &QAction::toggled, this, [this](bool shown) {
        if (shown != themeManager_.showTableOfContents()) themeManager_.setShowTableOfContents(shown);
    });
    on("toolbar.search", [this] { toggleSearch(); });
    on("toolbar.zoom_in", [this] { zoomIn(); });
    on("toolbar.zoom_out", [this] { zoomOut(); });
    on("toolbar.open_folder", [] { FolderAccessManager::shared().chooseFolderForAccess(); });
    on("toolbar.show_in_finder", [this] { showInFinder(); });
    on("toolbar.export_pdf", [this] { exportDocument(&DocumentExporter::exportPDF); });
    on("toolbar.export_html", [this] { exportDocument(&DocumentExporter::exportHTML); });
}

void MarkdownReaderView::updateToolbar() {
    if (!toolbar_) return;
    toolbar_->restyle(themeManager_.currentTheme(), themeManager_.showTableOfContents(), documentURL().has_value());
}

QAction* MarkdownReaderView::toolbarAction(const QString& key) const {
    return toolbar_->action(key);
}

void MarkdownReaderView::zoomIn() {
    // No value means there is no larger step, and the size stays.
    if (const auto larger = DocumentToolbar::zoomedIn(themeManager_.fontSize())) themeManager_.setFontSize(*larger);
}

void MarkdownReaderView::zoomOut() {
    if (const auto smaller = DocumentToolbar::zoomedOut(themeManager_.fontSize())) {
        themeManager_.setFontSize(*smaller);
    }
}

void MarkdownReaderView::showInFinder() {
    if (const auto file = documentURL()) platform::DesktopServices::shared().showInFileManager(*file);
}

void MarkdownReaderView::exportDocument(ExportOperation operation) {
    // Without a heading, the name of the file shown (the screen's, when the
    // document does not know its own).
    std::string title = document_->displayTitle();
    // A title equal to that of an empty document is the fallback, not a real heading. Only then is
    // an empty document with the screen's path built, to get the title from the file.
    if (!document_->fileURL && fileURL_ && title == MarkdownDocument().displayTitle()) {
        title = MarkdownDocument(std::string{}, std::filesystem::path(fileURL_->toLocalFile().toStdString()))
                    .displayTitle();
    }
    // The operation receives views of the local title and of a temporary code theme string, so it
    // must copy whatever it needs after returning.
    operation(document_->content, title, baseURL(), themeManager_.currentTheme(), pointSize(),
              themeManager_.codeTheme().toStdString());
}

}  // namespace folivo
