// The texts of the embedded-content views, looked up by key in the string
// table "embeds" (resources/strings/en/embeds.json). A key without an entry
// shows as the key itself.
#pragma once

#include <QString>

namespace folivo {

QString embedString(const QString& key);

}  // namespace folivo
