// What a reader sees most: the welcome document in a document window, once
// per document theme (and once with its front matter open and the find bar
// showing), saved as pictures under the test output folder.
#include "app/blockview/SearchBar.h"
#include "app/render/DocumentBackground.h"
#include "app/render/MarkdownMermaidDiagramView.h"
#include "app/render/MarkdownReaderViewUnified.h"
#include "app/render/TableOfContentsView.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "app/render/UnifiedTextScrollController.h"
#include "app/shell/BackgroundImageManager.h"
#include "app/shell/FolivoApp.h"
#include "app/shell/SceneWindows.h"
#include "app/shell/ThemeManager.h"
#include "platform/UserDefaults.h"
#include "platform/text/FlexibleImageAttachment.h"
#include "platform/text/RichTextView.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/app/shell/ShellFixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace folivo {
namespace {

void shoot(QWidget* window, const QString& name) {
    QDir().mkpath(QStringLiteral(FOLIVO_TEST_OUTPUT));
    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QString path = QStringLiteral(FOLIVO_TEST_OUTPUT "/") + name;
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

// Until the screen shows the newest text with every picture near the view
// made (or found impossible), and has painted what was asked of it. Twice:
// the paint that first shows a large picture smaller than its pixels has a
// reduced copy made, whose arrival asks for one paint more (two turns of
// the event loop: the call that says it came, then the paint).
bool settled(MarkdownReaderViewUnified& screen) {
    for (int round = 0; round < 2; ++round) {
        const bool done = testing::waitUntil(
            [&] { return screen.isTextShown() && !screen.textView()->isMakingPictures(); }, std::chrono::seconds(60));
        if (!done) return false;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    return true;
}

// Shows the screen filling its window and waits until its text is drawn.
bool showFilling(QWidget& window, MarkdownReaderViewUnified& screen) {
    screen.resize(window.size());
    window.show();
    return QTest::qWaitForWindowExposed(&window) && testing::waitUntil([&] { return screen.isTextShown(); });
}

// Calls `seen` with every event the object gets, before the object does.
class EventWatch : public QObject {
public:
    EventWatch(QObject* watched, std::function<void(QEvent*)> seen) : seen_(std::move(seen)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        seen_(event);
        return false;
    }

private:
    std::function<void(QEvent*)> seen_;
};

// What the text tells on hover at the line of a position.
QString hoverText(platform::RichTextView& rich, qsizetype position) {
    QToolTip::hideText();
    const QPoint point = rich.lineRect(position).toAlignedRect().bottomLeft() + QPoint(20, -20);
    QHelpEvent event(QEvent::ToolTip, point, rich.viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(rich.viewport(), &event);
    return QToolTip::text();
}

// The line of a position as `shown` (a grab of `window`) has it, in the
// screen's pixels.
QImage lineShown(const QImage& shown, QWidget& window, platform::RichTextView& rich, qsizetype position) {
    return testing::grabbedPart(shown, rich.lineRect(position).translated(rich.viewport()->mapTo(&window, QPoint())));
}

// Whether two pictures of lines are alike: the same, or the same moved by one
// pixel up or down. At a fractional scale (1.25) a line may start between the
// screen's pixels, and its letters, drawn on whole ones, a pixel apart from
// another line's.
bool drawnAlike(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.height() < 2) return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (const int shift : {0, -1, 1}) {
        const int rows = a.height() - std::abs(shift);
        if (x.copy(0, std::max(0, shift), a.width(), rows) == y.copy(0, std::max(0, -shift), a.width(), rows))
            return true;
    }
    return false;
}

// How many bands of ink, one above the other, a picture of a line holds:
// lines of text, a symbol.
int inkBands(const QImage& part) {
    const QRgb ground = part.pixel(part.width() / 2, 2);
    int bands = 0;
    bool inInk = false;
    for (int y = 0; y < part.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < part.width() && !ink; ++x) ink = std::abs(qGray(part.pixel(x, y)) - qGray(ground)) > 60;
        if (ink && !inInk) ++bands;
        inInk = ink;
    }
    return bands;
}

// Pixels near black: a formula's ink on a light theme, where placeholders and
// messages are a translucent grey. Where two of its marks overlap (the
// combining underline KaTeX puts under a command it does not know) that grey
// darkens, to 58 of 255 on pixels as fine as twice the scale's; no further.
int blackPixels(const QImage& part) {
    int black = 0;
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) black += qGray(part.pixel(x, y)) < 40 ? 1 : 0;
    }
    return black;
}

// The text positions of the pictures of the text shown, in text order.
std::vector<qsizetype> picturePositions(platform::RichTextView& rich) {
    std::vector<qsizetype> positions;
    for (const auto& picture : rich.document().pictures()) positions.push_back(picture->positions().front());
    std::sort(positions.begin(), positions.end());
    return positions;
}

FolivoApp::Options quietOptions() {
    FolivoApp::Options options;
    options.quit = [] {};
    options.alert = [](const QString&, const QString&) {};
    return options;
}

TEST(DocumentScreen, WelcomeDocumentInEveryTheme) {
    ThemeManager settings(std::make_shared<platform::MemoryUserDefaults>());
    FolivoApp app(settings, quietOptions());
    app.start({QStringLiteral(FOLIVO_SOURCE_RESOURCES "/samples/welcome.md")});
    ASSERT_EQ(app.documentWindows().size(), 1);
    DocumentWindow* window = app.documentWindows().front();
    window->resize(980, 1300);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    MarkdownReaderViewUnified* screen = window->screen();
    for (MarkdownTheme theme : allMarkdownThemes) {
        settings.setCurrentTheme(theme);
        ASSERT_TRUE(testing::waitUntil([&] { return screen->isTextShown(); }));
        ASSERT_TRUE(settled(*screen));
        shoot(window, QStringLiteral("document-%1.png").arg(rawValue(theme).replace(' ', '-')));
    }

    settings.setCurrentTheme(MarkdownTheme::githubLight);
    settings.setShowTableOfContents(true);
    screen->frontMatterBadge()->click();
    screen->setSearchVisible(true);
    QTest::keyClicks(screen->searchBar()->field(), "table");
    ASSERT_TRUE(testing::waitUntil([&] { return screen->isTextShown(); }));
    ASSERT_TRUE(settled(*screen));
    shoot(window, QStringLiteral("document-front-matter-and-search.png"));
    EXPECT_EQ(screen->searchBar()->totalMatches(), 3);
}

// A long document with the table of contents open: headings of three
// levels, some long enough to take two lines in the column, a heading chosen
// in the column and the text scrolled to it.
TEST(DocumentScreen, LongDocumentWithItsContents) {
    ThemeManager settings(std::make_shared<platform::MemoryUserDefaults>());
    settings.setShowTableOfContents(true);
    std::string text = "# A Field Guide to Reading Long Documents\n\n";
    for (int chapter = 1; chapter <= 12; ++chapter) {
        text += "## Chapter " + std::to_string(chapter) +
                (chapter % 3 == 0 ? ": a title long enough to need a second line in the column" : "") + "\n\n";
        for (int section = 1; section <= 3; ++section) {
            text += "### Section " + std::to_string(chapter) + "." + std::to_string(section) + "\n\n";
            for (int paragraph = 0; paragraph < 3; ++paragraph) {
                text += "Paragraph " + std::to_string(paragraph + 1) +
                        " of this section runs on for a while, so that the text fills the window and "
                        "the reader has something to scroll through on the way to the next heading.\n\n";
            }
        }
    }
    QWidget window;
    window.resize(1100, 800);
    MarkdownReaderViewUnified screen(MarkdownDocument(text), settings, std::nullopt, &window);
    ASSERT_TRUE(showFilling(window, screen));
    TableOfContentsView& column = *screen.tableOfContentsView();
    ASSERT_TRUE(testing::waitUntil([&] { return column.rowRect(9).height() > 0; }));
    QTest::mouseClick(column.list()->viewport(), Qt::LeftButton, {}, column.rowRect(9).center());
    EXPECT_EQ(screen.firstVisibleLine(), column.items()[9].lineNumber);
    ASSERT_TRUE(settled(screen));
    shoot(&window, QStringLiteral("document-long-with-contents.png"));
}

// A click in the contents on a heading below three flowcharts not drawn yet:
// once they are drawn, far taller than their placeholders, the heading is at
// the top of the view.
TEST(DocumentScreen, AContentsClickBelowDiagramsLandsOnItsHeading) {
    ThemeManager settings(std::make_shared<platform::MemoryUserDefaults>());
    settings.setShowTableOfContents(true);
    std::string text = "# Three Flows\n\n";
    for (int i = 0; i < 40; ++i) text += "Introduction " + std::to_string(i) + ".\n\n";
    for (int d = 0; d < 3; ++d) {
        text += "## Flow " + std::to_string(d) + "\n\n```mermaid\nflowchart TD\n";
        for (int i = 0; i < 8; ++i) text += "  S" + std::to_string(i) + " --> S" + std::to_string(i + 1) + "\n";
        text += "```\n\n";
    }
    text += "## Where the Flows Lead\n\n";
    for (int i = 0; i < 60; ++i) text += "Paragraph " + std::to_string(i) + " after the flows.\n\n";
    QWidget window;
    window.resize(1000, 700);
    MarkdownReaderViewUnified screen(MarkdownDocument(text), settings, std::nullopt, &window);
    ASSERT_TRUE(showFilling(window, screen));
    TableOfContentsView& column = *screen.tableOfContentsView();
    const int row = int(column.items().size()) - 1;
    ASSERT_TRUE(testing::waitUntil([&] { return column.rowRect(row).height() > 0; }));
    QSignalSpy drawn(screen.textView(), &UnifiedMarkdownTextView::attachmentResolved);
    ASSERT_EQ(drawn.count(), 0);
    QTest::mouseClick(column.list()->viewport(), Qt::LeftButton, {}, column.rowRect(row).center());
    ASSERT_TRUE(testing::waitUntil([&] { return drawn.count() >= 2; }));
    ASSERT_TRUE(settled(screen));
    const std::int64_t line = column.items()[std::size_t(row)].lineNumber;
    const qsizetype heading = screen.scrollController()->headingRangesByLine.at(line).location;
    EXPECT_NEAR(screen.textView()->textView()->lineRect(heading).top(), 0, 2);
    EXPECT_EQ(screen.firstVisibleLine(), line);
    shoot(&window, QStringLiteral("document-contents-below-diagrams.png"));
}

// Diagrams that cannot be drawn, one past a bound (a chain of 1,001 nodes),
// one whose source is no diagram and one with nothing to draw (a header
// alone): each says in its placeholder's place, and on hover, that it cannot
// be drawn and why, while the diagram beside them is drawn. The block view
// says the same in place of the diagram.
TEST(DocumentScreen, DiagramsThatCannotBeDrawnSayWhy) {
    ThemeManager settings(std::make_shared<platform::MemoryUserDefaults>());
    std::string chain = "flowchart TD\n";
    for (int i = 0; i < 1000; ++i) chain += "  N" + std::to_string(i) + " --> N" + std::to_string(i + 1) + "\n";
    const std::string text = "# Diagrams\n\n```mermaid\n" + chain + "```\n\n```mermaid\nnotadiagram\n```\n\n" +
                             "```mermaid\nflowchart LR\n```\n\n```mermaid\nflowchart LR\n  A --> B\n```\n";
    QWidget window;
    window.resize(900, 1000);
    MarkdownReaderViewUnified screen(MarkdownDocument(text), settings, std::nullopt, &window);
    QSignalSpy finished(screen.textView(), &UnifiedMarkdownTextView::resolutionFinished);
    ASSERT_TRUE(showFilling(window, screen));
    ASSERT_TRUE(testing::waitUntil([&] { return finished.count() > 0; }));
    platform::RichTextView& rich = *screen.textView()->textView();
    const std::vector<qsizetype> diagrams = picturePositions(rich);
    ASSERT_EQ(diagrams.size(), 4u);
    QCoreApplication::processEvents();
    // The window as it shows, the text over its ground.
    const QImage shown = window.grab().toImage();
    shoot(&window, QStringLiteral("document-diagrams-that-cannot-be-drawn.png"));

    // What the reader reads: the words on hover, and on screen more lines
    // than a placeholder's one (the symbol, that it cannot be drawn, why).
    const auto hover = [&](qsizetype position) { return hoverText(rich, position); };
    const auto lines = [&](qsizetype position) { return inkBands(lineShown(shown, window, rich, position)); };
    const QString cannot = QStringLiteral("This diagram cannot be drawn");
    const struct {
        const char* name;
        QString why;
    } failures[] = {
        {"a chain of 1,001 nodes", QStringLiteral("more than %1 nodes").arg(QLocale().toString(1000))},
        {"a source that is no diagram", QStringLiteral("“notadiagram”, names no kind of diagram")},
        {"a header alone", QStringLiteral("no nodes to draw")},
    };
    const std::string codes[] = {chain, "notadiagram\n", "flowchart LR\n"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(failures[i].name);
        const QString tip = hover(diagrams[i]);
        EXPECT_TRUE(tip.contains(cannot)) << tip.toStdString();
        EXPECT_TRUE(tip.contains(failures[i].why)) << tip.toStdString();
        EXPECT_GE(lines(diagrams[i]), 3);
    }
    // The diagram that can be drawn keeps the tooltip of any diagram.
    EXPECT_EQ(hover(diagrams[3]), QStringLiteral("Mermaid diagram"));

    // The block view: the same words where the diagram would be.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(failures[i].name);
        std::unique_ptr<QWidget> block(MarkdownMermaidDiagramView{codes[i], MarkdownTheme::githubLight}.body());
        const auto* note = block->findChild<QLabel*>(QStringLiteral("diagramFailure"));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->text().contains(cannot)) << note->text().toStdString();
        EXPECT_TRUE(note->text().contains(failures[i].why)) << note->text().toStdString();
    }
}

// Formulas that cannot be typeset, one KaTeX cannot parse (its closing brace
// missing) and one with a command KaTeX does not know: each says in its
// placeholder's place, and on hover, that it cannot be typeset and KaTeX's
// reason, while the formula between them is typeset. Typeset by KaTeX in the
// web snapshot helper, as the reader does.
TEST(DocumentScreen, FormulasThatCannotBeTypesetSayWhy) {
    auto settings = testing::makeThemeManager(MarkdownTheme::githubLight);
    const std::string text =
        "# Formulas\n\n```math\n\\frac{1}{\n```\n\n```math\n\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}\n```\n\n"
        "```math\n\\undefinedcommand\n```\n";
    QWidget window;
    window.resize(900, 1000);
    MarkdownReaderViewUnified screen(MarkdownDocument(text), *settings, std::nullopt, &window);
    QSignalSpy finished(screen.textView(), &UnifiedMarkdownTextView::resolutionFinished);
    ASSERT_TRUE(showFilling(window, screen));
    ASSERT_TRUE(testing::waitUntil([&] { return finished.count() > 0; }));
    platform::RichTextView& rich = *screen.textView()->textView();
    const std::vector<qsizetype> formulas = picturePositions(rich);
    ASSERT_EQ(formulas.size(), 3u);
    QCoreApplication::processEvents();
    const QImage shown = window.grab().toImage();
    shoot(&window, QStringLiteral("document-formulas-that-cannot-be-typeset.png"));

    const QString cannot = QStringLiteral("This formula cannot be typeset");
    const struct {
        std::size_t index;
        const char* why;
    } failures[] = {
        {0, "KaTeX parse error: Unexpected end of input in a macro argument, expected '}' at end of input"},
        {2, "KaTeX parse error: Undefined control sequence: \\undefinedcommand"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.why);
        const QString tip = hoverText(rich, formulas[failure.index]);
        EXPECT_TRUE(tip.startsWith(cannot + ": ")) << tip.toStdString();
        EXPECT_TRUE(tip.contains(QString::fromUtf8(failure.why))) << tip.toStdString();
        // The symbol, that it cannot be typeset, why: grey, not a formula's
        // black.
        const QImage line = lineShown(shown, window, rich, formulas[failure.index]);
        EXPECT_GE(inkBands(line), 3);
        EXPECT_EQ(blackPixels(line), 0);
    }
    // The formula between them is typeset: black ink on its line, and the
    // tooltip of any formula.
    EXPECT_EQ(hoverText(rich, formulas[1]), QStringLiteral("Math formula"));
    EXPECT_GT(blackPixels(lineShown(shown, window, rich, formulas[1])), 50);
}

// A reload after 30 lines were added above a tall diagram the reader is
// inside, or taken away again: every frame painted shows the reader's place,
// never the text below the diagram or its placeholder, and the heading chosen
// in the table of contents stays chosen.
TEST(DocumentScreen, AReloadAboveATallDiagramPaintsOnlyTheReadersPlace) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("flow.md"));
    const auto write = [&](bool added) {
        std::string text = "# Notes\n\n";
        if (added) {
            for (int i = 0; i < 30; ++i) text += "Added line " + std::to_string(i) + ".\n";
        }
        text += "\n## Flow\n\n```mermaid\nflowchart TD\n";
        for (int i = 0; i < 40; ++i) text += "  S" + std::to_string(i) + " --> S" + std::to_string(i + 1) + "\n";
        text += "```\n\n## After the flow\n\n";
        for (int i = 0; i < 40; ++i) text += "Paragraph " + std::to_string(i) + " below the flow.\n\n";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(text));
    };
    write(false);
    ThemeManager settings(std::make_shared<platform::MemoryUserDefaults>());
    settings.setShowTableOfContents(true);
    QWidget window;
    window.resize(1000, 700);
    MarkdownReaderViewUnified screen(MarkdownDocument::read(path.toStdString()), settings, QUrl::fromLocalFile(path),
                                     &window);
    ASSERT_TRUE(showFilling(window, screen));
    UnifiedMarkdownTextView& textView = *screen.textView();
    platform::RichTextView& rich = *textView.textView();
    QWidget& viewport = *rich.viewport();
    TableOfContentsView& column = *screen.tableOfContentsView();
    ASSERT_EQ(column.items().size(), 3u);
    ASSERT_TRUE(testing::waitUntil([&] { return column.rowRect(1).height() > 0; }));

    // The reader chooses the flow in the contents and reads on into it.
    QTest::mouseClick(column.list()->viewport(), Qt::LeftButton, {}, column.rowRect(1).center());
    const auto diagramShown = [&] {
        const auto pictures = rich.document().pictures();
        return pictures.size() == 1u && pictures.front()->version() > 0 &&
               pictures.front()->originalSize().height() > 1500;
    };
    ASSERT_TRUE(testing::waitUntil(diagramShown));
    const qsizetype diagram = rich.document().pictures().front()->positions().front();
    rich.scrollToPosition(diagram);
    rich.scrollBy(600);
    ASSERT_LT(rich.lineRect(diagram).top(), -500);
    ASSERT_GT(rich.lineRect(diagram).bottom(), viewport.height());
    const auto onScreen = [&] {
        const QPoint at = viewport.mapTo(&window, QPoint());
        return window.screen()
            ->grabWindow(window.winId(), at.x(), at.y(), viewport.width(), viewport.height())
            .toImage();
    };
    ASSERT_TRUE(settled(screen));
    const QImage place = onScreen();
    const QImage contents = column.list()->viewport()->grab().toImage();
    ASSERT_EQ(column.selectedID(), column.items()[1].id());

    // Every frame the text paints, as the screen shows it: read back from
    // the display once the paint is over, before anything else is handled.
    std::vector<QImage> frames;
    EventWatch paints(&viewport, [&](QEvent* event) {
        if (event->type() != QEvent::Paint) return;
        QMetaObject::invokeMethod(
            &viewport, [&] { frames.push_back(onScreen()); }, Qt::QueuedConnection);
    });
    for (int reload = 0; reload < 8; ++reload) {
        SCOPED_TRACE(reload);
        const bool added = reload % 2 == 0;
        write(added);
        frames.clear();
        QSignalSpy finished(&textView, &UnifiedMarkdownTextView::resolutionFinished);
        screen.reloadFromDisk();
        ASSERT_TRUE(testing::waitUntil([&] {
            return screen.isTextShown() && !finished.isEmpty() &&
                   finished.last().at(0).toLongLong() == textView.renderGeneration();
        }));
        // And one frame more, of the text as it stands now.
        const std::size_t painted = frames.size();
        viewport.update();
        ASSERT_TRUE(testing::waitUntil([&] { return frames.size() > painted; }));
        for (std::size_t f = 0; f < frames.size(); ++f) {
            if (frames[f] != place) {
                frames[f].save(QStringLiteral(FOLIVO_TEST_OUTPUT "/reload-wrong-frame.png"));
                FAIL() << "frame " << f << " of " << frames.size() << " shows another place";
            }
        }
        EXPECT_EQ(screen.tableOfContents()[1].title, "Flow");
        EXPECT_EQ(column.selectedID(), screen.tableOfContents()[1].id());
        ASSERT_TRUE(testing::waitUntil([&] { return column.rowRect(2).height() > 0; }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(column.list()->viewport()->grab().toImage() == contents) << "the contents lost their highlight";
    }
}

// What lies behind the text: a picture filling the area, faded, blurred and
// frosted by the settings, under the text's half-strength backing.
TEST(DocumentScreen, BackgroundPictureBlurredBehindText) {
    QTemporaryDir folder;
    QImage picture(800, 500, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        QLinearGradient sky(0, 0, 0, 500);
        sky.setColorAt(0, QColor(40, 90, 180));
        sky.setColorAt(1, QColor(250, 180, 90));
        painter.fillRect(picture.rect(), sky);
        painter.setBrush(QColor(255, 230, 120));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(560, 170), 80, 80);
        painter.setBrush(QColor(30, 80, 40));
        painter.drawPolygon(QPolygonF{{0, 500}, {0, 330}, {220, 250}, {430, 360}, {800, 280}, {800, 500}});
    }
    const QString source = folder.filePath("landscape.png");
    ASSERT_TRUE(picture.save(source));
    BackgroundImageManager pictures({folder.filePath("store")}, std::make_shared<platform::MemoryUserDefaults>());
    ASSERT_TRUE(pictures.importBackgroundImage(QUrl::fromLocalFile(source)));

    ThemeManager settings(std::make_shared<platform::MemoryUserDefaults>());
    settings.setCurrentTheme(MarkdownTheme::githubLight);
    settings.setUseBackgroundImage(true);
    settings.setBackgroundImageDisplayMode(BackgroundImageDisplayMode::fill);
    settings.setBackgroundOpacity(0.8);
    settings.setBlurRadius(12);
    settings.setContentOpacity(0.45);
    DocumentBackground background(settings, nullptr, &pictures);
    background.resize(700, 420);
    auto* layout = new QVBoxLayout(&background);
    layout->setContentsMargins(28, 24, 28, 24);
    auto* text = new QLabel(QStringLiteral("<h2>Reading over a picture</h2><p>The picture is faded by the "
                                           "background opacity, blurred by the blur radius and frosted in "
                                           "proportion to it; the text sits on its own backing.</p>"),
                            &background);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(text);
    background.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&background));
    ASSERT_TRUE(testing::waitUntil([&] { return background.picture().has_value(); }));
    QCoreApplication::processEvents();
    shoot(&background, QStringLiteral("document-background-picture.png"));
}

// A picture whose file was cut short (a PNG with 20 KB of its bytes, as a
// download that stopped leaves it; a run-length BMP cut half way, which Qt
// would draw with garbage for its missing rows) shows in the window as a
// missing one does: its link text in place, the text after it right below,
// where a placeholder of the picture's size stood for good. The whole
// photograph beside it shows, and so does one whose file lacks only its end
// marker, as every other program shows it.
TEST(DocumentScreen, ACutOffPictureShowsItsTextAndTheTextAfterItRightBelow) {
    auto settings = testing::makeThemeManager(MarkdownTheme::githubLight);
    testing::Folder folder;
    folder.write("cut.png", testing::noisyPicture({1000, 800}, "png").left(20 * 1024));
    const QByteArray drawing = testing::runLengthBmp({1000, 800}, 8);
    folder.write("cut.bmp", drawing.left(drawing.size() / 2));
    const QByteArray photo = testing::noisyPicture({700, 200}, "jpeg");
    folder.write("whole.jpg", photo);
    folder.write("endless.jpg", photo.chopped(2));
    const std::string text =
        "# Holiday\n\n![holiday photo](cut.png)\n\nRight below the cut one.\n\n![holiday photo](cut.bmp)\n\n"
        "Right below the cut drawing.\n\n![holiday photo](missing.png)\n\nRight below the missing one.\n\n"
        "![whole photo](whole.jpg)\n\n![endless photo](endless.jpg)\n\nThe end.\n";
    QWidget window;
    window.resize(900, 1100);
    MarkdownReaderViewUnified screen(MarkdownDocument(text), *settings, folder.url("holiday.md"), &window);
    ASSERT_TRUE(showFilling(window, screen));
    ASSERT_TRUE(settled(screen));
    const QImage shown = window.grab().toImage();
    shoot(&window, QStringLiteral("document-cut-off-picture.png"));

    platform::RichTextView& rich = *screen.textView()->textView();
    const std::vector<qsizetype> pictures = picturePositions(rich);
    ASSERT_EQ(pictures.size(), 4u);
    const auto at = [&](const char* words) {
        const auto found = rich.document().find(QString::fromUtf8(words), 0, rich.document().characterCount());
        EXPECT_TRUE(found) << words;
        return found ? found->start : 0;
    };
    const auto below = [&](const char* words) { return rich.lineRect(at(words)); };
    const qsizetype missing = at("[holiday photo]");
    // The same words, drawn alike, and the text after each as near.
    const QImage missingLine = lineShown(shown, window, rich, missing);
    const double missingGap = below("Right below the missing one.").top() - rich.lineRect(missing).bottom();
    const std::pair<qsizetype, const char*> cut[] = {{pictures[0], "Right below the cut one."},
                                                     {pictures[1], "Right below the cut drawing."}};
    for (const auto& [picture, after] : cut) {
        const QImage cutLine = lineShown(shown, window, rich, picture);
        EXPECT_TRUE(drawnAlike(cutLine, missingLine)) << after;
        EXPECT_NEAR(below(after).top() - rich.lineRect(picture).bottom(), missingGap, 1) << after;
        EXPECT_EQ(inkBands(cutLine), 1) << after;
    }
    // Both photographs stand at their size, and show alike: with the first
    // at the view's top, both in view whatever the height of the lines
    // above them in the font.
    rich.scrollToPosition(pictures[2]);
    ASSERT_TRUE(settled(screen));
    QCoreApplication::processEvents();
    const QImage photographs = window.grab().toImage();
    const QRect view(rich.viewport()->mapTo(&window, QPoint()), rich.viewport()->size());
    for (const qsizetype picture : {pictures[2], pictures[3]}) {
        EXPECT_GE(rich.lineRect(picture).height(), 200);
        const QRect box = rich.lineRect(picture).toAlignedRect().translated(view.topLeft());
        ASSERT_TRUE(view.contains(box)) << "the photographs are to be in view";
    }
    EXPECT_EQ(lineShown(photographs, window, rich, pictures[3]), lineShown(photographs, window, rich, pictures[2]));
}

// Remote pictures under the "ask" policy: placeholders and the prompt, with
// nothing downloaded; the diagram and the formula beside them drawn.
TEST(DocumentScreen, PlaceholdersAndTheImagePrompt) {
    ThemeManager settings(std::make_shared<platform::MemoryUserDefaults>());
    settings.setImageLoadingPolicy(ImageLoadingPolicy::ask);
    settings.setCurrentTheme(MarkdownTheme::docc);
    const std::string text =
        "# Pictures\n\nA remote picture waits for consent:\n\n![Logo](https://example.org/logo.png)\n\n"
        "| Kind | Picture |\n|---|---|\n| cell | ![Cell](https://example.org/cell.png) |\n\n"
        "```mermaid\nflowchart LR\n  A --> B\n```\n\n```math\nx^2\n```\n";
    QWidget window;
    window.resize(820, 900);
    MarkdownReaderViewUnified screen(MarkdownDocument(text), settings, std::nullopt, &window);
    ASSERT_TRUE(showFilling(window, screen));
    ASSERT_TRUE(settled(screen));
    shoot(&window, QStringLiteral("document-placeholders.png"));
}

// A feature matrix wider than a narrow window: every row on one line under
// its headers, the text scrolled sideways to the last columns.
TEST(DocumentScreen, AWideTableScrollsSideways) {
    ThemeManager settings(std::make_shared<platform::MemoryUserDefaults>());
    std::string text = "# Features\n\nWhich algorithm does what, in a window narrower than the table.\n\n|";
    for (const char* header : {"Algorithm", "generateKey", "sign verify digest", "encrypt", "decrypt", "wrapKey",
                               "unwrapKey", "deriveKey", "deriveBits", "importKey", "exportKey", "getPublicKey"}) {
        text += std::string(" ") + header + " |";
    }
    text += "\n|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const char* algorithm : {"RSASSA-PKCS1-v1_5", "ECDSA", "AES-GCM", "HKDF"}) {
        text += std::string("| ") + algorithm + " |";
        for (int c = 1; c < 12; ++c) text += c % 3 == 0 ? " |" : " \u2714 |";
        text += "\n";
    }
    QWidget window;
    window.resize(700, 500);
    MarkdownReaderViewUnified screen(MarkdownDocument(text), settings, std::nullopt, &window);
    ASSERT_TRUE(showFilling(window, screen));
    ASSERT_TRUE(settled(screen));
    shoot(&window, QStringLiteral("document-wide-table.png"));
    QScrollBar* sideways = screen.textView()->textView()->horizontalScrollBar();
    ASSERT_TRUE(sideways->isVisible());
    sideways->setValue(sideways->maximum());
    QCoreApplication::processEvents();
    shoot(&window, QStringLiteral("document-wide-table-scrolled.png"));
}

}  // namespace
}  // namespace folivo
