// Diagram pictures as Qt images: the pixels as they are (the layouts agree),
// the device pixel ratio from the picture's pixels per point.
#pragma once

#include "diagrams/api/DiagramImage.h"

#include <QImage>

namespace dravix {

// A null image for a picture without pixels.
QImage toQImage(const DiagramImage& image);
// The same, taking the pixels over instead of copying them.
QImage toQImage(DiagramImage&& image);

}  // namespace dravix
