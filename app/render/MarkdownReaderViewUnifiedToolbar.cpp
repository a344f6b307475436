// The document screen's toolbar and what its items do.
#include "app/render/MarkdownReaderViewUnified.h"

#include "app/export/DocumentExporter.h"
#include "app/shell/FolderAccessManager.h"
#include "app/shell/L10n.h"
#include "app/shell/SceneEnvironment.h"
#include "app/shell/ThemeManager.h"
#include "app/speech/SpeechCoordinator.h"
#include "platform/DesktopServices.h"
#include "platform/SystemColors.h"
#include "platform/SystemSymbols.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <iterator>

namespace folivo {

namespace {

constexpr double kSymbolSize = 18;

// The symbol of each item, by its title key.
const QString& symbolOf(const QString& key, bool speaking) {
    static const QHash<QString, QString> symbols{
        {QStringLiteral("toolbar.settings"), QStringLiteral("gearshape.fill")},
        {QStringLiteral("toolbar.table_of_contents"), QStringLiteral("list.bullet")},
        {QStringLiteral("toolbar.search"), QStringLiteral("magnifyingglass")},
        {QStringLiteral("toolbar.zoom_in"), QStringLiteral("plus.magnifyingglass")},
        {QStringLiteral("toolbar.zoom_out"), QStringLiteral("minus.magnifyingglass")},
        {QStringLiteral("toolbar.open_folder"), QStringLiteral("folder.badge.plus")},
        {QStringLiteral("toolbar.show_in_finder"), QStringLiteral("folder")},
        {QStringLiteral("toolbar.export"), QStringLiteral("square.and.arrow.up")},
    };
    static const QString pause = QStringLiteral("pause.circle");
    static const QString play = QStringLiteral("play.circle");
    if (key == u"toolbar.speech") return speaking ? pause : play;
    static const QString none;
    const auto found = symbols.find(key);
    return found == symbols.end() ? none : *found;
}

}  // namespace

void MarkdownReaderViewUnified::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("documentToolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar_->setIconSize(QSize(int(kSymbolSize), int(kSymbolSize)));
    // The items sit at the trailing end, as a window's toolbar holds them.
    auto* spacer = new QWidget(toolbar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar_->addWidget(spacer);

    const auto item = [this](const QString& key, const QString& helpKey) {
        auto* action = new QAction(L10n::string(key), this);
        action->setObjectName(key);
        action->setToolTip(helpKey.isEmpty() ? L10n::string(key) : L10n::string(helpKey));
        toolbar_->addAction(action);
        // Its key works wherever the focus is in the screen.
        addAction(action);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return action;
    };

    settingsItem_ = item(QStringLiteral("toolbar.settings"), QStringLiteral("toolbar.settings.help"));
    connect(settingsItem_, &QAction::triggered, this,
            [] { SceneEnvironment::current().openWindow(SceneID::settings); });

    tableOfContentsItem_ =
        item(QStringLiteral("toolbar.table_of_contents"), QStringLiteral("toolbar.table_of_contents.help"));
    tableOfContentsItem_->setCheckable(true);
    connect(tableOfContentsItem_, &QAction::toggled, this, [this](bool shown) {
        if (shown != themeManager_.showTableOfContents()) themeManager_.setShowTableOfContents(shown);
    });

    searchItem_ = item(QStringLiteral("toolbar.search"), {});
    searchItem_->setShortcut(QKeySequence::Find);
    connect(searchItem_, &QAction::triggered, this, [this] { toggleSearch(); });

    speechItem_ = item(QStringLiteral("toolbar.speech_play"), QStringLiteral("toolbar.speech.help"));
    speechItem_->setObjectName(QStringLiteral("toolbar.speech"));
    connect(speechItem_, &QAction::triggered, this, [this] { toggleSpeech(); });

    zoomInItem_ = item(QStringLiteral("toolbar.zoom_in"), {});
    // Ctrl and "+", which on most keyboards is typed as Ctrl and "=".
    zoomInItem_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(zoomInItem_, &QAction::triggered, this, [this] { zoomIn(); });

    zoomOutItem_ = item(QStringLiteral("toolbar.zoom_out"), {});
    zoomOutItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(zoomOutItem_, &QAction::triggered, this, [this] { zoomOut(); });

    openFolderItem_ = item(QStringLiteral("toolbar.open_folder"), QStringLiteral("toolbar.open_folder.help"));
    connect(openFolderItem_, &QAction::triggered, this, [] { FolderAccessManager::shared().chooseFolderForAccess(); });

    showInFinderItem_ = item(QStringLiteral("toolbar.show_in_finder"), {});
    connect(showInFinderItem_, &QAction::triggered, this, [this] { showInFinder(); });

    auto* exportMenu = new QMenu(this);
    exportMenu->setObjectName(QStringLiteral("exportMenu"));
    QAction* pdf = exportMenu->addAction(L10n::string(QStringLiteral("toolbar.export_pdf")));
    pdf->setObjectName(QStringLiteral("toolbar.export_pdf"));
    connect(pdf, &QAction::triggered, this, [this] { exportDocument(&DocumentExporter::exportPDF); });
    QAction* html = exportMenu->addAction(L10n::string(QStringLiteral("toolbar.export_html")));
    html->setObjectName(QStringLiteral("toolbar.export_html"));
    connect(html, &QAction::triggered, this, [this] { exportDocument(&DocumentExporter::exportHTML); });
    exportItem_ = item(QStringLiteral("toolbar.export"), {});
    exportItem_->setMenu(exportMenu);
    exportButton_ = qobject_cast<QToolButton*>(toolbar_->widgetForAction(exportItem_));
    if (exportButton_) exportButton_->setPopupMode(QToolButton::InstantPopup);

    connect(&themeManager_, &ThemeManager::showTableOfContentsChanged, this, [this] { updateToolbar(); });
}

void MarkdownReaderViewUnified::updateToolbar() {
    if (!toolbar_) return;
    const bool dark = colorScheme(themeManager_.currentTheme()) == ColorScheme::dark;
    const QColor ink = platform::SystemColors::labelColor(dark);
    for (QAction* action : {settingsItem_, tableOfContentsItem_, searchItem_, zoomInItem_, zoomOutItem_,
                            openFolderItem_, showInFinderItem_, exportItem_}) {
        action->setIcon(platform::SystemSymbols::icon(symbolOf(action->objectName(), false), kSymbolSize, ink));
    }
    {
        const QSignalBlocker quiet(tableOfContentsItem_);
        tableOfContentsItem_->setChecked(themeManager_.showTableOfContents());
    }
    // Present only for a document that has a file.
    showInFinderItem_->setVisible(fileURL_.has_value() || document_.fileURL.has_value());
    // The bar sits on the document's own colour, with a hairline under it; a
    // style's own gradient would not follow the theme.
    QColor rule = platform::SystemColors::secondaryLabelColor(dark);
    rule.setAlphaF(0.2f);
    QColor pressed = platform::SystemColors::secondaryLabelColor(dark);
    pressed.setAlphaF(0.15f);
    toolbar_->setStyleSheet(
        QStringLiteral("QToolBar { background: %1; border: none; border-bottom: 1px solid %2; padding: 2px 6px; }"
                       "QToolButton { border: none; border-radius: 5px; padding: 3px; }"
                       "QToolButton:hover, QToolButton:checked, QToolButton:pressed { background: %3; }"
                       "QToolButton::menu-indicator { image: none; }")
            .arg(backgroundColor(themeManager_.currentTheme()).name(), rule.name(QColor::HexArgb),
                 pressed.name(QColor::HexArgb)));
    updateSpeechItem();
}

void MarkdownReaderViewUnified::updateSpeechItem() {
    if (!speechItem_) return;
    const bool speaking = speechCoordinator_->state() == SpeechCoordinator::PlaybackState::speaking;
    speechItem_->setText(
        L10n::string(speaking ? QStringLiteral("toolbar.speech_pause") : QStringLiteral("toolbar.speech_play")));
    const bool dark = colorScheme(themeManager_.currentTheme()) == ColorScheme::dark;
    speechItem_->setIcon(platform::SystemSymbols::icon(symbolOf(QStringLiteral("toolbar.speech"), speaking),
                                                       kSymbolSize, platform::SystemColors::labelColor(dark)));
}

QAction* MarkdownReaderViewUnified::toolbarAction(const QString& key) const {
    for (QAction* action : {settingsItem_, tableOfContentsItem_, searchItem_, speechItem_, zoomInItem_, zoomOutItem_,
                            openFolderItem_, showInFinderItem_, exportItem_}) {
        if (action && action->objectName() == key) return action;
    }
    if (exportItem_ && exportItem_->menu()) {
        for (QAction* action : exportItem_->menu()->actions())
            if (action->objectName() == key) return action;
    }
    return nullptr;
}

void MarkdownReaderViewUnified::zoomIn() {
    const auto at = std::find(allFontSizes.begin(), allFontSizes.end(), themeManager_.fontSize());
    if (at == allFontSizes.end() || std::next(at) == allFontSizes.end()) return;
    themeManager_.setFontSize(*std::next(at));
}

void MarkdownReaderViewUnified::zoomOut() {
    const auto at = std::find(allFontSizes.begin(), allFontSizes.end(), themeManager_.fontSize());
    if (at == allFontSizes.end() || at == allFontSizes.begin()) return;
    themeManager_.setFontSize(*std::prev(at));
}

void MarkdownReaderViewUnified::showInFinder() {
    std::optional<QUrl> file = fileURL_;
    if (!file && document_.fileURL) file = QUrl::fromLocalFile(QString::fromStdString(document_.fileURL->string()));
    if (file) platform::DesktopServices::shared().showInFileManager(*file);
}

void MarkdownReaderViewUnified::exportDocument(ExportOperation operation) {
    // The title falls back on the name of the file shown (lent to the
    // document for the moment rather than copying its text).
    const std::optional<std::filesystem::path> own = document_.fileURL;
    if (!own && fileURL_) document_.fileURL = std::filesystem::path(fileURL_->toLocalFile().toStdString());
    const std::string title = document_.displayTitle();
    document_.fileURL = own;
    operation(document_.content, title, baseURL_, themeManager_.currentTheme(), rawValue(themeManager_.fontSize()),
              themeManager_.codeTheme().toStdString());
}

}  // namespace folivo
