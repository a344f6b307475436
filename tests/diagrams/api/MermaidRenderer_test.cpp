// The static facade: every kind as a picture, SVG text and text art; the
// three roads agreeing on what a source is; drawing into a caller's context;
// the text-art colours.
#include "diagrams/api/MermaidRenderer.h"

#include "diagrams/model/DrawableContent.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/ParseError.h"
#include "tests/diagrams/api/FrontDoorSupport.h"
#include "tests/diagrams/sequence_xy/SvgSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <limits>

namespace dravix {
namespace {

using testing::colorAt;
using testing::near;

TEST(MermaidRenderer, EveryKindAsPictureSvgAndTextArt) {
    for (const DiagramTheme& theme : {DiagramTheme::zincLight(), DiagramTheme::tokyoNight()}) {
        for (const testing::KindSample& sample : testing::kindSamples()) {
            SCOPED_TRACE(sample.name);
            EXPECT_EQ(MermaidRenderer::parse(sample.source).type, sample.type);
            const std::optional<DiagramImage> image = MermaidRenderer::renderImage(sample.source, theme);
            ASSERT_TRUE(image);
            EXPECT_GT(image->width, 100);
            EXPECT_GT(image->height, 100);
            EXPECT_EQ(image->pixelWidth, static_cast<int>(image->width * 2));
            // Not blank: the corner shows the background, and a good share of
            // the picture something else.
            EXPECT_TRUE(near(colorAt(*image, image->pixelWidth - 2, image->pixelHeight - 2), theme.background));
            EXPECT_GT(testing::pixelsOtherThan(*image, theme.background), image->pixels.size() / 100);
            const std::optional<std::string> png = image->pngData();
            ASSERT_TRUE(png);
            testing::keep(std::string(sample.name) +
                              (theme == DiagramTheme::zincLight() ? "-zinc-light.png" : "-tokyo-night.png"),
                          *png);

            const std::string svg = MermaidRenderer::renderSVG(sample.source, theme);
            EXPECT_TRUE(testing::isWellFormedXml(svg));
            EXPECT_NE(svg.find(*colorHexString(theme.background)), std::string::npos);

            const std::string art = MermaidRenderer::renderASCII(sample.source, theme);
            EXPECT_GT(art.size(), 20u);
            EXPECT_EQ(art.find('\x1b'), std::string::npos);
        }
    }
}

// Whatever a source is, the picture, the SVG and the text art see the same
// kind: either all three are made or all three fail with the same message.
TEST(MermaidRenderer, TheRoadsAgreeOnTheKind) {
    const char* sources[] = {
        "%%{init: {\"theme\": \"forest\"}}%%\nsequenceDiagram\nA->>B: hi",
        "%% a comment\n%%{init: {}}%%\nxychart-beta\nx-axis [a, b]\nbar [1, 2]",
        "sequenceDiagram autonumber\nA->>B: hi",
        "%% a comment\nstateDiagram-v2\n[*] --> A",
        "%% a comment\nflowchart LR\nA --> B",
        "erDiagrams\nA ||--o{ B : x",
        "classDiagram-v2\nclass A",
        "%% a comment\nclassDiagram\nclass A",
        "%% a comment\nerDiagram\nA ||--o{ B : has",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        auto outcome = [&](auto road) -> std::string {
            try {
                road();
                return "made";
            } catch (const std::exception& e) {
                return e.what();
            }
        };
        const std::string picture = outcome([&] { ASSERT_TRUE(MermaidRenderer::renderImage(source)); });
        EXPECT_EQ(outcome([&] { MermaidRenderer::renderSVG(source); }), picture);
        EXPECT_EQ(outcome([&] { MermaidRenderer::renderASCII(source); }), picture);
    }
}

TEST(MermaidRenderer, LayoutTakesTheCallersSpacingsOnly) {
    const char* source = "flowchart TD\nA --> B";
    // Paddings large enough that the 50-point room kept past each route
    // point lies inside them, so the padding alone decides the extent.
    const PositionedGraph tight = MermaidRenderer::layout(source, {30, 28, 48, 20});
    const PositionedGraph loose = MermaidRenderer::layout(source, {40, 28, 48, 20});
    EXPECT_DOUBLE_EQ(loose.width - tight.width, 20);
    EXPECT_DOUBLE_EQ(loose.height - tight.height, 20);
    // Pictures always use the document's spacings.
    const std::optional<DiagramImage> image = MermaidRenderer::renderImage(source, DiagramTheme::zincLight(), 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, loose.width);
    // Other kinds keep their own spacings.
    const char* sequence = testing::kindSamples()[2].source;
    EXPECT_EQ(MermaidRenderer::layout(sequence, {1, 2, 3, 4}).width,
              MermaidRenderer::layout(sequence, documentLayoutConfig).width);
}

TEST(MermaidRenderer, DrawsIntoTheCallersContext) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 300);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 0, 1, 0);
    cairo_paint(cairo);
    const DiagramImage before = DiagramImage::fromCairoSurface(surface, 400, 300);
    // A source that does not parse draws nothing at all.
    EXPECT_THROW(MermaidRenderer::draw("graph XY", cairo, {0, 0, 400, 300}), ParseError);
    EXPECT_EQ(DiagramImage::fromCairoSurface(surface, 400, 300), before);
    // A transparent theme leaves what the diagram does not paint as it was.
    MermaidRenderer::draw(testing::kindSamples()[2].source, cairo, {0, 0, 400, 300},
                          DiagramTheme::zincLight().withTransparent(true));
    const DiagramImage transparent = DiagramImage::fromCairoSurface(surface, 400, 300);
    EXPECT_TRUE(near(colorAt(transparent, 2, 2), {0, 1, 0, 1}));
    EXPECT_NE(transparent, before);
    MermaidRenderer::draw(testing::kindSamples()[2].source, cairo, {0, 0, 400, 300});
    EXPECT_TRUE(near(colorAt(DiagramImage::fromCairoSurface(surface, 400, 300), 2, 2),
                     DiagramTheme::defaultTheme().background));
    EXPECT_EQ(cairo_status(cairo), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
}

TEST(MermaidRenderer, TextArtColours) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<Color, const char*> cases[] = {
        {{0.999, 0, 1, 1}, "#FE00FF"},       // truncated, not rounded
        {{1.5, -0.2, 0.5, 0.1}, "#FF007F"},  // clamped; alpha not written
        {{nan, 0.2, 0.4, 1}, "#003366"},
    };
    for (const auto& [colour, hex] : cases) EXPECT_EQ(MermaidRenderer::hexColor(colour), hex);

    DiagramTheme theme;
    theme.foreground = {0.999, 0, 0, 1};
    theme.line = Color{0, 0, 1, 1};
    EXPECT_EQ(MermaidRenderer::asciiTheme(theme).values,
              (std::map<std::string, std::string>{
                  {"fg", "#FE0000"}, {"border", "#FE0000"}, {"line", "#0000FF"}, {"arrow", "#0000FF"}}));
}

TEST(MermaidRenderer, AsynchronousForms) {
    std::future<PreparedDiagram> failing = MermaidRenderer::prepareAsync("graph XY\nA-->B");
    EXPECT_THROW(failing.get(), ParseError);
    EXPECT_THROW(MermaidRenderer::prepareAsync("erDiagram").get(), NothingToDrawError);
    const char* source = testing::kindSamples()[2].source;
    EXPECT_EQ(MermaidRenderer::renderImageAsync(source).get(), MermaidRenderer::renderImage(source));
    EXPECT_EQ(MermaidRenderer::renderSVGAsync(source).get(), MermaidRenderer::renderSVG(source));
    EXPECT_EQ(MermaidRenderer::renderASCIIAsync(source).get(), MermaidRenderer::renderASCII(source));
    EXPECT_THROW(MermaidRenderer::renderASCIIAsync("graph XY").get(), ParseError);
}

}  // namespace
}  // namespace dravix
