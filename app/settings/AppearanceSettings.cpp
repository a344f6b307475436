// The Appearance pane.
#include "app/settings/AppearanceSettings.h"

#include "app/embeds/CodeSyntaxHighlighter.h"
#include "app/settings/AdaptiveGrid.h"
#include "app/settings/BackgroundImageControls.h"
#include "app/settings/CodeThemePreview.h"
#include "app/settings/SettingsForm.h"
#include "app/settings/SettingsFormSection.h"
#include "app/settings/StepperRules.h"
#include "app/settings/ValueStepperRow.h"
#include "app/settings/VisualSkinCard.h"
#include "app/shell/BackgroundImageManager.h"
#include "app/shell/L10n.h"
#include "app/shell/ThemeManager.h"
#include "platform/SystemSymbols.h"
#include "platform/TextStyle.h"
#include "platform/Units.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace folivo {

namespace {

// Builds a settings form whose controls write straight to the theme manager and are refilled from
// it. A choice goes from the control to a setter of the model; the model's changed signal then
// leads to refresh, which updates controls and previews together. Controls are not treated as the
// source of truth, so a change made elsewhere arrives by the same path. The constructor must
// create every widget before its first refresh, and showEvent refreshes again for state that can
// change without that signal.
QLabel* secondaryLabel(const QString& text, platform::TextStyle style, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setFont(platform::styledFont(label->font(), style));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// Returns a layout without a parent, for the section to take in. The stretch pushes the preview to
// the far edge, and the caption stays level with the top of a tall preview.
QHBoxLayout* previewRow(QWidget* preview) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(L10n::string(QStringLiteral("settings.preview"))), 0, Qt::AlignTop);
    row->addStretch(1);
    row->addWidget(preview);
    return row;
}

}  // namespace

// The switch has no default branch, so a compiler that warns about unhandled values can point out
// a theme added without a symbol. A value outside the list gives an empty name.
QString AppearanceSettings::themeSymbol(MarkdownTheme theme) {
    switch (theme) {
        case MarkdownTheme::githubLight:
            return QStringLiteral("sun.max");
        case MarkdownTheme::githubDark:
            return QStringLiteral("moon");
        case MarkdownTheme::docc:
            return QStringLiteral("book");
        case MarkdownTheme::sepia:
            return QStringLiteral("sparkles");
        case MarkdownTheme::oled:
            return QStringLiteral("circle.lefthalf.filled");
    }
    return {};
}

// Empty services mean the shared image manager and the shared highlighter.
AppearanceSettings::AppearanceSettings(ThemeManager& themeManager, QWidget* parent)
    : AppearanceSettings(themeManager, Services(), parent) {}

AppearanceSettings::AppearanceSettings(ThemeManager& themeManager, Services services, QWidget* parent)
    : QWidget(parent), themeManager_(themeManager) {
    setObjectName(QStringLiteral("settings.appearance"));
    // Each service is replaced on its own: a caller may pass one and leave the other null to get
    // the shared instance.
    BackgroundImageManager& images = services.images ? *services.images : BackgroundImageManager::shared();
    CodeSyntaxHighlighter& highlighter = services.highlighter ? *services.highlighter : CodeSyntaxHighlighter::shared();
    // The callbacks below copy this pointer instead of capturing a constructor local by reference.
    // The pane keeps only a reference to the model, so the model must outlive it.
    ThemeManager* model = &themeManager_;

    auto* form = new SettingsForm(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    // 1. Skin.
    SettingsFormSection* skins = form->addSection(QStringLiteral("settings.section.skin"));
    QLabel* hint = secondaryLabel(L10n::string(QStringLiteral("settings.skin_hint")), platform::TextStyle::caption);
    hint->setWordWrap(true);
    skins->addRow(hint);
    // In a width of 400 this gives (400 + 12) / (96 + 12) = 3 columns, each (400 - 24) / 3 = 125
    // wide.
    auto* grid = new AdaptiveGrid(96, 12);
    for (AppVisualSkin skin : allAppVisualSkins) {
        // The skin is captured by value, because the click comes long after the loop variable is
        // gone. The card's own mark is brought up to date by refresh.
        auto* card =
            new VisualSkinCard(skin, skin == themeManager_.visualSkin(), [model, skin] { model->setVisualSkin(skin); });
        grid->addItem(card);
        skinCards_ << card;
    }
    skins->addRow(grid);

    // 2. Document theme.
    SettingsFormSection* themes = form->addSection(QStringLiteral("settings.section.theme"));
    auto* themeGrid = new QGridLayout;
    themeGrid->setHorizontalSpacing(12);
    themeGrid->setVerticalSpacing(6);
    themeGrid->addWidget(new QLabel(L10n::string(QStringLiteral("settings.appearance_label"))), 0, 0, Qt::AlignTop);
    // The group makes these buttons exclusive among themselves, whatever other radio buttons share
    // their parent.
    auto* themeGroup = new QButtonGroup(this);
    int row = 0;
    for (MarkdownTheme theme : allMarkdownThemes) {
        auto* button = new QRadioButton(displayName(theme));
        button->setObjectName(QStringLiteral("theme.") + rawValue(theme));
        button->setIcon(platform::SystemSymbols::icon(themeSymbol(theme), 14, palette().color(QPalette::WindowText)));
        themeGroup->addButton(button, row);
        auto* check = new QLabel;
        check->setPixmap(
            platform::SystemSymbols::pixmap(QStringLiteral("checkmark"), 14, palette().color(QPalette::Highlight)));
        themeGrid->addWidget(button, row, 1);
        themeGrid->addWidget(check, row, 2, Qt::AlignRight);
        // Buttons and check marks are stored in the order of allMarkdownThemes. refresh finds the
        // theme of a button by its index alone, so the three must stay in step.
        themeButtons_ << button;
        themeCheckMarks_ << check;
        // clicked is not emitted by setChecked, so when refresh moves the selection nothing is
        // written back to the model.
        connect(button, &QRadioButton::clicked, this, [model, theme] { model->setCurrentTheme(theme); });
        ++row;
    }
    themeGrid->setColumnStretch(1, 1);
    themes->addRow(themeGrid);

    // 3. Typography.
    SettingsFormSection* typography = form->addSection(QStringLiteral("settings.section.typography"));
    fontSize_ = new QComboBox;
    fontSize_->setObjectName(QStringLiteral("settings.font_size"));
    // Each entry carries the size's raw number as data. The activated handler turns it back into a
    // size, and refresh finds the entry by it, so neither depends on the translated text.
    for (FontSize size : allFontSizes) fontSize_->addItem(displayName(size), rawValue(size));
    typography->addLabeledRow(L10n::string(QStringLiteral("settings.font_size")), fontSize_);
    shortPreview_ =
        secondaryLabel(L10n::string(QStringLiteral("settings.preview_sample_short")), platform::TextStyle::body);
    shortPreview_->setObjectName(QStringLiteral("settings.preview_sample_short"));
    typography->addRow(previewRow(shortPreview_));
    // The row gets functions to read and write the model rather than a value, together with the
    // rules for one step down, one step up and the text shown.
    lineHeight_ = new ValueStepperRow({QStringLiteral("settings.line_height"),
                                       [model] { return model->lineHeight(); },
                                       [model](double value) { model->setLineHeight(value); },
                                       StepperRules::lineHeightDown,
                                       StepperRules::lineHeightUp,
                                       StepperRules::oneDecimal,
                                       QStringLiteral("settings.help.decrease_line_height"),
                                       QStringLiteral("settings.help.increase_line_height"),
                                       {}});
    typography->addRow(lineHeight_);
    auto* longPreview = new QWidget;
    // The layout is kept as a member because its spacing is what shows the line height: refresh
    // recomputes it from the model.
    longPreview_ = new QVBoxLayout(longPreview);
    longPreview_->setContentsMargins(0, 0, 0, 0);
    for (const char* key : {"settings.preview_sample_long1", "settings.preview_sample_long2"}) {
        QLabel* line = secondaryLabel(L10n::string(QString::fromLatin1(key)), platform::TextStyle::body);
        longPreview_->addWidget(line);
        longPreviewLines_ << line;
    }
    typography->addRow(previewRow(longPreview));

    // 4. Page margins.
    SettingsFormSection* margins = form->addSection(QStringLiteral("settings.section.page_margins"));
    // Both padding rows share the same step rules and whole-number text; they differ in the model
    // property they reach and in their labels.
    horizontalPadding_ = new ValueStepperRow({QStringLiteral("settings.horizontal_padding"),
                                              [model] { return model->horizontalPadding(); },
                                              [model](double value) { model->setHorizontalPadding(value); },
                                              StepperRules::paddingDown,
                                              StepperRules::paddingUp,
                                              StepperRules::wholeNumber,
                                              QStringLiteral("settings.help.decrease_horizontal_padding"),
                                              QStringLiteral("settings.help.increase_horizontal_padding"),
                                              {}});
    verticalPadding_ = new ValueStepperRow({QStringLiteral("settings.vertical_padding"),
                                            [model] { return model->verticalPadding(); },
                                            [model](double value) { model->setVerticalPadding(value); },
                                            StepperRules::paddingDown,
                                            StepperRules::paddingUp,
                                            StepperRules::wholeNumber,
                                            QStringLiteral("settings.help.decrease_vertical_padding"),
                                            QStringLiteral("settings.help.increase_vertical_padding"),
                                            {}});
    margins->addRow(horizontalPadding_);
    margins->addRow(verticalPadding_);
    // Starts empty; refresh writes the two margins into it.
    marginsPreview_ = secondaryLabel({}, platform::TextStyle::caption);
    marginsPreview_->setObjectName(QStringLiteral("settings.margins_preview"));
    margins->addRow(previewRow(marginsPreview_));

    // 5. Background image.
    background_ = new BackgroundImageControls(
        themeManager_, images, form->addSection(QStringLiteral("settings.section.background_image")), this);

    // 6. Code highlighting.
    SettingsFormSection* code = form->addSection(QStringLiteral("settings.section.code_highlighting"));
    codeTheme_ = new QComboBox;
    codeTheme_->setObjectName(QStringLiteral("settings.code_theme"));
    // The theme's name serves as both the visible text and the data that is stored and looked up.
    for (const QString& name : ThemeManager::supportedCodeThemes()) codeTheme_->addItem(name, name);
    code->addLabeledRow(L10n::string(QStringLiteral("settings.code_theme")), codeTheme_);
    auto* codeColumn = new QVBoxLayout;
    codeColumn->setSpacing(8);
    codeColumn->addWidget(
        secondaryLabel(L10n::string(QStringLiteral("settings.code_preview")), platform::TextStyle::caption));
    codePreview_ = new CodeThemePreview(highlighter);
    codeColumn->addWidget(codePreview_);
    code->addRow(codeColumn);

    // activated is emitted only when the user picks an entry, so setting the index from code does
    // not come back here.
    connect(fontSize_, &QComboBox::activated, this, [this](int index) {
        // A number that matches no known size gives an empty result, and the model is left as it
        // is.
        const auto size = fontSizeFromRawValue(fontSize_->itemData(index).toDouble());
        if (size) themeManager_.setFontSize(*size);
    });
    connect(codeTheme_, &QComboBox::activated, this,
            [this](int index) { themeManager_.setCodeTheme(codeTheme_->itemData(index).toString()); });
    // Closes the circle: a setter called by any control, or by other code, brings the whole pane
    // up to date through this signal.
    connect(&themeManager_, &ThemeManager::changed, this, &AppearanceSettings::refresh);
    // Fills in the first values, so it has to follow the creation of every widget above.
    refresh();
}

int AppearanceSettings::longPreviewSpacing() const {
    return longPreview_->spacing();
}

// Reads everything from the model again instead of tracking what changed, so it can run at any
// time after construction and as often as needed.
void AppearanceSettings::refresh() {
    for (VisualSkinCard* card : skinCards_) card->setSelected(card->skin() == themeManager_.visualSkin());

    for (qsizetype index = 0; index < themeButtons_.size(); ++index) {
        const bool current = allMarkdownThemes[std::size_t(index)] == themeManager_.currentTheme();
        const QSignalBlocker blocker(themeButtons_[index]);
        // An exclusive group refuses to uncheck its checked button, so passing false to the old
        // choice has no effect by itself. It is cleared when the current theme's button is
        // checked, whichever of the two comes first in the list.
        themeButtons_[index]->setChecked(current);
        // The mark keeps its room, so the list does not shift.
        QSizePolicy keep = themeCheckMarks_[index]->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        themeCheckMarks_[index]->setSizePolicy(keep);
        themeCheckMarks_[index]->setVisible(current);
    }

    {
        // The braces end the blocking right after the index is set. A size that is not in the list
        // gives index -1, which leaves the box without a selection.
        const QSignalBlocker blocker(fontSize_);
        fontSize_->setCurrentIndex(fontSize_->findData(rawValue(themeManager_.fontSize())));
    }
    // The model's size is in points; setFontSize applies it to a copy of the pane's font, so the
    // family stays and both previews match.
    const double points = rawValue(themeManager_.fontSize());
    QFont previewFont = font();
    platform::units::setFontSize(previewFont, points);
    shortPreview_->setFont(previewFont);
    for (QLabel* line : longPreviewLines_) line->setFont(previewFont);
    // Only the part of the line height above 1 becomes space between the lines: 1.6 at 15 points
    // gives 0.6 * 15 = 9 points, which is then converted to a screen length and rounded. A line
    // height of 1 gives no extra space.
    longPreview_->setSpacing(int(std::lround(platform::units::length((themeManager_.lineHeight() - 1) * points))));

    for (ValueStepperRow* row : {lineHeight_, horizontalPadding_, verticalPadding_}) row->refresh();
    // The order matters to the localized format: horizontal first, then vertical.
    marginsPreview_->setText(L10n::format(QStringLiteral("settings.margins_preview_format"), {},
                                          {StepperRules::truncated(themeManager_.horizontalPadding()),
                                           StepperRules::truncated(themeManager_.verticalPadding())}));
    background_->refresh();

    {
        // Same pattern as for the font size: the signals stay quiet while the model's value is
        // shown.
        const QSignalBlocker blocker(codeTheme_);
        codeTheme_->setCurrentIndex(codeTheme_->findData(themeManager_.codeTheme()));
    }
    // The sample depends on the code theme and on the document theme, so it is shown again after a
    // change to either.
    codePreview_->showSample(themeManager_.codeTheme(), themeManager_.currentTheme());
}

void AppearanceSettings::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A picture chosen or removed elsewhere shows when the pane comes back.
    refresh();
}

}  // namespace folivo
