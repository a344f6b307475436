// The PNG writer: what it writes reads back to the same pixels through
// libpng, and its zlib stream (checksum included) inflates with zlib, for
// pictures that take every road of the writer: repeated rows, runs of a
// pixel's colour of every length, noise, translucency found late.
#include "diagrams/api/PngEncoder.h"

#include "tests/diagrams/api/FrontDoorSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace dravix {
namespace {

struct Picture {
    const char* name;
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
};

std::uint32_t premultiplied(unsigned a, unsigned r, unsigned g, unsigned b) {
    return (a << 24) | ((r * a + 127) / 255 << 16) | ((g * a + 127) / 255 << 8) | ((b * a + 127) / 255);
}

// Rows from a few colours, so runs of every length happen, with whole rows
// repeated now and then; `alpha` picks each pixel's alpha.
Picture patterned(const char* name, int width, int height, unsigned seed, unsigned (*alpha)(std::mt19937&)) {
    std::mt19937 random(seed);
    const std::uint32_t colours[] = {0xFFFFFF, 0x000000, 0x3B82F6, 0xFDE68A, 0x808080};
    Picture picture{name, width, height, {}};
    for (int y = 0; y < height; ++y) {
        if (y > 0 && random() % 3 == 0) {
            picture.pixels.insert(picture.pixels.end(), picture.pixels.end() - width, picture.pixels.end());
            continue;
        }
        std::uint32_t colour = colours[0];
        for (int x = 0; x < width; ++x) {
            if (random() % 5 == 0) colour = random() % 4 == 0 ? random() & 0xFFFFFF : colours[random() % 5];
            const unsigned a = alpha(random);
            picture.pixels.push_back(premultiplied(a, colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF));
        }
    }
    return picture;
}

unsigned opaque(std::mt19937&) {
    return 255;
}
unsigned anyAlpha(std::mt19937& random) {
    return random() % 4 == 0 ? random() % 256 : 255;
}

// The zlib stream of the IDAT chunks, or empty when the chunks are broken.
std::string idatStream(const std::string& png) {
    std::string stream;
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(png[i])); };
        const std::uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        if (at + 12 + length > png.size()) return {};
        if (png.compare(at + 4, 4, "IDAT") == 0) stream += png.substr(at + 8, length);
        at += 12 + length;
    }
    return at == png.size() ? stream : std::string();
}

TEST(PngEncoder, PicturesReadBackUnchanged) {
    std::vector<Picture> pictures{
        {"one pixel", 1, 1, {0xFF102030}},
        {"one clear pixel", 1, 1, {0x00000000}},
        // Runs longer than one reference, split so no tail is too short.
        {"flat", 700, 3, std::vector<std::uint32_t>(2100, 0xFFFAFAFA)},
        patterned("opaque noise", 301, 40, 1, opaque),
        patterned("narrow", 2, 30, 2, opaque),
        patterned("translucent noise", 67, 40, 3, anyAlpha),
        // A row of 66 RGBA pixels repeats as 4 + 258 + 2 bytes.
        patterned("repeated RGBA rows", 66, 12, 4, anyAlpha),
    };
    // Opaque throughout but for the very last pixel: the writer must notice
    // late and write alpha after all.
    Picture late = patterned("translucent last pixel", 50, 20, 5, opaque);
    late.name = "translucent last pixel";
    late.pixels.back() = premultiplied(128, 255, 0, 0);
    pictures.push_back(late);

    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const std::string png = png::encode(picture.pixels.data(), picture.width, picture.height);
        ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");

        // zlib checks the stream's own Adler-32 as it inflates.
        const std::string stream = idatStream(png);
        ASSERT_FALSE(stream.empty());
        const bool hasAlpha = png[25] == 6;
        const std::size_t rowBytes = 1 + static_cast<std::size_t>(picture.width) * (hasAlpha ? 4 : 3);
        std::vector<unsigned char> raw(rowBytes * static_cast<std::size_t>(picture.height) + 1);
        uLongf rawSize = raw.size();
        EXPECT_EQ(uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(stream.data()), stream.size()), Z_OK);
        EXPECT_EQ(rawSize, raw.size() - 1);

        const bool anyTranslucent = std::any_of(picture.pixels.begin(), picture.pixels.end(),
                                                [](std::uint32_t p) { return (p >> 24) != 0xFF; });
        EXPECT_EQ(hasAlpha, anyTranslucent);

        const std::optional<DiagramImage> decoded = testing::decodePng(png);
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->pixelWidth, picture.width);
        ASSERT_EQ(decoded->pixelHeight, picture.height);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
            const std::uint32_t want = picture.pixels[i], got = decoded->pixels[i];
            // Alpha is exact; colour, premultiplied again, within one step.
            bool same = (want >> 24) == (got >> 24);
            for (int shift = 0; shift < 24; shift += 8) {
                same = same && std::abs(static_cast<int>(want >> shift & 0xFF) -
                                        static_cast<int>(got >> shift & 0xFF)) <= (anyTranslucent ? 1 : 0);
            }
            wrong += same ? 0 : 1;
        }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(PngEncoder, NoPixelsNoBytes) {
    const std::uint32_t pixel = 0xFF000000;
    EXPECT_TRUE(png::encode(nullptr, 1, 1).empty());
    EXPECT_TRUE(png::encode(&pixel, 0, 1).empty());
    EXPECT_TRUE(png::encode(&pixel, 1, -1).empty());
}

}  // namespace
}  // namespace dravix
