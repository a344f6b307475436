// Atomic file writes over QSaveFile.
#include "platform/AtomicFileWriter.h"

#include <QSaveFile>

namespace folivo::platform {

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // A short write counts as a failure too.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    // Only the commit replaces the target; a QSaveFile destroyed without it discards what was
    // written.
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace folivo::platform
