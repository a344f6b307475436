// The picture-file check on any bytes: whether they hold a picture cut
// short, and the file a decoder is handed. Sizes, lengths and codes of the
// headers are whatever the bytes say, so the sanitizers watch every count
// made from them. The two answers agree (none for a picture cut short), and
// a file given back its end is one the check takes as whole.
#include "app/pictures/WholePicture.h"
#include "fuzz/FuzzCheck.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>

using namespace folivo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool cutShort = WholePicture::isCutShort(bytes);
    const std::optional<QByteArray> whole = WholePicture::whole(bytes);
    fuzz::check(cutShort == !whole, cutShort ? "cut short, yet made whole" : "not cut short, yet given no file");
    if (whole && *whole != bytes) fuzz::check(!WholePicture::isCutShort(*whole), "a file given its end is cut short");
    return 0;
}
