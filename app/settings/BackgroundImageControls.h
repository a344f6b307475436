// The background-image section of the appearance pane: the switch, and while
// it is on, the row that chooses or removes the picture (a file that cannot
// be used is refused in an alert that says why), how the picture is fitted,
// the two opacities and the blur. The picture itself belongs to
// BackgroundImageManager; the rest are settings of ThemeManager.
#pragma once

#include <QObject>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace folivo {

class BackgroundImageManager;
class SettingsFormSection;
class ThemeManager;
class ValueStepperRow;

class BackgroundImageControls : public QObject {
    Q_OBJECT
public:
    // Adds the section's rows to `section`.
    BackgroundImageControls(ThemeManager& themeManager, BackgroundImageManager& images, SettingsFormSection* section,
                            QObject* parent = nullptr);

    QCheckBox* toggle() const { return toggle_; }
    QWidget* imageRow() const { return imageRow_; }
    QPushButton* selectButton() const { return select_; }
    QPushButton* removeButton() const { return remove_; }
    QLabel* checkMark() const { return checkMark_; }
    // One row per mode in the order fill, fit, stretch, center; the item data
    // is the stored text.
    QComboBox* displayModePicker() const { return displayMode_; }
    ValueStepperRow* imageOpacityRow() const { return imageOpacity_; }
    ValueStepperRow* contentOpacityRow() const { return contentOpacity_; }
    ValueStepperRow* blurRow() const { return blur_; }

    // Shows the model's values, and asks the image store again whether a
    // picture exists.
    void refresh();

private:
    ThemeManager& themeManager_;
    BackgroundImageManager& images_;
    QCheckBox* toggle_;
    QWidget* imageRow_;
    QPushButton* select_;
    QPushButton* remove_;
    QLabel* checkMark_;
    QWidget* displayModeRow_;
    QComboBox* displayMode_;
    ValueStepperRow* imageOpacity_;
    ValueStepperRow* contentOpacity_;
    ValueStepperRow* blur_;
};

}  // namespace folivo
