// Walks picture files through their structure to find whether they end early.
#include "app/pictures/WholePicture.h"

#include <cstdint>
#include <cstring>

namespace folivo::WholePicture {

namespace {

// A picture's bytes, read forwards with every read checked against the end.
class Bytes {
public:
    explicit Bytes(QByteArrayView bytes)
        : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}

    qsizetype size() const { return size_; }
    bool has(qsizetype at, qsizetype count) const { return at >= 0 && count >= 0 && count <= size_ - at; }
    unsigned char at(qsizetype at) const { return data_[at]; }
    bool startsWith(qsizetype at, const char* text) const {
        const qsizetype length = qsizetype(std::strlen(text));
        return has(at, length) && std::memcmp(data_ + at, text, std::size_t(length)) == 0;
    }
    std::uint32_t bigEndian16(qsizetype at) const { return std::uint32_t(data_[at]) << 8 | data_[at + 1]; }
    std::uint32_t bigEndian32(qsizetype at) const { return bigEndian16(at) << 16 | bigEndian16(at + 2); }
    std::uint32_t littleEndian16(qsizetype at) const { return std::uint32_t(data_[at + 1]) << 8 | data_[at]; }
    std::uint32_t littleEndian32(qsizetype at) const { return littleEndian16(at + 2) << 16 | littleEndian16(at); }
    // The first byte of that value at or after `from`; the end when none.
    qsizetype find(qsizetype from, unsigned char value) const {
        if (from >= size_) return size_;
        const void* found = std::memchr(data_ + from, value, std::size_t(size_ - from));
        return found ? qsizetype(static_cast<const unsigned char*>(found) - data_) : size_;
    }

private:
    const unsigned char* data_;
    qsizetype size_;
};

// Chunks of a length, a type, the data and a checksum, up to IEND.
bool pngCutShort(const Bytes& bytes) {
    qsizetype at = 8;
    while (bytes.has(at, 8)) {
        const std::uint32_t length = bytes.bigEndian32(at);
        // A length no PNG may have: broken, not cut, and the decoder's to judge.
        if (length > 0x7fffffffu) return false;
        // Whatever follows the end's name is no part of the picture.
        if (bytes.startsWith(at + 4, "IEND")) return false;
        if (!bytes.has(at, 12 + qsizetype(length))) return true;
        at += 12 + qsizetype(length);
    }
    return true;
}

// Entropy-coded data runs to the next marker that is neither a stuffed 0xFF
// nor a restart; where that marker's 0xFF begins, or the end.
qsizetype endOfScan(const Bytes& bytes, qsizetype at) {
    for (;;) {
        at = bytes.find(at, 0xff);
        qsizetype next = at + 1;
        while (next < bytes.size() && bytes.at(next) == 0xff) ++next;
        if (next >= bytes.size()) return bytes.size();
        const unsigned char code = bytes.at(next);
        if (code != 0x00 && !(code >= 0xd0 && code <= 0xd7)) return at;
        at = next + 1;
    }
}

// Segments after the start-of-image marker, each scan's data after its
// header, up to the end-of-image marker. Bytes between segments that are
// no marker are passed over, as decoders pass over them.
bool jpegCutShort(const Bytes& bytes) {
    qsizetype at = 2;
    for (;;) {
        at = bytes.find(at, 0xff);
        while (at < bytes.size() && bytes.at(at) == 0xff) ++at;
        if (at >= bytes.size()) return true;
        const unsigned char marker = bytes.at(at++);
        if (marker == 0xd9) return false;
        // No segment follows these.
        if (marker == 0x00 || marker == 0x01 || marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7)) continue;
        if (!bytes.has(at, 2)) return true;
        const std::uint32_t length = bytes.bigEndian16(at);
        if (length < 2) return false;
        if (!bytes.has(at, length)) return true;
        at += length;
        if (marker == 0xda) {
            at = endOfScan(bytes, at);
            if (at >= bytes.size()) return true;
        }
    }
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

// Extensions and the first image, whose data ends with an empty sub-block:
// that image is what is shown, frames after it or a trailer may be missing.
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
            at += 9 + colorTableBytes(bytes.at(at + 8)) + 1;  // descriptor, colours, code size
            return !passSubBlocks(bytes, at);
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

// Uncompressed rows of a width's bits each, padded to four bytes, after the
// headers; the compressed kinds are left to the decoder.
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
    // Plain colours or bit fields; 1, 4, 8, 16, 24 or 32 bits a pixel.
    const bool plain = compression == 0 || compression == 3;
    const bool depth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!plain || !depth || width <= 0) return false;
    const std::int64_t rowBytes = (std::int64_t(bits) * width + 31) / 32 * 4;
    const std::int64_t rows = height < 0 ? -height : height;
    const std::int64_t room = bytes.size() - pixelsAt;
    return room < 0 || rows > room / rowBytes;
}

}  // namespace

bool isCutShort(QByteArrayView data) {
    const Bytes bytes(data);
    if (bytes.startsWith(0, "\x89PNG\r\n\x1a\n")) return pngCutShort(bytes);
    if (bytes.has(0, 3) && bytes.at(0) == 0xff && bytes.at(1) == 0xd8 && bytes.at(2) == 0xff)
        return jpegCutShort(bytes);
    if (bytes.startsWith(0, "GIF87a") || bytes.startsWith(0, "GIF89a")) return gifCutShort(bytes);
    if (bytes.startsWith(0, "RIFF") && bytes.startsWith(8, "WEBP")) return webpCutShort(bytes);
    if (bytes.startsWith(0, "BM") && bytes.has(0, 14)) return bmpCutShort(bytes);
    return false;
}

}  // namespace folivo::WholePicture
