// A page for the off-screen picture tests: a black 100 x 50 box on a bare
// page, measured as a 200 x 100 rectangle from the page's corner.
#pragma once

#include "platform/WebSnapshotter.h"

#include <QRectF>
#include <QVariant>
#include <QVariantList>

namespace folivo::webtest {

inline platform::WebSnapshotter::Request blackBoxPage() {
    platform::WebSnapshotter::Request request;
    request.html =
        "<html><body style='margin:0'><div style='width:100px;height:50px;background:#000'></div></body></html>";
    request.viewWidth = 300;
    request.measureScript = "[0, 0, 200, 100]";
    request.crop = [](const QVariant& measured) {
        const QVariantList box = measured.toList();
        if (box.size() != 4) return QRectF();
        return QRectF(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble());
    };
    return request;
}

}  // namespace folivo::webtest
