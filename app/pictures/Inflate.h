// Inflating a zlib stream held in pieces (a PNG's image data, a PDF page's
// content), bounded by how much is wanted.
#pragma once

#include <QByteArrayView>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace folivo {

// What inflating a zlib stream split over pieces gave, counted, not kept:
// up to `wanted` bytes.
struct Inflated {
    std::int64_t made = 0;
    bool ended = false;   // the stream's own end came
    bool broken = false;  // no zlib stream
};

// Inflates the pieces, handing each run of what they inflate to (up to
// `wanted` bytes in all) to `take`, when given.
inline Inflated inflateZlib(const std::vector<QByteArrayView>& pieces, std::int64_t wanted,
                            const std::function<void(const Bytef*, std::size_t)>& take = {}) {
    Inflated result;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        result.broken = true;
        return result;
    }
    std::array<Bytef, 32 * 1024> out;
    for (const QByteArrayView piece : pieces) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = uInt(piece.size());
        while (!result.ended && !result.broken && result.made < wanted) {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            const int code = inflate(&stream, Z_NO_FLUSH);
            const std::int64_t made = std::min(std::int64_t(out.size() - stream.avail_out), wanted - result.made);
            if (take && made > 0) take(out.data(), std::size_t(made));
            result.made += made;
            result.ended = code == Z_STREAM_END;
            result.broken = code == Z_DATA_ERROR || code == Z_NEED_DICT || code == Z_MEM_ERROR;
            // All of this piece is in, and nothing more comes out of it.
            if (code == Z_BUF_ERROR || (stream.avail_in == 0 && stream.avail_out != 0)) break;
        }
        if (result.ended || result.broken || result.made >= wanted) break;
    }
    inflateEnd(&stream);
    return result;
}

}  // namespace folivo
