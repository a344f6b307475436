// Reading and writing the toggle's preference.
#include "app/settings/DefaultsToggle.h"

#include <QSignalBlocker>

namespace folivo {

// Shows one stored Boolean as a check box and writes each change back under its key. The
// constructor loads the value before connecting the write, and reload() blocks signals, so merely
// showing a default does not store it.
DefaultsToggle::DefaultsToggle(const QString& text, std::shared_ptr<platform::UserDefaults> defaults, QString key,
                               bool defaultValue, QWidget* parent)
    : QCheckBox(text, parent), defaults_(std::move(defaults)), key_(std::move(key)), defaultValue_(defaultValue) {
    setObjectName(key_);
    reload();
    connect(this, &QCheckBox::toggled, this, [this](bool on) { defaults_->setBool(key_, on); });
}

bool DefaultsToggle::storedValue() const {
    // The key's presence is tested first, so a stored false wins over a default of true.
    return defaults_->contains(key_) ? defaults_->boolean(key_) : defaultValue_;
}

void DefaultsToggle::reload() {
    const QSignalBlocker blocker(this);
    setChecked(storedValue());
}

}  // namespace folivo
