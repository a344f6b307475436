// The General pane of the settings: the start-up option, kept in the user's
// preferences under "reopenLastFile".
#pragma once

#include "platform/UserDefaults.h"

#include <QWidget>

#include <memory>

namespace folivo {

class DefaultsToggle;

class GeneralSettings : public QWidget {
    Q_OBJECT
public:
    static inline const QString reopenLastFileKey = QStringLiteral("reopenLastFile");

    explicit GeneralSettings(std::shared_ptr<platform::UserDefaults> defaults, QWidget* parent = nullptr);

    DefaultsToggle* reopenLastFileToggle() const { return reopenLastFile_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    DefaultsToggle* reopenLastFile_;
};

}  // namespace folivo
