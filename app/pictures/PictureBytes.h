// A picture file's bytes, read with every read checked against their end:
// what the walks through picture structures (WholePicture) read from.
#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <cstring>
#include <optional>

namespace folivo::WholePicture {

class PictureBytes {
public:
    explicit PictureBytes(QByteArrayView bytes)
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
    // From `at` to the end, at most `count` bytes.
    QByteArrayView view(qsizetype at, qsizetype count) const {
        if (at >= size_) return {};
        return QByteArrayView(data_ + at, count < size_ - at ? count : size_ - at);
    }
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

// How a JPEG's bytes end (WholeJpeg.cpp).
struct JpegEnd {
    // Before the last block of some part of the picture.
    bool cutShort = false;
    // With the end marker.
    bool marked = false;
    // Where the segment begins that the bytes end in, when they end in one
    // (not in a scan's data): a decoder would stop at it.
    std::optional<qsizetype> lostSegment;
};
JpegEnd walkJpeg(const PictureBytes& bytes);

}  // namespace folivo::WholePicture
