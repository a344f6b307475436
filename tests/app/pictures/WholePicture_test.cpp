// Picture files whose pixels end early, told from whole ones and from ones
// that lack only what follows their last pixel, in every format that a
// decoder could otherwise show half of.
#include "app/pictures/WholePicture.h"

#include "app/shell/ImageDecodeUtilities.h"
#include "tests/app/shell/ShellFixture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>

namespace folivo {
namespace {

using WholePicture::isCutShort;

QByteArray written(const QImage& picture, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(picture)) << format;
    return bytes;
}

// A GIF of one pixel: header, two colours, a graphic control extension, the
// image and its data, the trailer.
const QByteArray kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
    "\x21\xf9\x04\x01\x00\x00\x00\x00"
    "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
    43);

// A JPEG whose first segment carries a whole JPEG of its own (as a
// camera's thumbnail does), with its own end marker.
QByteArray withThumbnail(const QByteArray& jpeg, const QByteArray& thumbnail) {
    const QByteArray body = QByteArray("Exif\0\0", 6) + thumbnail;
    QByteArray segment("\xff\xe1", 2);
    segment.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xff)).append(body);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Where each scan's header (its SOS marker) begins.
std::vector<qsizetype> scanStarts(const QByteArray& jpeg) {
    std::vector<qsizetype> starts;
    for (qsizetype at = jpeg.indexOf("\xff\xda"); at >= 0; at = jpeg.indexOf("\xff\xda", at + 2)) starts.push_back(at);
    return starts;
}

// Where the last image data chunk's data ends: after it only its checksum
// and the end chunk.
qsizetype endOfPngImageData(const QByteArray& png) {
    const qsizetype last = png.lastIndexOf("IDAT");
    return last + 4 + qsizetype(qFromBigEndian<quint32>(png.constData() + last - 4));
}

// A PNG of 16-bit RGBA whose header claims the given size, with 4 KB of its
// rows in its image data and no end chunk.
QByteArray pngClaiming(quint32 width, quint32 height, bool interlaced) {
    QByteArray png("\x89PNG\r\n\x1a\n");
    const auto chunk = [&png](const char* type, const QByteArray& data) {
        const QByteArray body = QByteArray(type, 4) + data;
        char length[4];
        qToBigEndian<quint32>(quint32(data.size()), length);
        png.append(length, 4).append(body);
        char crc[4];
        qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))), crc);
        png.append(crc, 4);
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 16;  // bits a channel
    header[9] = 6;   // RGBA
    header[12] = interlaced ? 1 : 0;
    chunk("IHDR", header);
    chunk("IDAT", qCompress(QByteArray(4096, '\0')).mid(4));
    return png;
}

TEST(WholePicture, PicturesCutShortAreToldFromWholeOnes) {
    const QByteArray png = testing::noisyPicture({300, 200}, "png");
    const QByteArray jpeg = testing::noisyPicture({300, 200}, "jpeg");
    const QByteArray progressive = written(QImage::fromData(jpeg), "jpeg", true);
    const std::vector<qsizetype> scans = scanStarts(progressive);
    ASSERT_GE(scans.size(), 3u);
    const QByteArray thumbnailed = withThumbnail(jpeg, testing::noisyPicture({40, 30}, "jpeg"));
    const QByteArray bmp = testing::noisyPicture({30, 20}, "bmp");
    const QByteArray gif = testing::noisyGif({60, 40});
    const QByteArray rle8 = testing::runLengthBmp({60, 40}, 8);
    const QByteArray rle4 = testing::runLengthBmp({60, 40}, 4);
    const qsizetype pngData = endOfPngImageData(png);
    const QByteArray huge = pngClaiming(2147483647, 2147483647, false);
    const QByteArray hugeInterlaced = pngClaiming(2147483647, 2147483647, true);
    const struct {
        const char* name;
        QByteArray bytes;
        bool cutShort;
    } cases[] = {
        {"whole PNG", png, false},
        {"PNG with bytes after its end", png + "trailing", false},
        {"PNG cut in its data", png.left(png.size() / 2), true},
        {"PNG without its end chunk", png.left(png.size() - 12), false},
        {"PNG without half of its last checksum", png.left(png.size() - 14), false},
        {"PNG without its image data's own checksum", png.left(pngData - 4), false},
        {"PNG cut in its last rows", png.left(pngData - 40), true},
        {"PNG of its signature alone", png.left(8), true},
        // A header no picture fits, whose image data would be counted past
        // any 64-bit number: no picture, as one cut short, not whole.
        {"PNG of 2147483647 x 2147483647 pixels without its end", huge, true},
        {"interlaced PNG of 2147483647 x 2147483647 pixels without its end", hugeInterlaced, true},
        {"PNG of 4294967295 x 4294967295 pixels without its end", pngClaiming(~0u, ~0u, true), true},
        {"whole JPEG", jpeg, false},
        {"JPEG with bytes after its end", jpeg + QByteArray(100, '\xff'), false},
        {"JPEG cut in its scan", jpeg.left(jpeg.size() / 2), true},
        {"JPEG without its end marker", jpeg.left(jpeg.size() - 2), false},
        {"JPEG without half of its end marker", jpeg.left(jpeg.size() - 1), false},
        {"JPEG without its scan's last byte", jpeg.left(jpeg.size() - 3), true},
        {"JPEG cut in a segment's header", jpeg.left(30), true},
        {"progressive JPEG", progressive, false},
        {"progressive JPEG without its end marker", progressive.left(progressive.size() - 2), false},
        {"progressive JPEG cut in its first scan", progressive.left((scans[0] + scans[1]) / 2), true},
        // Every row is there after the first scan; later ones sharpen it.
        {"progressive JPEG cut right after its first scan", progressive.left(scans[1]), false},
        {"progressive JPEG cut in a later scan's header", progressive.left(scans[2] + 3), false},
        {"progressive JPEG cut in a later scan", progressive.left(progressive.size() * 2 / 3), false},
        {"JPEG with a thumbnail", thumbnailed, false},
        {"JPEG with a thumbnail, cut", thumbnailed.left(thumbnailed.size() - 200), true},
        {"whole GIF", gif, false},
        {"GIF without its trailer", gif.left(gif.size() - 1), false},
        {"GIF without its trailer and last block's end", gif.left(gif.size() - 2), false},
        {"GIF cut in its image data", gif.left(gif.size() - 8), true},
        {"GIF cut in its colours", gif.left(15), true},
        {"one-pixel GIF", kGif, false},
        {"one-pixel GIF cut before its data", kGif.left(kGif.size() - 4), true},
        {"whole BMP", bmp, false},
        {"BMP cut in its rows", bmp.left(bmp.size() - 10), true},
        {"BMP of its headers alone", bmp.left(54), true},
        {"run-length BMP", rle8, false},
        {"run-length BMP without its end", rle8.left(rle8.size() - 2), false},
        {"run-length BMP cut in its last row", rle8.left(rle8.size() - 8), true},
        {"4-bit run-length BMP", rle4, false},
        {"4-bit run-length BMP without its end", rle4.left(rle4.size() - 2), false},
        {"4-bit run-length BMP cut in its last row", rle4.left(rle4.size() - 8), true},
        {"no picture at all", "plain text, named .png", false},
        {"nothing", QByteArray(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(isCutShort(c.bytes), c.cutShort) << c.name;
    // Nothing of them reaches the decoder.
    EXPECT_FALSE(WholePicture::whole(huge));
    EXPECT_FALSE(WholePicture::whole(hugeInterlaced));
    // Every whole one still decodes: nothing the walk passes over is a
    // picture's end.
    for (const auto& c : cases) {
        if (!c.cutShort && c.bytes.size() > 30) {
            EXPECT_TRUE(ImageDecodeUtilities::downsampledImage(c.bytes, 2048)) << c.name;
        }
    }
}

// A download that stopped anywhere in the pixels: a tenth, half way, or all
// but the last hundredth of the file. A progressive JPEG holds every row once
// its first scan of each colour is in, here within its first tenth: cut
// after that it is shown, soft, as browsers show it.
TEST(WholePicture, APictureCutAnywhereInItsPixelsIsCutShort) {
    const QByteArray progressive = written(QImage::fromData(testing::noisyPicture({300, 200}, "jpeg")), "jpeg", true);
    struct Picture {
        const char* format;
        QByteArray whole;
        bool shownCut = false;
    };
    std::vector<Picture> pictures = {
        {"png", testing::noisyPicture({300, 200}, "png")},
        {"jpeg", testing::noisyPicture({300, 200}, "jpeg")},
        {"progressive jpeg", progressive, true},
        {"gif", testing::noisyGif({300, 200})},
        {"bmp", testing::noisyPicture({300, 200}, "bmp")},
        {"run-length bmp", testing::runLengthBmp({300, 200}, 8)},
        {"4-bit run-length bmp", testing::runLengthBmp({300, 200}, 4)},
    };
    if (QImageWriter::supportedImageFormats().contains("webp"))
        pictures.push_back({"webp", testing::noisyPicture({300, 200}, "webp")});
    for (const auto& [format, whole, shownCut] : pictures) {
        EXPECT_FALSE(isCutShort(whole)) << format;
        for (const int percent : {10, 50, 99}) {
            EXPECT_EQ(isCutShort(whole.left(whole.size() * percent / 100)), !shownCut)
                << format << " at " << percent << "%";
        }
    }

    // The progressive JPEG's first scan holds all three colours, and its
    // tenth ends after it.
    const std::vector<qsizetype> scans = scanStarts(progressive);
    ASSERT_GE(scans.size(), 2u);
    ASSERT_EQ(progressive.at(scans[0] + 4), 3);
    const QByteArray tenth = progressive.left(progressive.size() / 10);
    ASSERT_GT(tenth.size(), scans[1]);
    // It shows every row, soft: each 16 x 16 block (a block of its colours)
    // in the whole picture's colour there, but not the whole picture.
    const std::optional<QImage> soft = ImageDecodeUtilities::downsampledImage(tenth, 2048);
    ASSERT_TRUE(soft);
    ASSERT_EQ(soft->size(), QSize(300, 200));
    const QImage shown = soft->convertToFormat(QImage::Format_RGB32);
    const QImage sharp = QImage::fromData(progressive).convertToFormat(QImage::Format_RGB32);
    const auto mean = [](const QImage& picture, int left, int top) {
        std::array<int, 3> sum{};
        for (int y = top; y < top + 16; ++y) {
            for (int x = left; x < left + 16; ++x) {
                const QRgb pixel = picture.pixel(x, y);
                sum[0] += qRed(pixel);
                sum[1] += qGreen(pixel);
                sum[2] += qBlue(pixel);
            }
        }
        for (int& channel : sum) channel /= 256;
        return sum;
    };
    int farthest = 0;
    for (int top = 0; top + 16 <= 200; top += 16) {
        for (int left = 0; left + 16 <= 300; left += 16) {
            const auto a = mean(shown, left, top);
            const auto b = mean(sharp, left, top);
            for (int c = 0; c < 3; ++c) farthest = std::max(farthest, std::abs(a[c] - b[c]));
        }
    }
    EXPECT_LE(farthest, 12);
    EXPECT_NE(shown, sharp);
}

TEST(WholePicture, WebPCutShort) {
    if (!QImageWriter::supportedImageFormats().contains("webp")) GTEST_SKIP() << "no WebP plugin";
    const QByteArray webp = testing::noisyPicture({300, 200}, "webp");
    EXPECT_FALSE(isCutShort(webp));
    EXPECT_TRUE(isCutShort(webp.left(webp.size() - 1)));
}

// What the reader shows of a picture cut short is none, in every format:
// Qt's JPEG reader alone would paint grey over the missing part, and its BMP
// reader whatever the missing rows' memory held.
TEST(WholePicture, DecodingGivesNoneForAPictureCutShort) {
    for (const char* format : {"jpeg", "png", "bmp"}) {
        const QByteArray whole = testing::noisyPicture({400, 300}, format);
        const QByteArray cut = whole.left(whole.size() * 2 / 3);
        EXPECT_TRUE(ImageDecodeUtilities::downsampledImage(whole, 2048)) << format;
        EXPECT_FALSE(ImageDecodeUtilities::downsampledImage(cut, 2048)) << format;
    }
    const QByteArray rle = testing::runLengthBmp({400, 300}, 8);
    EXPECT_FALSE(ImageDecodeUtilities::downsampledImage(rle.left(rle.size() / 2), 2048));
    // Qt itself takes the JPEG.
    const QByteArray jpeg = testing::noisyPicture({400, 300}, "jpeg");
    EXPECT_FALSE(QImage::fromData(jpeg.left(jpeg.size() / 2)).isNull());
}

// A picture that lacks only what follows its pixels shows every pixel the
// whole file shows, whether or not Qt's own decoder takes it as it is (it
// refuses a PNG without its end chunk, and a JPEG that ends in a segment's
// header).
TEST(WholePicture, APictureWithoutItsEndShowsWhole) {
    const QByteArray png = testing::noisyPicture({400, 300}, "png");
    const QByteArray jpeg = testing::noisyPicture({400, 300}, "jpeg");
    const QByteArray progressive = written(QImage::fromData(jpeg), "jpeg", true);
    const std::vector<qsizetype> scans = scanStarts(progressive);
    ASSERT_GE(scans.size(), 3u);
    const QByteArray gif = testing::noisyGif({400, 300});
    const QByteArray rle = testing::runLengthBmp({400, 300}, 4);
    const struct {
        const char* name;
        QByteArray whole;
        QByteArray endless;
    } cases[] = {
        {"PNG without its end chunk", png, png.left(png.size() - 12)},
        {"PNG without half of its last checksum", png, png.left(png.size() - 14)},
        {"PNG without its image data's own checksum", png, png.left(endOfPngImageData(png) - 4)},
        {"JPEG without its end marker", jpeg, jpeg.left(jpeg.size() - 2)},
        {"GIF without its trailer", gif, gif.left(gif.size() - 2)},
        {"run-length BMP without its end", rle, rle.left(rle.size() - 2)},
    };
    for (const auto& c : cases) {
        const std::optional<QImage> whole = ImageDecodeUtilities::downsampledImage(c.whole, 2048);
        const std::optional<QImage> endless = ImageDecodeUtilities::downsampledImage(c.endless, 2048);
        ASSERT_TRUE(whole) << c.name;
        ASSERT_TRUE(endless) << c.name;
        EXPECT_EQ(endless->convertToFormat(QImage::Format_RGB32), whole->convertToFormat(QImage::Format_RGB32))
            << c.name;
    }
    // A progressive JPEG cut before a later scan: every row, only less sharp.
    const std::optional<QImage> coarse = ImageDecodeUtilities::downsampledImage(progressive.left(scans[2] + 3), 2048);
    ASSERT_TRUE(coarse);
    EXPECT_EQ(coarse->size(), QSize(400, 300));
    const QImage sharp = QImage::fromData(jpeg).convertToFormat(QImage::Format_RGB32);
    const QImage shown = coarse->convertToFormat(QImage::Format_RGB32);
    // Its last rows hold the picture's colours, not the grey of rows missing.
    int near = 0;
    for (int x = 0; x < 400; ++x) {
        const QRgb a = sharp.pixel(x, 295);
        const QRgb b = shown.pixel(x, 295);
        near += std::abs(qRed(a) - qRed(b)) < 64 && std::abs(qGreen(a) - qGreen(b)) < 64 ? 1 : 0;
    }
    EXPECT_GT(near, 300);
}

}  // namespace
}  // namespace folivo
