// The toolbar of the document screens: settings, table of contents, find,
// (read aloud,) larger and smaller text, open folder, show in the file
// manager and the export menu, at the trailing end of a bar drawn on the
// document's own colour. Each item is an action named by its title key
// ("toolbar.zoom_in"; the export menu's are "toolbar.export_pdf" and
// "toolbar.export_html"); the screen connects what they do. Their keys work
// wherever the focus is in the window that shows the bar, while it shows it.
#pragma once

#include "app/shell/AppearanceTypes.h"

#include <QToolBar>

#include <optional>

class QToolButton;

namespace folivo {

class DocumentToolbar : public QToolBar {
    Q_OBJECT
public:
    // `shortcutHost` is the screen the items' keys belong to: they answer
    // while it or the bar is shown. With `speech` the read-aloud item
    // ("toolbar.speech") stands after find.
    DocumentToolbar(QWidget* shortcutHost, bool speech, QWidget* parent = nullptr);

    // An item by its key; null for a key it does not have.
    QAction* action(const QString& key) const;
    QToolButton* exportButton() const { return exportButton_; }

    // Icons and colours for a document theme, the table-of-contents item's
    // state, and whether the show-in-file-manager item is there (a document
    // with a file).
    void restyle(MarkdownTheme theme, bool tableOfContentsShown, bool hasFile);
    // The read-aloud item's title and symbol while speaking or not.
    void setSpeaking(bool speaking);

    // One step up or down the text sizes; none past either end.
    static std::optional<FontSize> zoomedIn(FontSize size);
    static std::optional<FontSize> zoomedOut(FontSize size);

private:
    QAction* addItem(QWidget* shortcutHost, const QString& key, const QString& helpKey);

    std::vector<QAction*> items_;
    QToolButton* exportButton_ = nullptr;
    MarkdownTheme theme_ = MarkdownTheme::githubLight;
    bool speaking_ = false;
};

}  // namespace folivo
