// The record filled from the build's settings.
#include "platform/BundleInfo.h"

namespace folivo::platform::BundleInfo {

const QVariantMap& main() {
    static const QVariantMap record{{shortVersionKey, QStringLiteral(FOLIVO_VERSION)},
                                    {buildNumberKey, QStringLiteral(FOLIVO_BUILD_NUMBER)}};
    return record;
}

}  // namespace folivo::platform::BundleInfo
