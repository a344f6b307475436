// The Appearance pane of the settings: the skin of the reader's own windows,
// the document theme, text size and line height, page margins, the
// background picture and the code theme, each with a small live preview.
// Every control writes straight into ThemeManager, so open documents and the
// previews follow at once; the pane shows the model's values again after
// every change, from whichever window it came.
#pragma once

#include "app/shell/AppearanceTypes.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace folivo {

class BackgroundImageControls;
class BackgroundImageManager;
class CodeSyntaxHighlighter;
class CodeThemePreview;
class ThemeManager;
class ValueStepperRow;
class VisualSkinCard;

class AppearanceSettings : public QWidget {
    Q_OBJECT
public:
    struct Services {
        // Null: the shared ones of the process.
        BackgroundImageManager* images = nullptr;
        CodeSyntaxHighlighter* highlighter = nullptr;
    };

    explicit AppearanceSettings(ThemeManager& themeManager, QWidget* parent = nullptr);
    AppearanceSettings(ThemeManager& themeManager, Services services, QWidget* parent = nullptr);

    const QList<VisualSkinCard*>& skinCards() const { return skinCards_; }
    // One per document theme, in their order; the item's check mark shows on
    // the current theme only.
    const QList<QRadioButton*>& themeButtons() const { return themeButtons_; }
    const QList<QLabel*>& themeCheckMarks() const { return themeCheckMarks_; }
    // Item data: the point size.
    QComboBox* fontSizePicker() const { return fontSize_; }
    QLabel* shortPreview() const { return shortPreview_; }
    // The spacing between the two lines of the long preview.
    int longPreviewSpacing() const;
    ValueStepperRow* lineHeightRow() const { return lineHeight_; }
    ValueStepperRow* horizontalPaddingRow() const { return horizontalPadding_; }
    ValueStepperRow* verticalPaddingRow() const { return verticalPadding_; }
    QLabel* marginsPreview() const { return marginsPreview_; }
    BackgroundImageControls* backgroundImageControls() const { return background_; }
    // Item data: the theme name.
    QComboBox* codeThemePicker() const { return codeTheme_; }
    CodeThemePreview* codePreview() const { return codePreview_; }

    // The symbol of a document theme in the theme list.
    static QString themeSymbol(MarkdownTheme theme);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    ThemeManager& themeManager_;
    QList<VisualSkinCard*> skinCards_;
    QList<QRadioButton*> themeButtons_;
    QList<QLabel*> themeCheckMarks_;
    QComboBox* fontSize_;
    QLabel* shortPreview_;
    QVBoxLayout* longPreview_;
    QList<QLabel*> longPreviewLines_;
    ValueStepperRow* lineHeight_;
    ValueStepperRow* horizontalPadding_;
    ValueStepperRow* verticalPadding_;
    QLabel* marginsPreview_;
    BackgroundImageControls* background_;
    QComboBox* codeTheme_;
    CodeThemePreview* codePreview_;
};

}  // namespace folivo
