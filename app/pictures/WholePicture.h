// Whether a picture file holds the whole of its picture. A download that
// stopped or a copy that failed leaves a file whose header is whole but whose
// data ends early, and decoders take such a file each in their own way: PNG,
// WebP and TIFF give nothing, JPEG paints grey over what is missing and only
// warns, BMP makes a picture of whatever it finds. The formats that can end
// early unnoticed are walked through their structure to its end, so that
// every screen and export treats a cut-off picture alike: as no picture.
#pragma once

#include <QByteArrayView>

namespace folivo::WholePicture {

// True when the bytes begin a PNG, JPEG, GIF, WebP or BMP file whose
// structure stops before its end: a PNG that never reaches its IEND chunk,
// a JPEG its end-of-image marker, a GIF the end of its first image's data, a
// WebP the length its RIFF header gives, an uncompressed BMP the rows its
// header promises. False for a whole picture and for bytes of any other
// kind (whose decoder judges them).
bool isCutShort(QByteArrayView bytes);

}  // namespace folivo::WholePicture
