// The Editor pane of the settings: whether documents show the table of
// contents and how remote images load (settings of ThemeManager), and three
// display and spelling options kept in the user's preferences under
// "lineNumbers", "wordWrap" and "spellCheck".
#pragma once

#include "platform/UserDefaults.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;

namespace folivo {

class DefaultsToggle;
class ThemeManager;

class EditorSettings : public QWidget {
    Q_OBJECT
public:
    static inline const QString lineNumbersKey = QStringLiteral("lineNumbers");
    static inline const QString wordWrapKey = QStringLiteral("wordWrap");
    static inline const QString spellCheckKey = QStringLiteral("spellCheck");

    EditorSettings(ThemeManager& themeManager, std::shared_ptr<platform::UserDefaults> defaults,
                   QWidget* parent = nullptr);

    QCheckBox* tableOfContentsToggle() const { return tableOfContents_; }
    DefaultsToggle* lineNumbersToggle() const { return lineNumbers_; }
    DefaultsToggle* wordWrapToggle() const { return wordWrap_; }
    DefaultsToggle* spellCheckToggle() const { return spellCheck_; }
    // One row per policy in the order always, ask, never; the item data is
    // the stored integer.
    QComboBox* imageLoadingPicker() const { return imageLoading_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    ThemeManager& themeManager_;
    QCheckBox* tableOfContents_;
    DefaultsToggle* lineNumbers_;
    DefaultsToggle* wordWrap_;
    DefaultsToggle* spellCheck_;
    QComboBox* imageLoading_;
};

}  // namespace folivo
