// Walks picture files through their structure to find whether their pixel
// data ends early. Whole files are told by their structure alone; only a file
// that ends before its structure does has its image data read on (inflated,
// or its codes counted) to find whether every row is there.
#include "app/pictures/WholePicture.h"

#include "app/pictures/Inflate.h"
#include "app/pictures/PictureBytes.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace folivo::WholePicture {

namespace {

using Bytes = PictureBytes;

// What a PNG's header says its image data inflates to.
struct PngHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bitsPerPixel = 0;
    bool interlaced = false;
};

// Past this many bytes of rows no picture is decoded anyway (the reader
// decodes at most 128 million pixels, of at most 8 bytes each), and the end
// chunk alone tells: inflating them would cost seconds for nothing.
constexpr std::int64_t kLargestImageData = std::int64_t(5) << 28;

std::optional<PngHeader> pngHeader(const Bytes& bytes) {
    // The header is the first chunk.
    if (!bytes.has(8, 8 + 13) || !bytes.startsWith(12, "IHDR") || bytes.bigEndian32(8) < 13) return std::nullopt;
    PngHeader header;
    header.width = bytes.bigEndian32(16);
    header.height = bytes.bigEndian32(20);
    const int depth = bytes.at(24);
    const int channels = [](int colourType) {
        switch (colourType) {
            case 0:
            case 3:
                return 1;
            case 2:
                return 3;
            case 4:
                return 2;
            case 6:
                return 4;
            default:
                return 0;
        }
    }(bytes.at(25));
    header.bitsPerPixel = depth * channels;
    header.interlaced = bytes.at(28) == 1;
    if (header.width <= 0 || header.height <= 0 || header.bitsPerPixel <= 0 || depth > 16) return std::nullopt;
    return header;
}

// Each row is a filter byte and its pixels; an interlaced picture has the
// rows of seven passes over parts of its pixels. None past
// kLargestImageData: a header may claim more bytes than a 64-bit count holds
// (2^32 - 1 rows of up to 2^35 bytes each), and no picture that large is
// decoded.
std::optional<std::int64_t> pngImageDataBytes(const PngHeader& header) {
    // A width of at most 2^32 - 1 pixels of at most 64 bits: a row fits.
    const auto rows = [&header](std::int64_t width, std::int64_t height) -> std::int64_t {
        if (width <= 0 || height <= 0) return 0;
        const std::int64_t row = 1 + (width * header.bitsPerPixel + 7) / 8;
        return height > kLargestImageData / row ? kLargestImageData + 1 : height * row;
    };
    std::int64_t total = 0;
    if (!header.interlaced) {
        total = rows(header.width, header.height);
    } else {
        // Each pass's first column and row, and its steps.
        constexpr int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        // Seven counts of at most kLargestImageData + 1 each add up in range.
        for (const auto& pass : passes) {
            total += rows((header.width - pass[0] + pass[2] - 1) / pass[2],
                          (header.height - pass[1] + pass[3] - 1) / pass[3]);
        }
    }
    if (total > kLargestImageData) return std::nullopt;
    return total;
}

// A PNG's chunks (a length, a type, the data and a checksum) up to IEND.
struct PngWalk {
    bool marked = false;  // IEND came
    bool broken = false;  // a length no PNG may have
    std::vector<QByteArrayView> imageData;
    qsizetype imageDataStart = 0;
    // Another chunk came after the image data, which had so been written whole.
    bool afterImageData = false;
    qsizetype wholeChunksEnd = 8;
};

PngWalk walkPng(const Bytes& bytes) {
    PngWalk walk;
    qsizetype at = 8;
    while (bytes.has(at, 8)) {
        const std::uint32_t length = bytes.bigEndian32(at);
        // Whatever follows the end's name is no part of the picture.
        walk.marked = bytes.startsWith(at + 4, "IEND");
        walk.broken = length > 0x7fffffffu;
        if (walk.marked || walk.broken) break;
        if (bytes.startsWith(at + 4, "IDAT")) {
            if (walk.imageData.empty()) walk.imageDataStart = at;
            walk.imageData.push_back(bytes.view(at + 8, qsizetype(length)));
        } else if (!walk.imageData.empty()) {
            walk.afterImageData = true;
        }
        if (!bytes.has(at, 12 + qsizetype(length))) break;
        at += 12 + qsizetype(length);
        walk.wholeChunksEnd = at;
    }
    return walk;
}

// How many bytes of rows the image data of a PNG without its end is to
// inflate to, when that is to be found out.
std::optional<std::int64_t> pngRowBytes(const Bytes& bytes, const PngWalk& walk) {
    const std::optional<PngHeader> header = pngHeader(bytes);
    if (!header || walk.imageData.empty()) return std::nullopt;
    return pngImageDataBytes(*header);
}

// How a PNG ends: its chunks, and for a file that ends before IEND, whether
// it holds its picture: it does when its image data (IDAT chunks) had been
// followed by another chunk, or inflates to every row.
struct PngEnd {
    PngWalk walk;
    bool cutShort = false;
    // Every row is in the image data of a file without its end, and how
    // many bytes they make.
    bool rowsWhole = false;
    std::int64_t rowBytes = 0;
    // The image data's stream reached its own end.
    bool streamEnded = false;
};

PngEnd pngEnd(const Bytes& bytes) {
    PngEnd end{walkPng(bytes)};
    if (end.walk.marked || end.walk.broken || end.walk.afterImageData) return end;
    const std::optional<std::int64_t> wanted = pngRowBytes(bytes, end.walk);
    if (!wanted) {
        end.cutShort = true;
        return end;
    }
    const Inflated rows = inflateZlib(end.walk.imageData, *wanted);
    // A stream that ends before the last row was written so: broken, and
    // the decoder's to judge.
    end.cutShort = !rows.broken && !rows.ended && rows.made < *wanted;
    end.rowsWhole = !rows.broken && rows.made >= *wanted;
    end.rowBytes = *wanted;
    end.streamEnded = rows.ended;
    return end;
}

// Sub-blocks of a size byte and that many bytes, up to one of size 0; false
// when the bytes end first.
bool passSubBlocks(const Bytes& bytes, qsizetype& at) {
    while (bytes.has(at, 1)) {
        const qsizetype size = bytes.at(at++);
        if (size == 0) return true;
        at += size;
    }
    return false;
}

qsizetype colorTableBytes(unsigned char flags) {
    return (flags & 0x80) ? qsizetype(3) << ((flags & 0x07) + 1) : 0;
}

// Whether the LZW codes in the sub-blocks from `at` to the end of the file
// stand for at least `pixels` pixels, or end with the end code. Each code
// stands for one pixel more than the code before it once it is in the table;
// what the pixels are is not worked out.
bool gifCodesCoverPixels(const Bytes& bytes, qsizetype at, int minimumCodeSize, std::int64_t pixels) {
    // A code size no GIF has: broken, and its decoder's to judge.
    if (minimumCodeSize < 2 || minimumCodeSize > 11) return true;
    const int clear = 1 << minimumCodeSize;
    const int end = clear + 1;
    std::array<std::uint16_t, 4096> lengths;
    lengths.fill(1);
    qsizetype blockEnd = at;
    std::uint32_t bitBuffer = 0;
    int bitCount = 0;
    int next = clear + 2;
    int codeSize = minimumCodeSize + 1;
    int previous = -1;
    std::int64_t covered = 0;
    for (;;) {
        while (bitCount < codeSize) {
            if (at >= blockEnd) {
                if (!bytes.has(at, 1) || bytes.at(at) == 0) return covered >= pixels;
                blockEnd = at + 1 + bytes.at(at);
                ++at;
            }
            if (!bytes.has(at, 1)) return covered >= pixels;
            bitBuffer |= std::uint32_t(bytes.at(at++)) << bitCount;
            bitCount += 8;
        }
        const int code = int(bitBuffer & ((1u << codeSize) - 1));
        bitBuffer >>= codeSize;
        bitCount -= codeSize;
        if (code == clear) {
            next = clear + 2;
            codeSize = minimumCodeSize + 1;
            previous = -1;
            continue;
        }
        if (code == end) return true;
        int length = 1;  // a code below the clear code: one pixel
        if (code > end) {
            if (previous >= 0 && code < next) {
                length = lengths[std::size_t(code)];
            } else if (previous >= 0 && code == next) {
                length = lengths[std::size_t(previous)] + 1;
            } else {
                return true;  // a code no decoder can read: broken, not cut
            }
        }
        covered += length;
        if (covered >= pixels) return true;
        if (previous >= 0 && next < 4096) {
            lengths[std::size_t(next++)] = std::uint16_t(lengths[std::size_t(previous)] + 1);
            if (next == 1 << codeSize && codeSize < 12) ++codeSize;
        }
        previous = code;
    }
}

// Extensions and the first image, whose data ends with an empty sub-block:
// that image is what is shown, frames after it or a trailer may be missing.
// An image whose data ends before that block is whole when its codes give
// every one of its pixels.
bool gifCutShort(const Bytes& bytes) {
    if (!bytes.has(0, 13)) return true;
    qsizetype at = 13 + colorTableBytes(bytes.at(10));
    while (bytes.has(at, 1)) {
        const unsigned char block = bytes.at(at++);
        if (block == 0x21) {
            ++at;  // the extension's label
            if (!passSubBlocks(bytes, at)) return true;
        } else if (block == 0x2c) {
            if (!bytes.has(at, 10)) return true;
            const std::int64_t pixels = std::int64_t(bytes.littleEndian16(at + 4)) * bytes.littleEndian16(at + 6);
            at += 9 + colorTableBytes(bytes.at(at + 8));  // descriptor, colours
            if (!bytes.has(at, 1)) return true;
            const int codeSize = bytes.at(at++);
            const qsizetype data = at;
            if (passSubBlocks(bytes, at)) return false;
            return !gifCodesCoverPixels(bytes, data, codeSize, pixels);
        } else {
            // The trailer before any image, or no block GIF knows.
            return false;
        }
    }
    return true;
}

bool webpCutShort(const Bytes& bytes) {
    return !bytes.has(0, 8 + qsizetype(bytes.littleEndian32(4)));
}

// Run-length coded rows (8 or 4 bits a pixel): a run of pixels of one
// colour, or an escape: a row's end, the picture's end, a jump over pixels
// left bare, or a run of pixels written out, padded to two bytes. Whole once
// its last row is reached, with or without the picture's end after it.
bool rleCutShort(const Bytes& bytes, qsizetype at, std::int64_t width, std::int64_t height, bool fourBits) {
    std::int64_t x = 0;
    std::int64_t y = 0;
    while (bytes.has(at, 2) && y < height) {
        const int count = bytes.at(at);
        const int code = bytes.at(at + 1);
        at += 2;
        if (count > 0) {
            x += count;
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            return false;
        } else if (code == 2) {
            if (!bytes.has(at, 2)) break;
            x += bytes.at(at);
            y += bytes.at(at + 1);
            at += 2;
        } else {
            const qsizetype written = fourBits ? (code + 1) / 2 : code;
            if (!bytes.has(at, written)) break;
            at += (written + 1) / 2 * 2;
            x += code;
        }
    }
    return y < height - 1 || (y == height - 1 && x < width);
}

// Rows of a width's bits each, padded to four bytes, after the headers; or
// run-length coded ones. The other compressed kinds are left to the decoder.
bool bmpCutShort(const Bytes& bytes) {
    if (!bytes.has(0, 26)) return true;
    const qsizetype pixelsAt = bytes.littleEndian32(10);
    const std::uint32_t header = bytes.littleEndian32(14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    if (header == 12) {
        width = bytes.littleEndian16(18);
        height = bytes.littleEndian16(20);
        bits = bytes.littleEndian16(24);
    } else if (header >= 40) {
        if (!bytes.has(0, 34)) return true;
        width = std::int32_t(bytes.littleEndian32(18));
        height = std::int32_t(bytes.littleEndian32(22));
        bits = bytes.littleEndian16(28);
        compression = bytes.littleEndian32(30);
    } else {
        return false;
    }
    if (width <= 0) return false;
    // Run-length coded rows run bottom-up only.
    if ((compression == 1 && bits == 8) || (compression == 2 && bits == 4)) {
        if (height <= 0) return false;
        return !bytes.has(0, pixelsAt) || rleCutShort(bytes, pixelsAt, width, height, compression == 2);
    }
    // Plain colours or bit fields; 1, 4, 8, 16, 24 or 32 bits a pixel.
    const bool plain = compression == 0 || compression == 3;
    const bool depth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!plain || !depth) return false;
    const std::int64_t rowBytes = (std::int64_t(bits) * width + 31) / 32 * 4;
    const std::int64_t rows = height < 0 ? -height : height;
    const std::int64_t room = bytes.size() - pixelsAt;
    return room < 0 || rows > room / rowBytes;
}

bool isPng(const Bytes& bytes) {
    return bytes.startsWith(0, "\x89PNG\r\n\x1a\n");
}

bool isJpeg(const Bytes& bytes) {
    return bytes.has(0, 3) && bytes.at(0) == 0xff && bytes.at(1) == 0xd8 && bytes.at(2) == 0xff;
}

void appendPngChunk(QByteArray& out, const char* type, QByteArrayView data) {
    const auto append32 = [&out](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) out.append(char(value >> shift & 0xff));
    };
    append32(std::uint32_t(data.size()));
    out.append(type, 4);
    out.append(data);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // (A null buffer would start the sum again.)
    if (!data.isEmpty()) crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data.data()), z_size_t(data.size()));
    append32(std::uint32_t(crc));
}

// A PNG whose rows are all there but whose end is missing, made again as
// the decoder wants it: its chunks up to the image data, the image data in
// one chunk (its rows compressed once more when its stream lacks its own
// last bytes), and the end chunk. None for one cut short; the bytes as they
// are for a whole one, and for one too broken to tell.
std::optional<QByteArray> wholePng(const QByteArray& data) {
    const Bytes bytes(data);
    const PngEnd end = pngEnd(bytes);
    if (end.cutShort) return std::nullopt;
    const PngWalk& walk = end.walk;
    if (walk.marked || walk.broken) return data;
    QByteArray out;
    if (walk.afterImageData) {
        out = data.left(walk.wholeChunksEnd);
        appendPngChunk(out, "IEND", {});
        return out;
    }
    if (!end.rowsWhole) return data;
    QByteArray imageData;
    if (end.streamEnded) {
        for (const QByteArrayView piece : walk.imageData) imageData.append(piece);
    } else {
        z_stream packed{};
        if (deflateInit(&packed, Z_BEST_SPEED) != Z_OK) return data;
        std::array<Bytef, 32 * 1024> chunk;
        const auto pack = [&](const Bytef* in, std::size_t size, int flush) {
            packed.next_in = const_cast<Bytef*>(in);
            packed.avail_in = uInt(size);
            do {
                packed.next_out = chunk.data();
                packed.avail_out = uInt(chunk.size());
                deflate(&packed, flush);
                imageData.append(reinterpret_cast<const char*>(chunk.data()),
                                 qsizetype(chunk.size() - packed.avail_out));
            } while (packed.avail_out == 0);
        };
        inflateZlib(walk.imageData, end.rowBytes,
                    [&](const Bytef* in, std::size_t size) { pack(in, size, Z_NO_FLUSH); });
        pack(nullptr, 0, Z_FINISH);
        deflateEnd(&packed);
    }
    out = data.left(walk.imageDataStart);
    appendPngChunk(out, "IDAT", imageData);
    appendPngChunk(out, "IEND", {});
    return out;
}

}  // namespace

bool isCutShort(QByteArrayView data) {
    const Bytes bytes(data);
    if (isPng(bytes)) return pngEnd(bytes).cutShort;
    if (isJpeg(bytes)) return walkJpeg(bytes).cutShort;
    if (bytes.startsWith(0, "GIF87a") || bytes.startsWith(0, "GIF89a")) return gifCutShort(bytes);
    if (bytes.startsWith(0, "RIFF") && bytes.startsWith(8, "WEBP")) return webpCutShort(bytes);
    if (bytes.startsWith(0, "BM") && bytes.has(0, 14)) return bmpCutShort(bytes);
    return false;
}

std::optional<QByteArray> whole(const QByteArray& data) {
    const Bytes bytes(data);
    if (isPng(bytes)) return wholePng(data);
    if (isJpeg(bytes)) {
        const JpegEnd end = walkJpeg(bytes);
        if (end.cutShort) return std::nullopt;
        // A segment cut short before the next scan ends the picture there
        // for the decoder, which would refuse it.
        if (data.endsWith("\xff\xd9") || !end.lostSegment) return data;
        return data.left(*end.lostSegment) + QByteArray("\xff\xd9", 2);
    }
    if (isCutShort(data)) return std::nullopt;
    return data;
}

}  // namespace folivo::WholePicture
