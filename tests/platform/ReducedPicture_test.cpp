// Pictures drawn smaller than their pixels: every thin line of the picture
// reaches the pixels painted, wherever the picture lies on the pixel grid and
// at either device pixel ratio, whether the copy is made in the paint or on a
// worker; pictures drawn at their size or larger cover whole pixels; painters
// that do not paint pixels get the picture as it is.
#include "platform/ReducedPicture.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

#include <gtest/gtest.h>

namespace folivo::platform {
namespace {

// White, with one-pixel black lines across it at uneven distances, so that
// they lie at every phase against the pixels of a reduced drawing.
struct LinedPicture {
    QImage image;
    std::vector<int> rows;

    explicit LinedPicture(QSize size) : image(size, QImage::Format_RGB32) {
        image.fill(Qt::white);
        for (int y = 5, k = 0; y < size.height() - 5; y += 9 + k % 8, ++k) {
            rows.push_back(y);
            for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
};

QImage canvas(QSize pixels, double ratio) {
    QImage made(pixels, QImage::Format_RGB32);
    made.fill(Qt::white);
    made.setDevicePixelRatio(ratio);
    return made;
}

// The lines of `picture` drawn into `target` of `painted` (in its logical
// coordinates) that cannot be found in the device pixels near where each
// should be, in the column across its middle.
std::vector<int> linesLost(const QImage& painted, const QRectF& target, const LinedPicture& picture) {
    const double ratio = painted.devicePixelRatio();
    const double scale = target.height() * ratio / picture.image.height();
    const int x = int(std::lround((target.center().x()) * ratio));
    std::vector<int> lost;
    for (const int row : picture.rows) {
        const int y = int(std::floor((target.top() * ratio) + (row + 0.5) * scale));
        bool found = false;
        for (int dy = -1; dy <= 1; ++dy) {
            if (qGray(painted.pixel(x, std::clamp(y + dy, 0, painted.height() - 1))) < 235) found = true;
        }
        if (!found) lost.push_back(row);
    }
    return lost;
}

TEST(ReducedPicture, EveryThinLineOfAPictureDrawnSmallerReachesThePixels) {
    struct Case {
        const char* name;
        QSize picture;
        double ratio;
        QRectF target;
    };
    const Case cases[] = {
        // Reduced in the paint: below the bound of pixels made on the spot.
        {"a quarter, on the grid", {2000, 400}, 1, {0, 0, 500, 100}},
        {"a quarter, between pixels", {2000, 400}, 1, {3.3, 7.6, 500, 100}},
        {"a third at twice the pixels", {2000, 400}, 2, {10.25, 4.5, 333.5, 66.7}},
        // Reduced on a worker.
        {"a large picture to a fifth", {2400, 1200}, 1, {1.7, 2.2, 480, 240}},
        {"a large picture at twice the pixels", {2400, 1200}, 2, {0.5, 0.5, 400, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LinedPicture picture(c.picture);
        const bool onWorker = qint64(c.picture.width()) * c.picture.height() > ReducedPicture::immediatePixels;
        const ReducedPicture reduced;
        QObject context;
        int ready = 0;
        const auto paint = [&] {
            QImage painted = canvas(QSize(1200, 600), c.ratio);
            QPainter painter(&painted);
            reduced.draw(painter, c.target, picture.image, &context, [&ready] { ++ready; });
            return painted;
        };
        QImage painted = paint();
        if (onWorker) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return ready == 1; }, 60000));
            painted = paint();
        }
        EXPECT_EQ(linesLost(painted, c.target, picture), std::vector<int>());
        EXPECT_EQ(ready, onWorker ? 1 : 0);

        // Drawn pixel for pixel: the device pixels are the reduced copy's.
        const std::optional<QRect> pixels = ReducedPicture::shownPixels(QPainter(&painted), c.target);
        ASSERT_TRUE(pixels);
        const QImage copy = ReducedPicture::reduced(picture.image, pixels->size());
        EXPECT_TRUE(painted.copy(*pixels).convertToFormat(QImage::Format_RGB32) ==
                    copy.convertToFormat(QImage::Format_RGB32));
    }
}

// A copy made on a worker is kept for its size: painted again, the lines are
// there at once. At a new size the last copy stands in until the new one
// comes.
TEST(ReducedPicture, ACopyIsKeptForItsSizeAndStandsInForTheNext) {
    const LinedPicture picture({2400, 1200});
    ASSERT_GT(qint64(2400) * 1200, ReducedPicture::immediatePixels);
    const ReducedPicture reduced;
    QObject context;
    int ready = 0;
    const auto paint = [&](const QRectF& target) {
        QImage painted = canvas(QSize(800, 600), 1);
        QPainter painter(&painted);
        reduced.draw(painter, target, picture.image, &context, [&ready] { ++ready; });
        return painted;
    };
    const QRectF first(0.5, 0.5, 480, 240);
    paint(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready == 1; }, 60000));
    EXPECT_EQ(linesLost(paint(first), first, picture), std::vector<int>());
    EXPECT_EQ(linesLost(paint(first), first, picture), std::vector<int>());

    const QRectF second(0.5, 0.5, 440, 220);
    EXPECT_EQ(linesLost(paint(second), second, picture), std::vector<int>());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready == 2; }, 60000));
    EXPECT_EQ(linesLost(paint(second), second, picture), std::vector<int>());
}

// A picture shown at its size or larger covers whole device pixels at any
// scale, as a reduced one does: at 1.25 or 1.5 a place starts between pixels
// almost anywhere, and a picture drawn there as it is was sampled at that
// place's own phase, so two places of it were drawn unlike.
TEST(ReducedPicture, APictureShownAtItsSizeOrLargerCoversWholePixels) {
    QImage photo(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, 0, 255));
    for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const ReducedPicture reduced;
        // The picture at its size and at twice it, at two places between
        // pixels, as the text view draws it (smoothly).
        for (const QSizeF size : {QSizeF(40, 20), QSizeF(80, 40)}) {
            std::vector<QImage> shown;
            for (const QPointF at : {QPointF(3.3, 7.7), QPointF(60.5, 2.2)}) {
                QImage painted = canvas(QSize(300, 150), ratio);
                {
                    QPainter painter(&painted);
                    painter.setRenderHint(QPainter::SmoothPixmapTransform);
                    reduced.draw(painter, QRectF(at, size), photo, nullptr, {});
                }
                const std::optional<QRect> pixels = ReducedPicture::shownPixels(QPainter(&painted), QRectF(at, size));
                ASSERT_TRUE(pixels);
                // Its pixels are the picture's, those around it the ground's.
                int blended = 0;
                for (int y = pixels->top() - 1; y <= pixels->bottom() + 1; ++y) {
                    for (int x = pixels->left() - 1; x <= pixels->right() + 1; ++x) {
                        const QRgb pixel = painted.pixel(x, y);
                        blended += pixels->contains(x, y) ? qBlue(pixel) != 255 || qGreen(pixel) != 0
                                                          : pixel != qRgb(255, 255, 255);
                    }
                }
                EXPECT_EQ(blended, 0) << size.width() << " at " << at.x();
                shown.push_back(painted.copy(*pixels));
            }
            EXPECT_TRUE(shown[0] == shown[1]) << size.width();
        }
    }
}

// A PDF holds the picture itself (a viewer reduces it at the size it is
// shown at); a turned picture is drawn as it is.
TEST(ReducedPicture, PaintersThatDoNotPaintPixelsGetThePictureAsItIs) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    QPainter onPaper(&pdf);
    EXPECT_FALSE(ReducedPicture::shownPixels(onPaper, QRectF(0, 0, 100, 50)));
    onPaper.end();

    QImage painted = canvas(QSize(100, 100), 1);
    QPainter turned(&painted);
    turned.rotate(30);
    EXPECT_FALSE(ReducedPicture::shownPixels(turned, QRectF(0, 0, 100, 50)));
    turned.resetTransform();
    turned.scale(0.5, 0.5);
    EXPECT_EQ(ReducedPicture::shownPixels(turned, QRectF(1.2, 3, 100, 50.4)), QRect(1, 2, 50, 25));
}

}  // namespace
}  // namespace folivo::platform
