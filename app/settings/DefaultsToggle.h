// A check box bound to one Boolean of the user's preferences: it shows the
// stored value (or its default when none is stored) and writes each change at
// once.
#pragma once

#include "platform/UserDefaults.h"

#include <QCheckBox>

#include <memory>

namespace folivo {

class DefaultsToggle : public QCheckBox {
    Q_OBJECT
public:
    DefaultsToggle(const QString& text, std::shared_ptr<platform::UserDefaults> defaults, QString key,
                   bool defaultValue, QWidget* parent = nullptr);

    const QString& key() const { return key_; }
    // The stored value, or the default when nothing is stored.
    bool storedValue() const;
    // Shows the stored value again.
    void reload();

private:
    std::shared_ptr<platform::UserDefaults> defaults_;
    QString key_;
    bool defaultValue_;
};

}  // namespace folivo
