// PNG by our own writer, JPEG through libjpeg.
#include "diagrams/api/DiagramImage.h"

#include "diagrams/api/PngEncoder.h"

#include <cairo.h>
#include <jpeglib.h>
#include <sys/mman.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace dravix {

namespace {

// Holds a bitmap's memory and converts it to and from other forms. Pixels are copied out of a
// Cairo surface row by row into words without padding, and both encoders start from those words.
// PNG takes them as they are, while JPEG first gets a copy flattened onto white, since it has no
// alpha. Bitmap memory comes from one of two allocators, split at this size of 2 MiB (2 << 20 =
// 2,097,152 bytes), and the same split decides how it is released.
constexpr std::size_t hugePageSize = std::size_t{2} << 20;

// libjpeg reports errors by calling error_exit, which must not return: it
// jumps back to the encoder's set-up point.
struct JpegError {
    // Must stay the first member: libjpeg hands back a pointer to the manager, and jpegErrorExit
    // casts it to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Takes warnings and trace messages and drops them, so that libjpeg prints none to stderr; errors
// go through error_exit instead.
void jpegSilence(j_common_ptr, int) {}

// The rows as RGB over white, from premultiplied ARGB words.
std::vector<unsigned char> rgbOverWhite(const DiagramImage& image) {
    std::vector<unsigned char> rgb(image.pixels.size() * 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t p = image.pixels[i];
        // Premultiplied channels already carry their alpha, so white adds just the uncovered part.
        // 0x80800000, a half-covered red, has alpha 128 and inverse 127 and becomes 255, 127, 127;
        // a clear pixel becomes white. The cap at 255 keeps a channel larger than its alpha from
        // wrapping round.
        const unsigned inverse = 255 - (p >> 24);
        rgb[i * 3] = static_cast<unsigned char>(std::min(255u, ((p >> 16) & 0xFF) + inverse));
        rgb[i * 3 + 1] = static_cast<unsigned char>(std::min(255u, ((p >> 8) & 0xFF) + inverse));
        rgb[i * 3 + 2] = static_cast<unsigned char>(std::min(255u, (p & 0xFF) + inverse));
    }
    return rgb;
}

// Kept apart from jpegData so that nothing with a destructor lives in the
// frame that longjmp leaves.
bool encodeJpeg(const unsigned char* rgb, int width, int height, int quality, unsigned char** out,
                unsigned long* size) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegSilence;
    // Returns 0 when first called and 1 when jpegErrorExit jumps back here. It comes before the
    // first libjpeg call that can report an error, since a jump needs a filled jump buffer.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Reads in_color_space, so that is set before. It also resets the quality tables, so the
    // quality has to be set after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg advances next_scanline itself as it takes rows. At width 100, row 2 starts at
        // byte 2 * 3 * 100 = 600.
        JSAMPROW row = const_cast<unsigned char*>(rgb + static_cast<std::size_t>(info.next_scanline) * 3 *
                                                            static_cast<std::size_t>(width));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

void* allocateBitmap(std::size_t bytes) {
    if (bytes < hugePageSize) return ::operator new(bytes);
    void* memory = nullptr;
    if (posix_memalign(&memory, hugePageSize, bytes) != 0) throw std::bad_alloc();
    // Only advice: where huge pages are off, small pages serve as before.
    madvise(memory, bytes, MADV_HUGEPAGE);
    return memory;
}

// `bytes` must be the size given to allocateBitmap, because it alone tells which allocator the
// memory came from.
void releaseBitmap(void* memory, std::size_t bytes) noexcept {
    if (bytes < hugePageSize) {
        ::operator delete(memory);
    } else {
        std::free(memory);
    }
}

DiagramImage DiagramImage::fromCairoSurface(cairo_surface_t* surface, double width, double height) {
    DiagramImage image;
    image.width = width;
    image.height = height;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The early return keeps the size in points but has no pixels, so hasPixels() is false for it.
    if (!data || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return image;
    image.pixelWidth = cairo_image_surface_get_width(surface);
    image.pixelHeight = cairo_image_surface_get_height(surface);
    const auto rowLength = static_cast<std::size_t>(image.pixelWidth);
    const int stride = cairo_image_surface_get_stride(surface);
    image.pixels.resize(rowLength * static_cast<std::size_t>(image.pixelHeight));
    for (int y = 0; y < image.pixelHeight; ++y) {
        // Cairo's stride may be longer than the row, so each row is copied alone and its padding
        // left behind.
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * rowLength,
                    data + static_cast<std::ptrdiff_t>(y) * stride, rowLength * 4);
    }
    return image;
}

std::optional<std::string> DiagramImage::pngData() const {
    if (!hasPixels()) return std::nullopt;
    std::string bytes = png::encode(pixels.data(), pixelWidth, pixelHeight);
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

std::optional<std::string> DiagramImage::jpegData(double compressionFactor) const {
    if (!hasPixels()) return std::nullopt;
    // NaN would pass through std::clamp and has no defined rounding, so it counts as best quality.
    // A factor of 0.8 gives quality 80, and 0 is raised to 1, the lowest libjpeg uses.
    const double factor = std::isnan(compressionFactor) ? 1.0 : std::clamp(compressionFactor, 0.0, 1.0);
    const int quality = std::max(1, static_cast<int>(std::lround(factor * 100)));
    const std::vector<unsigned char> rgb = rgbOverWhite(*this);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool encoded = encodeJpeg(rgb.data(), pixelWidth, pixelHeight, quality, &buffer, &size);
    // jpeg_mem_dest allocates the buffer with malloc, so it is released with free once the string
    // has copied it.
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, std::free);
    if (!encoded || !buffer || size == 0) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(buffer), size);
}

}  // namespace dravix
