// Run-time resource lookup.
#include "platform/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace folivo::platform {

QString resourcesDirectory() {
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("FOLIVO_RESOURCES");
    if (!fromEnvironment.isEmpty()) candidates << fromEnvironment;
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        candidates << appDir + "/../share/folivo/resources" << appDir + "/resources";
    }
    candidates << QStringLiteral(FOLIVO_SOURCE_RESOURCES);
    for (const QString& candidate : candidates) {
        QFileInfo info(candidate);
        if (info.isDir()) return QDir::cleanPath(info.absoluteFilePath());
    }
    return {};
}

QString resourcePath(const QString& relative) {
    const QString root = resourcesDirectory();
    if (root.isEmpty()) return {};
    const QString path = root + '/' + relative;
    return QFileInfo::exists(path) ? path : QString();
}

}  // namespace folivo::platform
