// A PNG writer for diagrams. A diagram is large flat areas, rows that repeat
// the row above (the gaps between nodes, crossed only by vertical lines) and
// horizontal runs of one colour; general compressors spend most of their
// time finding what is plain here. Every row is filtered "up" (each byte
// less the one above), so a repeated row becomes zeros and is known to be
// so without looking at it; the rest is compressed as one deflate block
// with the fixed codes: runs of the pixel before as back references, other
// bytes as literals. Bytes go out in IDAT chunks as they are made, so the
// memory used is a few rows whatever the picture's size.
#include "diagrams/api/PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace dravix::png {

namespace {

constexpr std::size_t chunkBytes = 1 << 16;
constexpr std::uint64_t adlerModulus = 65521;
constexpr std::size_t longestMatch = 258;
constexpr std::size_t shortestMatch = 3;

void appendWord(std::string& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

void appendChunk(std::string& out, const char* type, const unsigned char* data, std::size_t size) {
    appendWord(out, static_cast<std::uint32_t>(size));
    out.append(type, 4);
    if (size > 0) out.append(reinterpret_cast<const char*>(data), size);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (size > 0) crc = crc32_z(crc, data, size);
    appendWord(out, static_cast<std::uint32_t>(crc));
}

// A code of the fixed deflate alphabet as it goes into the bit stream:
// deflate sends Huffman codes from their first bit, the stream is filled
// from the low bit, so the code's bits are reversed.
struct Code {
    std::uint32_t bits = 0;
    int length = 0;
};

std::uint32_t reversed(std::uint32_t code, int length) {
    std::uint32_t out = 0;
    for (int i = 0; i < length; ++i) out |= ((code >> i) & 1u) << (length - 1 - i);
    return out;
}

Code fixedCode(int symbol) {
    if (symbol < 144) return {reversed(0x30u + static_cast<std::uint32_t>(symbol), 8), 8};
    if (symbol < 256) return {reversed(0x190u + static_cast<std::uint32_t>(symbol - 144), 9), 9};
    if (symbol < 280) return {reversed(static_cast<std::uint32_t>(symbol - 256), 7), 7};
    return {reversed(0xC0u + static_cast<std::uint32_t>(symbol - 280), 8), 8};
}

struct Tables {
    std::array<Code, 256> literal;
    // A back reference of each length (3 to 258), its distance code left
    // out: length code, then the length's extra bits.
    std::array<Code, longestMatch + 1> length;
    Code endOfBlock;

    Tables() {
        for (int i = 0; i < 256; ++i) literal[static_cast<std::size_t>(i)] = fixedCode(i);
        endOfBlock = fixedCode(256);
        static constexpr int base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr int extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        for (int n = static_cast<int>(shortestMatch); n <= static_cast<int>(longestMatch); ++n) {
            int i = 28;
            while (base[i] > n) --i;
            const Code code = fixedCode(257 + i);
            length[static_cast<std::size_t>(n)] = {code.bits | (static_cast<std::uint32_t>(n - base[i]) << code.length),
                                                   code.length + extra[i]};
        }
    }
};

const Tables& tables() {
    static const Tables instance;
    return instance;
}

// The zlib stream of the image data, handed out in IDAT chunks as it
// grows, with the Adler-32 of the bytes it stands for kept along: a run is
// counted by a formula, not byte by byte.
class DeflateWriter {
public:
    DeflateWriter(std::string& out, std::size_t distance) : out_(out), tables_(tables()), distance_(distance) {
        // Fixed distance codes are the 5-bit numbers; distances 3 and 4
        // (a pixel back, RGB or RGBA) are codes 2 and 3.
        distanceCode_ = {reversed(static_cast<std::uint32_t>(distance - 1), 5), 5};
        pending_.reserve(chunkBytes + 8);
        pending_.push_back(0x78);  // deflate, 32K window
        pending_.push_back(0x01);  // no dictionary, fastest; the check makes 0x7801 a multiple of 31
        put(1, 1);                 // the last block
        put(1, 2);                 // fixed codes
    }

    void literal(unsigned char byte) {
        put(tables_.literal[byte]);
        a_ += byte;
        b_ += a_;
    }

    // `count` bytes, each the byte a pixel before it; `pattern` is the
    // pixel's bytes before the first of them, so byte t of the run is
    // pattern[t % distance]. References of at most 258 bytes; a tail too
    // short for one goes as literals.
    void repeat(std::size_t count, const unsigned char* pattern) {
        std::size_t left = count;
        while (left >= shortestMatch) {
            std::size_t n = std::min(left, longestMatch);
            if (left > n && left - n < shortestMatch) n = left - shortestMatch;
            put(tables_.length[n]);
            put(distanceCode_);
            left -= n;
        }
        const std::size_t referenced = count - left;
        addRun(referenced, pattern);
        for (std::size_t t = referenced; t < count; ++t) literal(pattern[t % distance_]);
    }

    // Called after each row, so the sums stay far from overflowing.
    void endRow() {
        a_ %= adlerModulus;
        b_ %= adlerModulus;
    }

    void finish() {
        endRow();
        put(tables_.endOfBlock);
        if (count_ % 8 != 0) put(0, 8 - count_ % 8);
        while (count_ >= 8) {
            pending_.push_back(static_cast<unsigned char>(bits_));
            bits_ >>= 8;
            count_ -= 8;
        }
        const auto adler = static_cast<std::uint32_t>((b_ << 16) | a_);
        for (int shift = 24; shift >= 0; shift -= 8) pending_.push_back(static_cast<unsigned char>(adler >> shift));
        flushChunk();
    }

private:
    // Adler-32 over n periodic bytes x_t = pattern[t % d]: a grows by their
    // sum, b by n * a + sum over t of (n - t) * x_t.
    void addRun(std::size_t n, const unsigned char* pattern) {
        if (n == 0) return;
        std::uint64_t sum = 0, weighted = 0;
        for (std::size_t k = 0; k < distance_ && k < n; ++k) {
            if (pattern[k] == 0) continue;
            // The t of residue k are k, k + d, ..., m of them.
            const std::uint64_t m = (n - k + distance_ - 1) / distance_;
            const std::uint64_t weights = m * (n - k) - distance_ * m * (m - 1) / 2;
            sum += m * pattern[k];
            weighted += (weights % adlerModulus) * pattern[k];
        }
        b_ = (b_ + (n % adlerModulus) * (a_ % adlerModulus) + weighted) % adlerModulus;
        a_ = (a_ + sum) % adlerModulus;
    }

    void put(const Code& code) { put(code.bits, code.length); }
    void put(std::uint32_t bits, int length) {
        bits_ |= static_cast<std::uint64_t>(bits) << count_;
        count_ += length;
        if (count_ >= 32) {
            const auto word = static_cast<std::uint32_t>(bits_);
            const unsigned char bytes[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                                            static_cast<unsigned char>(word >> 16),
                                            static_cast<unsigned char>(word >> 24)};
            pending_.insert(pending_.end(), bytes, bytes + 4);
            bits_ >>= 32;
            count_ -= 32;
            if (pending_.size() >= chunkBytes) flushChunk();
        }
    }
    void flushChunk() {
        if (!pending_.empty()) appendChunk(out_, "IDAT", pending_.data(), pending_.size());
        pending_.clear();
    }

    std::string& out_;
    const Tables& tables_;
    std::size_t distance_;
    Code distanceCode_;
    std::vector<unsigned char> pending_;
    std::uint64_t bits_ = 0;
    int count_ = 0;
    std::uint64_t a_ = 1;
    std::uint64_t b_ = 0;
};

// Each byte of `a` less the byte of `b` in its place, without carries from
// one byte into the next.
inline std::uint64_t byteDifferences(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t high = 0x8080808080808080ull;
    return ((a | high) - (b & ~high)) ^ ((a ^ ~b) & high);
}

// An opaque row less the row above, as the RGB bytes of the "up" filter;
// false when a pixel of the row is not opaque after all.
bool opaqueDifferences(const std::uint32_t* row, const std::uint32_t* above, std::size_t width, unsigned char* out) {
    std::uint64_t all = ~0ull;
    std::size_t x = 0;
    for (; x + 2 <= width; x += 2) {
        std::uint64_t a, b;
        std::memcpy(&a, row + x, 8);
        std::memcpy(&b, above + x, 8);
        all &= a;
        const std::uint64_t d = byteDifferences(a, b);
        out[0] = static_cast<unsigned char>(d >> 16);
        out[1] = static_cast<unsigned char>(d >> 8);
        out[2] = static_cast<unsigned char>(d);
        out[3] = static_cast<unsigned char>(d >> 48);
        out[4] = static_cast<unsigned char>(d >> 40);
        out[5] = static_cast<unsigned char>(d >> 32);
        out += 6;
    }
    for (; x < width; ++x) {
        all &= 0xFF000000ull | (static_cast<std::uint64_t>(row[x]) << 32);
        const std::uint64_t d = byteDifferences(row[x], above[x]);
        out[0] = static_cast<unsigned char>(d >> 16);
        out[1] = static_cast<unsigned char>(d >> 8);
        out[2] = static_cast<unsigned char>(d);
        out += 3;
    }
    return (all >> 56) == 0xFF && ((all >> 24) & 0xFF) == 0xFF;
}

// One row as RGBA bytes, alpha no longer premultiplied.
void unpremultipliedBytes(const std::uint32_t* in, std::size_t width, unsigned char* out) {
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint32_t p = in[x];
        const unsigned a = p >> 24;
        unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (a != 0 && a != 255) {
            r = (r * 255 + a / 2) / a;
            g = (g * 255 + a / 2) / a;
            b = (b * 255 + a / 2) / a;
        }
        out[x * 4] = static_cast<unsigned char>(std::min(255u, r));
        out[x * 4 + 1] = static_cast<unsigned char>(std::min(255u, g));
        out[x * 4 + 2] = static_cast<unsigned char>(std::min(255u, b));
        out[x * 4 + 3] = static_cast<unsigned char>(a);
    }
}

// How many bytes from `from` on, up to `end`, equal the byte `distance`
// before them.
std::size_t runLength(const unsigned char* f, std::size_t from, std::size_t end, std::size_t distance) {
    std::size_t j = from;
    while (j + 8 <= end) {
        std::uint64_t a, b;
        std::memcpy(&a, f + j, 8);
        std::memcpy(&b, f + j - distance, 8);
        if (a != b) return j - from + static_cast<std::size_t>(__builtin_ctzll(a ^ b) / 8);
        j += 8;
    }
    while (j < end && f[j] == f[j - distance]) ++j;
    return j - from;
}

constexpr unsigned char upFilter = 2;

// The picture as RGB when `opaque`, else RGBA; false when it was to be RGB
// but a pixel is not opaque.
bool encodeAs(const std::uint32_t* pixels, int width, int height, bool opaque, std::string& out) {
    const auto columns = static_cast<std::size_t>(width);
    const std::size_t channels = opaque ? 3 : 4;
    const std::size_t rowSize = columns * channels;

    out.assign("\x89PNG\r\n\x1a\n", 8);
    unsigned char header[13] = {};
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<unsigned char>(static_cast<std::uint32_t>(width) >> (24 - 8 * i));
        header[4 + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(height) >> (24 - 8 * i));
    }
    header[8] = 8;               // bits per channel
    header[9] = opaque ? 2 : 6;  // RGB or RGBA
    appendChunk(out, "IHDR", header, sizeof header);

    DeflateWriter deflate(out, channels);
    // The filter byte, then the row's bytes less those above them. A run
    // starts a pixel into the row at the earliest, so its pattern never
    // reaches back past the filter byte.
    std::vector<unsigned char> previous(opaque ? 0 : rowSize, 0), current(opaque ? 0 : rowSize), filtered(rowSize + 1);
    const std::vector<std::uint32_t> zeroRow(opaque ? columns : 0, 0);
    constexpr unsigned char zeros[4] = {0, 0, 0, 0};
    filtered[0] = upFilter;
    const std::uint32_t* above = nullptr;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * columns;
        deflate.literal(upFilter);
        if (above && std::memcmp(row, above, columns * 4) == 0) {
            // A row like the one above: zeros, the first pixel's as
            // literals, the rest as references to the pixel before.
            for (std::size_t i = 0; i < channels; ++i) deflate.literal(0);
            deflate.repeat(rowSize - channels, zeros);
            deflate.endRow();
            above = row;
            continue;
        }
        unsigned char* f = filtered.data() + 1;
        if (opaque) {
            // Opaque pixels need no unpremultiplying: the row less the one
            // above, straight from the words.
            if (!opaqueDifferences(row, above ? above : zeroRow.data(), columns, f)) return false;
        } else {
            unpremultipliedBytes(row, columns, current.data());
            for (std::size_t i = 0; i < rowSize; ++i) f[i] = static_cast<unsigned char>(current[i] - previous[i]);
            previous.swap(current);
        }
        std::size_t i = 0;
        for (; i < channels; ++i) deflate.literal(f[i]);
        while (i < rowSize) {
            const std::size_t run = runLength(f, i, rowSize, channels);
            if (run >= shortestMatch) {
                deflate.repeat(run, f + i - channels);
                i += run;
            } else {
                deflate.literal(f[i]);
                ++i;
            }
        }
        deflate.endRow();
        above = row;
    }
    deflate.finish();
    appendChunk(out, "IEND", nullptr, 0);
    return true;
}

}  // namespace

std::string encode(const std::uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return {};
    std::string out;
    // Opaque until a pixel says otherwise: the picture is read once, and a
    // transparent one (whose corner pixel is clear) goes to RGBA at once.
    if ((pixels[0] >> 24) != 0xFF || !encodeAs(pixels, width, height, true, out)) {
        encodeAs(pixels, width, height, false, out);
    }
    return out;
}

}  // namespace dravix::png
