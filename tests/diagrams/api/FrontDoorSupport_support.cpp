#include "tests/diagrams/api/FrontDoorSupport.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace dravix::testing {

namespace {

struct Reader {
    const std::string& bytes;
    std::size_t at = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<Reader*>(closure);
    if (reader->bytes.size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

const std::vector<KindSample>& kindSamples() {
    static const std::vector<KindSample> samples{
        {DiagramType::flowchart, "flowchart",
         "flowchart TD\n  A[Start] --> B{Ready?}\n  B -->|yes| C([Done])\n  B -->|no| D[(Store)]\n  D --> A"},
        {DiagramType::stateDiagram, "state",
         "stateDiagram-v2\n  [*] --> Idle\n  Idle --> Busy : start\n  Busy --> Idle : done\n  Busy --> [*]"},
        {DiagramType::sequenceDiagram, "sequence",
         "sequenceDiagram\n  participant A as Alice\n  participant B as Bob\n  A->>B: Hello\n  B-->>A: Hi\n"
         "  Note over A,B: a note"},
        {DiagramType::classDiagram, "class",
         "classDiagram\n  class Animal {\n    +String name\n    +eat() void\n  }\n  Animal <|-- Dog\n"
         "  Animal \"1\" --> \"*\" Food : eats"},
        {DiagramType::erDiagram, "er",
         "erDiagram\n  CUSTOMER ||--o{ ORDER : places\n  CUSTOMER {\n    string name PK\n  }\n"
         "  ORDER ||--|{ LINE : contains"},
        {DiagramType::xyChart, "xychart",
         "xychart-beta\n  title \"Sales\"\n  x-axis [jan, feb, mar]\n  y-axis \"Revenue\" 0 --> 100\n"
         "  bar [10, 50, 90]\n  line [20, 40, 80]"},
    };
    return samples;
}

std::optional<DiagramImage> decodePng(const std::string& bytes) {
    Reader reader{bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &reader);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        // Opaque PNGs come back as RGB24; draw them into ARGB32.
        cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                                           cairo_image_surface_get_height(surface));
        cairo_t* cairo = cairo_create(argb);
        cairo_set_source_surface(cairo, surface, 0, 0);
        cairo_paint(cairo);
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
        surface = argb;
    }
    DiagramImage image = DiagramImage::fromCairoSurface(surface, 0, 0);
    cairo_surface_destroy(surface);
    return image;
}

Color colorAt(const DiagramImage& image, int x, int y) {
    const std::uint32_t p = image.pixel(x, y);
    const double a = static_cast<double>(p >> 24) / 255;
    auto channel = [&](int shift) { return a == 0 ? 0.0 : static_cast<double>((p >> shift) & 0xFF) / 255 / a; };
    return {channel(16), channel(8), channel(0), a};
}

bool near(const Color& a, const Color& b, double tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

std::size_t pixelsOtherThan(const DiagramImage& image, const Color& color) {
    std::size_t count = 0;
    for (int y = 0; y < image.pixelHeight; ++y)
        for (int x = 0; x < image.pixelWidth; ++x)
            if (!near(colorAt(image, x, y), color)) ++count;
    return count;
}

void keep(const std::string& name, const std::string& bytes) {
    const std::filesystem::path folder = std::filesystem::path(FOLIVO_TEST_OUTPUT) / "front-door";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

}  // namespace dravix::testing
