// Bounded, upright decoding and bounded PNG re-encoding.
#include "app/shell/ImageDecodeUtilities.h"
#include "tests/app/shell/ShellFixture.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace folivo {
namespace {

namespace idu = ImageDecodeUtilities;

class ImageFiles : public ::testing::Test {
protected:
    QString save(const QString& name, QSize size, const char* format,
                 QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        // A marker in the top-left corner shows which way up the result is.
        for (int y = 0; y < size.height() / 4; ++y)
            for (int x = 0; x < size.width() / 4; ++x) image.setPixelColor(x, y, QColor(20, 20, 220));
        const QString path = dir.path() + '/' + name;
        QImageWriter writer(path, format);
        writer.setTransformation(transformation);
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return path;
    }
    QString saveBytes(const QString& name, const QByteArray& bytes) {
        const QString path = dir.path() + '/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(ImageFiles, LargeImagesComeBackBoundedWithTheirAspect) {
    for (const char* format : {"jpg", "png"}) {
        const QString path = save(QString("photo.") + format, {6000, 4000}, format);
        const auto image = idu::downsampledImage(path, 2048);
        ASSERT_TRUE(image) << format;
        EXPECT_EQ(image->width(), 2048) << format;
        EXPECT_NEAR(image->height(), 1365.5, 0.5) << format;
        EXPECT_EQ(image->deviceIndependentSize(), QSizeF(image->size())) << format;
    }
}

TEST_F(ImageFiles, SmallImagesKeepTheirSize) {
    const auto image = idu::downsampledImage(QUrl::fromLocalFile(save("small.png", {300, 200}, "png")), 2048);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(300, 200));
}

TEST_F(ImageFiles, OrientationTagTurnsThePictureUpright) {
    const QString path = save("rotated.jpg", {600, 400}, "jpg", QImageIOHandler::TransformationRotate90);
    const auto full = idu::downsampledImage(path, 4096);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size(), QSize(400, 600));
    // Turned a quarter clockwise, the top-left marker sits top-right.
    EXPECT_GT(full->pixelColor(full->width() - 10, 10).blue(), 150);
    EXPECT_LT(full->pixelColor(10, 10).blue(), 100);

    const auto bounded = idu::downsampledImage(path, 300);
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->size(), QSize(200, 300));
}

// A picture's place is made from its header before its pixels are read: the
// header must announce the very size the decode then gives, whatever the
// format, the bound and the orientation tag, or the text would move when the
// picture comes. What the decode refuses, the header refuses too.
TEST_F(ImageFiles, TheHeaderTellsTheSizeTheDecodeGives) {
    const struct {
        const char* name;
        QSize size;
        const char* format;
        QImageIOHandler::Transformations turn;
        double bound;
        QSize upright;
    } cases[] = {
        {"photo.jpg", {6000, 4000}, "jpg", QImageIOHandler::TransformationNone, 2048, {6000, 4000}},
        {"tall.png", {999, 3001}, "png", QImageIOHandler::TransformationNone, 1024, {999, 3001}},
        {"turned.jpg", {3000, 1999}, "jpg", QImageIOHandler::TransformationRotate90, 2048, {1999, 3000}},
        {"small.png", {300, 200}, "png", QImageIOHandler::TransformationNone, 2048, {300, 200}},
        {"tiny.png", {10, 6}, "png", QImageIOHandler::TransformationNone, 2.5, {10, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = save(c.name, c.size, c.format, c.turn);
        const auto header = idu::readPictureHeader(path, c.bound);
        const auto image = idu::downsampledImage(path, c.bound);
        ASSERT_TRUE(header && image);
        EXPECT_EQ(header->size, c.upright);
        EXPECT_EQ(header->decodedSize, image->size());
        EXPECT_EQ(idu::downsampledSize(header->size, c.bound), image->size());
        EXPECT_EQ(header->bytes, QFileInfo(path).size());
        EXPECT_GT(header->modified, 0);
        EXPECT_TRUE(header->content.isEmpty());

        // Asked for, the file's bytes come with the header of a picture of
        // at most that many pixels, and decode as the file does.
        constexpr std::int64_t contentPixels = 1 << 20;
        const auto withContent = idu::readPictureHeader(path, c.bound, contentPixels);
        ASSERT_TRUE(withContent);
        EXPECT_EQ(withContent->size, header->size);
        if (std::int64_t(c.size.width()) * c.size.height() > contentPixels) {
            EXPECT_TRUE(withContent->content.isEmpty());
            continue;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(withContent->content, file.readAll());
        EXPECT_TRUE(idu::downsampledImage(withContent->content, c.bound) == *image);
    }

    const QString fifo = dir.path() + "/pipe.jpg";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& none : {saveBytes("notes.png", "just some text\n"), dir.path() + "/missing.png", fifo,
                                dir.path(), saveBytes("bomb.png", testing::pngClaiming(100000, 100000))}) {
        EXPECT_FALSE(idu::readPictureHeader(none, 2048)) << none.toStdString();
    }
}

// Headers read ahead for a build answer as readPictureHeader does: those
// listed, asked in order or with some passed over, and those asked out of
// the order or never listed; a file that is no picture gives none.
TEST_F(ImageFiles, AHeaderReaderAnswersAsEachReadWould) {
    const QString wide = save("wide.jpg", {3000, 1000}, "jpg");
    const QString tall = save("tall.png", {500, 1500}, "png", QImageIOHandler::TransformationNone);
    const QString turned = save("turned.jpg", {1200, 800}, "jpg", QImageIOHandler::TransformationRotate90);
    const QString text = saveBytes("text.png", "no picture");
    const QString late = save("late.png", {40, 30}, "png");
    // Without the files' content, and with it for pictures of up to a
    // megapixel (all but the wide one).
    for (const std::int64_t contentPixels : {std::int64_t(0), std::int64_t(1) << 20}) {
        SCOPED_TRACE(contentPixels);
        idu::PictureHeaderReader reader({{wide, 2048}, {tall, 1024}, {text, 2048}, {turned, 300}, {wide, 1024}},
                                        contentPixels);
        const std::pair<QString, double> asked[] = {
            {wide, 2048}, {text, 2048}, {turned, 300}, {tall, 1024}, {late, 2048}, {wide, 1024},
        };
        for (const auto& [path, bound] : asked) {
            SCOPED_TRACE(path.toStdString() + " at " + std::to_string(bound));
            const auto header = reader.header(path, bound);
            EXPECT_EQ(header, idu::readPictureHeader(path, bound, contentPixels));
            if (header) {
                EXPECT_EQ(header->content.isEmpty(), contentPixels == 0 || path == wide);
            }
        }
        EXPECT_EQ(reader.header(turned, 300)->decodedSize, QSize(200, 300));
        EXPECT_FALSE(reader.header(text, 2048));
    }
}

TEST_F(ImageFiles, BoundIsRoundedAndAtLeastOne) {
    const QString path = save("tiny.png", {10, 6}, "png");
    EXPECT_EQ(idu::downsampledImage(path, 0.4)->size(), QSize(1, 1));
    EXPECT_EQ(idu::downsampledImage(path, 2.5)->size(), QSize(3, 2));
    EXPECT_EQ(idu::downsampledImage(path, 9.5)->size(), QSize(10, 6));
}

TEST_F(ImageFiles, WhatIsNoImageGivesNone) {
    EXPECT_FALSE(idu::downsampledImage(saveBytes("notes.png", "just some text\n"), 2048));
    EXPECT_FALSE(idu::downsampledImage(dir.path() + "/missing.png", 2048));
    EXPECT_FALSE(idu::downsampledImage(QUrl("https://example.com/a.png"), 2048));
}

TEST_F(ImageFiles, ContentDecidesOverTheName) {
    const QString png = save("real.png", {40, 30}, "png");
    QFile::copy(png, dir.path() + "/misnamed.jpg");
    const auto image = idu::downsampledImage(dir.path() + "/misnamed.jpg", 2048);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(40, 30));
}

// A picture that is a named pipe would block whoever opens it until a writer
// comes; pictures are read only from regular files, so it gives none at once.
// A device and a folder give none too; a link to a picture is followed.
TEST_F(ImageFiles, OnlyRegularFilesAreRead) {
    const QString fifo = dir.path() + "/imgfifo.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(idu::downsampledImage(fifo, 2048));
    EXPECT_FALSE(idu::readPictureFile(fifo));
    // Refused, not waited for: no read of it is left waiting for a writer
    // (a writer that does not wait finds a reader only when one is there).
    errno = 0;
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    EXPECT_EQ(writer, -1) << "a read of the pipe is waiting";
    EXPECT_EQ(errno, ENXIO);
    if (writer >= 0) ::close(writer);
    for (const QString& other : {QStringLiteral("/dev/zero"), dir.path()}) {
        EXPECT_FALSE(idu::readPictureFile(other)) << other.toStdString();
    }
    const QString png = save("real.png", {8, 6}, "png");
    ASSERT_TRUE(QFile::link(png, dir.path() + "/link.png"));
    const auto image = idu::downsampledImage(dir.path() + "/link.png", 2048);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(8, 6));
}

// One reader for many files, as an export reads them: each file's bytes in
// turn, what is no regular file refused at once, as readPictureFile does,
// each refusal with its reason; a file's size without its bytes.
TEST_F(ImageFiles, AReaderReadsFileAfterFile) {
    const QString fifo = dir.path() + "/pipe.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::pair<QString, idu::PictureFileFailure> refused[] = {
        {fifo, idu::PictureFileFailure::notAFile},
        {dir.path(), idu::PictureFileFailure::folder},
        {dir.path() + "/missing.png", idu::PictureFileFailure::missing},
        {saveBytes("file.png", "x") + "/below.png", idu::PictureFileFailure::missing},
    };
    idu::PictureFileReader reader;
    for (int i = 0; i < 40; ++i) {
        const QByteArray bytes = "picture " + QByteArray::number(i);
        const QString path = saveBytes(QStringLiteral("p%1.png").arg(i), bytes);
        EXPECT_EQ(reader.read(path), bytes) << i;
        EXPECT_EQ(reader.fileSize(path), bytes.size()) << i;
        if (i % 10 == 0) {
            for (const auto& [file, why] : refused) {
                EXPECT_FALSE(reader.read(file)) << file.toStdString();
                EXPECT_EQ(reader.lastFailure(), why) << file.toStdString();
                EXPECT_FALSE(reader.fileSize(file)) << file.toStdString();
                EXPECT_EQ(reader.lastFailure(), why) << file.toStdString();
            }
        }
    }
    EXPECT_EQ(reader.read(saveBytes("empty.png", {})), QByteArray());
}

// A read that never ends (a stalled disk) costs the caller the time limit and
// no more; the read goes on by itself.
TEST(ImageDecodeUtilities, AReadThatNeverEndsIsGivenUpAtTheLimit) {
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    // A caller that waited for the read would wait for good: the read is let
    // go after a while to end such a test, and then it gives bytes.
    std::promise<void> returned;
    std::thread unstick([release, back = returned.get_future()] {
        if (back.wait_for(std::chrono::seconds(120)) == std::future_status::timeout) release->set_value();
    });
    QElapsedTimer clock;
    clock.start();
    const auto bytes = idu::readWithin(
        [released]() -> std::optional<QByteArray> {
            released.wait();
            return QByteArray("late");
        },
        std::chrono::milliseconds(200));
    const qint64 waited = clock.elapsed();
    returned.set_value();
    unstick.join();
    EXPECT_FALSE(bytes) << "the caller waited for the read";
    // Never given up before the limit (a clock may only run late).
    EXPECT_GE(waited, 150);
    if (!bytes) release->set_value();
    EXPECT_EQ(idu::readWithin([] { return std::optional<QByteArray>("quick"); }, std::chrono::seconds(5)),
              QByteArray("quick"));
}

// A picture whose file answers late (a disk that stalls) gives no picture
// and says it got no answer; while that read lasts, every picture of its
// folder says so at once, without a read of its own. Once the read ends,
// those waiting for the folder are told, and its pictures come. A file that
// answers with no picture is no unanswered one.
TEST_F(ImageFiles, AFolderThatAnswersLateIsToldToThoseWaitingForIt) {
    const QString slow = save("slow.jpg", {400, 300}, "jpeg");
    const QString other = save("other.jpg", {400, 300}, "jpeg");
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    const idu::FileRead late = [released](const QByteArray& path) -> std::optional<QByteArray> {
        // Bounded, so that a failing test does not leave the read for good.
        released.wait_for(std::chrono::seconds(120));
        QFile file(QFile::decodeName(path));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return file.readAll();
    };
    const idu::DecodedPicture first = idu::decodePictureFile(slow, 2048, std::chrono::milliseconds(100), late);
    EXPECT_FALSE(first.image);
    EXPECT_TRUE(first.unanswered);
    const idu::DecodedPicture meanwhile = idu::decodePictureFile(other, 2048);
    EXPECT_FALSE(meanwhile.image);
    EXPECT_TRUE(meanwhile.unanswered);

    auto told = std::make_shared<std::promise<void>>();
    std::future<void> answered = told->get_future();
    idu::whenFolderAnswers(other, [told] { told->set_value(); });
    EXPECT_EQ(answered.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "told before the read ended";
    release->set_value();
    ASSERT_EQ(answered.wait_for(std::chrono::seconds(60)), std::future_status::ready);

    for (const QString& path : {slow, other}) {
        const idu::DecodedPicture after = idu::decodePictureFile(path, 2048);
        ASSERT_TRUE(after.image) << path.toStdString();
        EXPECT_EQ(after.image->size(), QSize(400, 300));
        EXPECT_FALSE(after.unanswered);
    }
    // Told at once when the folder answers already.
    bool now = false;
    idu::whenFolderAnswers(other, [&now] { now = true; });
    EXPECT_TRUE(now);
    for (const QString& path : {saveBytes("text.jpg", "not a picture"), dir.path() + "/missing.jpg"}) {
        const idu::DecodedPicture none = idu::decodePictureFile(path, 2048);
        EXPECT_FALSE(none.image) << path.toStdString();
        EXPECT_FALSE(none.unanswered) << path.toStdString();
    }
}

TEST_F(ImageFiles, AbsurdDimensionsAreRefusedNotAllocated) {
    // A PNG header claiming 100000 by 100000 pixels (40 GB decoded).
    const QByteArray png = testing::pngClaiming(100000, 100000);
    const QString path = saveBytes("bomb.png", png);
    ASSERT_EQ(QImageReader(path).size(), QSize(100000, 100000));
    EXPECT_FALSE(idu::downsampledImage(path, 2048));
    EXPECT_FALSE(idu::downsampledImage(path, 1e9));
}

QSize pngSize(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return reader.size();
}

TEST(ImageDecodeUtilities, PngDataIsBoundedAndDropsFractions) {
    QImage large(5000, 2500, QImage::Format_ARGB32);
    large.fill(Qt::green);
    const auto bytes = idu::pngData(large, 4096);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->startsWith("\x89PNG"));
    EXPECT_EQ(pngSize(*bytes), QSize(4096, 2048));

    // 100.7 by 50.2 points.
    QImage fractional(1007, 502, QImage::Format_ARGB32);
    fractional.fill(Qt::blue);
    fractional.setDevicePixelRatio(10);
    EXPECT_EQ(pngSize(*idu::pngData(fractional, 4096)), QSize(100, 50));

    QImage thin(1, 600, QImage::Format_ARGB32);
    thin.fill(Qt::red);
    thin.setDevicePixelRatio(2);  // 0.5 by 300 points
    EXPECT_FALSE(idu::pngData(thin, 4096));
    EXPECT_FALSE(idu::pngData(QImage(), 4096));

    // A one-pixel line of a picture stored at a tenth of its size still
    // shows: every column it crosses keeps some of its ink.
    QImage lined(8000, 400, QImage::Format_ARGB32);
    lined.fill(Qt::white);
    for (int x = 0; x < lined.width(); ++x) lined.setPixelColor(x, 203, Qt::black);
    QImage small;
    ASSERT_TRUE(small.loadFromData(*idu::pngData(lined, 800), "png"));
    ASSERT_EQ(small.size(), QSize(800, 40));
    int inkless = 0;
    for (int x = 0; x < small.width(); ++x) {
        int darkest = 255;
        for (int y = 0; y < small.height(); ++y) darkest = std::min(darkest, qGray(small.pixel(x, y)));
        if (darkest > 240) ++inkless;
    }
    EXPECT_EQ(inkless, 0);

    // Transparency survives the redraw.
    QImage clear(4, 4, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QImage back;
    ASSERT_TRUE(back.loadFromData(*idu::pngData(clear, 4096), "png"));
    EXPECT_EQ(back.pixelColor(1, 1).alpha(), 0);
}

}  // namespace
}  // namespace folivo
