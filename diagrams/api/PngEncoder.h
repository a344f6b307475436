// PNG bytes of a premultiplied ARGB bitmap, written for speed over size:
// the encoding of a diagram must cost less than drawing it.
#pragma once

#include <cstdint>
#include <string>

namespace dravix::png {

// The PNG form of `height` rows of `width` words 0xAARRGGBB with
// premultiplied alpha, row after row without padding: RGB when every pixel
// is opaque, else RGBA with the alpha no longer premultiplied. Empty for a
// size without pixels.
std::string encode(const std::uint32_t* pixels, int width, int height);

}  // namespace dravix::png
