// Formula pictures: the page text without a web engine, then typesetting in an
// off-screen one.
#include "app/render/MathSnapshotter.h"

#include "app/embeds/BundledKatex.h"
#include "tests/app/render/RenderTestSupport.h"

#include <QColor>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using folivo::MathSnapshotter;
using folivo::testing::rightmostSolidBlock;
using folivo::testing::sumEndingInASquare;

namespace {

const QString kRelativeTags = QStringLiteral(
    "<link rel=\"stylesheet\" href=\"katex.min.css\">\n"
    "<script src=\"katex.min.js\"></script>\n"
    "<script src=\"contrib/auto-render.min.js\"></script>");

// What the snapshotter answers; the time only bounds a hang.
folivo::FormulaPicture answer(MathSnapshotter& snapshotter, const QString& formula, bool isInline = false,
                              std::chrono::milliseconds bound = std::chrono::minutes(1)) {
    folivo::FormulaPicture result;
    bool done = false;
    QEventLoop loop;
    snapshotter.snapshot(formula, isInline, [&](folivo::FormulaPicture picture) {
        result = std::move(picture);
        done = true;
        loop.quit();
    });
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    if (!done) loop.exec();
    EXPECT_TRUE(done) << "no answer for " << formula.toStdString();
    return result;
}

std::optional<QImage> typeset(MathSnapshotter& snapshotter, const QString& formula, bool isInline = false) {
    return answer(snapshotter, formula, isInline).image;
}

// Where the ink is: the bounding box of pixels clearly darker than the white
// page, and how many there are.
struct Ink {
    QRect box;
    int pixels = 0;
    int red = 0;
};

Ink inkOf(const QImage& image) {
    Ink ink;
    // Pictures are transparent where the page is bare.
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = line[x];
            if (qAlpha(p) < 96 || qGray(p) > 160) continue;
            ++ink.pixels;
            if (qRed(p) > 150 && qGreen(p) < 80 && qBlue(p) < 80) ++ink.red;
            ink.box |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

class MathTypesettingTest : public testing::Test {
protected:
    static void SetUpTestSuite() { snapshotter = std::make_unique<MathSnapshotter>(); }
    static void TearDownTestSuite() { snapshotter.reset(); }
    static std::unique_ptr<MathSnapshotter> snapshotter;
};

std::unique_ptr<MathSnapshotter> MathTypesettingTest::snapshotter;

}  // namespace

TEST(MathSnapshotterPageTest, PageTextIsExact) {
    const QString expected = QStringLiteral(
        "<!DOCTYPE html>\n"
        "<html>\n"
        "<head>\n"
        "    <meta charset=\"UTF-8\">\n"
        "    <link rel=\"stylesheet\" href=\"katex.min.css\">\n"
        "<script src=\"katex.min.js\"></script>\n"
        "<script src=\"contrib/auto-render.min.js\"></script>\n"
        "    <style>\n"
        "        html, body { margin: 0; padding: 8px; background: transparent; }\n"
        "        body { font-family: -apple-system, sans-serif; }\n"
        "        .katex-display { margin: 0.2em 0; }\n"
        "    </style>\n"
        "</head>\n"
        "<body>\n"
        "    <div id=\"math\">$$\\frac{a}{b} = \\$5 &amp; &lt;x&gt;$$</div>\n"
        "    <script>\n"
        "        renderMathInElement(document.body, {\n"
        "            delimiters: [\n"
        "                {left: '$$', right: '$$', display: true},\n"
        "                {left: '$', right: '$', display: false}\n"
        "            ],\n"
        "            throwOnError: false\n"
        "        });\n"
        "    </script>\n"
        "</body>\n"
        "</html>");
    EXPECT_EQ(MathSnapshotter::pageText("\\frac{a}{b} = $5 & <x>", kRelativeTags), expected);
    EXPECT_TRUE(MathSnapshotter::pageText("x", kRelativeTags, true).contains("<div id=\"math\">$x$</div>"));
}

TEST(MathSnapshotterPageTest, HeightFollowsTheMeasurement) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<QVariant, double> cases[] = {
        {QVariant(120.5), 120.5},
        {QVariant(55), 55},
        {QVariant(qint64(3000)), 3000},
        {QVariant(10.0), 40},
        {QVariant(0), 40},
        {QVariant(-5), 40},
        {QVariant(nan), 80},
        {QVariant("120"), 80},
        {QVariant(), 80},
        {QVariant(true), 80},
        {QVariant(QVariantList{1, 2}), 80},
    };
    for (const auto& [measured, height] : cases) {
        SCOPED_TRACE(measured.toString().toStdString());
        EXPECT_EQ(MathSnapshotter::heightFromMeasurement(measured), height);
    }
}

TEST(MathSnapshotterPageTest, OversizedFormulaIsRefusedAtOnce) {
    MathSnapshotter snapshotter;
    const QString huge = QString("x+").repeated(50 * 1024);  // 100 KB
    bool answered = false;
    snapshotter.snapshot(huge, [&](folivo::FormulaPicture answer) {
        EXPECT_FALSE(answer.image.has_value());
        // The reader is told the bound, for good.
        EXPECT_TRUE(answer.failure.contains("longer than 64 KB")) << answer.failure.toStdString();
        EXPECT_TRUE(answer.lasting);
        answered = true;
    });
    // The answer comes from the event loop, not inside the call, and on its
    // next turn: no page is made for it.
    EXPECT_FALSE(answered);
    QCoreApplication::processEvents();
    EXPECT_TRUE(answered);
}

// A display formula's picture is the formula with a margin, on a
// transparent ground, so it sits on the document's background in any theme.
TEST_F(MathTypesettingTest, DisplayFormulasAreCroppedToThemselvesOnATransparentGround) {
    const QString formulas[] = {"x^2 + y^2 = z^2", "\\frac{a+b}{c}", "\\sum_{i=0}^{n} \\int_0^1 f_i(x)\\,dx"};
    std::vector<int> heights;
    for (const QString& formula : formulas) {
        SCOPED_TRACE(formula.toStdString());
        const std::optional<QImage> image = typeset(*snapshotter, formula);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->devicePixelRatio(), 2.0);
        EXPECT_LT(image->width(), 600);
        EXPECT_GE(image->height(), 2 * MathSnapshotter::minimumHeight);
        EXPECT_LT(image->height(), 400);
        const Ink ink = inkOf(*image);
        EXPECT_GT(ink.pixels, 200) << "blank picture";
        EXPECT_EQ(ink.red, 0);
        // A margin on every side, nothing cut off.
        EXPECT_GT(ink.box.left(), 4);
        EXPECT_GT(ink.box.top(), 4);
        EXPECT_LT(ink.box.right(), image->width() - 4);
        EXPECT_LT(ink.box.bottom(), image->height() - 4);
        // The ground is transparent, not white.
        const QImage argb = image->convertToFormat(QImage::Format_ARGB32);
        for (const QPoint corner : {QPoint(0, 0), QPoint(argb.width() - 1, argb.height() - 1)}) {
            EXPECT_EQ(qAlpha(argb.pixel(corner)), 0);
        }
        heights.push_back(image->height());
    }
    // A fraction is taller than a line, limits taller still.
    EXPECT_LT(heights[0], heights[1]);
    EXPECT_LT(heights[1], heights[2]);
}

TEST_F(MathTypesettingTest, MarkupInAFormulaIsTypesetAsTextNeverRun) {
    // Were the script to run, it would empty the page and leave a white picture.
    // A snapshotter of its own, so that the first formula arrives with the page
    // and the second one in it.
    MathSnapshotter own;
    for (const QString& formula : {QString("</div><script>document.body.innerHTML = ''</script>"),
                                   QString("x</div><img src=x onerror=document.body.innerHTML=''> + y")}) {
        SCOPED_TRACE(formula.toStdString());
        const std::optional<QImage> image = typeset(own, formula);
        ASSERT_TRUE(image.has_value());
        EXPECT_GT(inkOf(*image).pixels, 500);
    }
}

TEST_F(MathTypesettingTest, DelimitersInsideAFormulaCannotEndIt) {
    // Raw text would be pictured across the page's width; a typeset formula
    // is cropped to itself.
    for (const QString& formula : {QString("x\\"), QString("a$b"), QString("a$$b")}) {
        SCOPED_TRACE(formula.toStdString());
        const std::optional<QImage> image = typeset(*snapshotter, formula);
        ASSERT_TRUE(image.has_value());
        const Ink ink = inkOf(*image);
        EXPECT_GT(ink.pixels, 50);
        EXPECT_LT(image->width(), 400);
    }
}

// Source KaTeX cannot typeset gives no picture but KaTeX's own message, in
// either mode: a parse error, an unknown command (which the page would draw
// in red), unbalanced braces (which hide the closing delimiter from the
// page's auto-render), and doubling a macro with \edef sixteen times, which
// the expansion limit refuses. The page keeps working after them.
TEST_F(MathTypesettingTest, InvalidTexGivesKatexsMessage) {
    QString bomb = QStringLiteral("\\def\\a{x}");
    for (int i = 0; i < 16; ++i) bomb += QStringLiteral("\\edef\\a{\\a\\a}");
    bomb += QStringLiteral("\\a");
    const struct {
        QString formula;
        bool isInline;
        const char* message;
    } cases[] = {
        {"\\frac{1}", false, "end of input"},
        {"\\undefinedcommand x", false, "Undefined control sequence: \\undefinedcommand"},
        {"\\undefinedcommand", true, "Undefined control sequence: \\undefinedcommand"},
        {"x^1^2", false, "Double superscript"},
        {"\\frac{1}{", false, "expected '}' at end of input"},
        {bomb, false, "Too many expansions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula.toStdString());
        const folivo::FormulaPicture result = answer(*snapshotter, c.formula, c.isInline);
        EXPECT_FALSE(result.image.has_value());
        EXPECT_TRUE(result.failure.startsWith("KaTeX parse error: ")) << result.failure.toStdString();
        EXPECT_TRUE(result.failure.contains(c.message)) << result.failure.toStdString();
        EXPECT_TRUE(result.lasting);
    }
    const std::optional<QImage> after = typeset(*snapshotter, "a+b");
    ASSERT_TRUE(after.has_value());
    EXPECT_GT(inkOf(*after).pixels, 50);
    EXPECT_EQ(inkOf(*after).red, 0);
}

TEST_F(MathTypesettingTest, InlineFormulaIsCroppedToItself) {
    const std::optional<QImage> image = typeset(*snapshotter, "x^2 + \\frac{1}{2}", true);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->devicePixelRatio(), 2.0);
    EXPECT_LT(image->width(), 400);
    EXPECT_GT(image->width(), 40);
    EXPECT_LT(image->height(), 120);
    const Ink ink = inkOf(*image);
    EXPECT_GT(ink.pixels, 100);
    // Nothing of the formula is cut off at the edges.
    EXPECT_GT(ink.box.left(), 0);
    EXPECT_GT(ink.box.top(), 0);
    EXPECT_LT(ink.box.right(), image->width() - 1);
    EXPECT_LT(ink.box.bottom(), image->height() - 1);
}

TEST_F(MathTypesettingTest, TallFormulaIsPicturedWhole) {
    QString rows;
    for (int i = 0; i < 40; ++i) rows += QString("a_{%1} \\\\ ").arg(i);
    const std::optional<QImage> image = typeset(*snapshotter, "\\begin{matrix} " + rows + "\\omega \\end{matrix}");
    ASSERT_TRUE(image.has_value());
    EXPECT_GT(image->height(), 2 * 600);
    const Ink ink = inkOf(*image);
    // The last row is drawn, not left blank below the first view's height.
    EXPECT_GT(ink.box.bottom(), image->height() - 80);
    // The next formula gets a picture of its own size again.
    const std::optional<QImage> small = typeset(*snapshotter, "y");
    ASSERT_TRUE(small.has_value());
    EXPECT_LT(small->height(), 200);
}

// A display formula wider than the page it is first typeset on is typeset
// again on a page as wide as it needs, and pictured whole: its last glyph is
// in the picture, with the margin every formula has beyond it. An equation
// number stands clear of the formula.
TEST_F(MathTypesettingTest, AFormulaWiderThanThePageIsPicturedWhole) {
    const double oldPage = MathSnapshotter::renderWidth * MathSnapshotter::scale;
    const std::optional<QImage> shorter = typeset(*snapshotter, sumEndingInASquare(20));
    const std::optional<QImage> wide = typeset(*snapshotter, sumEndingInASquare(25));
    const std::optional<QImage> tagged = typeset(*snapshotter, sumEndingInASquare(25) + " \\tag{7}");
    ASSERT_TRUE(shorter && wide && tagged);
    for (const QImage* image : {&*shorter, &*wide, &*tagged}) {
        EXPECT_EQ(image->devicePixelRatio(), 2.0);
        EXPECT_GT(image->width(), oldPage);
        const Ink ink = inkOf(*image);
        EXPECT_EQ(ink.red, 0);
        EXPECT_GT(ink.box.left(), 4);
        EXPECT_LT(ink.box.right(), image->width() - 4);
    }
    // Five terms more make the picture wider by about five terms' width.
    const double term = (shorter->width() - 2 * 8 * 2) / 21.0;
    EXPECT_NEAR(wide->width() - shorter->width(), 5 * term, term);

    // The square is the last ink of the sum, an equation number's ink after
    // a clear gap.
    const int square = rightmostSolidBlock(*wide, 14);
    ASSERT_GT(square, 0) << "no square in the picture";
    EXPECT_GT(square, inkOf(*wide).box.right() - 4);
    const int taggedSquare = rightmostSolidBlock(*tagged, 14);
    ASSERT_GT(taggedSquare, 0) << "no square in the tagged picture";
    const QImage tag = tagged->copy(taggedSquare + 1, 0, tagged->width() - taggedSquare - 1, tagged->height());
    const Ink tagInk = inkOf(tag);
    EXPECT_GT(tagInk.pixels, 30) << "no equation number";
    EXPECT_GT(tagInk.box.left(), 20) << "the equation number touches the formula";
}

// A formula too wide or too tall to be pictured whole gets no picture but
// says why, for good; so does one at the length bound, which is far too wide.
TEST_F(MathTypesettingTest, AFormulaTooLargeToPictureWholeSaysWhy) {
    QString rows;
    for (int i = 0; i < 300; ++i) rows += QString("a_{%1} \\\\ ").arg(i);
    const struct {
        QString formula;
        const char* reason;
    } cases[] = {
        {sumEndingInASquare(150), "points wide; a formula may be at most"},
        {"\\begin{matrix} " + rows + "\\end{matrix}", "points tall; a formula as wide as it may be at most"},
        {QString("x+").repeated(32000), "points wide; a formula may be at most"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula.left(40).toStdString());
        const folivo::FormulaPicture result = answer(*snapshotter, c.formula, false, std::chrono::minutes(3));
        EXPECT_FALSE(result.image.has_value());
        EXPECT_TRUE(result.failure.contains(c.reason)) << result.failure.toStdString();
        EXPECT_TRUE(result.lasting);
    }
    const std::optional<QImage> after = typeset(*snapshotter, "a+b");
    ASSERT_TRUE(after.has_value());
    EXPECT_LT(after->width(), 400);
}

TEST_F(MathTypesettingTest, CallsWaitTheirTurnAndAnswerInOrder) {
    std::vector<int> order;
    std::vector<int> heights(3, 0);
    QEventLoop loop;
    // The second is typeset twice, on a wider page the second time.
    const QString formulas[] = {"1", sumEndingInASquare(30), "\\sqrt{x}"};
    for (int i = 0; i < 3; ++i) {
        snapshotter->snapshot(formulas[i], [&, i](folivo::FormulaPicture answer) {
            order.push_back(i);
            heights[i] = answer.image ? answer.image->height() : -1;
            if (order.size() == 3) loop.quit();
        });
    }
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (int height : heights) EXPECT_GT(height, 0);
}

TEST_F(MathTypesettingTest, EveryPictureShowsItsOwnFormula) {
    // Formulas follow one another in one page; a picture taken before the view
    // caught up with the page would show the formula before.
    const QString formulas[] = {"1", "\\frac{1}{2}", "x+y", "\\sqrt{2}"};
    QImage reference[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<QImage> image = typeset(*snapshotter, formulas[i]);
        ASSERT_TRUE(image.has_value());
        reference[i] = image->convertToFormat(QImage::Format_RGB32);
    }
    for (int round = 0; round < 40; ++round) {
        const int i = round % 4;
        const std::optional<QImage> image = typeset(*snapshotter, formulas[i]);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->convertToFormat(QImage::Format_RGB32), reference[i]) << formulas[i].toStdString();
    }
}

TEST(MathSnapshotterWithoutKatexTest, SaysKatexIsMissing) {
    QTemporaryDir empty;
    const QByteArray old = qgetenv("FOLIVO_RESOURCES");
    qputenv("FOLIVO_RESOURCES", empty.path().toUtf8());
    MathSnapshotter snapshotter;
    const folivo::FormulaPicture result = answer(snapshotter, "x^2");
    if (old.isEmpty()) {
        qunsetenv("FOLIVO_RESOURCES");
    } else {
        qputenv("FOLIVO_RESOURCES", old);
    }
    EXPECT_FALSE(result.image.has_value());
    EXPECT_TRUE(result.failure.contains("KaTeX")) << result.failure.toStdString();
    EXPECT_TRUE(result.failure.contains("missing")) << result.failure.toStdString();
    // Installing KaTeX makes it typeset next time.
    EXPECT_FALSE(result.lasting);
}

TEST(MathSnapshotterPlacementTest, HelperProcessTypesetsTheSamePixelsAsThisProcess) {
    using Placement = folivo::platform::WebSnapshotter::Placement;
    MathSnapshotter inHelper(nullptr, Placement::helperProcess);
    MathSnapshotter inProcess(nullptr, Placement::thisProcess);
    const struct {
        const char* formula;
        bool isInline;
    } cases[] = {{"\\frac{a}{b}", false},
                 {"\\sum_{i=1}^{n} i^2 = \\frac{n(n+1)(2n+1)}{6}", false},
                 {"e^{i\\pi} + 1 = 0", true},
                 {"\\begin{pmatrix} 1 & 2 \\\\ 3 & 4 \\end{pmatrix}", false}};
    for (const auto& c : cases) {
        const std::optional<QImage> helper = typeset(inHelper, QString::fromUtf8(c.formula), c.isInline);
        const std::optional<QImage> local = typeset(inProcess, QString::fromUtf8(c.formula), c.isInline);
        ASSERT_TRUE(helper.has_value()) << c.formula;
        ASSERT_TRUE(local.has_value()) << c.formula;
        EXPECT_EQ(helper->size(), local->size()) << c.formula;
        EXPECT_EQ(helper->format(), local->format()) << c.formula;
        EXPECT_EQ(helper->devicePixelRatio(), local->devicePixelRatio()) << c.formula;
        EXPECT_TRUE(*helper == *local) << c.formula << ": pixels differ";
        EXPECT_GT(inkOf(*helper).pixels, 20) << c.formula;
    }
    // KaTeX's word on source it cannot typeset comes across too.
    const folivo::FormulaPicture helper = answer(inHelper, "\\frac{1}{");
    const folivo::FormulaPicture local = answer(inProcess, "\\frac{1}{");
    EXPECT_FALSE(helper.image.has_value());
    EXPECT_TRUE(helper.failure.startsWith("KaTeX parse error")) << helper.failure.toStdString();
    EXPECT_EQ(helper.failure, local.failure);
}
