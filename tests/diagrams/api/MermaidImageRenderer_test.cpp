// The image road: bitmap sizes, scales, fitting, backgrounds, the size cap,
// PNG and JPEG bytes, and the SVG text in a theme's colours.
#include "diagrams/api/MermaidImageRenderer.h"
#include "diagrams/draw/SvgColorResolution.h"
#include "diagrams/model/DrawableContent.h"
#include "diagrams/model/ParseError.h"

#include "tests/diagrams/api/FrontDoorSupport.h"
#include "tests/diagrams/draw/CssCheck.h"
#include "tests/diagrams/sequence_xy/SvgSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace dravix {
namespace {

using testing::colorAt;
using testing::near;
using testing::pixelsOtherThan;

const LayoutConfig config = documentLayoutConfig;

// A flowchart of the given size with one square node filled red.
PositionedGraph redSquare(double width, double height, double side) {
    FlowchartContent content;
    content.nodes.push_back({"A", "", "rectangle", 0, 0, side, side, {{"fill", "#ff0000"}, {"stroke", "#ff0000"}}});
    return PositionedGraph(MermaidGraph{DiagramType::flowchart, {}}, width, height,
                           PositionedContent(std::in_place_index<0>, std::move(content)));
}

PositionedGraph emptyOf(DiagramType type, double width = 0, double height = 0) {
    return PositionedGraph(MermaidGraph{type, {}}, width, height);
}

// A positioned graph laid out to 0 by 0 is drawn one point a side; a source
// with nothing to draw is refused before it becomes one, on every image
// operation.
TEST(MermaidImageRenderer, EmptyDiagramsGiveOnePointImagesAndSourcesWithNothingToDrawNone) {
    const DiagramTheme theme = DiagramTheme::zincLight();
    MermaidImageRenderer renderer(theme, config);
    MermaidImageRenderer clear(theme.withTransparent(true), config);
    for (const auto& [drawer, background] :
         {std::pair{&renderer, theme.background}, std::pair{&clear, Color{0, 0, 0, 0}}}) {
        const std::optional<DiagramImage> image = drawer->renderPositioned(emptyOf(DiagramType::classDiagram));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 1);
        EXPECT_EQ(image->height, 1);
        EXPECT_EQ(image->pixelWidth, 2);
        EXPECT_EQ(image->pixelHeight, 2);
        EXPECT_EQ(pixelsOtherThan(*image, background), 0u);
    }
    EXPECT_THROW(renderer.render("erDiagram"), NothingToDrawError);
    EXPECT_THROW(renderer.prepare("erDiagram"), NothingToDrawError);
    EXPECT_THROW(renderer.pngData("erDiagram"), NothingToDrawError);
    EXPECT_THROW(renderer.renderFitting("erDiagram", {100, 100}), NothingToDrawError);
    EXPECT_THROW(renderer.renderSVGImage("erDiagram"), NothingToDrawError);
}

TEST(MermaidImageRenderer, ScalesAndSides) {
    MermaidImageRenderer renderer(DiagramTheme::zincLight(), config);
    const PositionedGraph graph = redSquare(10.9, 20, 5);
    // No image, and no error, for scales that give no pixel.
    for (double scale :
         {0.0, -1.0, 0.01, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(renderer.renderPositioned(graph, scale)) << scale;
    }
    // Pixel counts are truncated; the point size stays.
    const std::optional<DiagramImage> one = renderer.renderPositioned(graph, 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->pixelWidth, 10);
    EXPECT_EQ(one->pixelHeight, 20);
    EXPECT_EQ(one->width, 10.9);
    // Without a scale the property counts, for pictures and bytes alike.
    renderer.scale = 3;
    EXPECT_EQ(renderer.renderPositioned(graph)->pixelHeight, 60);
    const std::optional<std::string> png = renderer.pngData(testing::kindSamples()[0].source);
    ASSERT_TRUE(png);
    const std::optional<DiagramImage> decoded = testing::decodePng(*png);
    ASSERT_TRUE(decoded);
    const PreparedDiagram prepared = renderer.prepare(testing::kindSamples()[0].source);
    EXPECT_EQ(decoded->pixelWidth, static_cast<int>(prepared.bounds().width * 3));
    EXPECT_EQ(decoded->pixelHeight, static_cast<int>(prepared.bounds().height * 3));
}

// A diagram whose bitmap would pass the side cap is drawn at the scale that
// fits it, keeping its size in points; only one that would then lose a side
// altogether gives no image.
TEST(MermaidImageRenderer, LargeDiagramsAreDrawnSmaller) {
    const DiagramTheme theme = DiagramTheme::zincLight();
    MermaidImageRenderer renderer(theme, config);
    const std::optional<DiagramImage> wide = renderer.renderPositioned(redSquare(9000, 4, 4), 2);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->pixelWidth, MermaidImageRenderer::maxImageSide);
    EXPECT_EQ(wide->pixelHeight, 7);  // 4 points at 16,384 / 9,000 pixels each
    EXPECT_EQ(wide->width, 9000);
    EXPECT_TRUE(near(colorAt(*wide, 2, 3), {1, 0, 0, 1}));
    EXPECT_TRUE(near(colorAt(*wide, 100, 3), theme.background));
    const std::optional<DiagramImage> same = renderer.renderPositioned(redSquare(9000, 4, 4), 1);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->pixelWidth, 9000);

    // Sources that used to give nothing: a long chain, a long conversation,
    // one very long label. Each comes out within the cap with its shapes in
    // it, not as a blank picture.
    std::string chain = "flowchart TD\n";
    for (int i = 0; i < 400; ++i) chain += "  n" + std::to_string(i) + " --> n" + std::to_string(i + 1) + "\n";
    std::string conversation = "sequenceDiagram\n";
    for (int i = 0; i < 2000; ++i) conversation += i % 2 ? "  B->>A: fine\n" : "  A->>B: how are you\n";
    const std::string label = "flowchart LR\n  A[\"" + std::string(4999, 'w') + "\"]\n";
    for (const std::string& source : {chain, conversation, label}) {
        const std::optional<DiagramImage> image = renderer.render(source, 2);
        ASSERT_TRUE(image) << source.substr(0, 20);
        EXPECT_LE(std::max(image->pixelWidth, image->pixelHeight), MermaidImageRenderer::maxImageSide);
        EXPECT_GT(std::max(image->width, image->height) * 2, MermaidImageRenderer::maxImageSide);
        EXPECT_GT(pixelsOtherThan(*image, theme.background), 0u);
    }

    // Fitted into the cap, its height would be below a pixel.
    EXPECT_FALSE(renderer.renderPositioned(redSquare(40'000, 1, 1), 2));
    EXPECT_FALSE(MermaidImageRenderer::drawImageFitting(PreparedDiagram(redSquare(9000, 1, 1), theme), {20'000, 10}));
    EXPECT_FALSE(renderer.renderPositioned(redSquare(std::numeric_limits<double>::infinity(), 5, 1), 1));
}

// Colours of style, classDef and linkStyle are painted as CSS reads them:
// keywords and rgb() too, not only hex.
TEST(MermaidImageRenderer, StyleColoursByNameAndFunction) {
    const DiagramTheme theme = DiagramTheme::zincLight();
    MermaidImageRenderer renderer(theme, config);
    const char* source =
        "flowchart LR\n  A[Alpha] --> B[Beta] --> C[Gamma]\n  style A fill:red,stroke:red\n"
        "  classDef hot fill:rgb(0, 128, 0)\n  class B hot\n  style C fill:none\n"
        "  linkStyle 0 stroke:Blue,stroke-width:4px\n";
    const PreparedDiagram prepared = renderer.prepare(source);
    const std::optional<DiagramImage> image = MermaidImageRenderer::drawImage(prepared, 1);
    ASSERT_TRUE(image);
    const auto& nodes = *prepared.graph().nodes();
    ASSERT_EQ(nodes.size(), 3u);
    // Just inside each node's top-left corner, clear of its label.
    const auto inside = [&](const PositionedNodePayload& node) {
        return colorAt(*image, static_cast<int>(node.x + 4), static_cast<int>(node.y + 4));
    };
    EXPECT_TRUE(near(inside(nodes[0]), {1, 0, 0, 1}));
    EXPECT_TRUE(near(inside(nodes[1]), {0, 128 / 255.0, 0, 1}));
    EXPECT_TRUE(near(inside(nodes[2]), theme.background));
    const PositionedEdgePayload& edge = prepared.graph().edges()->front();
    ASSERT_GE(edge.points.size(), 2u);
    const double x = (edge.points[0].x + edge.points[1].x) / 2, y = (edge.points[0].y + edge.points[1].y) / 2;
    EXPECT_TRUE(near(colorAt(*image, static_cast<int>(x), static_cast<int>(y)), {0, 0, 1, 1}));
}

TEST(MermaidImageRenderer, FittedImages) {
    const DiagramTheme theme = DiagramTheme::zincLight();
    const PreparedDiagram square(redSquare(100, 100, 100), theme);
    EXPECT_FALSE(MermaidImageRenderer::drawImageFitting(square, {0.5, 100}));
    const std::optional<DiagramImage> image = MermaidImageRenderer::drawImageFitting(square, {300, 100});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth, 300);
    EXPECT_EQ(image->pixelHeight, 100);
    EXPECT_EQ(image->width, 300);
    // Scaled by 1 and centred: the square spans x 100 to 200.
    const Color red{1, 0, 0, 1};
    EXPECT_TRUE(near(colorAt(*image, 50, 50), theme.background));
    EXPECT_TRUE(near(colorAt(*image, 98, 50), theme.background));
    EXPECT_TRUE(near(colorAt(*image, 102, 50), red));
    EXPECT_TRUE(near(colorAt(*image, 198, 50), red));
    EXPECT_TRUE(near(colorAt(*image, 250, 50), theme.background));
    // A taller target scales it up: 200 by 200 in a 200 by 400 image.
    const std::optional<DiagramImage> tall = MermaidImageRenderer::drawImageFitting(square, {200, 400});
    ASSERT_TRUE(tall);
    EXPECT_TRUE(near(colorAt(*tall, 100, 90), theme.background));
    EXPECT_TRUE(near(colorAt(*tall, 100, 110), red));
    EXPECT_TRUE(near(colorAt(*tall, 100, 290), red));
    EXPECT_TRUE(near(colorAt(*tall, 100, 310), theme.background));
}

// What the diagram does not paint is left transparent by a transparent
// theme, and an translucent background is laid down once, not twice.
TEST(MermaidImageRenderer, BackgroundsArePaintedOnce) {
    DiagramTheme translucent = DiagramTheme::zincLight();
    translucent.background.alpha = 0.5;
    const DiagramTheme clear = DiagramTheme::zincLight().withTransparent(true);
    for (const DiagramTheme& theme : {translucent, clear}) {
        const PreparedDiagram square(redSquare(100, 100, 50), theme);
        const Color expected = theme.transparent ? Color{0, 0, 0, 0} : theme.background;
        const std::optional<DiagramImage> scaled = MermaidImageRenderer::drawImage(square, 2);
        const std::optional<DiagramImage> fitted = MermaidImageRenderer::drawImageFitting(square, {300, 100});
        ASSERT_TRUE(scaled && fitted);
        EXPECT_TRUE(near(colorAt(*scaled, 150, 150), expected));
        EXPECT_TRUE(near(colorAt(*scaled, 50, 50), {1, 0, 0, 1}));
        EXPECT_TRUE(near(colorAt(*fitted, 20, 50), expected));
        EXPECT_TRUE(near(colorAt(*fitted, 180, 80), expected));
    }
}

TEST(MermaidImageRenderer, Bytes) {
    MermaidImageRenderer renderer(DiagramTheme::githubDark(), config);
    const char* source = testing::kindSamples()[2].source;
    const std::optional<std::string> png = renderer.pngData(source);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->substr(0, 8), "\x89PNG\r\n\x1a\n");
    const std::optional<std::string> low = renderer.jpegData(source, 0.1);
    const std::optional<std::string> high = renderer.jpegData(source, 1);
    ASSERT_TRUE(low && high);
    EXPECT_EQ(low->substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_EQ(low->substr(low->size() - 2), "\xFF\xD9");
    EXPECT_LT(low->size(), high->size());
    testing::keep("sequence-github-dark.jpg", *high);
    // Parse errors pass through every operation.
    EXPECT_THROW(renderer.pngData("graph XY\nA-->B"), ParseError);
    EXPECT_THROW(renderer.render("sequenceDiagram x"), ParseError);
    EXPECT_THROW(renderer.renderSVG("graph XY\nA-->B"), ParseError);
}

TEST(MermaidImageRenderer, PreparedDiagramsOutliveTheirRenderer) {
    std::optional<PreparedDiagram> prepared;
    {
        MermaidImageRenderer renderer(DiagramTheme::zincLight(), config);
        prepared = renderer.prepare(testing::kindSamples()[2].source);
        renderer.theme = DiagramTheme::tokyoNight();
    }
    const std::optional<DiagramImage> image = MermaidImageRenderer::drawImage(*prepared, 1);
    ASSERT_TRUE(image);
    EXPECT_TRUE(near(colorAt(*image, 1, 1), DiagramTheme::zincLight().background));
}

// Every one of the seven colours is written, derived where the theme has
// none, and the text holds no reference a plain SVG reader cannot resolve.
TEST(MermaidImageRenderer, SvgInTheThemesColours) {
    DiagramTheme theme;
    theme.background = *Color::parseHex("#101010");
    theme.foreground = *Color::parseHex("#f0f0f0");
    MermaidImageRenderer renderer(theme, config);
    const std::string svg = renderer.renderSVG(testing::kindSamples()[0].source);
    EXPECT_TRUE(testing::isWellFormedXml(svg));
    EXPECT_EQ(svg.find("var("), std::string::npos);
    EXPECT_EQ(svg.find("color-mix"), std::string::npos);
    EXPECT_NE(svg.find("--bg:#101010"), std::string::npos);
    EXPECT_NE(svg.find("--accent:#F0F0F0"), std::string::npos);  // the foreground stands in
    EXPECT_NE(svg.find("--line:#808080"), std::string::npos);    // half way to the foreground
    // Node fills come from the theme, not from the unresolved grey.
    EXPECT_NE(svg.find("fill=\"" + *colorHexString(theme.nodeFillColor()) + "\""), std::string::npos);
    // Spacings and scale play no part.
    MermaidImageRenderer other(theme, {1, 2, 3, 4});
    other.scale = 5;
    EXPECT_EQ(other.renderSVG(testing::kindSamples()[0].source), svg);

    const std::optional<DiagramImage> image = renderer.renderSVGImage(testing::kindSamples()[0].source);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth, static_cast<int>(image->width * 2));
    EXPECT_GT(pixelsOtherThan(*image, {0, 0, 0, 0}), 100u);
}

// Every colour of the SVG is a plain value mixed as the drawing mixes it:
// no kind keeps a reference, a mix or the neutral grey, and the style
// element stays CSS for anyone restyling the picture.
TEST(MermaidImageRenderer, SvgColoursAreMixedAndItsStylesAreCss) {
    for (const DiagramTheme& theme : {DiagramTheme::zincLight(), DiagramTheme::tokyoNight()}) {
        MermaidImageRenderer renderer(theme, config);
        for (const testing::KindSample& sample : testing::kindSamples()) {
            SCOPED_TRACE(sample.name);
            const std::string svg = renderer.renderSVG(sample.source);
            EXPECT_TRUE(testing::styleBlocksAreCss(svg));
            EXPECT_EQ(svg.find("var("), std::string::npos);
            EXPECT_EQ(svg.find("color-mix"), std::string::npos);
            EXPECT_EQ(svg.find(unresolvedCssColor), std::string::npos);
        }

        // The key badges of an ER diagram keep their light mix.
        const std::string er = renderer.renderSVG("erDiagram\n  A {\n    int id PK\n  }\n");
        EXPECT_NE(er.find("rx=\"2\" ry=\"2\" fill=\"" + *colorHexString(theme.keyBadgeColor()) + "\""),
                  std::string::npos)
            << er;

        // Two bar series are told apart by their fills (the rules of their
        // colour classes).
        const std::string chart = renderer.renderSVG("xychart-beta\n  x-axis [a, b]\n  bar [1, 2]\n  bar [3, 4]\n");
        std::set<std::string> fills;
        for (std::size_t at = 0; (at = chart.find(".xychart-bar.xychart-color-", at)) != std::string::npos; ++at) {
            const std::size_t fill = chart.find("fill: ", at);
            if (fill < chart.find('}', at)) fills.insert(chart.substr(fill + 6, chart.find(';', fill) - fill - 6));
        }
        EXPECT_EQ(fills.size(), 2u) << chart;
    }
}

}  // namespace
}  // namespace dravix
