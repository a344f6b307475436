// What telling a picture cut short costs, beside decoding the picture: a
// whole file is walked through its structure only; a file that ends before
// its structure does has its image data read on (a JPEG's scan walked code by
// code, a PNG's image data inflated, a GIF's codes counted) to find whether
// every row is there. Photographs of 12 megapixels.
#include "app/pictures/WholePicture.h"
#include "app/shell/ImageDecodeUtilities.h"

#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using folivo::WholePicture::isCutShort;

QByteArray photo(const char* format) {
    QImage picture(4000, 3000, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            state = state * 1103515245u + 12345u;
            line[x] = qRgb(x * 255 / picture.width(), y * 255 / picture.height(), int(state >> 26) + 96);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

const QByteArray& jpeg() {
    static const QByteArray bytes = photo("jpeg");
    return bytes;
}

const QByteArray& png() {
    static const QByteArray bytes = photo("png");
    return bytes;
}

// Arguments: how many bytes are left off the file's end; 0 for the whole
// file, 2 for a JPEG without its end marker, 12 for a PNG without its end
// chunk, a half of the file for one cut half way.
template <const QByteArray& (*file)()>
void BM_IsCutShort(benchmark::State& state) {
    const QByteArray& whole = file();
    const qsizetype left = state.range(0) < 0 ? whole.size() / 2 : qsizetype(state.range(0));
    const QByteArray bytes = whole.chopped(left);
    bool cut = false;
    for (auto _ : state) benchmark::DoNotOptimize(cut = isCutShort(bytes));
    state.counters["MB"] = double(bytes.size()) / 1e6;
    state.counters["cut_short"] = cut ? 1 : 0;
}
BENCHMARK(BM_IsCutShort<jpeg>)->Arg(0)->Arg(2)->Arg(-1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsCutShort<png>)->Arg(0)->Arg(12)->Arg(-1)->Unit(benchmark::kMillisecond);

// The decode the check comes before, on the same files.
template <const QByteArray& (*file)()>
void BM_Decode(benchmark::State& state) {
    const QByteArray bytes = file().chopped(qsizetype(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(folivo::ImageDecodeUtilities::downsampledImage(bytes, 4096));
}
BENCHMARK(BM_Decode<jpeg>)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode<png>)->Arg(0)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
