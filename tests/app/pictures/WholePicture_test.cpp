// Picture files cut short, told from whole ones by their structure, in every
// format that a decoder could otherwise show half of.
#include "app/pictures/WholePicture.h"

#include "app/shell/ImageDecodeUtilities.h"
#include "tests/app/shell/ShellFixture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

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

TEST(WholePicture, PicturesCutShortAreToldFromWholeOnes) {
    const QByteArray png = testing::noisyPicture({300, 200}, "png");
    const QByteArray jpeg = testing::noisyPicture({300, 200}, "jpeg");
    const QByteArray progressive = written(QImage::fromData(jpeg), "jpeg", true);
    const QByteArray thumbnailed = withThumbnail(jpeg, testing::noisyPicture({40, 30}, "jpeg"));
    const QByteArray bmp = testing::noisyPicture({30, 20}, "bmp");
    const struct {
        const char* name;
        QByteArray bytes;
        bool cutShort;
    } cases[] = {
        {"whole PNG", png, false},
        {"PNG with bytes after its end", png + "trailing", false},
        {"PNG cut in its data", png.left(png.size() / 2), true},
        {"PNG without its end chunk", png.left(png.size() - 12), true},
        {"PNG of its signature alone", png.left(8), true},
        {"whole JPEG", jpeg, false},
        {"JPEG with bytes after its end", jpeg + QByteArray(100, '\xff'), false},
        {"JPEG cut in its scan", jpeg.left(jpeg.size() / 2), true},
        {"JPEG without its end marker", jpeg.left(jpeg.size() - 2), true},
        {"JPEG cut in a segment's header", jpeg.left(30), true},
        {"progressive JPEG", progressive, false},
        {"progressive JPEG cut between scans", progressive.left(progressive.size() * 2 / 3), true},
        {"JPEG with a thumbnail", thumbnailed, false},
        {"JPEG with a thumbnail, cut", thumbnailed.left(thumbnailed.size() - 200), true},
        {"whole GIF", kGif, false},
        {"GIF without its trailer", kGif.left(kGif.size() - 1), false},
        {"GIF cut in its image data", kGif.left(kGif.size() - 3), true},
        {"GIF cut in its colours", kGif.left(15), true},
        {"whole BMP", bmp, false},
        {"BMP cut in its rows", bmp.left(bmp.size() - 10), true},
        {"BMP of its headers alone", bmp.left(54), true},
        {"no picture at all", "plain text, named .png", false},
        {"nothing", QByteArray(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(isCutShort(c.bytes), c.cutShort) << c.name;
    // Every whole one still decodes: nothing the walk passes over is a
    // picture's end.
    for (const auto& c : cases) {
        if (!c.cutShort && !c.bytes.isEmpty() && c.bytes.size() > 30) {
            EXPECT_FALSE(QImage::fromData(c.bytes).isNull()) << c.name;
        }
    }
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
    // Qt itself takes the JPEG.
    const QByteArray jpeg = testing::noisyPicture({400, 300}, "jpeg");
    EXPECT_FALSE(QImage::fromData(jpeg.left(jpeg.size() / 2)).isNull());
}

}  // namespace
}  // namespace folivo
