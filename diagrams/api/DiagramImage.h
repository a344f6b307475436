// A drawn diagram as a bitmap: its pixels, its size in points (so it knows
// how many pixels each point holds), and its PNG and JPEG forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace dravix {

// Memory for a bitmap of `bytes`: one of many megabytes is aligned to and
// backed by huge pages where the system offers them, so painting it first
// takes a few hundred page faults instead of tens of thousands.
void* allocateBitmap(std::size_t bytes);
void releaseBitmap(void* memory, std::size_t bytes) noexcept;

// Leaves new elements uninitialised: a bitmap is painted whole before anyone
// reads it, so zeroing megabytes first would only cost time.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}  // NOLINT: rebinding copies

    T* allocate(std::size_t n) { return static_cast<T*>(allocateBitmap(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { releaseBitmap(p, n * sizeof(T)); }

    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

struct DiagramImage {
    using Pixels = std::vector<std::uint32_t, UninitializedAllocator<std::uint32_t>>;

    // Pixels as 32-bit words 0xAARRGGBB with premultiplied alpha, row after
    // row without padding: Cairo's ARGB32 and Qt's ARGB32_Premultiplied.
    Pixels pixels;
    int pixelWidth = 0;
    int pixelHeight = 0;
    // The size in points; pixelWidth / width pixels per point.
    double width = 0;
    double height = 0;

    bool operator==(const DiagramImage&) const = default;

    // A picture to show: a size, and one pixel for each place of it.
    bool hasPixels() const {
        return pixelWidth > 0 && pixelHeight > 0 &&
               pixels.size() == static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight);
    }

    std::uint32_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth) + static_cast<std::size_t>(x)];
    }

    // The pixels of an ARGB32 image surface (flushed here) with the given
    // size in points; no pixels for a surface of another kind.
    static DiagramImage fromCairoSurface(cairo_surface_t* surface, double width, double height);

    // PNG bytes with alpha; none when the image has no pixels or the
    // encoder fails.
    std::optional<std::string> pngData() const;
    // JPEG bytes at `compressionFactor` (0 smallest to 1 best, clamped); JPEG
    // has no alpha, so the image is flattened onto white. None when the
    // image has no pixels or the encoder fails.
    std::optional<std::string> jpegData(double compressionFactor) const;
};

}  // namespace dravix
