// Whether a JPEG holds every row of its picture. Its segments are passed
// over up to the end marker; a file that ends before that marker is walked
// through the Huffman codes of the scan it ends in, block by block (nothing
// is decoded to pixels), to find whether that scan reached its last block.
// Only files without their end marker take that walk.
#include "app/pictures/PictureBytes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace folivo::WholePicture {

namespace {

// Codes of at most this many bits are looked up at once.
constexpr int kFastBits = 9;

// A Huffman table of a DHT segment. Its codes are given by their lengths
// alone: the codes of each length follow one another, so a code of that
// length is one up to the largest of them.
struct HuffmanTable {
    bool defined = false;
    // The largest code of each length (-1 for none), and what to add to a
    // code of that length for its value's index.
    std::array<std::int32_t, 17> largest{};
    std::array<std::int32_t, 17> offset{};
    std::array<unsigned char, 256> values{};
    // For the first kFastBits bits: the length of the code they begin (with
    // its value in the low byte), 0 when the code is longer.
    std::array<std::uint16_t, 1 << kFastBits> fast{};
};

// Reads a table from its sixteen counts and its values; false when the
// counts make no table.
bool readTable(const PictureBytes& bytes, qsizetype at, HuffmanTable& table) {
    table = HuffmanTable();
    std::int32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = bytes.at(at + length - 1);
        table.largest[length] = -1;
        if (count > 0) {
            if (index + count > 256 || code + count > (1 << length)) return false;
            table.offset[length] = index - code;
            for (int i = 0; i < count; ++i, ++code, ++index) {
                const unsigned char value = bytes.at(at + 16 + index);
                table.values[index] = value;
                if (length <= kFastBits) {
                    const int first = code << (kFastBits - length);
                    for (int j = 0; j < 1 << (kFastBits - length); ++j)
                        table.fast[first + j] = std::uint16_t(length << 8 | value);
                }
            }
            table.largest[length] = code - 1;
        }
        code <<= 1;
    }
    table.defined = true;
    return true;
}

// The bits of a scan's entropy-coded data, from its start to the first
// marker or the end of the file: a 0xFF in the data is followed by a 0x00
// that is no part of it.
class ScanBits {
public:
    ScanBits(const PictureBytes& bytes, qsizetype at) : bytes_(bytes), at_(at) {}

    int available() {
        fill();
        return count_;
    }
    // The next 16 bits; zeros past the data's end.
    std::uint32_t peek16() {
        fill();
        return std::uint32_t(buffer_ >> 48);
    }
    // False when the data holds fewer bits.
    bool skip(int count) {
        fill();
        if (count > count_) return false;
        buffer_ = count == 64 ? 0 : buffer_ << count;
        count_ -= count;
        return true;
    }

private:
    void fill() {
        while (count_ <= 56 && !ended_) {
            if (!bytes_.has(at_, 1)) {
                ended_ = true;
                break;
            }
            const unsigned char byte = bytes_.at(at_);
            if (byte == 0xff) {
                if (!bytes_.has(at_ + 1, 1) || bytes_.at(at_ + 1) != 0x00) {
                    ended_ = true;
                    break;
                }
                ++at_;
            }
            ++at_;
            buffer_ |= std::uint64_t(byte) << (56 - count_);
            count_ += 8;
        }
    }

    const PictureBytes& bytes_;
    qsizetype at_;
    std::uint64_t buffer_ = 0;
    int count_ = 0;
    bool ended_ = false;
};

enum class Walk { on, ended, broken };

// Reads the next code of `table` and the bits its value says follow it.
// `value` gets the code's value.
Walk passCode(ScanBits& bits, const HuffmanTable& table, int& value, bool isAc) {
    const std::uint32_t peeked = bits.peek16();
    int length = 0;
    if (const std::uint16_t fast = table.fast[peeked >> (16 - kFastBits)]) {
        length = fast >> 8;
        value = fast & 0xff;
    } else {
        for (int l = kFastBits + 1; l <= 16; ++l) {
            const std::int32_t code = std::int32_t(peeked >> (16 - l));
            if (code <= table.largest[l]) {
                const std::int32_t index = table.offset[l] + code;
                if (index < 0 || index > 255) return Walk::broken;
                length = l;
                value = table.values[std::size_t(index)];
                break;
            }
        }
    }
    if (length == 0) return bits.available() < 16 ? Walk::ended : Walk::broken;
    if (!bits.skip(length)) return Walk::ended;
    // A DC value's size, or the size in the low half of an AC value.
    const int size = isAc ? value & 0x0f : value;
    if (size > 16) return Walk::broken;
    return bits.skip(size) ? Walk::on : Walk::ended;
}

struct Component {
    int id = 0;
    int h = 1;
    int v = 1;
    // A scan carrying every block of it has been read: its first (for a
    // progressive JPEG: its first DC scan), whose end gives the picture of
    // that component whole, if coarse.
    bool delivered = false;
};

struct Frame {
    bool seen = false;
    // Huffman coded, sequential or progressive: what the walk can read.
    bool walkable = false;
    bool progressive = false;
    int width = 0;
    int height = 0;
    std::vector<Component> components;
};

struct ScanPart {
    std::size_t component = 0;
    int dcTable = 0;
    int acTable = 0;
};

struct Scan {
    std::vector<ScanPart> parts;
    int spectralStart = 0;
    int spectralEnd = 63;
    int approximationHigh = 0;
    // Whether its end completes the picture of its components.
    bool delivers(const Frame& frame) const {
        return !frame.progressive || (spectralStart == 0 && approximationHigh == 0);
    }
};

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
    return (a + b - 1) / b;
}

struct Tables {
    std::array<HuffmanTable, 4> dc;
    std::array<HuffmanTable, 4> ac;
    std::uint32_t restartInterval = 0;
};

// Entropy-coded data runs to the next marker that is neither a stuffed 0xFF
// nor a restart; where that marker's 0xFF begins, or the end.
qsizetype endOfScan(const PictureBytes& bytes, qsizetype at) {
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

// Whether a scan that runs to the end of the file holds every block it
// covers. Each restart marker ends a whole interval of blocks, so only the
// interval after the last one is walked.
bool scanIsWhole(const PictureBytes& bytes, qsizetype at, const Frame& frame, const Scan& scan, const Tables& tables) {
    int hMax = 1;
    int vMax = 1;
    for (const Component& c : frame.components) {
        hMax = std::max(hMax, c.h);
        vMax = std::max(vMax, c.v);
    }
    std::int64_t units = 0;
    std::vector<std::pair<const ScanPart*, int>> blocks;  // each part and its blocks in one unit
    if (scan.parts.size() == 1) {
        const Component& c = frame.components[scan.parts[0].component];
        units = ceilDiv(ceilDiv(std::int64_t(frame.width) * c.h, hMax), 8) *
                ceilDiv(ceilDiv(std::int64_t(frame.height) * c.v, vMax), 8);
        blocks.emplace_back(&scan.parts[0], 1);
    } else {
        units = ceilDiv(frame.width, 8 * hMax) * ceilDiv(frame.height, 8 * vMax);
        for (const ScanPart& part : scan.parts) {
            const Component& c = frame.components[part.component];
            blocks.emplace_back(&part, c.h * c.v);
        }
    }
    // A scan whose tables are missing is broken, and its decoder's to judge.
    const bool withAc = !frame.progressive;
    for (const auto& [part, count] : blocks) {
        if (!tables.dc[std::size_t(part->dcTable)].defined) return true;
        if (withAc && !tables.ac[std::size_t(part->acTable)].defined) return true;
    }
    if (tables.restartInterval > 0) {
        std::int64_t restarts = 0;
        for (qsizetype marker = bytes.find(at, 0xff); marker + 1 < bytes.size();
             marker = bytes.find(marker + 1, 0xff)) {
            const unsigned char code = bytes.at(marker + 1);
            if (code >= 0xd0 && code <= 0xd7) {
                ++restarts;
                at = marker + 2;
            }
        }
        units -= restarts * tables.restartInterval;
        if (units <= 0) return true;
        // More than one interval to come, and no restart marker between them.
        if (units > tables.restartInterval) return false;
    }
    ScanBits bits(bytes, at);
    const int lastCoefficient = std::min(scan.spectralEnd, 63);
    for (std::int64_t unit = 0; unit < units; ++unit) {
        for (const auto& [part, count] : blocks) {
            const HuffmanTable& dc = tables.dc[std::size_t(part->dcTable)];
            const HuffmanTable& ac = tables.ac[std::size_t(part->acTable)];
            for (int block = 0; block < count; ++block) {
                int value = 0;
                Walk walk = passCode(bits, dc, value, false);
                for (int k = 1; withAc && walk == Walk::on && k <= lastCoefficient;) {
                    walk = passCode(bits, ac, value, true);
                    if (walk != Walk::on) break;
                    const int run = value >> 4;
                    if ((value & 0x0f) == 0) {
                        if (run != 15) break;  // the block's end
                        k += 16;
                    } else {
                        k += run + 1;
                    }
                }
                // Codes no table holds are a broken file, not a short one.
                if (walk == Walk::broken) return true;
                if (walk == Walk::ended) return false;
            }
        }
    }
    return true;
}

}  // namespace

// Segments after the start-of-image marker, each scan's data after its
// header, up to the end-of-image marker. Bytes between segments that are
// no marker are passed over, as decoders pass over them.
JpegEnd walkJpeg(const PictureBytes& bytes) {
    Frame frame;
    Tables tables;
    const auto ending = [&frame](std::optional<qsizetype> lostSegment) {
        // Unless the walk could read the frame, the end marker is what tells.
        const bool cutShort = !frame.seen || !frame.walkable || frame.components.empty() ||
                              std::any_of(frame.components.begin(), frame.components.end(),
                                          [](const Component& c) { return !c.delivered; });
        return JpegEnd{cutShort, false, lostSegment};
    };
    qsizetype at = 2;
    for (;;) {
        at = bytes.find(at, 0xff);
        const qsizetype segment = at;
        while (at < bytes.size() && bytes.at(at) == 0xff) ++at;
        if (at >= bytes.size()) return ending(segment < bytes.size() ? std::optional(segment) : std::nullopt);
        const unsigned char marker = bytes.at(at++);
        if (marker == 0xd9) return {false, true, std::nullopt};
        // No segment follows these.
        if (marker == 0x00 || marker == 0x01 || marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7)) continue;
        if (!bytes.has(at, 2)) return ending(segment);
        const std::uint32_t length = bytes.bigEndian16(at);
        if (length < 2) return {false, false, std::nullopt};
        if (!bytes.has(at, length)) return ending(segment);
        const qsizetype body = at + 2;
        const qsizetype end = at + length;
        at = end;
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            // A second frame (of another kind of file) is not read.
            if (frame.seen) continue;
            frame.seen = true;
            if (end - body < 6) continue;
            frame.height = int(bytes.bigEndian16(body + 1));
            frame.width = int(bytes.bigEndian16(body + 3));
            const int count = bytes.at(body + 5);
            if (end - body < 6 + 3 * count || frame.width == 0 || frame.height == 0) continue;
            for (int i = 0; i < count; ++i) {
                const unsigned char sampling = bytes.at(body + 7 + 3 * i);
                Component c;
                c.id = bytes.at(body + 6 + 3 * i);
                c.h = sampling >> 4;
                c.v = sampling & 0x0f;
                if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4) break;
                frame.components.push_back(c);
            }
            frame.walkable = int(frame.components.size()) == count && count > 0 && marker <= 0xc2;
            frame.progressive = marker == 0xc2;
        } else if (marker == 0xc4) {
            for (qsizetype table = body; table + 17 <= end;) {
                const unsigned char which = bytes.at(table);
                qsizetype values = 0;
                for (int i = 1; i <= 16; ++i) values += bytes.at(table + i);
                if (table + 17 + values > end || (which & 0x0f) > 3) break;
                auto& kind = (which >> 4) == 0 ? tables.dc : tables.ac;
                readTable(bytes, table + 1, kind[which & 0x0f]);
                table += 17 + values;
            }
        } else if (marker == 0xdd && end - body >= 2) {
            tables.restartInterval = bytes.bigEndian16(body);
        } else if (marker == 0xda) {
            Scan scan;
            bool readable = end - body >= 1;
            const int count = readable ? bytes.at(body) : 0;
            readable = readable && count >= 1 && count <= 4 && end - body >= 1 + 2 * count + 3;
            for (int i = 0; readable && i < count; ++i) {
                const int id = bytes.at(body + 1 + 2 * i);
                const unsigned char selectors = bytes.at(body + 2 + 2 * i);
                const auto found = std::find_if(frame.components.begin(), frame.components.end(),
                                                [id](const Component& c) { return c.id == id; });
                readable = found != frame.components.end() && (selectors >> 4) <= 3 && (selectors & 0x0f) <= 3;
                if (readable)
                    scan.parts.push_back(
                        {std::size_t(found - frame.components.begin()), selectors >> 4, selectors & 0x0f});
            }
            if (readable) {
                const qsizetype tail = body + 1 + 2 * count;
                scan.spectralStart = bytes.at(tail);
                scan.spectralEnd = bytes.at(tail + 1);
                scan.approximationHigh = bytes.at(tail + 2) >> 4;
            }
            const qsizetype data = at;
            at = endOfScan(bytes, at);
            const bool whole = at < bytes.size() || (readable && frame.walkable && scan.delivers(frame) &&
                                                     scanIsWhole(bytes, data, frame, scan, tables));
            if (readable && whole && scan.delivers(frame)) {
                for (const ScanPart& part : scan.parts) frame.components[part.component].delivered = true;
            }
            if (at >= bytes.size()) return ending(std::nullopt);
        }
    }
}

}  // namespace folivo::WholePicture
