// Whether a picture file holds the whole of its picture. A download that
// stopped or a copy that failed leaves a file whose header is whole but whose
// data ends early, and decoders take such a file each in their own way: PNG,
// WebP and TIFF give nothing, JPEG paints grey over what is missing and only
// warns, BMP makes a picture of whatever it finds. The formats that can end
// early unnoticed are walked through their structure, so that every screen
// and export treats a picture whose pixels are not all there alike: as no
// picture. A file that lacks only what comes after its last pixel (a JPEG's
// end marker, a PNG's end chunk, a GIF's trailer) holds its whole picture, as
// every other program shows it, and is no such file.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace folivo::WholePicture {

// True when the bytes begin a PNG, JPEG, GIF, WebP or BMP file whose pixel
// data stops before the last of its rows: a PNG whose image data inflates to
// fewer rows than its header gives, a JPEG whose scans end before a block of
// some part of the picture (a progressive JPEG before its first full scan of
// each colour; its later scans only sharpen), a GIF whose first image's codes
// end before its last pixel, a WebP before the length its RIFF header gives,
// a BMP before its last row (uncompressed, or run-length coded). False for a
// whole picture, one that lacks only its end, and for bytes of any other
// kind or too broken to tell (whose decoder judges them).
bool isCutShort(QByteArrayView bytes);

// The bytes of a picture whose pixels are all there, with the end it lacks
// put back for decoders that refuse a file without it (a PNG without its end
// chunk); none for one cut short (see isCutShort), and the bytes as they are
// for any other. One walk through the file tells both.
std::optional<QByteArray> whole(const QByteArray& bytes);

}  // namespace folivo::WholePicture
