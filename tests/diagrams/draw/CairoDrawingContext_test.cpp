// The Cairo and Pango context: text widths that scale linearly and do not
// change with the transform, and input that would put Cairo into its sticky
// error state. Measures are compared with each other, never with the
// numbers of a particular font.
#include "diagrams/draw/CairoDrawingContext.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace dravix {
namespace {

struct Canvas {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface{
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40), cairo_surface_destroy};
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cairo{cairo_create(surface.get()), cairo_destroy};

    // Red, green, blue (premultiplied by alpha) and alpha of one pixel, 0 ... 255.
    std::array<int, 4> pixel(int x, int y) {
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        const auto argb =
            reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface.get()))[x];
        return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24)};
    }
};

// The family and spacing of the face fontconfig picks for a font, as Pango
// loads it.
struct ChosenFace {
    std::string family;
    bool monospaced = false;
};

ChosenFace chosenFace(const DiagramFont& font) {
    PangoFontMap* fonts = pango_cairo_font_map_get_default();
    std::unique_ptr<PangoContext, decltype(&g_object_unref)> pango{pango_font_map_create_context(fonts), g_object_unref};
    std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> wanted{
        pango_font_description_from_string(font.family.c_str()), pango_font_description_free};
    pango_font_description_set_absolute_size(wanted.get(), font.size * PANGO_SCALE);
    std::unique_ptr<PangoFont, decltype(&g_object_unref)> loaded{
        pango_font_map_load_font(fonts, pango.get(), wanted.get()), g_object_unref};
    if (!loaded) return {};
    PangoFontFamily* family = pango_font_face_get_family(pango_font_get_face(loaded.get()));
    return {pango_font_family_get_name(family), pango_font_family_is_monospace(family) != FALSE};
}

TEST(CairoDrawingContext, TextWidthsAreLinearAndIgnoreTheTransform) {
    Canvas canvas;
    CairoDrawingContext context(canvas.cairo.get());
    const DiagramFont font = DiagramFont::system(14);
    const Size hello = context.measureText("Hello", font);
    EXPECT_GT(hello.width, 0);
    EXPECT_GT(hello.height, 0);
    // Hint metrics off: twice the size is twice as wide, to Pango's unit.
    const Size twice = context.measureText("Hello", DiagramFont::system(28));
    EXPECT_NEAR(twice.width, 2 * hello.width, 0.01);
    EXPECT_GT(context.measureText("Hello Hello", font).width, 2 * hello.width);
    EXPECT_GE(context.measureText("Hello", DiagramFont::system(14, FontWeight::bold)).width, hello.width);
    EXPECT_EQ(context.measureText("", font), (Size{0, 0}));
    context.saveState();
    context.scale(3, 3);
    context.rotate(0.3);
    EXPECT_EQ(context.measureText("Hello", font), hello);
    context.restoreState();
    // Monospaced text is set in the face fontconfig chooses for "monospace"
    // (a user may have aliased it to a face of their liking), whose advances
    // are equal wherever that face is monospaced.
    const DiagramFont mono = DiagramFont::monospaced(11);
    const ChosenFace chosen = chosenFace(mono);
    ASSERT_FALSE(chosen.family.empty());
    const DiagramFont asChosen{chosen.family, 11};
    for (const char* text : {"iiii", "MMMM"}) {
        EXPECT_EQ(context.measureText(text, mono), context.measureText(text, asChosen)) << text << " in " << chosen.family;
    }
    if (chosen.monospaced) {
        EXPECT_NEAR(context.measureText("iiii", mono).width, context.measureText("MMMM", mono).width, 0.01);
    }
    // A line's ink width and metrics.
    const TextLineMetrics line = context.measureTextLine("Hello", font);
    EXPECT_GT(line.width, 0);
    EXPECT_LE(line.width, hello.width + 1);
    EXPECT_GT(line.ascent, line.descent);
    // Broken UTF-8 is repaired, not refused.
    EXPECT_GT(context.measureText("ab\xFF\xFE", font).width, context.measureText("ab", font).width);
}

TEST(CairoDrawingContext, InvalidInputNeverBreaksTheCairoContext) {
    Canvas canvas;
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    {
        CairoDrawingContext context(canvas.cairo.get());
        context.saveState();
        context.scale(0, 1);
        context.setFillColor(Color{1, 0, 0, 1});
        context.fillRect({0, 0, 40, 40});  // suppressed: nothing is painted
        context.restoreState();
        context.saveState();
        context.translate(nan, 0);
        context.rotate(inf);
        context.restoreState();
        context.saveState();
        context.scale(1e-200, 1e-200);
        context.restoreState();
        context.setLineDash(0, {0, 0});
        context.setLineDash(0, {-1, 2});
        context.setLineWidth(nan);
        context.setAlpha(nan);
        Path broken;
        broken.moveTo({0, 0});
        broken.lineTo({nan, 5});
        context.strokePath(broken);
        context.drawText("x", DiagramFont::system(nan), Color::black(), {0, 0, 1, 1});
        context.drawText("x", DiagramFont::system(1e9), Color::black(), {0, 0, 1, 1});
        context.drawText("x", DiagramFont::system(12), Color::black(), {inf, 0, 1, 1});
        context.setFillColor(Color{0, 0, 1, 1});
        context.fillRect({0, 0, 10, 10});
        context.saveState();  // left open: the context restores it
        context.translate(5, 5);
    }
    EXPECT_EQ(cairo_status(canvas.cairo.get()), CAIRO_STATUS_SUCCESS);
    cairo_matrix_t matrix;
    cairo_get_matrix(canvas.cairo.get(), &matrix);
    EXPECT_EQ(matrix.x0, 0);
    EXPECT_EQ(canvas.pixel(5, 5), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(canvas.pixel(20, 20), (std::array<int, 4>{0, 0, 0, 0}));

    // A Cairo context already broken is left alone.
    cairo_scale(canvas.cairo.get(), 0, 0);
    ASSERT_NE(cairo_status(canvas.cairo.get()), CAIRO_STATUS_SUCCESS);
    CairoDrawingContext broken(canvas.cairo.get());
    broken.fillRect({0, 0, 1, 1});
    EXPECT_EQ(broken.measureText("x", DiagramFont::system(12)).width, 0);
}

TEST(CairoDrawingContext, ColoursStatesAndAlpha) {
    Canvas canvas;
    CairoDrawingContext context(canvas.cairo.get());
    context.setFillColor(Color{1, 0, 0, 1});
    context.saveState();
    context.setFillColor(Color{0, 1, 0, 1});
    context.setAlpha(0.5);
    context.fillRect({0, 0, 10, 10});
    context.restoreState();
    context.fillRect({20, 0, 10, 10});
    EXPECT_EQ(canvas.pixel(5, 5), (std::array<int, 4>{0, 128, 0, 128}));
    EXPECT_EQ(canvas.pixel(25, 5), (std::array<int, 4>{255, 0, 0, 255}));
}

}  // namespace
}  // namespace dravix
