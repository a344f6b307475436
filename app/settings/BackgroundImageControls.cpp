// The background-image section.
#include "app/settings/BackgroundImageControls.h"

#include "app/settings/SettingsFormSection.h"
#include "app/settings/StepperRules.h"
#include "app/settings/ValueStepperRow.h"
#include "app/shell/Alerts.h"
#include "app/shell/BackgroundImageManager.h"
#include "app/shell/L10n.h"
#include "app/shell/ThemeManager.h"
#include "platform/SystemSymbols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace folivo {

namespace {

// Builds the rows of the background picture section and moves values between them and two sources:
// ThemeManager holds the switch, display mode, opacities and blur, while BackgroundImageManager
// answers whether a picture exists. The constructor creates and connects the widgets and ends with
// refresh(), which copies the current values into them. User input goes the other way, through the
// connected lambdas. Nothing here listens for changes of ThemeManager, so the owner has to call
// refresh() after the model changes.
QPushButton* borderlessButton(const QString& key, QWidget* parent) {
    auto* button = new QPushButton(L10n::string(key), parent);
    button->setObjectName(key);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// Both managers are kept as references and used by later clicks, so they must outlive this object.
// The widgets are created without a parent and handed to the section row by row, in the order in
// which they are added.
BackgroundImageControls::BackgroundImageControls(ThemeManager& themeManager, BackgroundImageManager& images,
                                                 SettingsFormSection* section, QObject* parent)
    : QObject(parent), themeManager_(themeManager), images_(images) {
    toggle_ = new QCheckBox(L10n::string(QStringLiteral("settings.use_background_image")));
    toggle_->setObjectName(QStringLiteral("settings.use_background_image"));
    section->addRow(toggle_);

    auto* imageLayout = new QHBoxLayout;
    // The layout is added while still empty because addRow() returns the row widget that the
    // buttons and the check mark need as their parent. Keeping that widget also lets refresh()
    // hide the whole row at once.
    imageRow_ = section->addRow(imageLayout);
    imageRow_->setObjectName(QStringLiteral("settings.background_image_row"));
    select_ = borderlessButton(QStringLiteral("settings.select_image"), imageRow_);
    remove_ = borderlessButton(QStringLiteral("settings.remove"), imageRow_);
    // The button's own palette is copied and only its text colour replaced, so its other colours
    // stay as they were.
    QPalette red = remove_->palette();
    red.setColor(QPalette::ButtonText, QColor(0xff, 0x3b, 0x30));
    remove_->setPalette(red);
    checkMark_ = new QLabel(imageRow_);
    checkMark_->setObjectName(QStringLiteral("settings.background_image_present"));
    checkMark_->setPixmap(
        platform::SystemSymbols::pixmap(QStringLiteral("checkmark.circle.fill"), 16, QColor(0x28, 0xcd, 0x41)));
    imageLayout->addWidget(select_);
    imageLayout->addWidget(remove_);
    imageLayout->addStretch(1);
    imageLayout->addWidget(checkMark_);

    displayMode_ = new QComboBox;
    displayMode_->setObjectName(QStringLiteral("settings.display_mode"));
    // The translated name is only shown; the raw value travels as item data. Both the handler
    // below and refresh() go by that data, so neither depends on the language or on the position
    // of an item.
    for (BackgroundImageDisplayMode mode : allBackgroundImageDisplayModes)
        displayMode_->addItem(displayName(mode), rawValue(mode));
    displayMode_->setToolTip(L10n::string(QStringLiteral("settings.help.background_display_mode")));
    displayModeRow_ = section->addLabeledRow(L10n::string(QStringLiteral("settings.display_mode")), displayMode_);

    // The rows' lambdas capture this pointer instead of the controls object, so they depend only
    // on the theme manager being alive.
    ThemeManager* model = &themeManager_;
    imageOpacity_ = new ValueStepperRow({QStringLiteral("settings.image_opacity"),
                                         [model] { return model->backgroundOpacity(); },
                                         [model](double value) { model->setBackgroundOpacity(value); },
                                         StepperRules::opacityDown,
                                         StepperRules::opacityUp,
                                         StepperRules::percent,
                                         {},
                                         {},
                                         QStringLiteral("settings.help.image_opacity")});
    contentOpacity_ = new ValueStepperRow({QStringLiteral("settings.content_opacity"),
                                           [model] { return model->contentOpacity(); },
                                           [model](double value) { model->setContentOpacity(value); },
                                           StepperRules::opacityDown,
                                           StepperRules::opacityUp,
                                           StepperRules::percent,
                                           {},
                                           {},
                                           QStringLiteral("settings.help.content_opacity")});
    blur_ = new ValueStepperRow({QStringLiteral("settings.blur_effect"),
                                 [model] { return model->blurRadius(); },
                                 [model](double value) { model->setBlurRadius(value); },
                                 StepperRules::blurDown,
                                 StepperRules::blurUp,
                                 StepperRules::wholeNumber,
                                 {},
                                 {},
                                 QStringLiteral("settings.help.blur_effect")});
    for (ValueStepperRow* row : {imageOpacity_, contentOpacity_, blur_}) section->addRow(row);

    // This signal also fires when code changes the check state, which is why refresh() blocks it.
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) { themeManager_.setUseBackgroundImage(on); });
    connect(select_, &QPushButton::clicked, this, [this] {
        // A false result alone does not mean an error: the alert below needs an error text as
        // well, so false with an empty text ends silently.
        const bool stored = images_.selectBackgroundImage(select_->window());
        // The row shows the new picture at once, not only at the next redraw.
        refresh();
        // A file that could not be used is refused aloud; the picture before
        // it stays.
        if (!stored && !images_.lastError().isEmpty()) {
            QMessageBox* alert = Alerts::make(select_->window(), "backgroundImageRefused", QMessageBox::Warning,
                                              QStringLiteral("bg_panel.error_title"));
            alert->setInformativeText(images_.lastError());
            alert->addButton(L10n::string(QStringLiteral("common.ok")), QMessageBox::AcceptRole);
            Alerts::present(alert);
        }
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        images_.removeBackgroundImage();
        refresh();
    });
    // QComboBox emits activated only when the user picks an item, so setting the index in
    // refresh() does not come back here.
    connect(displayMode_, &QComboBox::activated, this, [this](int index) {
        const auto mode = backgroundImageDisplayModeFromRawValue(displayMode_->itemData(index).toString());
        // Item data that names no known mode gives an empty optional and leaves the model
        // unchanged.
        if (mode) themeManager_.setBackgroundImageDisplayMode(*mode);
    });
    refresh();
}

void BackgroundImageControls::refresh() {
    const bool on = themeManager_.useBackgroundImage();
    {
        // Without the blocker, a changed check state would emit toggled and write the value
        // straight back into the model that it was just read from.
        const QSignalBlocker blocker(toggle_);
        toggle_->setChecked(on);
    }
    // The casts give the list a single element type, since it mixes plain widgets with stepper
    // rows.
    for (QWidget* row : {imageRow_, displayModeRow_, static_cast<QWidget*>(imageOpacity_),
                         static_cast<QWidget*>(contentOpacity_), static_cast<QWidget*>(blur_)})
        row->setVisible(on);
    const bool hasImage = images_.hasBackgroundImage();
    // Both widgets are children of the image row. While that row is hidden they stay off the
    // screen even when set visible here, and they appear together with it once the switch is on.
    remove_->setVisible(hasImage);
    checkMark_->setVisible(hasImage);
    {
        const QSignalBlocker blocker(displayMode_);
        // findData() gives -1 when no item carries the mode, and the picker then shows no
        // selection.
        displayMode_->setCurrentIndex(displayMode_->findData(rawValue(themeManager_.backgroundImageDisplayMode())));
    }
    // The steppers are refreshed even while hidden, so they already hold the right values when the
    // switch reveals them.
    for (ValueStepperRow* row : {imageOpacity_, contentOpacity_, blur_}) row->refresh();
}

}  // namespace folivo
