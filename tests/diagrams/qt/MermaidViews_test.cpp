// The Qt diagram views offscreen: the layer's preparing and images, the
// widget's size and drawing, and the declarative wrapper's bindings.
#include "diagrams/qt/DiagramImageConversion.h"
#include "diagrams/qt/MermaidDiagramView.h"
#include "diagrams/qt/MermaidLayer.h"
#include "diagrams/qt/MermaidView.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace dravix {
namespace {

// A valid source that the tests share; the failing cases use a graph header with an unknown
// direction instead.
const char* sequence = "sequenceDiagram\n  participant A as Alice\n  participant B as Bob\n  A->>B: Hello";

// The channels are fractions from 0 to 1, as fromRgbF expects.
QColor qcolor(const Color& c) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                            static_cast<float>(c.alpha));
}

// Allows a difference of 3 out of 255 per channel for rounding. Alpha is compared too, so a
// transparent pixel does not pass for an opaque one of the same colour.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3 && std::abs(a.alpha() - b.alpha()) <= 3;
}

// Renders the widget without showing it, and converts to one fixed format so that pixels compare
// alike on every platform.
QImage grab(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Runs the loop twice so that work still queued after the first pass is delivered before the test
// looks at the result.
void drainEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST(MermaidLayer, PreparesWhenToldAndReports) {
    MermaidLayer layer;
    EXPECT_EQ(layer.theme(), DiagramTheme::zincLight());
    EXPECT_EQ(layer.layoutConfig(), documentLayoutConfig);
    EXPECT_FALSE(layer.preparedDiagram());
    int prepared = 0;
    layer.onPrepareComplete = [&] { ++prepared; };
    layer.setSource(sequence);
    layer.setSource(sequence);
    // The second setSource has the same text and is skipped, so only one preparation is counted.
    EXPECT_EQ(prepared, 1);
    layer.setTheme(layer.theme());
    layer.setLayoutConfig(layer.layoutConfig());
    // Unlike the source, an equal theme or layout still prepares again: 1 plus 2 makes 3.
    EXPECT_EQ(prepared, 3);
    ASSERT_TRUE(layer.preparedDiagram());

    // A copy shares the prepared diagram but not the owner's callback.
    const MermaidLayer copy(layer);
    ASSERT_TRUE(copy.preparedDiagram());
    EXPECT_TRUE(copy.preparedDiagram()->sharesStateWith(*layer.preparedDiagram()));
    EXPECT_EQ(copy.diagramBounds(), layer.diagramBounds());
    EXPECT_FALSE(copy.onPrepareComplete);

    layer.setSource("graph XY\nA-->B");
    // A source that fails to parse completes its preparation too, so the callback also tells the
    // owner about errors.
    EXPECT_EQ(prepared, 4);
    ASSERT_TRUE(layer.parseError());
    EXPECT_EQ(layer.diagramBounds(), Rect{});
    EXPECT_FALSE(layer.image(2));
}

TEST(MermaidLayer, Images) {
    MermaidLayer layer;
    layer.setSource(sequence);
    const Rect bounds = layer.diagramBounds();
    const std::optional<QImage> image = layer.image(2);
    ASSERT_TRUE(image);
    // The pixel size is cut down to whole numbers after scaling: a width of 101.3 at scale 2 would
    // give 202.
    EXPECT_EQ(image->width(), static_cast<int>(bounds.width * 2));
    EXPECT_EQ(image->height(), static_cast<int>(bounds.height * 2));
    // The top-left corner is the diagram's: its padding, in the background.
    EXPECT_TRUE(near(image->pixelColor(1, 1), qcolor(layer.theme().background)));

    layer.setTheme(DiagramTheme::zincLight().withTransparent(true));
    const std::optional<QImage> clear = layer.image(2);
    ASSERT_TRUE(clear);
    // The same padding pixel that held the background above must now be fully clear.
    EXPECT_EQ(clear->pixelColor(1, 1).alpha(), 0);
}

TEST(MermaidView, SizeAndDrawing) {
    MermaidView view;
    view.resize(60, 40);
    // Without a source the view asks for no room, yet it still fills the size it was given with
    // the theme's background.
    EXPECT_EQ(view.sizeHint(), QSize(0, 0));
    EXPECT_TRUE(near(grab(view).pixelColor(30, 20), qcolor(DiagramTheme::zincLight().background)));

    // A 100 by 50 diagram in a 400 by 400 view: scale 4, 100 above and below.
    EXPECT_EQ(MermaidView::fit({0, 0, 100, 50}, {400, 400}), (MermaidView::Fit{4, 0, 100}));
    // A view without width has no usable scale, so the result is empty rather than a fit of scale
    // 0.
    EXPECT_FALSE(MermaidView::fit({0, 0, 100, 50}, {0, 400}));

    view.setTheme(DiagramTheme::tokyoNight());
    view.setSource(sequence);
    const Rect bounds = view.diagramBounds();
    // The hint rounds up, so a fractional diagram size is not cut off at the edge.
    EXPECT_EQ(view.sizeHint(),
              QSize(static_cast<int>(std::ceil(bounds.width)), static_cast<int>(std::ceil(bounds.height))));
    // At three times the height, the width decides the scale and the diagram fills roughly the
    // middle third, which the loop below scans.
    view.resize(static_cast<int>(bounds.width), static_cast<int>(bounds.height) * 3);
    const QImage shown = grab(view);
    const QColor background = qcolor(DiagramTheme::tokyoNight().background);
    // Fitted to the width and centred: the bands above and below are
    // background, the middle holds the diagram.
    EXPECT_TRUE(near(shown.pixelColor(shown.width() / 2, 5), background));
    EXPECT_TRUE(near(shown.pixelColor(shown.width() / 2, shown.height() - 5), background));
    int painted = 0;
    for (int y = shown.height() / 3; y < shown.height() * 2 / 3; ++y)
        for (int x = 0; x < shown.width(); ++x) painted += !near(shown.pixelColor(x, y), background);
    // The threshold only shows that something was drawn there, not what it looks like.
    EXPECT_GT(painted, 200);

    // A source that fails leaves only the background.
    view.setSource("graph XY");
    EXPECT_TRUE(view.parseError());
    EXPECT_EQ(view.sizeHint(), QSize(0, 0));
    // The widget keeps its size although the hint is now zero, so there is still an area to check;
    // every seventh pixel in both directions is sampled.
    const QImage empty = grab(view);
    for (int y = 0; y < empty.height(); y += 7)
        for (int x = 0; x < empty.width(); x += 7) ASSERT_TRUE(near(empty.pixelColor(x, y), background));
}

TEST(MermaidView, TransparentThemesPaintNoBackground) {
    QWidget parent;
    // Without this the parent would not paint its palette colour, and there would be no red to
    // show through.
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::red);
    parent.setPalette(palette);
    parent.resize(300, 300);
    // The parent owns the view and deletes it.
    auto* view = new MermaidView(&parent);
    view->setTheme(DiagramTheme::zincLight().withTransparent(true));
    view->setSource(sequence);
    view->setGeometry(0, 0, 300, 300);
    // The parent is grabbed, not the view, so the picture contains the view composed over the red
    // behind it.
    const QImage shown = grab(parent);
    EXPECT_TRUE(near(shown.pixelColor(2, 2), Qt::red));
}

TEST(MermaidDiagramView, ReportsThroughItsBindings) {
    std::optional<DiagramError> error;
    // A starting value that no preparation leaves behind, so the comparisons below prove that the
    // binding was written.
    Rect bounds{1, 2, 3, 4};
    // Counts writes of the error binding only; the bounds binding is judged by its value.
    int writes = 0;
    auto errorBinding = Binding<std::optional<DiagramError>>([&] { return error; },
                                                             [&](const std::optional<DiagramError>& value) {
                                                                 error = value;
                                                                 ++writes;
                                                             });
    auto boundsBinding = Binding<Rect>([&] { return bounds; }, [&](const Rect& value) { bounds = value; });
    MermaidDiagramView value(sequence, DiagramTheme::zincLight(), documentLayoutConfig, errorBinding, boundsBinding);
    // The caller owns the view that makeView returns.
    std::unique_ptr<MermaidView> view(value.makeView());
    int prepared = 0;
    // The view has already installed its own callback. The counter wraps it and calls it on, since
    // plain replacement would cut the view off from its layer.
    const auto repaint = view->mermaidLayer().onPrepareComplete;
    view->mermaidLayer().onPrepareComplete = [&] {
        ++prepared;
        repaint();
    };
    value.updateView(*view);
    // makeView has already prepared the diagram, so the first update finds nothing changed.
    EXPECT_EQ(prepared, 0);
    // Written on a later turn of the event loop, not during the update.
    EXPECT_EQ(writes, 0);
    drainEvents();
    EXPECT_EQ(writes, 1);
    // A successful preparation writes an empty error, which also clears an earlier one.
    EXPECT_FALSE(error);
    EXPECT_EQ(bounds, view->diagramBounds());
    EXPECT_GT(bounds.width, 1);

    // The same value again prepares nothing, yet writes again.
    MermaidDiagramView(value).updateView(*view);
    drainEvents();
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(writes, 2);

    // A new theme prepares once; the bounds stay.
    value.theme = DiagramTheme::tokyoNight();
    value.updateView(*view);
    drainEvents();
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(bounds, view->diagramBounds());

    value.source = "graph XY\nA-->B";
    value.updateView(*view);
    drainEvents();
    // The changed source counts as one more preparation although it fails, and the failure reaches
    // both bindings: a message in one, empty bounds in the other.
    EXPECT_EQ(prepared, 2);
    ASSERT_TRUE(error);
    EXPECT_NE(error->message.find("Invalid flowchart header"), std::string::npos);
    EXPECT_EQ(bounds, Rect{});

    // A view gone before the write-back reports nothing.
    value.updateView(*view);
    // The write is still queued at this point and must not touch the destroyed view.
    view.reset();
    drainEvents();
    // Four updates were written back: the first, the repeated one, the new theme and the bad
    // source. The fifth is dropped with its view.
    EXPECT_EQ(writes, 4);
}

TEST(MermaidDiagramView, MadeFromADiagramReportsToNoOne) {
    const MermaidDiagram diagram(sequence, DiagramTheme::githubDark(), documentLayoutConfig);
    const MermaidDiagramView value(diagram);
    std::unique_ptr<MermaidView> view(value.makeView());
    value.updateView(*view);
    drainEvents();
    EXPECT_EQ(view->theme(), DiagramTheme::githubDark());
    EXPECT_EQ(view->diagramBounds(), diagram.diagramBounds());
    // The view is built from the diagram's source and settings and prepares its own result, so the
    // bounds match without any shared state.
    EXPECT_FALSE(view->mermaidLayer().preparedDiagram()->sharesStateWith(*diagram.preparedDiagram()));
    // With no bindings passed in, the default one still reads as empty after the update.
    EXPECT_EQ(value.diagramBounds.get(), Rect{});
}

TEST(DiagramImageConversion, KeepsPixelsAndScale) {
    DiagramImage image;
    image.pixelWidth = 2;
    image.pixelHeight = 1;
    image.width = 1;
    image.height = 0.5;
    // Pixels are alpha, red, green and blue with the colour already multiplied by alpha. In the
    // second, blue 128 at alpha 128 therefore reads back as full blue, 255.
    image.pixels = {0xFFFF0000u, 0x80000080u};
    const QImage converted = toQImage(image);
    // The ratio is pixel width over logical width, 2 / 1.
    EXPECT_EQ(converted.devicePixelRatio(), 2);
    EXPECT_EQ(converted.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(converted.pixelColor(1, 0).alpha(), 128);
    EXPECT_EQ(converted.pixelColor(1, 0).blue(), 255);
    EXPECT_TRUE(toQImage(DiagramImage{}).isNull());
    // Taken over rather than copied, the pixels live as long as the image.
    QImage adopted = toQImage(DiagramImage(image));
    EXPECT_EQ(adopted, converted);
    // The deep copy replaces the image that had taken over the pixels, so that buffer is released
    // here and the colour must survive in the copy.
    adopted = adopted.copy();
    EXPECT_EQ(adopted.pixelColor(0, 0), QColor(255, 0, 0));
}

}  // namespace
}  // namespace dravix
