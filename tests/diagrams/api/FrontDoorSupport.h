// Shared fixtures of the front-door tests: one small source of each kind,
// reading PNG bytes back, and looking at pixels.
#pragma once

#include "diagrams/api/DiagramImage.h"
#include "diagrams/draw/Color.h"
#include "diagrams/model/MermaidGraph.h"

#include <optional>
#include <string>
#include <vector>

namespace dravix::testing {

struct KindSample {
    DiagramType type;
    const char* name;
    const char* source;
};

// Flowchart, state, sequence, class, ER and XY chart, in DiagramType order.
const std::vector<KindSample>& kindSamples();

// The image PNG bytes hold, or none when they do not decode.
std::optional<DiagramImage> decodePng(const std::string& bytes);

// A pixel as an unpremultiplied colour.
Color colorAt(const DiagramImage& image, int x, int y);
bool near(const Color& a, const Color& b, double tolerance = 0.02);
// Pixels whose colour is not near the colour.
std::size_t pixelsOtherThan(const DiagramImage& image, const Color& color);

// Writes the bytes under the build folder's test output, for a person to
// look at.
void keep(const std::string& name, const std::string& bytes);

}  // namespace dravix::testing
