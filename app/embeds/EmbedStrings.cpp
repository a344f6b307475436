// String table of the embedded-content views, read once per process.
#include "app/embeds/EmbedStrings.h"

#include "platform/Resources.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace folivo {

namespace {

// Serves texts from a JSON object that the first lookup reads into a hash. Later lookups share
// that table, so an edited file shows after a restart. An unreadable file or broken JSON leaves
// the table empty, and every lookup then returns its key.
QHash<QString, QString> loadTable() {
    QHash<QString, QString> table;
    QFile file(platform::resourcePath(QStringLiteral("strings/en/embeds.json")));
    if (!file.open(QIODevice::ReadOnly)) return table;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString()) table.insert(it.key(), it.value().toString());
    }
    return table;
}

}  // namespace

QString embedString(const QString& key) {
    static const QHash<QString, QString> table = loadTable();
    return table.value(key, key);
}

}  // namespace folivo
