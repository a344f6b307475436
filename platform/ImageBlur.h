// A Gaussian-looking blur of a picture, made of three box blurs in each
// direction: its cost grows with the picture's size, not with the radius.
#pragma once

#include <QImage>

namespace folivo::platform {

// The picture blurred with a radius in its own pixels (about twice the
// standard deviation of the Gaussian it imitates). Edges repeat their outer
// pixels, so the picture does not fade at its borders. A radius of 0 or less,
// or one that is not finite, gives the picture unchanged; a radius is at most
// 1000. The result is premultiplied ARGB with the picture's pixel ratio.
QImage blurredImage(const QImage& image, double radius);

}  // namespace folivo::platform
