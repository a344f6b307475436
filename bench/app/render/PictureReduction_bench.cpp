// What a picture shown smaller than its pixels costs: making its reduced copy
// (once per size shown: on the spot up to ReducedPicture::immediatePixels, on
// a worker above), and painting it in each frame of a scroll, from the copy
// beside the plain scaled drawing it replaces. Pictures of the sizes the text
// view meets: a row of ten steps and seven rows of fourteen boxes at two pixels
// a point, a photo as decoded, and a diagram at the widest bitmap drawn.
#include "platform/ReducedPicture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using folivo::platform::ReducedPicture;

// The text column the picture is shrunk to, in device pixels.
constexpr int kColumn = 700;

QImage picture(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::darkGray, 2));
    for (int y = 7; y < height; y += 37) painter.drawLine(0, y, width, y);
    for (int x = 11; x < width; x += 53) painter.drawLine(x, 0, x, height);
    return image;
}

QSize shown(const QImage& image) {
    return {kColumn, std::max(1, int(std::lround(double(kColumn) * image.height() / image.width())))};
}

void sizes(benchmark::internal::Benchmark* bench) {
    bench->Args({3600, 120})->Args({3800, 1400})->Args({4096, 3072})->Args({16384, 2048});
    bench->Unit(benchmark::kMillisecond);
}

void BM_ReduceOnce(benchmark::State& state) {
    const QImage image = picture(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(ReducedPicture::reduced(image, shown(image)));
    state.counters["megapixels"] = double(image.width()) * image.height() / 1e6;
    state.counters["on_the_spot"] =
        qint64(image.width()) * image.height() <= ReducedPicture::immediatePixels ? 1.0 : 0.0;
}
BENCHMARK(BM_ReduceOnce)->Apply(sizes);

// One frame of a scroll: the picture painted at a new place in the window.
template <bool fromCopy>
void paintFrames(benchmark::State& state) {
    const QImage image = picture(int(state.range(0)), int(state.range(1)));
    const QSize size = shown(image);
    QImage window(kColumn + 40, std::max(800, size.height() + 40), QImage::Format_ARGB32_Premultiplied);
    const ReducedPicture reduced;
    QObject context;
    if constexpr (fromCopy) {
        // The copy is made before the frames, as the first paint has it made.
        bool ready = qint64(image.width()) * image.height() <= ReducedPicture::immediatePixels;
        {
            QPainter painter(&window);
            reduced.draw(painter, QRectF(QPointF(0, 0), size), image, &context, [&ready] { ready = true; });
        }
        QDeadlineTimer deadline(60000);
        while (!ready && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        if (!ready) state.SkipWithError("the reduced copy never came");
    }
    double offset = 0;
    for (auto _ : state) {
        QPainter painter(&window);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        offset = offset > 20 ? 0 : offset + 0.75;
        const QRectF target(QPointF(10, 10 + offset), size);
        if constexpr (fromCopy) {
            reduced.draw(painter, target, image, &context, {});
        } else {
            painter.drawImage(target, image);
        }
    }
}

void BM_PaintScaledDrawing(benchmark::State& state) {
    paintFrames<false>(state);
}
BENCHMARK(BM_PaintScaledDrawing)->Apply(sizes);

void BM_PaintReducedCopy(benchmark::State& state) {
    paintFrames<true>(state);
}
BENCHMARK(BM_PaintReducedCopy)->Apply(sizes);

}  // namespace
