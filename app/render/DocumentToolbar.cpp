// The document screens' toolbar.
#include "app/render/DocumentToolbar.h"

#include "app/render/DocumentBackground.h"
#include "app/shell/L10n.h"
#include "platform/SystemColors.h"
#include "platform/SystemSymbols.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <iterator>

namespace folivo {

namespace {

// Builds the document screens' row of actions and keeps its look in step with the theme and with
// reading aloud. Each item is a QAction whose object name serves as its key: action() finds it by
// that name and symbolOf() picks its symbol by it. The constructor sets no icons, so restyle()
// must run before the bar shows its symbols; it also stores the theme that setSpeaking() later
// takes its ink from. The two zoom functions hold no state and only step through the list of font
// sizes.
constexpr double kSymbolSize = 18;

// The symbol of each item, by its title key.
QString symbolOf(const QString& key, bool speaking) {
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
    // The speech item is matched apart from the table because its symbol depends on the state. A
    // key found in neither gives an empty name.
    if (key == u"toolbar.speech") return speaking ? QStringLiteral("pause.circle") : QStringLiteral("play.circle");
    return symbols.value(key);
}

}  // namespace

DocumentToolbar::DocumentToolbar(QWidget* shortcutHost, bool speech, QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("documentToolbar"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(int(kSymbolSize), int(kSymbolSize)));
    // The items sit at the trailing end, as a window's toolbar holds them.
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);

    addItem(shortcutHost, QStringLiteral("toolbar.settings"), QStringLiteral("toolbar.settings.help"));
    QAction* contents = addItem(shortcutHost, QStringLiteral("toolbar.table_of_contents"),
                                QStringLiteral("toolbar.table_of_contents.help"));
    // The checked state mirrors whether the contents are shown; restyle() sets it from the
    // screen's state.
    contents->setCheckable(true);
    addItem(shortcutHost, QStringLiteral("toolbar.search"), {})->setShortcut(QKeySequence::Find);
    if (speech) {
        QAction* speak =
            addItem(shortcutHost, QStringLiteral("toolbar.speech_play"), QStringLiteral("toolbar.speech.help"));
        // The title switches between two keys, play and pause, so the item gets one fixed name in
        // place of the title key that addItem() gave it. action(), setSpeaking() and symbolOf()
        // all rely on this name.
        speak->setObjectName(QStringLiteral("toolbar.speech"));
    }
    // Ctrl and "+", which on most keyboards is typed as Ctrl and "=".
    addItem(shortcutHost, QStringLiteral("toolbar.zoom_in"), {})
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    addItem(shortcutHost, QStringLiteral("toolbar.zoom_out"), {})->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    addItem(shortcutHost, QStringLiteral("toolbar.open_folder"), QStringLiteral("toolbar.open_folder.help"));
    addItem(shortcutHost, QStringLiteral("toolbar.show_in_finder"), {});

    auto* exportMenu = new QMenu(this);
    exportMenu->setObjectName(QStringLiteral("exportMenu"));
    for (const QString& key : {QStringLiteral("toolbar.export_pdf"), QStringLiteral("toolbar.export_html")}) {
        QAction* entry = exportMenu->addAction(L10n::string(key));
        // The entries are named by key like the bar's own items, so action() finds them inside the
        // menu.
        entry->setObjectName(key);
    }
    QAction* exportItem = addItem(shortcutHost, QStringLiteral("toolbar.export"), {});
    exportItem->setMenu(exportMenu);
    // The bar makes the button when the action is added, so it can be fetched only after
    // addItem(). Instant popup makes a click anywhere on it open the menu.
    exportButton_ = qobject_cast<QToolButton*>(widgetForAction(exportItem));
    if (exportButton_) exportButton_->setPopupMode(QToolButton::InstantPopup);
}

QAction* DocumentToolbar::addItem(QWidget* shortcutHost, const QString& key, const QString& helpKey) {
    auto* item = new QAction(L10n::string(key), this);
    item->setObjectName(key);
    // Items without a help text show their title as the tooltip.
    item->setToolTip(helpKey.isEmpty() ? L10n::string(key) : L10n::string(helpKey));
    addAction(item);
    // Its key works wherever the focus is in the window, also outside the
    // screen (a book's chapter list): only while the bar or its screen is
    // shown, so the screen a window hides (another chapter's, the other
    // document screen) makes no key ambiguous.
    if (shortcutHost) shortcutHost->addAction(item);
    item->setShortcutContext(Qt::WindowShortcut);
    // restyle() and action() walk this list. The export menu's entries are not in it, so they get
    // no icon and are reached through their parent item.
    items_.push_back(item);
    return item;
}

// Looks at each item and then at its menu, if it has one. An unknown name gives null, as does the
// speech item on a bar built without speech, so callers must check the result.
QAction* DocumentToolbar::action(const QString& key) const {
    for (QAction* item : items_) {
        if (item->objectName() == key) return item;
        if (item->menu()) {
            for (QAction* entry : item->menu()->actions())
                if (entry->objectName() == key) return entry;
        }
    }
    return nullptr;
}

void DocumentToolbar::restyle(MarkdownTheme theme, bool tableOfContentsShown, bool hasFile) {
    // Kept for setSpeaking(), which redraws one icon between two calls of this method and needs
    // the same ink.
    theme_ = theme;
    const bool dark = colorScheme(theme) == ColorScheme::dark;
    const QColor ink = platform::SystemColors::labelColor(dark);
    for (QAction* item : items_) {
        item->setIcon(platform::SystemSymbols::icon(symbolOf(item->objectName(), speaking_), kSymbolSize, ink));
    }
    if (QAction* contents = action(QStringLiteral("toolbar.table_of_contents"))) {
        // Setting the check mark from code would emit the action's signals as if the reader had
        // clicked it; the blocker holds them back until the end of this block.
        const QSignalBlocker quiet(contents);
        contents->setChecked(tableOfContentsShown);
    }
    // Present only for a document that has a file.
    if (QAction* show = action(QStringLiteral("toolbar.show_in_finder"))) show->setVisible(hasFile);
    // The bar sits on the document's own colour, with a hairline under it; a
    // style's own gradient would not follow the theme.
    QColor rule = platform::SystemColors::secondaryLabelColor(dark);
    rule.setAlphaF(0.2f);
    QColor pressed = platform::SystemColors::secondaryLabelColor(dark);
    pressed.setAlphaF(0.15f);
    // The hairline and the wash are written as #AARRGGBB because the plain name would drop their
    // alpha: 0.2 becomes 33 and 0.15 becomes 26 in the first two digits. The bar's own colour is
    // opaque and needs no alpha.
    setStyleSheet(
        QStringLiteral("QToolBar { background: %1; border: none; border-bottom: 1px solid %2; padding: 2px 6px; }"
                       "QToolButton { border: none; border-radius: 5px; padding: 3px; }"
                       "QToolButton:hover, QToolButton:checked, QToolButton:pressed { background: %3; }"
                       "QToolButton::menu-indicator { image: none; }")
            .arg(DocumentBackground::themeColor(theme).name(), rule.name(QColor::HexArgb),
                 pressed.name(QColor::HexArgb)));
}

void DocumentToolbar::setSpeaking(bool speaking) {
    // Stored before the item is looked up, so that a later restyle() picks the symbol for the
    // current state and does not fall back to the play symbol.
    speaking_ = speaking;
    QAction* speak = action(QStringLiteral("toolbar.speech"));
    if (!speak) return;
    // Only the title and the symbol follow the state. The tooltip was set on its own in addItem()
    // and stays the same.
    speak->setText(
        L10n::string(speaking ? QStringLiteral("toolbar.speech_pause") : QStringLiteral("toolbar.speech_play")));
    const bool dark = colorScheme(theme_) == ColorScheme::dark;
    speak->setIcon(platform::SystemSymbols::icon(symbolOf(speak->objectName(), speaking), kSymbolSize,
                                                 platform::SystemColors::labelColor(dark)));
}

// Gives the next entry of the list, or none at its last entry or for a size not listed, so the
// caller can tell that there is nothing to change.
std::optional<FontSize> DocumentToolbar::zoomedIn(FontSize size) {
    const auto at = std::find(allFontSizes.begin(), allFontSizes.end(), size);
    // The test for a size not found has to come first, since stepping past the end of the list is
    // undefined.
    if (at == allFontSizes.end() || std::next(at) == allFontSizes.end()) return std::nullopt;
    return *std::next(at);
}

std::optional<FontSize> DocumentToolbar::zoomedOut(FontSize size) {
    const auto at = std::find(allFontSizes.begin(), allFontSizes.end(), size);
    // The first entry has nothing before it, and stepping back from it would be undefined.
    if (at == allFontSizes.end() || at == allFontSizes.begin()) return std::nullopt;
    return *std::prev(at);
}

}  // namespace folivo
