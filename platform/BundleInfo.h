// The application's information record: what the program says about itself
// (its version and build number) under fixed keys, read by the About windows.
#pragma once

#include <QString>
#include <QVariantMap>

namespace folivo::platform::BundleInfo {

// The keys of the record.
inline const QString shortVersionKey = QStringLiteral("CFBundleShortVersionString");
inline const QString buildNumberKey = QStringLiteral("CFBundleVersion");

// The record of this program: the version and build number it was built
// with.
const QVariantMap& main();

}  // namespace folivo::platform::BundleInfo
