// Each diagram kind drawn through Cairo into a PNG in the build folder, for a
// person to look at, with the pixel facts that hold whatever the fonts.
#include "diagrams/draw/DiagramRenderer.h"

#include "tests/diagrams/draw/Fixtures.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

namespace dravix::testing {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The graph at its own size times `scale`, drawn at device scale 2.
Surface render(const PositionedGraph& graph, const DiagramTheme& theme, const std::string& name, double scale = 1) {
    const double width = std::max(graph.width, 1.0) * scale, height = std::max(graph.height, 1.0) * scale;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(width * 2)),
                                               static_cast<int>(std::ceil(height * 2))),
                    cairo_surface_destroy);
    cairo_surface_set_device_scale(surface.get(), 2, 2);
    cairo_t* cairo = cairo_create(surface.get());
    DiagramRenderer(theme, RenderConfig()).draw(graph, cairo, {0, 0, width, height});
    EXPECT_EQ(cairo_status(cairo), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cairo);
    cairo_surface_flush(surface.get());
    const std::filesystem::path folder = std::filesystem::path(FOLIVO_TEST_OUTPUT) / "draw";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(cairo_surface_write_to_png(surface.get(), (folder / (name + ".png")).c_str()), CAIRO_STATUS_SUCCESS);
    return surface;
}

// The colour of the device pixel under the diagram point (x, y).
Color pixel(cairo_surface_t* surface, double x, double y) {
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(y * 2) * stride);
    const std::uint32_t argb = row[static_cast<int>(x * 2)];
    const double a = static_cast<double>(argb >> 24) / 255;
    const auto channel = [&](int shift) {
        return a == 0 ? 0.0 : static_cast<double>((argb >> shift) & 0xFF) / 255 / a;
    };
    return {channel(16), channel(8), channel(0), a};
}

bool close(const Color& a, const Color& b) {
    return std::abs(a.red - b.red) < 0.02 && std::abs(a.green - b.green) < 0.02 && std::abs(a.blue - b.blue) < 0.02 &&
           std::abs(a.alpha - b.alpha) < 0.02;
}

TEST(DiagramPng, Flowchart) {
    const DiagramTheme theme = DiagramTheme::zincLight();
    const Surface png = render(sampleFlowchart(), theme, "flowchart");
    EXPECT_TRUE(close(pixel(png.get(), 2, 2), theme.background));
    // Inside the stadium, away from its label: the node fill.
    EXPECT_TRUE(close(pixel(png.get(), 66, 60), theme.nodeFillColor()));
    // The inline fill of "Ask again".
    EXPECT_TRUE(close(pixel(png.get(), 46, 276), *Color::parseHex("#fde68a")));
    // The group header band, and the nested group's body over its parent's.
    EXPECT_TRUE(close(pixel(png.get(), 500, 125), theme.groupHeaderColor()));
    EXPECT_TRUE(close(pixel(png.get(), 430, 440), theme.groupFillColor()));
    // A thick edge line is solid and twice as wide: both pixels beside its
    // axis are line-coloured.
    EXPECT_TRUE(close(pixel(png.get(), 349.5, 380), theme.lineColor()));
    EXPECT_TRUE(close(pixel(png.get(), 350.5, 380), theme.lineColor()));
}

TEST(DiagramPng, StateDiagramInADarkTheme) {
    const DiagramTheme theme = DiagramTheme::tokyoNight();
    const Surface png = render(sampleStateDiagram(), theme, "state-tokyo-night");
    EXPECT_TRUE(close(pixel(png.get(), 110, 34), theme.foreground));   // the start dot
    EXPECT_TRUE(close(pixel(png.get(), 110, 284), theme.foreground));  // the end dot
    EXPECT_TRUE(close(pixel(png.get(), 101, 284), theme.background));  // between dot and ring
}

TEST(DiagramPng, SequenceDiagram) {
    const PositionedGraph graph = sequenceFromSource(R"src(sequenceDiagram
    participant W as Web<br>client
    actor U as User
    participant S as Server
    participant D as Database
    U->>W: open page
    W->>+S: GET /orders<br>with a token
    loop Every minute<br>while open
        S->>+D: SELECT *
        D-->>-S: rows
    end
    alt cache hit
        S-->>W: cached
    else miss<br>or stale
        S-)W: fresh
    end
    S->>S: log<br>the request<br>and its time
    Note over W,S: Both sides<br>keep a copy
    S--x-W: close
)src");
    const DiagramTheme theme = DiagramTheme::githubLight();
    const Surface png = render(graph, theme, "sequence");
    const auto& actors = *graph.actors();
    // Inside the first participant box, off its text: the node fill.
    EXPECT_TRUE(close(pixel(png.get(), actors[0].x - actors[0].width / 2 + 4, actors[0].y + 4), theme.nodeFillColor()));
}

TEST(DiagramPng, XYChart) {
    const PositionedGraph graph = xyChartFromSource(R"src(xychart-beta
    title "Sales and returns"
    x-axis "Month" [Jan, Feb, Mar, Apr, May, Jun]
    y-axis "Revenue (k$)" 0 --> 120
    bar [52, 96, 71, 110, 88, 64]
    line [40, 60, 75, 90, 100, 80]
    line [20, 25, 22, 40, 35, 30]
)src");
    const DiagramTheme theme = DiagramTheme::catppuccinLatte();
    const Surface png = render(graph, theme, "xychart");
    const PositionedBar& bar = graph.xyChart()->bars.front();
    // The middle of the first bar is the accent blended a quarter into the
    // background.
    EXPECT_TRUE(close(pixel(png.get(), bar.x + bar.width / 2, bar.y + bar.height - 12),
                      blendColors(theme.background, theme.accentColor(), 0.25)));
    render(xyChartFromSource(R"src(xychart-beta horizontal
    x-axis [North, South, East, West]
    y-axis "Units" -20 --> 60
    bar [25, -12, 48, 30]
)src"),
           DiagramTheme::nord(), "xychart-horizontal");
}

TEST(DiagramPng, ClassDiagram) {
    const DiagramTheme theme = DiagramTheme::zincLight();
    const Surface png = render(sampleClassDiagram(), theme, "class");
    // Header band of Animal, at its left edge below the annotation.
    EXPECT_TRUE(close(pixel(png.get(), 203, 43), theme.groupHeaderColor()));
    // The hollow triangle of the inheritance, inside: the background.
    EXPECT_TRUE(close(pixel(png.get(), 260, 192), theme.background));
}

TEST(DiagramPng, ErDiagram) {
    const DiagramTheme theme = DiagramTheme::githubDark();
    const Surface png = render(sampleErDiagram(), theme, "er");
    EXPECT_TRUE(close(pixel(png.get(), 43, 43), theme.groupHeaderColor()));
    // The zero circle at NOTE's end is filled with the background.
    EXPECT_TRUE(close(pixel(png.get(), 120, 280), theme.background));
}

TEST(DiagramPng, TransparentThemeLeavesTheCanvasClear) {
    const Surface png = render(sampleFlowchart(), DiagramTheme::zincDark().withTransparent(true), "flowchart-clear");
    EXPECT_EQ(pixel(png.get(), 2, 2).alpha, 0);
}

TEST(DiagramPng, SeveralThreadsDrawTheSamePicture) {
    const PositionedGraph graph = sampleFlowchart();
    const auto drawn = [&] {
        Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 270, 280), cairo_surface_destroy);
        cairo_t* cairo = cairo_create(surface.get());
        DiagramRenderer(DiagramTheme::nord(), RenderConfig()).draw(graph, cairo, {0, 0, 270, 280});
        cairo_destroy(cairo);
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        return std::vector<unsigned char>(data, data + cairo_image_surface_get_stride(surface.get()) * 280);
    };
    const std::vector<unsigned char> alone = drawn();
    std::vector<std::vector<unsigned char>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) threads.emplace_back([&] { result = drawn(); });
    for (std::thread& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_TRUE(result == alone);
}

}  // namespace
}  // namespace dravix::testing
