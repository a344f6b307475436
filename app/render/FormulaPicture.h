// What typesetting one formula gives the document text: its picture, or why
// there is none.
#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace folivo {

struct FormulaPicture {
    std::optional<QImage> image = {};
    // Why there is no picture, in words for the reader (KaTeX's own where
    // KaTeX found the source wrong); empty with a picture.
    QString failure = {};
    // Whether the failure is the formula's own (its source, its length), so
    // that typesetting it again gives the same; else the web engine's, which
    // may do better another time.
    bool lasting = false;
};

}  // namespace folivo
