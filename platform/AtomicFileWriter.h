// Writing a whole file so that readers see either the old contents or the
// new ones, never a part: the bytes go to a temporary file beside the target,
// which then replaces it.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace folivo::platform {

// Writes `bytes` to the file at `path`. Returns the reason for the user when
// it failed (the target then keeps what it held), none on success.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace folivo::platform
