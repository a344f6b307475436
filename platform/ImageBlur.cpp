// Three running-sum box blurs per direction approximate a Gaussian.
#include "platform/ImageBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace folivo::platform {

namespace {

// One box pass along rows of `count` pixels spaced `step` apart, `lines` of
// them `stride` apart, reading `in` and writing `out`.
void boxPass(const QRgb* in, QRgb* out, int count, int step, int lines, int stride, int half) {
    const int window = 2 * half + 1;
    const auto clampAt = [count](int i) { return std::clamp(i, 0, count - 1); };
    for (int line = 0; line < lines; ++line) {
        const QRgb* source = in + std::ptrdiff_t(line) * stride;
        QRgb* target = out + std::ptrdiff_t(line) * stride;
        std::array<std::int64_t, 4> sum{};
        const auto add = [&](QRgb p, int sign) {
            sum[0] += sign * qAlpha(p);
            sum[1] += sign * qRed(p);
            sum[2] += sign * qGreen(p);
            sum[3] += sign * qBlue(p);
        };
        for (int i = -half; i <= half; ++i) add(source[std::ptrdiff_t(clampAt(i)) * step], 1);
        for (int i = 0; i < count; ++i) {
            target[std::ptrdiff_t(i) * step] =
                qRgba(int(sum[1] / window), int(sum[2] / window), int(sum[3] / window), int(sum[0] / window));
            add(source[std::ptrdiff_t(clampAt(i - half)) * step], -1);
            add(source[std::ptrdiff_t(clampAt(i + half + 1)) * step], 1);
        }
    }
}

}  // namespace

QImage blurredImage(const QImage& image, double radius) {
    if (image.isNull() || !std::isfinite(radius) || radius <= 0) return image;
    radius = std::min(radius, 1000.0);
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = result.width();
    const int height = result.height();
    // Three boxes of width w give a variance of 3 (w² - 1) / 12.
    const double sigma = radius / 2;
    const int half = std::max(0, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    if (half == 0) return result;
    std::vector<QRgb> scratch(std::size_t(width) * std::size_t(height));
    auto* pixels = reinterpret_cast<QRgb*>(result.bits());
    // Rows are packed (32-bit pixels, no padding) once copied to scratch.
    const int stride = int(result.bytesPerLine() / 4);
    std::vector<QRgb> packed(scratch.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels + std::ptrdiff_t(y) * stride, width, packed.begin() + std::ptrdiff_t(y) * width);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(packed.data(), scratch.data(), width, 1, height, width, half);
        boxPass(scratch.data(), packed.data(), height, width, width, 1, half);
    }
    for (int y = 0; y < height; ++y)
        std::copy_n(packed.begin() + std::ptrdiff_t(y) * width, width, pixels + std::ptrdiff_t(y) * stride);
    return result;
}

}  // namespace folivo::platform
