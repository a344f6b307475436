// A formula as a person sees it on a real X screen (run under Xvfb): the
// pixels of the screen where the formula stands, grabbed from the root
// window, whatever other windows the web engine made.
#include "app/render/MathSnapshotter.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "platform/WebSnapshotHelper.h"
#include "platform/text/RichTextView.h"
#include "tests/app/render/RenderTestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using Placement = platform::WebSnapshotter::Placement;

// Typesets with KaTeX, and keeps each picture from the view until the test
// hands it on. The snapshotter (and the web engine's view behind it) lives
// as long as the test holds it.
struct HeldTypesetting {
    std::unique_ptr<MathSnapshotter> snapshotter;
    FormulaPicture picture;
    bool came = false;
    FormulaTypesetter::Done waiting;

    static UnifiedMarkdownTextView::Services services(const std::shared_ptr<HeldTypesetting>& state) {
        class Held final : public FormulaTypesetter {
        public:
            explicit Held(std::weak_ptr<HeldTypesetting> state) : state_(std::move(state)) {}
            void snapshot(const QString& formula, Done done) override {
                const auto state = state_.lock();
                if (!state) return;
                state->snapshotter->snapshot(formula, false,
                                             [weak = state_, done = std::move(done)](FormulaPicture image) {
                                                 const auto state = weak.lock();
                                                 if (!state) return;
                                                 state->picture = std::move(image);
                                                 state->came = true;
                                                 state->waiting = done;
                                             });
            }

        private:
            std::weak_ptr<HeldTypesetting> state_;
        };
        UnifiedMarkdownTextView::Services services;
        services.makeFormulaTypesetter = [weak = std::weak_ptr(state)] { return std::make_unique<Held>(weak); };
        return services;
    }

    void handOn() {
        if (auto done = std::exchange(waiting, {})) done(picture);
    }
};

// Dark pixels of the screen in a rectangle of a widget: ink of text or of a
// formula, on the light theme's white.
int inkOnScreen(QWidget* widget, const QRect& rect) {
    QScreen* screen = widget->screen();
    if (rect.isEmpty() || !screen) return 0;
    const QPoint at = widget->mapToGlobal(rect.topLeft()) - screen->geometry().topLeft();
    const QImage shown = screen->grabWindow(0, at.x(), at.y(), rect.width(), rect.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    int ink = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) ink += qGray(shown.pixel(x, y)) < 80 ? 1 : 0;
    }
    return ink;
}

// The picture comes after the text is on the screen; the screen shows it as
// soon as it is handed to the view, while what made it is still there: the
// helper process (which used to stand an unpainted window over the reader's
// until it ended, 10 seconds later) or the web engine's view in this process.
TEST(FormulaOnScreen, APictureThatComesAfterTheTextIsShownAtOnce) {
    ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
    for (const Placement placement : {Placement::helperProcess, Placement::thisProcess}) {
        const bool inHelper = placement == Placement::helperProcess;
        SCOPED_TRACE(inHelper ? "helper process" : "this process");
        auto settings = testing::makeThemeManager(MarkdownTheme::githubLight);
        auto typesetting = std::make_shared<HeldTypesetting>();
        typesetting->snapshotter = std::make_unique<MathSnapshotter>(nullptr, placement);
        QWidget window;
        window.resize(800, 500);
        UnifiedMarkdownTextView view(*settings,
                                     "# One formula\n\nFirst text.\n\n```math\n\\sum_{k=1}^{n} k = "
                                     "\\frac{n(n+1)}{2}\n```\n\nEnd.\n",
                                     std::nullopt, {}, nullptr, &window, HeldTypesetting::services(typesetting));
        view.resize(window.size());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(testing::waitUntil([&] { return typesetting->came; }, std::chrono::seconds(60)));
        ASSERT_TRUE(typesetting->picture.image.has_value());

        platform::RichTextView& text = *view.textView();
        const auto first = text.document().find(QStringLiteral("First text."), 0, text.document().characterCount());
        ASSERT_TRUE(first.has_value());
        const auto& pictures = text.document().pictures();
        ASSERT_EQ(pictures.size(), 1u);
        const auto formulaPlace = [&] { return text.lineRect(pictures.front()->positions().front()).toAlignedRect(); };
        ASSERT_TRUE(testing::waitUntil(
            [&] { return inkOnScreen(text.viewport(), text.lineRect(first->start).toAlignedRect()) > 20; }));
        EXPECT_EQ(inkOnScreen(text.viewport(), formulaPlace()), 0);
        const auto helperRuns = [] { return platform::WebSnapshotHelper::shared()->processId() != 0; };
        if (inHelper) {
            ASSERT_TRUE(helperRuns());
        }

        typesetting->handOn();
        const auto shown = [&] { return inkOnScreen(text.viewport(), formulaPlace()) > 100; };
        testing::waitUntil([&] { return shown() || (inHelper && !helperRuns()); }, std::chrono::seconds(30));
        EXPECT_TRUE(shown()) << inkOnScreen(text.viewport(), formulaPlace()) << " dark pixels where the formula is";
        if (inHelper) {
            EXPECT_TRUE(helperRuns()) << "the formula came on screen only once the helper had ended";
        }
        typesetting->snapshotter.reset();
    }
}

// A formula wider than the column is shown whole: its picture, typeset on a
// page as wide as the formula, is shrunk to the column as every picture of
// the text is, and its last glyph stands on the screen inside the view.
TEST(FormulaOnScreen, AFormulaWiderThanTheColumnIsShownWholeShrunkToIt) {
    ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
    auto settings = testing::makeThemeManager(MarkdownTheme::githubLight);
    QWidget window;
    window.resize(800, 500);
    UnifiedMarkdownTextView view(*settings,
                                 "# Wide\n\n```math\n" + testing::sumEndingInASquare(25).toStdString() + "\n```\n",
                                 std::nullopt, {}, nullptr, &window);
    view.resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::RichTextView& text = *view.textView();
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            const auto& pictures = text.document().pictures();
            return pictures.size() == 1u && pictures.front()->version() > 0;
        },
        std::chrono::seconds(60)));
    const auto& picture = *text.document().pictures().front();
    ASSERT_FALSE(picture.showsStandIn());
    const QRect line = text.lineRect(picture.positions().front()).toAlignedRect();
    const int viewWidth = text.viewport()->width();
    // Wider than the column, and wider than the page formulas used to be set on.
    EXPECT_GT(picture.originalSize().width(), std::max(double(viewWidth), MathSnapshotter::renderWidth));

    const auto shownLine = [&] {
        QScreen* screen = text.viewport()->screen();
        const QPoint at = text.viewport()->mapToGlobal(QPoint(0, line.top())) - screen->geometry().topLeft();
        return screen->grabWindow(0, at.x(), at.y(), viewWidth, line.height()).toImage();
    };
    ASSERT_TRUE(testing::waitUntil([&] { return testing::rightmostSolidBlock(shownLine(), 5) > 0; }));
    const QImage shown = shownLine();
    // The grab holds the screen's pixels, `ratio` a point each way; what is
    // compared with the view is in points.
    const double ratio = shown.devicePixelRatio();
    const double square = testing::rightmostSolidBlock(shown, 5) / ratio;
    // The square ends the formula's ink, inside the view; the formula fills
    // the column from its left margin.
    int left = shown.width();
    int right = -1;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (qGray(shown.pixel(x, y)) >= 100) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_LT(square, viewWidth - 8);
    EXPECT_GE(square, (right - 1) / ratio);
    EXPECT_GT((right - left) / ratio, viewWidth * 3 / 4);
}

}  // namespace
}  // namespace folivo
