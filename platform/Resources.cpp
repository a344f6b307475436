// Run-time resource lookup.
#include "platform/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace folivo::platform {

// Finds the resources folder and the files in it by looking at the disk on each call, without
// caching, so a folder that appears later is found by the next lookup. Candidates are tried in
// order and the first that is a directory wins; a FOLIVO_RESOURCES that names no directory falls
// through to the others. HighlightBundle::main() asks once and keeps the result as its root, and
// an empty root makes its lookups come back empty.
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
    // exists() accepts a folder as well, unlike existingFile(), which wants a file.
    return QFileInfo::exists(path) ? path : QString();
}

}  // namespace folivo::platform

namespace folivo::platform {

namespace {

QString existingFile(const QString& path) {
    return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace

HighlightBundle HighlightBundle::main() {
    const QString root = resourcesDirectory();
    return HighlightBundle(root.isEmpty() ? QString() : root + "/node_modules/@highlightjs/cdn-assets");
}

QString HighlightBundle::pathForResource(const QString& name, const QString& type) const {
    // A name with a separator is refused, so "base16/x" finds nothing and the two theme folders
    // are searched only in the order below.
    if (root_.isEmpty() || name.isEmpty() || name.contains('/') || name.contains('\\')) return {};
    const QString file = name + '.' + type;
    if (type == QLatin1String("css")) {
        const QString direct = existingFile(root_ + "/styles/" + file);
        return direct.isEmpty() ? existingFile(root_ + "/styles/base16/" + file) : direct;
    }
    return existingFile(root_ + '/' + file);
}

QStringList HighlightBundle::pathsForResources(const QString& type) const {
    if (root_.isEmpty()) return {};
    if (type != QLatin1String("css")) {
        QStringList paths;
        const QDir dir(root_);
        for (const QString& name : dir.entryList({"*." + type}, QDir::Files, QDir::Name)) paths << dir.filePath(name);
        return paths;
    }
    QStringList paths;
    QSet<QString> seen;
    for (const QString& folder : {root_ + "/styles", root_ + "/styles/base16"}) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({"*.min.css"}, QDir::Files, QDir::Name)) {
            // A theme present in both folders is listed once, with its styles/ path, the same one
            // pathForResource() prefers.
            if (seen.contains(name)) continue;
            seen.insert(name);
            paths << dir.filePath(name);
        }
    }
    return paths;
}

}  // namespace folivo::platform
