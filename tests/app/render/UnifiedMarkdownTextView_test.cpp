// The document text view: render generations, what starts a build, the
// scroll controller, link clicks, and filling in remote images (the image
// policy, four downloads at a time, a loopback server), diagrams and
// formulas.
#include "app/render/UnifiedMarkdownTextView.h"

#include "app/pictures/PictureDecoding.h"
#include "app/render/MarkdownMermaidDiagramView.h"
#include "app/render/UnifiedTextScrollController.h"
#include "app/shell/ImageDecodeUtilities.h"
#include "diagrams/api/MermaidImageRenderer.h"
#include "diagrams/draw/DiagramTheme.h"
#include "platform/net/ImageFetchService.h"
#include "platform/text/AttributedString.h"
#include "platform/text/RichTextView.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/app/shell/ShellFixture.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using Builder = MarkdownAttributedStringBuilder;
using platform::FakeImageFetchService;
using platform::FlexibleImageAttachment;
using testing::waitUntil;

QString shownText(const UnifiedMarkdownTextView& view) {
    return platform::AttributedString::fromDocument(view.textView()->document()).text();
}

// The attachment formats of the text shown, in order.
std::vector<QTextCharFormat> attachmentsShown(const UnifiedMarkdownTextView& view) {
    std::vector<QTextCharFormat> found;
    const platform::ChunkedDocument& document = view.textView()->document();
    for (int i = 0; i < document.chunkCount(); ++i) {
        for (QTextBlock block = document.chunk(i).begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (FlexibleImageAttachment::isAttachment(it.fragment().charFormat())) {
                    found.push_back(it.fragment().charFormat());
                }
            }
        }
    }
    return found;
}

// How many looks the characters [from, to) of the text shown have.
std::size_t looksBetween(const UnifiedMarkdownTextView& view, qsizetype from, qsizetype to) {
    std::vector<QTextCharFormat> looks;
    for (qsizetype p = from; p < to; ++p) {
        const QTextCharFormat format = view.textView()->document().charFormatAt(p);
        if (std::find(looks.begin(), looks.end(), format) == looks.end()) looks.push_back(format);
    }
    return looks.size();
}

// Until every picture decoded off the GUI thread so far has been handed
// back: the pictures' work pool has ended its work, and the GUI thread has
// taken what it posted.
void finishDecoding() {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

qint64 versionOf(const QTextCharFormat& format) {
    return format.property(FlexibleImageAttachment::VersionProperty).toLongLong();
}

struct ViewFixture {
    std::unique_ptr<ThemeManager> settings = testing::makeThemeManager(MarkdownTheme::githubLight);
    std::shared_ptr<FakeImageFetchService> fetcher = std::make_shared<FakeImageFetchService>();
    std::shared_ptr<testing::FakeTypesetter::Log> typesetting = std::make_shared<testing::FakeTypesetter::Log>();
    // False leaves formulas to the view's own typesetter (KaTeX in a web engine).
    bool fakeTypesetting = true;
    UnifiedTextScrollController controller;
    std::vector<QUrl> clicked;
    std::unique_ptr<UnifiedMarkdownTextView> view;

    explicit ViewFixture(ImageLoadingPolicy policy = ImageLoadingPolicy::always) {
        settings->setImageLoadingPolicy(policy);
    }

    // `beforeShown` runs on the new view before its first build is shown:
    // there a test connects to signals that work started by that build may
    // send while the fixture waits.
    UnifiedMarkdownTextView& open(const std::string& content, UnifiedMarkdownTextView::Services services = {},
                                  const std::function<void(UnifiedMarkdownTextView&)>& beforeShown = {}) {
        if (!services.imageFetcher) services.imageFetcher = fetcher;
        if (!services.makeFormulaTypesetter && fakeTypesetting) {
            services.makeFormulaTypesetter = [log = typesetting] {
                ++log->created;
                return std::make_unique<testing::FakeTypesetter>(log, QSize(720, 100));
            };
        }
        view = std::make_unique<UnifiedMarkdownTextView>(
            *settings, content, std::nullopt, [this](const QUrl& url) { clicked.push_back(url); }, &controller, nullptr,
            std::move(services));
        if (beforeShown) beforeShown(*view);
        view->resize(600, 800);
        view->show();
        settle();
        return *view;
    }

    // Until the newest build is shown.
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return view->appliedGeneration() == view->renderGeneration(); }));
    }
};

TEST(UnifiedMarkdownTextView, ShowsTheBuildAndHandsHeadingsToTheScrollController) {
    ViewFixture f;
    std::string text = "# First\n";
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    text += "## Second\n";
    for (int i = 0; i < 200; ++i) text += "more " + std::to_string(i) + "\n";
    auto& view = f.open(text);
    EXPECT_TRUE(shownText(view).startsWith("First\nline 0\n"));
    ASSERT_EQ(f.controller.headingRangesByLine.size(), 2u);
    EXPECT_EQ(f.controller.textView, view.textView());

    const auto second = f.controller.headingRangesByLine.at(201);
    f.controller.scrollToLine(201);
    platform::RichTextView& shown = *view.textView();
    EXPECT_EQ(shown.cursorPosition(), second.location);
    EXPECT_EQ(shown.selection().start, shown.selection().end);
    EXPECT_GT(shown.verticalScrollBar()->value(), 0);
    // The heading stands at the top of the view.
    const auto top = shown.positionAt(QPoint(10, 10));
    ASSERT_TRUE(top);
    EXPECT_EQ(shown.document().plainText(*top, *top + 7), "Second\n");

    f.controller.scrollToLine(5);  // not a heading: nothing moves
    EXPECT_EQ(shown.cursorPosition(), second.location);

    // A range beyond a shorter text ends at its end.
    f.controller.headingRangesByLine[999] = {1 << 20, 3};
    f.controller.scrollToLine(999);
    EXPECT_EQ(shown.cursorPosition(), shown.document().characterCount() - 1);

    UnifiedTextScrollController fresh;
    fresh.scrollToLine(0);  // no text view, no headings: nothing happens
}

TEST(UnifiedMarkdownTextView, OnlySettingsThatShapeTheTextStartABuild) {
    ViewFixture f;
    auto& view = f.open("# Title\nbody");
    const auto start = view.renderGeneration();

    f.settings->setHorizontalPadding(60);
    f.settings->setVerticalPadding(10);
    f.settings->setContentOpacity(0.2);
    f.settings->setVisualSkin(AppVisualSkin::ember);
    f.settings->setFontSize(FontSize::medium);  // the value it has
    view.setContent("# Title\nbody");           // the same text
    EXPECT_EQ(view.renderGeneration(), start);

    const std::vector<std::function<void()>> changes = {
        [&] { f.settings->setFontSize(FontSize::huge); },
        [&] { f.settings->setLineHeight(2.0); },
        [&] { f.settings->setCurrentTheme(MarkdownTheme::oled); },
        [&] { f.settings->setCodeTheme("github"); },
        [&] { f.settings->setImageLoadingPolicy(ImageLoadingPolicy::never); },
        [&] { view.setContent("# Title\nother body"); },
    };
    std::int64_t expected = start;
    for (const auto& change : changes) {
        change();
        EXPECT_EQ(view.renderGeneration(), ++expected);
        f.settle();
    }
    EXPECT_TRUE(shownText(view).contains("other body"));
}

TEST(UnifiedMarkdownTextView, AQuickSeriesShowsOnlyTheNewest) {
    ViewFixture f;
    auto& view = f.open("zero");
    QSignalSpy applied(&view, &UnifiedMarkdownTextView::buildApplied);
    view.setContent("one");
    view.setContent("two");
    f.settings->setFontSize(FontSize::large);
    view.setContent("three");
    f.settle();
    // Every build has ended, those superseded too: none will change the text.
    ASSERT_TRUE(waitUntil([&] { return !view.isBuilding(); }));
    ASSERT_EQ(applied.count(), 1);
    EXPECT_EQ(applied.at(0).at(0).toLongLong(), view.renderGeneration());
    EXPECT_EQ(shownText(view), "three\n");
}

TEST(UnifiedMarkdownTextView, AChangeTakenBackWhileItsBuildRunsLeavesTheTextAsItWas) {
    ViewFixture f;
    auto& view = f.open("zero");
    const auto shownFontSize = [&] {
        return platform::AttributedString::fromDocument(view.textView()->document())
            .runs()
            .front()
            .format.fontPointSize();
    };
    const double mediumSize = shownFontSize();

    view.setContent("one");
    view.setContent("zero");
    f.settle();
    // Every build has ended, those superseded too: none will change the text.
    ASSERT_TRUE(waitUntil([&] { return !view.isBuilding(); }));
    EXPECT_EQ(shownText(view), "zero\n");

    f.settings->setFontSize(FontSize::huge);
    f.settings->setFontSize(FontSize::medium);
    f.settle();
    // Every build has ended, those superseded too: none will change the text.
    ASSERT_TRUE(waitUntil([&] { return !view.isBuilding(); }));
    EXPECT_EQ(shownFontSize(), mediumSize);
    EXPECT_EQ(view.appliedGeneration(), view.renderGeneration());
}

TEST(UnifiedMarkdownTextView, ALongTextShowsItsBeginningFirst) {
    std::string text;
    for (int i = 0; i < 6000; ++i) {
        text += "## Part " + std::to_string(i) + "\n```python\ncode " + std::to_string(i) + "\n```\nText of part " +
                std::to_string(i) + ".\n";
    }
    ViewFixture f;
    auto settings = testing::makeThemeManager();
    UnifiedMarkdownTextView view(*settings, text, std::nullopt, {}, &f.controller);
    QSignalSpy previews(&view, &UnifiedMarkdownTextView::previewApplied);
    QSignalSpy applied(&view, &UnifiedMarkdownTextView::buildApplied);
    QString previewText;
    QObject::connect(&view, &UnifiedMarkdownTextView::previewApplied, [&] { previewText = shownText(view); });
    ASSERT_TRUE(waitUntil([&] { return view.appliedGeneration() == view.renderGeneration(); }));
    ASSERT_EQ(previews.count(), 1);
    ASSERT_EQ(applied.count(), 1);
    // The beginning ends outside a code block and is the start of the whole.
    EXPECT_TRUE(previewText.startsWith("Part 0\n"));
    EXPECT_LT(previewText.size(), shownText(view).size() / 4);
    const QString whole = shownText(view);
    // It ends after a whole block: a closed code block (its closing spacer
    // line) or a line of text, never inside code.
    QString ending = previewText;
    while (ending.endsWith('\n')) ending.chop(1);
    EXPECT_TRUE(ending.endsWith(QChar(0x00A0)) || ending.endsWith('.')) << ending.right(40).toStdString();
    EXPECT_TRUE(whole.startsWith(ending));
    EXPECT_TRUE(whole.contains("Text of part 5999."));
    EXPECT_EQ(f.controller.headingRangesByLine.size(), 6000u);

    // A rebuild replaces the text the reader is in: no first part then.
    settings->setFontSize(FontSize::large);
    ASSERT_TRUE(waitUntil([&] { return view.appliedGeneration() == view.renderGeneration(); }));
    EXPECT_EQ(previews.count(), 1);
}

// Code shows at once in the code theme's plain colours and takes its
// highlighting when its part of the text is on screen; code far below waits
// until the reader gets there.
TEST(UnifiedMarkdownTextView, CodeIsHighlightedWhereTheReaderIs) {
    std::string text;
    // Code no earlier build has highlighted, in named and guessed languages.
    const std::string salt = std::to_string(QDateTime::currentMSecsSinceEpoch());
    for (int i = 0; i < 1500; ++i) {
        text += "Paragraph " + std::to_string(i) + " before the code.\n```" + (i % 2 ? "python" : "") + "\ndef f" +
                std::to_string(i) + "_" + salt + "(x):\n    return x * " + std::to_string(i) + "\n```\n";
    }
    ViewFixture f;
    auto& view = f.open(text);
    platform::RichTextView& shown = *view.textView();
    ASSERT_GT(shown.document().chunkCount(), 4);
    const auto codeOf = [&](int i) {
        const qsizetype at = shownText(view).indexOf(QString::fromStdString("def f" + std::to_string(i) + "_"));
        EXPECT_GE(at, 0);
        return std::pair<qsizetype, qsizetype>(at, at + 12);
    };
    const auto [firstFrom, firstTo] = codeOf(1);
    ASSERT_TRUE(waitUntil([&] { return looksBetween(view, firstFrom, firstTo) > 1; }));
    const auto [lastFrom, lastTo] = codeOf(1499);
    EXPECT_EQ(looksBetween(view, lastFrom, lastTo), 1u);
    // The code keeps its band and its characters.
    EXPECT_TRUE(shown.document().charFormatAt(firstFrom).hasProperty(Builder::codeBlockBackgroundKey));

    shown.scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return looksBetween(view, lastFrom, lastTo) > 1; }));
    EXPECT_EQ(shownText(view).count("def f"), 1500);
}

TEST(UnifiedMarkdownTextView, LinkClicksGoToTheHandler) {
    ViewFixture f;
    auto& view = f.open("[Top](#top)");
    view.textView()->activateLink("folivo://anchor/top");
    ASSERT_EQ(f.clicked.size(), 1u);
    EXPECT_EQ(f.clicked[0], QUrl("folivo://anchor/top"));
}

std::string remoteImages(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "![img" + std::to_string(i) + "](https://example.org/" + std::to_string(i) + ".png)\n";
    return text;
}

TEST(UnifiedMarkdownTextView, RemoteImagesDownloadFourAtATimeAndReplaceTheirPlaceholders) {
    ViewFixture f;
    auto& view = f.open(remoteImages(5));
    ASSERT_EQ(f.fetcher->pending().size(), 4u);
    EXPECT_EQ(f.fetcher->pending()[0], QUrl("https://example.org/0.png"));

    QSignalSpy resolved(&view, &UnifiedMarkdownTextView::attachmentResolved);
    ASSERT_TRUE(f.fetcher->respond(QUrl("https://example.org/2.png"), testing::pngBytes(40, 30, Qt::red)));
    ASSERT_TRUE(waitUntil([&] { return resolved.count() == 1; }));
    // The freed place goes to the fifth image.
    EXPECT_EQ(f.fetcher->requested().size(), 5u);
    EXPECT_EQ(f.fetcher->requested().back(), QUrl("https://example.org/4.png"));

    const auto shown = attachmentsShown(view);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(versionOf(shown[2]), 1);
    EXPECT_EQ(shown[2].doubleProperty(FlexibleImageAttachment::OriginalWidthProperty), 40);
    EXPECT_EQ(versionOf(shown[0]), 0);
    EXPECT_EQ(shownText(view).count(QChar(0xFFFC)), 5);  // no character replaced

    // A page that is no picture, or no answer at all, keeps the placeholder.
    QSignalSpy finished(&view, &UnifiedMarkdownTextView::resolutionFinished);
    f.fetcher->respond(QUrl("https://example.org/0.png"), QByteArray("<html>error</html>"));
    f.fetcher->respond(QUrl("https://example.org/1.png"), std::nullopt);
    f.fetcher->respond(QUrl("https://example.org/3.png"), testing::pngBytes(5, 5, Qt::blue));
    f.fetcher->respond(QUrl("https://example.org/4.png"), QByteArray());
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    const auto after = attachmentsShown(view);
    EXPECT_EQ(versionOf(after[0]), 0);
    EXPECT_EQ(versionOf(after[1]), 0);
    EXPECT_EQ(versionOf(after[3]), 1);
    EXPECT_EQ(versionOf(after[4]), 0);
}

// A long text holds more pictures than are worth making before the reader
// gets to them: those far down the text wait until their part is shown.
TEST(UnifiedMarkdownTextView, PicturesFarDownTheTextWaitUntilTheReaderGetsThere) {
    std::string text = remoteImages(2) + "```mermaid\ngraph TD\n```\n";
    for (int i = 0; i < 4000; ++i) text += "Filler line " + std::to_string(i) + " between the pictures.\n";
    text += "![far](https://example.org/far.png)\n```mermaid\nfar\n```\n```math\nfar\n```\n";
    ViewFixture f;
    UnifiedMarkdownTextView::Services services;
    auto rendered = std::make_shared<std::vector<std::string>>();
    services.renderMermaid = [rendered](const Builder::PendingMermaid& item) -> std::optional<QImage> {
        rendered->push_back(item.code);
        return std::nullopt;
    };
    auto& view = f.open(text, std::move(services));
    ASSERT_GT(view.textView()->document().chunkCount(), 4);
    ASSERT_TRUE(waitUntil([&] { return rendered->size() == 1; }));
    EXPECT_EQ(f.fetcher->requested(),
              (std::vector<QUrl>{QUrl("https://example.org/0.png"), QUrl("https://example.org/1.png")}));
    EXPECT_TRUE(f.typesetting->formulas.empty());
    EXPECT_EQ(f.typesetting->created, 0);

    QSignalSpy finished(&view, &UnifiedMarkdownTextView::resolutionFinished);
    view.textView()->scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return rendered->size() == 2 && f.typesetting->formulas.size() == 1; }));
    EXPECT_EQ(rendered->back(), "far");
    EXPECT_EQ(f.fetcher->requested().back(), QUrl("https://example.org/far.png"));
    // Every item has been tried once the last download is answered.
    for (const QUrl& url : std::vector<QUrl>(f.fetcher->pending())) f.fetcher->respond(url, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
}

// Diagrams drawn by a fake renderer (100 x 300 points each), with a log of
// what it drew in order.
struct DiagramLog {
    std::mutex lock;
    std::condition_variable grew;
    std::vector<std::string> codes;
    // While shut, each drawing waits once it is logged: the two threads then
    // log the two drawings they took first and take no other, however late
    // a busy machine lets either of them log.
    bool shut = false;
    void shutGate() {
        std::lock_guard hold(lock);
        shut = true;
    }
    void openGate() {
        std::lock_guard hold(lock);
        shut = false;
        grew.notify_all();
    }
    std::vector<std::string> taken() {
        std::lock_guard hold(lock);
        return codes;
    }
    std::size_t count(const std::string& code) {
        const auto all = taken();
        return std::size_t(std::count(all.begin(), all.end(), code));
    }
    // Until the view draws nothing more (of what is near it).
    static void settle(const UnifiedMarkdownTextView& view) {
        ASSERT_TRUE(waitUntil([&] { return !view.isMakingPictures(); }));
    }
};

UnifiedMarkdownTextView::Services loggedDiagrams(const std::shared_ptr<DiagramLog>& log) {
    UnifiedMarkdownTextView::Services services;
    services.renderMermaid = [log](const Builder::PendingMermaid& item) -> std::optional<QImage> {
        {
            std::unique_lock hold(log->lock);
            log->codes.push_back(item.code);
            log->grew.notify_all();
            // The bound only ends a test that never opens the gate.
            log->grew.wait_for(hold, std::chrono::seconds(60), [&] { return !log->shut; });
        }
        QImage image(200, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::yellow);
        image.setDevicePixelRatio(2);
        return image;
    };
    return services;
}

// Paragraphs "Part i." each followed by the diagram "d<i>".
std::string partsWithDiagrams(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "Part " + std::to_string(i) + ".\n\n```mermaid\nd" + std::to_string(i) + "\n```\n\n";
    }
    return text;
}

qsizetype positionOfPart(const UnifiedMarkdownTextView& view, int part) {
    const auto& document = view.textView()->document();
    const auto found = document.find(QStringLiteral("Part %1.").arg(part), 0, document.characterCount(),
                                     QTextDocument::FindCaseSensitively);
    EXPECT_TRUE(found) << part;
    return found ? found->start : 0;
}

// The attachments of the text shown, in text order.
std::vector<std::shared_ptr<FlexibleImageAttachment>> picturesInOrder(const UnifiedMarkdownTextView& view) {
    auto pictures = view.textView()->document().pictures();
    std::sort(pictures.begin(), pictures.end(),
              [](const auto& a, const auto& b) { return a->positions().front() < b->positions().front(); });
    return pictures;
}

// Diagrams are drawn from the view outwards: those on screen first, in text
// order, then those near it; those far from the view wait until the reader
// comes near them, and there the one at the top of the view goes first.
TEST(UnifiedMarkdownTextView, DiagramsAreDrawnFromTheViewOutwards) {
    ViewFixture f;
    auto log = std::make_shared<DiagramLog>();
    // Two are drawn at a time, on threads of their own: the two on screen
    // go first, in either order.
    log->shutGate();
    auto& view = f.open(partsWithDiagrams(80), loggedDiagrams(log));
    ASSERT_TRUE(waitUntil([&] { return log->taken().size() == 2; }));
    const auto started = log->taken();
    EXPECT_EQ(std::set<std::string>(started.begin(), started.end()), (std::set<std::string>{"d0", "d1"}));
    log->openGate();
    DiagramLog::settle(view);
    const auto first = log->taken();
    ASSERT_GE(first.size(), 3u);
    // Each drawn once, and only those near the view: 80 diagrams of 300
    // points are some fifty screens.
    EXPECT_LT(first.size(), 30u);
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size());
    EXPECT_EQ(log->count("d60"), 0u);

    log->shutGate();
    view.textView()->scrollToPosition(positionOfPart(view, 60));
    ASSERT_TRUE(waitUntil([&] { return log->taken().size() == first.size() + 2; }));
    const auto next = log->taken();
    log->openGate();
    EXPECT_TRUE(next[first.size()] == "d60" || next[first.size() + 1] == "d60");
    ASSERT_TRUE(waitUntil([&] { return log->count("d60") == 1 && log->count("d61") == 1; }));
    DiagramLog::settle(view);
    EXPECT_EQ(log->count("d45"), 0u);
    EXPECT_EQ(log->count("d79"), 0u);
}

// The pictures of diagrams are held within a budget: those far from the view
// are let go for their placeholder (keeping their size, so nothing on screen
// moves) and drawn again when the reader comes back to them.
TEST(UnifiedMarkdownTextView, PicturesFarFromTheViewAreLetGoAndDrawnAgain) {
    ViewFixture f;
    auto log = std::make_shared<DiagramLog>();
    auto& view = f.open(partsWithDiagrams(40), loggedDiagrams(log));
    constexpr qsizetype pictureBytes = 200 * 600 * 4;
    view.setPictureBudget(4 * pictureBytes);
    DiagramLog::settle(view);
    const auto pictures = picturesInOrder(view);
    ASSERT_EQ(pictures.size(), 40u);
    ASSERT_EQ(pictures[0]->originalSize(), QSizeF(100, 300));
    ASSERT_FALSE(pictures[0]->showsStandIn());

    // Down to the end of the text, a step at a time.
    for (int part = 5; part < 40; part += 5) {
        view.textView()->scrollToPosition(positionOfPart(view, part));
        DiagramLog::settle(view);
    }
    EXPECT_LE(view.pictureBytes(), 20 * pictureBytes);
    EXPECT_TRUE(pictures[0]->showsStandIn());
    EXPECT_EQ(pictures[0]->originalSize(), QSizeF(100, 300));
    EXPECT_FALSE(pictures[35]->showsStandIn());

    // Letting every picture beyond reach go moves nothing on screen.
    const double top = view.textView()->contentY();
    const qsizetype topPosition = view.textView()->topPosition();
    const double height = view.textView()->contentHeight();
    const QRectF line = view.textView()->lineRect(positionOfPart(view, 35));
    view.setPictureBudget(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pictures[20]->showsStandIn());
    EXPECT_EQ(view.textView()->contentY(), top);
    EXPECT_EQ(view.textView()->topPosition(), topPosition);
    EXPECT_EQ(view.textView()->contentHeight(), height);
    EXPECT_EQ(view.textView()->lineRect(positionOfPart(view, 35)), line);
    EXPECT_GT(view.pictureBytes(), 0);

    // Back at the start, the first diagram is drawn again.
    view.setPictureBudget(4 * pictureBytes);
    view.textView()->scrollToStart();
    ASSERT_TRUE(waitUntil([&] { return log->count("d0") == 2; }));
    ASSERT_TRUE(waitUntil([&] { return !pictures[0]->showsStandIn(); }));
    EXPECT_EQ(pictures[0]->originalSize(), QSizeF(100, 300));
}

// Formulas share the budget: one let go far above the reader is typeset
// again when the reader returns to it.
TEST(UnifiedMarkdownTextView, FormulasFarFromTheViewAreLetGoAndTypesetAgain) {
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "Part " + std::to_string(i) + ".\n\n```math\nf" + std::to_string(i) + "\n```\n\n";
    ViewFixture f;
    auto& view = f.open(text);
    view.setPictureBudget(2 * 720 * 100 * 4);
    ASSERT_TRUE(waitUntil([&] { return !f.typesetting->formulas.empty(); }));
    // Down through the text to its end.
    const auto typeset = [&](int part) {
        const auto& asked = f.typesetting->formulas;
        return std::find(asked.begin(), asked.end(), QStringLiteral("f%1").arg(part)) != asked.end();
    };
    for (int part = 10; part < 60; part += 10) {
        view.textView()->scrollToPosition(positionOfPart(view, part));
        ASSERT_TRUE(waitUntil([&] { return typeset(part); })) << part;
    }
    view.textView()->scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return typeset(59); }));
    ASSERT_TRUE(waitUntil([&] { return !view.isMakingPictures(); }));
    EXPECT_EQ(std::count(f.typesetting->formulas.begin(), f.typesetting->formulas.end(), "f0"), 1);
    // No more than half of them held: each a picture and, at a scale where
    // it is shown smaller than its pixels, the copy reduced for them.
    EXPECT_LE(view.pictureBytes(), 30 * 2 * 720 * 100 * 4);

    view.textView()->scrollToStart();
    ASSERT_TRUE(waitUntil(
        [&] { return std::count(f.typesetting->formulas.begin(), f.typesetting->formulas.end(), "f0") == 2; }));
    EXPECT_GE(f.typesetting->created, 1);
}

// What the view took up to make, in order, from its diagram renderer, its
// formula typesetter and its picture decoder (each item's name, and "-done"
// after it once it is made); diagrams and photographs are held until the test
// lets them go.
struct MakingLog {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> entries;
    bool holdDiagrams = false;
    bool holdPhotos = false;

    void note(const std::string& entry) {
        std::lock_guard hold(lock);
        entries.push_back(entry);
    }
    std::vector<std::string> taken() {
        std::lock_guard hold(lock);
        return entries;
    }
    bool has(const std::string& entry) {
        const auto all = taken();
        return std::find(all.begin(), all.end(), entry) != all.end();
    }
    std::ptrdiff_t indexOf(const std::string& entry) {
        const auto all = taken();
        return std::find(all.begin(), all.end(), entry) - all.begin();
    }
    // Waits while the flag holds, a minute at most (a test that never lets
    // go fails on its own waits, not here).
    void waitWhile(bool& flag) {
        std::unique_lock hold(lock);
        changed.wait_for(hold, std::chrono::seconds(60), [&] { return !flag; });
    }
    void letGo(bool& flag) {
        {
            std::lock_guard hold(lock);
            flag = false;
        }
        changed.notify_all();
    }
};

class LoggedTypesetter final : public FormulaTypesetter {
public:
    explicit LoggedTypesetter(std::shared_ptr<MakingLog> log) : log_(std::move(log)) {}
    void snapshot(const QString& formula, Done done) override {
        log_->note(formula.toStdString());
        QImage image(360, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkGreen);
        QTimer::singleShot(0, QCoreApplication::instance(), [log = log_, done = std::move(done), image, formula] {
            log->note(formula.toStdString() + "-done");
            done({image});
        });
    }

private:
    std::shared_ptr<MakingLog> log_;
};

UnifiedMarkdownTextView::Services loggedMaking(const std::shared_ptr<MakingLog>& log) {
    UnifiedMarkdownTextView::Services services;
    services.renderMermaid = [log](const Builder::PendingMermaid& item) -> std::optional<QImage> {
        log->note(item.code);
        log->waitWhile(log->holdDiagrams);
        QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::yellow);
        image.setDevicePixelRatio(2);
        log->note(item.code + "-done");
        return image;
    };
    services.makeFormulaTypesetter = [log] { return std::make_unique<LoggedTypesetter>(log); };
    services.decodeLocalImage = [log](const Builder::PendingLocalImage& item) {
        const std::string name = QFileInfo(item.path).completeBaseName().toStdString();
        log->note(name);
        log->waitWhile(log->holdPhotos);
        auto image = ImageDecodeUtilities::downsampledImage(item.path, item.decodeLimit);
        log->note(name + "-done");
        return image;
    };
    return services;
}

// A JPEG of 800 x 600 pixels in one colour, in the folder; its path.
std::string photoIn(const QTemporaryDir& folder, const QString& name, const QColor& color) {
    QImage photo(800, 600, QImage::Format_RGB32);
    photo.fill(color);
    const QString path = folder.filePath(name + ".jpg");
    EXPECT_TRUE(photo.save(path, "JPEG", 95));
    return path.toStdString();
}

// The first screen's heading, line, diagram and formula are made first, and
// then its photograph; photographs further down wait until all of that is
// in, and one beyond reach until the reader comes near. The photograph's
// place has its size from the start: the text below it stays where it is
// when it comes, and the screen shows its pixels there. A new text of the
// document shows the photographs at once, decoding none again.
TEST(UnifiedMarkdownTextView, TheFirstScreenIsMadeBeforePhotographsFurtherDown) {
    QTemporaryDir folder;
    std::string text = "# Trip\n\nA line of text.\n\n```mermaid\nd0\n```\n\n```math\nf0\n```\n\n![near](" +
                       photoIn(folder, "near", Qt::red) + ")\n\nBelow the first photograph.\n\n";
    for (int i = 0; i < 30; ++i) text += "Filler " + std::to_string(i) + ".\n\n";
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("far%1").arg(i);
        text += "![" + name.toStdString() + "](" + photoIn(folder, name, Qt::blue) + ")\n\n";
    }
    auto log = std::make_shared<MakingLog>();
    log->holdDiagrams = true;
    log->holdPhotos = true;
    struct LetGo {
        std::shared_ptr<MakingLog> log;
        ~LetGo() {
            log->letGo(log->holdDiagrams);
            log->letGo(log->holdPhotos);
        }
    } letGo{log};
    ViewFixture f;
    auto& view = f.open(text, loggedMaking(log));
    // The whole first photograph on the first screen.
    view.resize(600, 1200);
    platform::RichTextView& rich = *view.textView();
    const auto pictures = picturesInOrder(view);
    ASSERT_EQ(pictures.size(), 6u);
    const auto& near = pictures[2];
    ASSERT_EQ(near->originalSize(), QSizeF(800, 600));
    ASSERT_TRUE(near->showsStandIn());

    // While the diagram is drawn, no photograph is decoded.
    ASSERT_TRUE(waitUntil([&] { return log->has("d0") && log->has("f0-done"); }));
    EXPECT_FALSE(log->has("near"));
    log->letGo(log->holdDiagrams);

    // Then the photograph on screen, alone.
    ASSERT_TRUE(waitUntil([&] { return log->has("near"); }));
    EXPECT_GT(log->indexOf("near"), log->indexOf("d0-done"));
    EXPECT_GT(log->indexOf("near"), log->indexOf("f0-done"));
    EXPECT_EQ(log->taken().back(), "near");
    // Its place is there at its size, with the placeholder in it.
    QCoreApplication::processEvents();
    const qsizetype below = shownText(view).indexOf("Below the first photograph.");
    const QRectF place = rich.lineRect(near->positions().front());
    const QRectF line = rich.lineRect(below);
    ASSERT_GT(place.height(), 400);
    ASSERT_LT(place.bottom(), rich.viewport()->height());
    const QPoint middle = place.center().toPoint();
    EXPECT_NE(testing::colourAt(rich.viewport()->grab().toImage(), middle).red(), 255);

    // Those within reach of the view come next; the farthest waits for the
    // reader. Which of the middle ones lie within reach depends on how tall
    // the font's lines make the filler above them.
    const double reach = UnifiedMarkdownTextView::pictureReach * rich.viewport()->height();
    const auto withinReach = [&](std::size_t i) {
        return rich.distanceFromView(pictures[i]->positions().front()) <= reach;
    };
    ASSERT_TRUE(withinReach(3));
    ASSERT_FALSE(withinReach(5));
    std::vector<std::size_t> reached{2, 3};
    if (withinReach(4)) reached.push_back(4);
    log->letGo(log->holdPhotos);
    const auto in = [&](const std::vector<std::size_t>& which) {
        return std::none_of(which.begin(), which.end(), [&](std::size_t i) { return pictures[i]->showsStandIn(); }) &&
               !view.isMakingPictures();
    };
    ASSERT_TRUE(waitUntil([&] { return in(reached); }));
    for (std::size_t i = reached.back() + 1; i < pictures.size(); ++i) EXPECT_TRUE(pictures[i]->showsStandIn()) << i;
    // Those further down only once the one on screen was in.
    for (const std::size_t i : reached) {
        if (i == 2) continue;
        const std::string far = "far" + std::to_string(i - 3);
        EXPECT_GT(log->indexOf(far), log->indexOf("near-done")) << far;
    }
    EXPECT_EQ(rich.lineRect(near->positions().front()), place);
    EXPECT_EQ(rich.lineRect(below), line);
    const QColor shown = testing::colourAt(rich.viewport()->grab().toImage(), middle);
    EXPECT_GT(shown.red(), 230);
    EXPECT_LT(shown.blue(), 30);
    rich.scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return in({2, 3, 4, 5}); }));

    // A new text of the document comes with its photographs.
    const std::size_t made = log->taken().size();
    view.setContent(text + "One more line.\n");
    f.settle();
    const auto again = picturesInOrder(view);
    ASSERT_EQ(again.size(), 6u);
    for (std::size_t i : {2u, 3u, 4u, 5u}) EXPECT_FALSE(again[i]->showsStandIn()) << i;
    ASSERT_TRUE(waitUntil([&] { return !view.isMakingPictures(); }));
    EXPECT_EQ(log->taken().size(), made);
}

// How many times the log shows a photograph's decoding begun.
std::size_t decodingsOf(MakingLog& log, const std::string& name) {
    const auto taken = log.taken();
    return std::size_t(std::count(taken.begin(), taken.end(), name));
}

// Places that show one photograph share its decoded pixels: each file is
// decoded once, however often the text shows it, and held once.
TEST(UnifiedMarkdownTextView, PlacesOfOnePhotographShareItsPixels) {
    QTemporaryDir folder;
    const std::string files[] = {photoIn(folder, "a", Qt::red), photoIn(folder, "b", Qt::blue)};
    std::string text;
    for (int i = 0; i < 20; ++i) text += "Part " + std::to_string(i) + ".\n\n![p](" + files[i % 2] + ")\n\n";
    auto log = std::make_shared<MakingLog>();
    ViewFixture f;
    auto& view = f.open(text, loggedMaking(log));
    for (int part = 0; part < 20; part += 3) {
        view.textView()->scrollToPosition(positionOfPart(view, part));
        ASSERT_TRUE(waitUntil([&] { return !view.isMakingPictures(); }));
    }
    view.textView()->scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return !view.isMakingPictures(); }));
    EXPECT_EQ(decodingsOf(*log, "a"), 1u);
    EXPECT_EQ(decodingsOf(*log, "b"), 1u);
    EXPECT_EQ(view.photosHeld(), 2);
    // Every place shown shows its file's one copy of the pixels.
    const auto pictures = picturesInOrder(view);
    ASSERT_EQ(pictures.size(), 20u);
    const QImage screen = view.textView()->viewport()->grab().toImage();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i]->showsStandIn()) continue;
        EXPECT_EQ(pictures[i]->image().cacheKey(), pictures[i % 2]->image().cacheKey()) << i;
    }
    // The last place on screen shows its colour.
    const QRectF last = view.textView()->lineRect(pictures.back()->positions().front());
    EXPECT_GT(testing::colourAt(screen, last.center()).blue(), 200);
}

// Decoded photographs are held within their budget: as the reader goes down
// a text of photographs, those left far behind are let go for their
// placeholder (keeping their size), while the one on screen, and those
// around it, are in; coming back decodes one again.
TEST(UnifiedMarkdownTextView, PhotographsAreHeldWithinTheirBudget) {
    QTemporaryDir folder;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::magenta};
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) files.push_back(photoIn(folder, QStringLiteral("p%1").arg(i), colours[i]));
    std::string text;
    constexpr int kParts = 12;
    for (int i = 0; i < kParts; ++i) {
        text += "Part " + std::to_string(i) + ".\n\n![p](" + files[std::size_t(i % 4)] + ")\n\n";
        for (int j = 0; j < 60; ++j) text += "Filler " + std::to_string(i) + "." + std::to_string(j) + ".\n\n";
    }
    auto log = std::make_shared<MakingLog>();
    ViewFixture f;
    auto& view = f.open(text, loggedMaking(log));
    constexpr qsizetype kDecoded = 800 * 600 * 4;
    view.setPhotoBudget(kDecoded);
    const auto pictures = picturesInOrder(view);
    ASSERT_EQ(pictures.size(), std::size_t(kParts));
    platform::RichTextView& rich = *view.textView();
    for (int part = 0; part < kParts; ++part) {
        SCOPED_TRACE(part);
        rich.scrollToPosition(positionOfPart(view, part));
        ASSERT_TRUE(waitUntil([&] { return !view.isMakingPictures(); }));
        // What is on screen is in, and shows.
        const auto& picture = pictures[std::size_t(part)];
        EXPECT_FALSE(picture->showsStandIn());
        const QRectF place = rich.lineRect(picture->positions().front());
        const QColor seen = testing::colourAt(rich.viewport()->grab().toImage(), place.center());
        const QColor wanted = colours[part % 4];
        EXPECT_LE(std::max({std::abs(seen.red() - wanted.red()), std::abs(seen.green() - wanted.green()),
                            std::abs(seen.blue() - wanted.blue())}),
                  8);
        // Past the budget, only the pictures near the view are held: the
        // part's and its neighbours'.
        EXPECT_LE(view.photosHeld(), 3);
        for (int far = 0; far + 1 < part; ++far) EXPECT_TRUE(pictures[std::size_t(far)]->showsStandIn()) << far;
    }
    EXPECT_EQ(pictures.front()->originalSize(), QSizeF(800, 600));
    // Back at the start, the first photograph is decoded once more.
    const std::size_t before = decodingsOf(*log, "p0");
    rich.scrollToStart();
    ASSERT_TRUE(waitUntil([&] { return !pictures.front()->showsStandIn() && !view.isMakingPictures(); }));
    EXPECT_EQ(decodingsOf(*log, "p0"), before + 1);
}

// A picture whose file turns out to hold no whole picture when its turn
// comes (a download that stopped, a file removed or replaced since the text
// was built) gives its place back: its link text stands there as it does for
// a picture missing when the text is built, and the text after it follows
// right below, instead of a placeholder of the picture's size for good.
TEST(UnifiedMarkdownTextView, APictureThatCannotBeDecodedShowsItsLinkTextInPlace) {
    testing::Folder folder;
    const QByteArray png = testing::noisyPicture({1000, 800}, "png");
    const QByteArray jpeg = testing::noisyPicture({1000, 800}, "jpeg");
    const struct {
        const char* name;
        QByteArray bytes;
        // Done to the file before its decoding.
        std::function<void(const QString& path)> late;
    } cases[] = {
        {"a PNG with 20 KB of its bytes", png.left(20 * 1024), {}},
        {"a JPEG cut half way", jpeg.left(jpeg.size() / 2), {}},
        {"a photograph removed", jpeg, [](const QString& path) { QFile::remove(path); }},
        {"a photograph replaced by text", jpeg,
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write("not a picture any more");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.write("holiday.png", c.bytes);
        // The file on a line of its own and among words, and a file missing
        // when the text is built, the same ways.
        const auto uses = [](const QString& file) {
            const std::string target = file.toStdString();
            return "![holiday photo](" + target + ")\n\nRight below.\n\nOn the beach ![holiday photo](" + target +
                   ") in July.\n\n";
        };
        const std::string text = "Before the photo.\n\n" + uses(path) + uses(folder.file("gone.png")) + "The end.\n";
        UnifiedMarkdownTextView::Services services;
        services.decodeLocalImage = [late = c.late](const Builder::PendingLocalImage& item) {
            if (late) late(item.path);
            return ImageDecodeUtilities::downsampledImage(item.path, item.decodeLimit);
        };
        ViewFixture f;
        auto& view = f.open(text, services);
        const auto pictures = picturesInOrder(view);
        ASSERT_EQ(pictures.size(), 2u);
        ASSERT_TRUE(waitUntil(
            [&] { return pictures[0]->showsText() && pictures[1]->showsText() && !view.isMakingPictures(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(pictures[0]->text(), QStringLiteral("[holiday photo]"));

        platform::RichTextView& rich = *view.textView();
        const QString shown = shownText(view);
        const qsizetype missing = shown.indexOf("[holiday photo]");
        const qsizetype missingAmongWords = shown.indexOf("[holiday photo]", missing + 1);
        ASSERT_GE(missingAmongWords, 0);
        const QImage screen = rich.viewport()->grab().toImage();
        // The bounds of the dark pixels of a box, in the screen's pixels.
        const auto ink = [&](const QRectF& box) {
            const QImage part = testing::grabbedPart(screen, box);
            QRect bounds;
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x)
                    if (qGray(part.pixel(x, y)) < 200) bounds |= QRect(x, y, 1, 1);
            return bounds;
        };
        // Each line as tall as the missing picture's, with the same words in
        // the same places, and the text after it as far below.
        const qsizetype below[] = {shown.indexOf("Right below."), shown.lastIndexOf("Right below.")};
        const std::pair<qsizetype, qsizetype> lines[] = {{pictures[0]->positions().front(), missing},
                                                         {pictures[1]->positions().front(), missingAmongWords}};
        for (const auto& [at, was] : lines) {
            const QRectF line = rich.lineRect(at);
            const QRectF wasLine = rich.lineRect(was);
            EXPECT_EQ(line.height(), wasLine.height());
            ASSERT_FALSE(ink(line).isEmpty());
            // The same ink; at a scale such as 1.5 a line may start between
            // the screen's pixels, and its letters, drawn on whole ones, one
            // pixel apart from another line's.
            EXPECT_EQ(ink(line).size(), ink(wasLine).size());
            EXPECT_LE((ink(line).topLeft() - ink(wasLine).topLeft()).manhattanLength(), 1);
        }
        EXPECT_EQ(rich.lineRect(below[0]).top() - rich.lineRect(lines[0].first).bottom(),
                  rich.lineRect(below[1]).top() - rich.lineRect(missing).bottom());
        // A click there opens the file, as on the missing picture's text.
        const QRectF line = rich.lineRect(lines[0].first);
        EXPECT_EQ(rich.anchorAt(QPoint(int(line.left() + ink(line).center().x() / screen.devicePixelRatio()),
                                       int(line.center().y()))),
                  QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    }
}

// A text of parts, each a line "Part i.", photograph "pi" in the colour
// given and forty lines below it.
std::string partsOfPhotographs(const QTemporaryDir& folder, int parts, const std::function<QColor(int)>& colour) {
    std::string text;
    for (int i = 0; i < parts; ++i) {
        const QString name = QStringLiteral("p%1").arg(i);
        text += "Part " + std::to_string(i) + ".\n\n![" + name.toStdString() + "](" + photoIn(folder, name, colour(i)) +
                ")\n\n";
        for (int j = 0; j < 40; ++j) text += "Filler " + std::to_string(i) + "." + std::to_string(j) + ".\n\n";
    }
    return text;
}

// What a decoding made to wait waits for: open once the test opens it, or
// ends, whatever it comes to. Those waiting give up after two minutes, so
// that no thread is left waiting for good.
struct Gate {
    std::shared_ptr<std::promise<void>> opened = std::make_shared<std::promise<void>>();
    std::shared_future<void> future = opened->get_future().share();
    bool isOpen = false;
    void open() {
        if (!std::exchange(isOpen, true)) opened->set_value();
    }
    // What a decoding calls to wait (a copy of it lives with the decoding).
    std::function<void()> waiter() const {
        return [future = future] { future.wait_for(std::chrono::seconds(120)); };
    }
    ~Gate() { open(); }
};

// Photographs decoded and logged as loggedMaking does them, but the first
// decoding of the one named waits for the gate: a decoding ahead of the
// reader, at the lowest priority, that a busy machine keeps from ending.
UnifiedMarkdownTextView::Services slowFirstDecoding(const std::shared_ptr<MakingLog>& log, const std::string& slow,
                                                    const Gate& gate) {
    UnifiedMarkdownTextView::Services services;
    services.decodeLocalImage = [log, slow, wait = gate.waiter()](const Builder::PendingLocalImage& item) {
        const std::string name = QFileInfo(item.path).completeBaseName().toStdString();
        const bool first = !log->has(name);
        log->note(name);
        if (name == slow && first) wait();
        auto image = ImageDecodeUtilities::downsampledImage(item.path, item.decodeLimit);
        log->note(name + "-done");
        return image;
    };
    return services;
}

// Every thread of a decoding turn taken by other work: the screen's by
// another window's photographs, those ahead of the reader by a machine too
// busy to give the lowest priority any time. What the view hands that turn
// meanwhile waits in its queue, in order, until the test frees it; once its
// threads are all taken again, all that was queued before has ended.
class BusyTurn {
public:
    BusyTurn(PictureDecoding::Turn turn, int threads) {
        for (int i = 0; i < threads; ++i)
            PictureDecoding::start(
                [taken = taken_, wait = gate_.waiter()] {
                    ++*taken;
                    wait();
                },
                turn);
        EXPECT_TRUE(waitUntil([&] { return *taken_ == threads; }));
    }
    void free() { gate_.open(); }

private:
    Gate gate_;
    std::shared_ptr<std::atomic<int>> taken_ = std::make_shared<std::atomic<int>>(0);
};

// The reader goes to a part as a page of its own, painted, as on a screen:
// the view has handed the decoding threads what it wants for that page.
void pageTo(UnifiedMarkdownTextView& view, int part) {
    view.textView()->scrollToPosition(positionOfPart(view, part));
    view.textView()->viewport()->grab();
    QCoreApplication::processEvents();
}

// The reader scrolls line by line through the part before `part`, each step
// painted, and rests where that part's photograph is just below the view
// (less than half a view height): near enough to be decoded ahead of the
// reader, not yet on screen.
void restAbove(UnifiedMarkdownTextView& view, const FlexibleImageAttachment& picture, int part) {
    platform::RichTextView& rich = *view.textView();
    const platform::ChunkedDocument& document = rich.document();
    const auto below = [&] { return rich.lineRect(picture.positions().front()).top() - rich.viewport()->height(); };
    for (int line = 0; line < 40; ++line) {
        const auto found = document.find(QStringLiteral("Filler %1.%2.").arg(part - 1).arg(line), 0,
                                         document.characterCount(), QTextDocument::FindCaseSensitively);
        ASSERT_TRUE(found);
        rich.scrollToPosition(found->start);
        rich.viewport()->grab();
        QCoreApplication::processEvents();
        if (below() > 0 && below() < rich.viewport()->height() / 2) break;
    }
    ASSERT_GT(below(), 0);
}

// The log's entries from the index on.
std::vector<std::string> loggedSince(MakingLog& log, std::size_t from) {
    auto entries = log.taken();
    entries.erase(entries.begin(), entries.begin() + std::ptrdiff_t(std::min(from, entries.size())));
    return entries;
}

// Where a part's photograph shows the colour it was painted in.
void expectShownInColour(UnifiedMarkdownTextView& view, const std::shared_ptr<FlexibleImageAttachment>& picture,
                         const QColor& wanted) {
    platform::RichTextView& rich = *view.textView();
    const QRectF place = rich.lineRect(picture->positions().front());
    ASSERT_GT(place.bottom(), 0);
    ASSERT_LT(place.top(), rich.viewport()->height());
    const QColor seen = testing::colourAt(rich.viewport()->grab().toImage(), place.center());
    EXPECT_LE(std::max({std::abs(seen.red() - wanted.red()), std::abs(seen.green() - wanted.green()),
                        std::abs(seen.blue() - wanted.blue())}),
              8);
}

// When the reader moves, the photographs on the new screen come next. One
// whose decoding ahead of the reader has begun (at the lowest priority, slow
// on a busy machine) is decoded again on the screen's turn and shows before
// that decoding ends. While the screen's threads are busy with another
// window's photographs, the decodings of the photographs the reader passed
// on the way are called off as they wait, and the one in view is the first
// and only decoding those threads take once free.
TEST(UnifiedMarkdownTextView, PhotographsFollowTheReader) {
    QTemporaryDir folder;
    constexpr int kParts = 6;
    const std::string text = partsOfPhotographs(folder, kParts, [](int) { return QColor(Qt::darkCyan); });
    auto log = std::make_shared<MakingLog>();
    Gate slow;
    ViewFixture f;
    auto& view = f.open(text, slowFirstDecoding(log, "p1", slow));
    const auto pictures = picturesInOrder(view);
    ASSERT_EQ(pictures.size(), std::size_t(kParts));
    const int threads = PictureDecoding::threads();
    // The first screen is in; the reader rests just above the next
    // photograph, whose decoding ahead begins, and is slow.
    ASSERT_TRUE(waitUntil([&] { return !pictures[0]->showsStandIn(); }));
    ASSERT_NO_FATAL_FAILURE(restAbove(view, *pictures[1], 1));
    ASSERT_TRUE(waitUntil([&] { return log->has("p1"); }));

    pageTo(view, 1);
    {
        const BusyTurn drained(PictureDecoding::Turn::onScreen, threads);
        const auto decodings = log->taken();
        ASSERT_EQ(std::count(decodings.begin(), decodings.end(), "p1"), 2) << "p1 waits for its decoding ahead";
    }
    ASSERT_TRUE(waitUntil([&] { return !pictures[1]->showsStandIn(); }));
    // Its decoding ahead has not ended.
    const auto decodings = log->taken();
    EXPECT_EQ(std::count(decodings.begin(), decodings.end(), "p1-done"), 1);
    expectShownInColour(view, pictures[1], Qt::darkCyan);
    slow.open();
    ASSERT_TRUE(waitUntil([&] { return !view.isMakingPictures(); }));

    // On to the last part, page by page, with every thread busy.
    const int last = kParts - 1;
    ASSERT_TRUE(pictures[last]->showsStandIn());
    ASSERT_TRUE(pictures[last - 1]->showsStandIn()) << "no photograph passed on the way waits";
    BusyTurn starved(PictureDecoding::Turn::ahead, threads);
    BusyTurn otherWindow(PictureDecoding::Turn::onScreen, threads);
    for (int part = 2; part <= last; ++part) pageTo(view, part);
    const std::size_t paged = log->taken().size();
    otherWindow.free();
    {
        const BusyTurn again(PictureDecoding::Turn::onScreen, threads);
        const std::string stop = "p" + std::to_string(last);
        ASSERT_EQ(loggedSince(*log, paged), (std::vector<std::string>{stop, stop + "-done"}));
    }
    ASSERT_TRUE(waitUntil([&] { return !pictures[last]->showsStandIn(); }));
    expectShownInColour(view, pictures[last], Qt::darkCyan);
    starved.free();
    ASSERT_TRUE(waitUntil([&] { return !view.isMakingPictures(); }));
}

// A reader who pages on quickly and stops sees the photograph in view before
// any photograph passed on the way, on a machine whose decoding threads are
// all busy: the screen's with another window's photographs, those ahead of
// the reader starved at the lowest priority. The decodings of the
// photographs passed are called off while they wait; the one in view, whose
// decoding ahead of the reader had begun when the reader rested just above
// it, gets a copy on the screen's turn. Once the screen's threads are free,
// that copy is the one decoding they take, and the photograph shows before
// its decoding ahead ends. Those left far behind are never decoded. Each
// page is painted before the next, as on a screen.
TEST(UnifiedMarkdownTextView, PhotographsInViewComeBeforeThosePassed) {
    QTemporaryDir folder;
    constexpr int kParts = 12;
    constexpr int kStop = 9;
    const std::string text =
        partsOfPhotographs(folder, kParts, [](int i) { return QColor(i == kStop ? Qt::darkMagenta : Qt::darkCyan); });
    const std::string stop = "p" + std::to_string(kStop);
    auto log = std::make_shared<MakingLog>();
    Gate slow;
    ViewFixture f;
    auto& view = f.open(text, slowFirstDecoding(log, stop, slow));
    const auto pictures = picturesInOrder(view);
    ASSERT_EQ(pictures.size(), std::size_t(kParts));
    platform::RichTextView& rich = *view.textView();
    const int threads = PictureDecoding::threads();
    ASSERT_TRUE(waitUntil([&] { return !pictures[0]->showsStandIn() && !view.isMakingPictures(); }));

    // The reader rests where the stop's photograph is just below the view:
    // its decoding ahead begins, and is slow.
    ASSERT_NO_FATAL_FAILURE(restAbove(view, *pictures[kStop], kStop));
    ASSERT_TRUE(waitUntil([&] { return log->has(stop); }));
    // Back at the start, once every other photograph whose decoding began
    // shows.
    rich.scrollToStart();
    ASSERT_TRUE(waitUntil([&] {
        for (int i = 0; i < kParts; ++i) {
            if (i != kStop && log->has("p" + std::to_string(i)) && pictures[std::size_t(i)]->showsStandIn())
                return false;
        }
        return true;
    }));
    const auto decodedBefore = log->taken();

    // Paging on to the stop with every thread busy.
    BusyTurn starved(PictureDecoding::Turn::ahead, threads - 1);
    BusyTurn otherWindow(PictureDecoding::Turn::onScreen, threads);
    for (int part = 1; part <= kStop; ++part) pageTo(view, part);
    ASSERT_TRUE(pictures[kStop]->showsStandIn());
    const std::size_t paged = log->taken().size();
    otherWindow.free();
    {
        const BusyTurn again(PictureDecoding::Turn::onScreen, threads);
        ASSERT_EQ(loggedSince(*log, paged), (std::vector<std::string>{stop, stop + "-done"}));
    }
    ASSERT_TRUE(waitUntil([&] { return !pictures[kStop]->showsStandIn(); }));
    expectShownInColour(view, pictures[kStop], Qt::darkMagenta);
    // Its decoding ahead has not ended.
    const auto decodings = log->taken();
    EXPECT_EQ(std::count(decodings.begin(), decodings.end(), stop + "-done"), 1);

    slow.open();
    starved.free();
    ASSERT_TRUE(waitUntil([&] { return !view.isMakingPictures(); }));
    for (int passed = 1; passed + 2 < kStop; ++passed) {
        const std::string name = "p" + std::to_string(passed);
        if (std::find(decodedBefore.begin(), decodedBefore.end(), name) != decodedBefore.end()) continue;
        EXPECT_FALSE(log->has(name)) << name << " decoded, far behind the reader";
    }
}

// A photograph whose decoding ahead of the reader has begun (at the lowest
// priority, slow on a busy machine) and has not ended when the reader gets
// there is decoded again for the screen: it shows without waiting for the
// first decoding.
TEST(UnifiedMarkdownTextView, APhotographDecodedAheadIsDecodedAgainWhenTheReaderWaitsForIt) {
    QTemporaryDir folder;
    const std::string text =
        partsOfPhotographs(folder, 4, [](int i) { return QColor(i == 2 ? Qt::darkYellow : Qt::darkCyan); });
    auto log = std::make_shared<MakingLog>();
    Gate slow;
    UnifiedMarkdownTextView::Services services;
    services.decodeLocalImage = [log, wait = slow.waiter()](const Builder::PendingLocalImage& item) {
        const std::string name = QFileInfo(item.path).completeBaseName().toStdString();
        const bool first = !log->has(name);
        log->note(name);
        // The first decoding of p2 is slow.
        if (name == "p2" && first) wait();
        return ImageDecodeUtilities::downsampledImage(item.path, item.decodeLimit);
    };
    ViewFixture f;
    auto& view = f.open(text, services);
    const auto pictures = picturesInOrder(view);
    ASSERT_EQ(pictures.size(), 4u);
    platform::RichTextView& rich = *view.textView();
    // p2 comes near, just below the view, and its decoding begins while it
    // is off screen.
    ASSERT_NO_FATAL_FAILURE(restAbove(view, *pictures[2], 2));
    ASSERT_TRUE(waitUntil([&] { return log->has("p2"); }));
    rich.scrollToPosition(positionOfPart(view, 2));
    ASSERT_TRUE(waitUntil([&] { return !pictures[2]->showsStandIn(); }));
    const QRectF place = rich.lineRect(pictures[2]->positions().front());
    const QColor seen = testing::colourAt(rich.viewport()->grab().toImage(), place.center());
    const QColor wanted(Qt::darkYellow);
    EXPECT_LE(std::max({std::abs(seen.red() - wanted.red()), std::abs(seen.green() - wanted.green()),
                        std::abs(seen.blue() - wanted.blue())}),
              8);
    slow.open();
    ASSERT_TRUE(waitUntil([&] { return !view.isMakingPictures(); }));
    EXPECT_FALSE(pictures[2]->showsStandIn());
}

// A picture whose file answers late (a network disk that stalls, a machine
// too busy to read in time) shows its link text while the read lasts, and
// so may another picture of its folder asked for meanwhile; once the read
// ends, both show their photographs, in their places on screen.
TEST(UnifiedMarkdownTextView, APictureWhoseFileAnswersLateShowsOnceTheReadEnds) {
    QTemporaryDir folder;
    const std::string slow = photoIn(folder, "slow", Qt::red);
    const std::string other = photoIn(folder, "other", Qt::blue);
    const std::string text = "![slow photo](" + slow + ")\n\nBetween.\n\n![other photo](" + other + ")\n\nThe end.\n";
    Gate slowRead;
    UnifiedMarkdownTextView::Services services;
    services.decodeLocalImage = [wait = slowRead.waiter()](const Builder::PendingLocalImage& item) {
        ImageDecodeUtilities::FileRead read;
        if (item.path.endsWith(QStringLiteral("slow.jpg"))) {
            read = [wait](const QByteArray& path) -> std::optional<QByteArray> {
                wait();
                QFile file(QFile::decodeName(path));
                if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
                return file.readAll();
            };
        }
        return ImageDecodeUtilities::decodePictureFile(item.path, item.decodeLimit, std::chrono::milliseconds(100),
                                                       read);
    };
    ViewFixture f;
    auto& view = f.open(text, services);
    // Both photographs whole on the screen.
    view.resize(600, 1200);
    const auto pictures = picturesInOrder(view);
    ASSERT_EQ(pictures.size(), 2u);
    ASSERT_TRUE(waitUntil([&] { return pictures[0]->showsText(); }));
    EXPECT_EQ(pictures[0]->text(), QStringLiteral("[slow photo]"));
    // Its place is a line of words meanwhile, not a photograph's.
    QCoreApplication::processEvents();
    EXPECT_LT(view.textView()->lineRect(pictures[0]->positions().front()).height(), 100);

    slowRead.open();
    const auto shown = [](const std::shared_ptr<FlexibleImageAttachment>& picture) {
        return !picture->showsText() && !picture->showsStandIn();
    };
    ASSERT_TRUE(waitUntil([&] { return shown(pictures[0]) && shown(pictures[1]) && !view.isMakingPictures(); }));
    EXPECT_EQ(pictures[0]->originalSize(), QSizeF(800, 600));
    platform::RichTextView& rich = *view.textView();
    const QImage screen = rich.viewport()->grab().toImage();
    const QColor colours[] = {Qt::red, Qt::blue};
    for (std::size_t i = 0; i < 2; ++i) {
        const QRectF place = rich.lineRect(pictures[i]->positions().front());
        ASSERT_GT(place.height(), 300) << i;
        const QColor seen = testing::colourAt(screen, place.center());
        EXPECT_LE(std::max({std::abs(seen.red() - colours[i].red()), std::abs(seen.green() - colours[i].green()),
                            std::abs(seen.blue() - colours[i].blue())}),
                  8)
            << i;
    }
}

// A text built while a folder of its pictures does not answer (a read of
// another of its files ran over and still lasts) shows a small picture of
// that folder as its link text; once the folder answers, the text is built
// again and shows the picture in its place.
TEST(UnifiedMarkdownTextView, ATextBuiltWhileItsFolderStallsShowsItsPicturesOnceTheFolderAnswers) {
    QTemporaryDir folder;
    const QString small = folder.filePath(QStringLiteral("small.png"));
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(small, "PNG"));
    }
    Gate slowRead;
    const ImageDecodeUtilities::FileRead late = [wait = slowRead.waiter()](const QByteArray& path) {
        wait();
        QFile file(QFile::decodeName(path));
        return file.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(file.readAll()) : std::nullopt;
    };
    const std::string stalled = photoIn(folder, "stalled", Qt::blue);
    ASSERT_TRUE(ImageDecodeUtilities::decodePictureFile(QString::fromStdString(stalled), 100,
                                                        std::chrono::milliseconds(50), late)
                    .unanswered);

    ViewFixture f;
    auto& view = f.open("![small picture](" + small.toStdString() + ")\n\nAfter the picture.\n");
    ASSERT_TRUE(waitUntil([&] { return shownText(view).contains(QStringLiteral("[small picture]")); }));
    EXPECT_TRUE(attachmentsShown(view).empty());

    slowRead.open();
    ASSERT_TRUE(waitUntil([&] { return attachmentsShown(view).size() == 1 && !view.isMakingPictures(); }));
    EXPECT_FALSE(shownText(view).contains(QStringLiteral("[small picture]")));
    const auto pictures = picturesInOrder(view);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_FALSE(pictures[0]->showsText());
    EXPECT_EQ(pictures[0]->originalSize(), QSizeF(40, 30));
}

TEST(UnifiedMarkdownTextView, UnderAskNothingDownloadsUntilTheReaderAgrees) {
    ViewFixture f(ImageLoadingPolicy::ask);
    auto& view = f.open(remoteImages(2) + "text");
    EXPECT_TRUE(f.fetcher->requested().empty());
    EXPECT_TRUE(view.isAwaitingImageConsent());
    EXPECT_EQ(attachmentsShown(view).size(), 2u);  // placeholders show meanwhile
    auto* prompt = view.findChild<QWidget*>("remoteImagePrompt");
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->isVisible());

    view.loadRemoteImages();
    EXPECT_EQ(f.fetcher->requested().size(), 2u);
    EXPECT_FALSE(prompt->isVisible());

    // Consent holds for the window: a rebuild loads without asking again.
    f.settings->setFontSize(FontSize::large);
    f.settle();
    EXPECT_EQ(f.fetcher->requested().size(), 4u);
    EXPECT_FALSE(view.isAwaitingImageConsent());
}

TEST(UnifiedMarkdownTextView, UnderNeverImagesAreLinks) {
    ViewFixture f(ImageLoadingPolicy::never);
    auto& view = f.open(remoteImages(2));
    EXPECT_TRUE(f.fetcher->requested().empty());
    EXPECT_TRUE(attachmentsShown(view).empty());
    EXPECT_EQ(shownText(view), "[img0]\n[img1]\n\n");
}

TEST(UnifiedMarkdownTextView, ResultsOfAnOlderBuildAreDropped) {
    ViewFixture f;
    auto& view = f.open(remoteImages(6));
    ASSERT_EQ(f.fetcher->pending().size(), 4u);
    view.setContent(remoteImages(1));
    f.settle();
    // The new build asks for its own image; the old list starts no more.
    ASSERT_EQ(f.fetcher->requested().size(), 5u);
    QSignalSpy resolved(&view, &UnifiedMarkdownTextView::attachmentResolved);
    f.fetcher->respond(QUrl("https://example.org/1.png"), testing::pngBytes(10, 10, Qt::red));
    f.fetcher->respond(QUrl("https://example.org/2.png"), testing::pngBytes(10, 10, Qt::red));
    finishDecoding();
    EXPECT_EQ(resolved.count(), 0);
    EXPECT_EQ(f.fetcher->requested().size(), 5u);

    // The same address in the new text resolves its own placeholder; the
    // old build's download of it is dropped.
    f.fetcher->respond(QUrl("https://example.org/0.png"), testing::pngBytes(10, 10, Qt::red));
    finishDecoding();
    EXPECT_EQ(resolved.count(), 0);
    f.fetcher->respond(QUrl("https://example.org/0.png"), testing::pngBytes(10, 10, Qt::red));
    ASSERT_TRUE(waitUntil([&] { return resolved.count() == 1; }));
    EXPECT_EQ(versionOf(attachmentsShown(view)[0]), 1);
}

TEST(UnifiedMarkdownTextView, DiagramsAndFormulasFillTheirPlaceholders) {
    ViewFixture f;
    UnifiedMarkdownTextView::Services services;
    // Diagrams are drawn on several pool threads at once.
    struct Rendered {
        std::mutex lock;
        std::vector<std::string> codes;
        std::size_t size() {
            std::lock_guard hold(lock);
            return codes.size();
        }
    };
    auto rendered = std::make_shared<Rendered>();
    services.renderMermaid = [rendered](const Builder::PendingMermaid& item) -> std::optional<QImage> {
        {
            std::lock_guard hold(rendered->lock);
            rendered->codes.push_back(item.code);
        }
        if (item.code == "bad") throw std::runtime_error("cannot parse");
        QImage image(200, 100, QImage::Format_ARGB32);
        image.fill(Qt::yellow);
        image.setDevicePixelRatio(2);
        return image;
    };
    auto& view =
        f.open("```mermaid\nbad\n```\n```mermaid\ngood\n```\n```math\nx^2\n```\n```tex\ny\n```", std::move(services));
    // The failing diagram may be tried last, on another thread.
    ASSERT_TRUE(waitUntil([&] {
        const auto shown = attachmentsShown(view);
        return shown.size() == 4u && versionOf(shown[3]) == 1 && versionOf(shown[1]) == 1 && versionOf(shown[0]) == 1 &&
               rendered->size() == 2u;
    }));
    const auto shown = attachmentsShown(view);
    // The diagram that failed says so in its placeholder's place, and why.
    EXPECT_EQ(shown[0].toolTip(), "This diagram cannot be drawn: cannot parse");
    EXPECT_EQ(versionOf(shown[1]), 1);
    EXPECT_EQ(shown[1].doubleProperty(FlexibleImageAttachment::OriginalWidthProperty), 100);
    EXPECT_EQ(versionOf(shown[2]), 1);
    EXPECT_EQ(versionOf(shown[3]), 1);
    EXPECT_EQ(f.typesetting->formulas, (std::vector<QString>{"x^2", "y"}));
    EXPECT_EQ(f.typesetting->created, 1);
    EXPECT_EQ(rendered->size(), 2u);
}

// A formula that cannot be typeset says so in its placeholder's place, and
// why, on hover too. A new text keeps the message of one whose source is
// wrong, and typesets again one the web engine failed.
TEST(UnifiedMarkdownTextView, FormulasThatCannotBeTypesetSayWhy) {
    class Answers final : public FormulaTypesetter {
    public:
        explicit Answers(std::shared_ptr<std::vector<QString>> asked) : asked_(std::move(asked)) {}
        void snapshot(const QString& formula, Done done) override {
            asked_->push_back(formula);
            FormulaPicture answer;
            if (formula == "bad") {
                answer = {std::nullopt, QStringLiteral("its source is wrong"), true};
            } else if (formula == "flaky") {
                answer = {std::nullopt, QStringLiteral("the engine stopped"), false};
            } else {
                answer.image = QImage(80, 40, QImage::Format_ARGB32_Premultiplied);
                answer.image->fill(Qt::black);
            }
            QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done), answer] { done(answer); });
        }

    private:
        std::shared_ptr<std::vector<QString>> asked_;
    };
    ViewFixture f;
    auto asked = std::make_shared<std::vector<QString>>();
    UnifiedMarkdownTextView::Services services;
    services.makeFormulaTypesetter = [asked] { return std::make_unique<Answers>(asked); };
    auto& view = f.open("```math\nbad\n```\n```math\nflaky\n```\n```math\nok\n```\n", std::move(services));
    const auto allShown = [&] {
        const auto shown = attachmentsShown(view);
        return shown.size() == 3u && std::all_of(shown.begin(), shown.end(),
                                                 [](const QTextCharFormat& format) { return versionOf(format) >= 1; });
    };
    ASSERT_TRUE(waitUntil(allShown));
    const auto tips = [&] {
        std::vector<QString> found;
        for (const QTextCharFormat& format : attachmentsShown(view)) found.push_back(format.toolTip());
        return found;
    };
    const std::vector<QString> expected{"This formula cannot be typeset: its source is wrong",
                                        "This formula cannot be typeset: the engine stopped", "Math formula"};
    EXPECT_EQ(tips(), expected);

    asked->clear();
    view.setContent("Above.\n```math\nbad\n```\n```math\nflaky\n```\n```math\nok\n```\n");
    f.settle();
    ASSERT_TRUE(waitUntil([&] { return allShown() && !view.isMakingPictures(); }));
    EXPECT_EQ(*asked, std::vector<QString>{"flaky"});
    EXPECT_EQ(tips(), expected);
}

// A feature matrix of twelve columns at window widths from 300 to 1,600
// pixels: every row stays one line, every value starts where its header
// does, and a table wider than the view scrolls sideways until its last
// column is in view, while the text around it still wraps at the view.
// Where a character is set, in the text's own coordinates, and on which
// line of its paragraph.
struct Spot {
    double x = -1;
    int line = -1;
};

Spot spotOf(platform::RichTextView& rich, qsizetype at) {
    const platform::ChunkedDocument& document = rich.document();
    const int chunk = document.chunkAt(at);
    QTextDocument& part = document.chunk(chunk);
    const int local = int(at - document.chunkStart(chunk));
    const QTextBlock block = part.findBlock(local);
    const QTextLine line = block.layout()->lineForTextPosition(local - block.position());
    EXPECT_TRUE(line.isValid()) << at;
    if (!line.isValid()) return Spot{};
    return Spot{block.layout()->position().x() + line.cursorToX(local - block.position()), line.lineNumber()};
}

TEST(UnifiedMarkdownTextView, AWideTableKeepsItsColumnsAtAnyWidth) {
    const QStringList headers{"Algorithm",  "generateKey", "sign verify digest", "encrypt",
                              "decrypt",    "wrapKey",     "unwrapKey",          "deriveKey",
                              "deriveBits", "importKey",   "exportKey",          "getPublicKey"};
    // Wider than 600 pixels in any font before "word after", and narrower
    // than the table.
    std::string text =
        "Intro text long enough to wrap at the narrowest widths of the window, in any font a desktop may have, "
        "word after word.\n\n|";
    for (const QString& header : headers) text += " " + header.toStdString() + " |";
    text += "\n|";
    for (int c = 0; c < 12; ++c) text += "---|";
    text += "\n";
    const std::vector<std::string> algorithms{"RSASSA-PKCS1-v1_5", "ECDSA", "AES-GCM", "HKDF"};
    for (const std::string& algorithm : algorithms) {
        text += "| " + algorithm + " |";
        for (int c = 1; c < 12; ++c) text += (c % 3 == 0 ? " |" : " \u2714 |");
        text += "\n";
    }
    ViewFixture f;
    auto& view = f.open(text);
    platform::RichTextView& rich = *view.textView();
    const QString shown = shownText(view);
    const qsizetype headerRow = shown.indexOf("Algorithm");
    ASSERT_GE(headerRow, 0);
    const auto spot = [&](qsizetype at) { return spotOf(rich, at); };
    // Where the cell of a column begins in a row.
    const auto cell = [&](qsizetype row, int column) {
        for (int c = 0; c < column; ++c) row = shown.indexOf('\t', row) + 1;
        return row;
    };

    for (const int width : {300, 600, 1000, 1300, 1600}) {
        SCOPED_TRACE(width);
        view.resize(width, 800);
        ASSERT_TRUE(waitUntil([&] { return view.width() == width; }));
        QCoreApplication::processEvents();
        rich.scrollToStart();
        qsizetype row = headerRow;
        for (std::size_t r = 0; r <= algorithms.size(); ++r) {
            SCOPED_TRACE(r);
            const qsizetype end = shown.indexOf('\n', row);
            EXPECT_EQ(spot(end - 1).line, 0);  // the row never wraps
            for (int c = 1; c < 12; ++c) EXPECT_NEAR(spot(cell(row, c)).x, spot(cell(headerRow, c)).x, 0.5) << c;
            row = end + 1;
        }
        const double tableRight = spot(shown.indexOf('\n', headerRow)).x;
        if (tableRight > rich.viewport()->width()) {
            ASSERT_TRUE(rich.horizontalScrollBar()->isVisible());
            // The intro still wraps at the view's width.
            if (width <= 600) {
                EXPECT_GT(spot(shown.indexOf("word after")).line, 0);
            }
            rich.horizontalScrollBar()->setValue(rich.horizontalScrollBar()->maximum());
            EXPECT_GE(spot(cell(headerRow, 11)).x - rich.contentX(), 0);
            EXPECT_LE(tableRight - rich.contentX(), rich.viewport()->width());
            // Painted there: the view's left edge is that far into the text.
            EXPECT_NEAR(rich.lineRect(headerRow).left(), spot(headerRow).x - rich.contentX(), 0.5);
            rich.horizontalScrollBar()->setValue(0);
        } else {
            EXPECT_FALSE(rich.horizontalScrollBar()->isVisible());
        }
    }
}

// A table of 1,000 columns, one row of right-to-left cells among them: each
// row stays one line holding every cell's text in order, each cell stands in
// its header's column (a left-to-right value at its start), and with the view
// scrolled to the far right the last column is painted there.
TEST(UnifiedMarkdownTextView, AThousandColumnTableShowsEveryCellInItsColumn) {
    constexpr int columns = 1000;
    const auto cellText = [](int row, int c) {
        if (row == 0) return QStringLiteral("h%1").arg(c);
        if (row == 2) return QStringLiteral("\u05E9\u05DC\u05D5\u05DD %1").arg(c);
        return c % 9 == 0 ? QStringLiteral("longer value %1").arg(c) : QString::number(c * 37 % 1000);
    };
    constexpr int rows = 4;
    std::string text = "# Readings\n\n";
    for (int r = 0; r < rows; ++r) {
        text += "|";
        for (int c = 0; c < columns; ++c) text += " " + cellText(r, c).toStdString() + " |";
        text += "\n";
        if (r == 0) {
            text += "|";
            for (int c = 0; c < columns; ++c) text += "---|";
            text += "\n";
        }
    }
    ViewFixture f;
    auto& view = f.open(text);
    platform::RichTextView& rich = *view.textView();
    const QString shown = shownText(view);
    const auto spot = [&](qsizetype at) { return spotOf(rich, at); };

    std::vector<double> headerX;
    qsizetype at = shown.indexOf("h0");
    ASSERT_GE(at, 0);
    for (int r = 0; r < rows; ++r) {
        SCOPED_TRACE(r);
        for (int c = 0; c < columns; ++c) {
            const QString cell = cellText(r, c);
            const qsizetype start = shown.indexOf(cell, at);
            ASSERT_GE(start, at) << c;
            // Nothing but the room between cells (or the row's break) lies
            // before it.
            ASSERT_LE(start - at, 2) << c;
            const qsizetype end = start + cell.size();
            EXPECT_EQ(spot(start).line, 0) << c;
            EXPECT_EQ(spot(end).line, 0) << c;
            if (r == 0) {
                headerX.push_back(spot(start).x);
            } else if (r != 2) {
                EXPECT_NEAR(spot(start).x, headerX[std::size_t(c)], 0.5) << c;
            } else {
                // Right-to-left text runs from its column's right: both of its
                // ends lie inside the column.
                const double right = c + 1 < columns ? headerX[std::size_t(c + 1)] : std::numeric_limits<double>::max();
                for (const qsizetype edge : {start, end}) {
                    EXPECT_GE(spot(edge).x, headerX[std::size_t(c)] - 0.5) << c;
                    EXPECT_LT(spot(edge).x, right) << c;
                }
            }
            at = end;
        }
    }

    // Painted at the far right: the last header's text in the view.
    QScrollBar* sideways = rich.horizontalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return sideways->maximum() > 0; }));
    sideways->setValue(sideways->maximum());
    const qsizetype last = shown.indexOf(cellText(0, columns - 1));
    const QRectF line = rich.lineRect(last);
    const double left = spot(last).x - rich.contentX();
    const double right = spot(last + cellText(0, columns - 1).size()).x - rich.contentX();
    ASSERT_GE(left, 0);
    ASSERT_LE(right, rich.viewport()->width());
    const QImage header =
        testing::grabbedPart(rich.viewport()->grab().toImage(), QRectF(left, line.top(), right - left, line.height()));
    int ink = 0;
    for (int y = 0; y < header.height(); ++y) {
        for (int x = 0; x < header.width(); ++x) ink += header.pixelColor(x, y).lightness() < 128;
    }
    EXPECT_GT(ink, 20);
}

// A table of these rows (the first its header) between two lines of text.
std::string tableBetweenLines(const std::vector<QStringList>& rows) {
    std::string text = "Before.\n\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        text += "|";
        for (const QString& cell : rows[r]) text += " " + cell.toStdString() + " |";
        text += r == 0 ? "\n|" + std::string(rows[r].size() * 4, '-') + "|\n" : "\n";
    }
    return text + "\nAfter.\n";
}

// A row too long to lay out as one line (a pasted log of a third of a
// megabyte in one cell, a run of letters with no space, tens of thousands of
// columns) goes on in lines below it: each a line that does not wrap, of a
// few thousand characters, starting where the column of its first character
// starts (from the right in a right-to-left table), the cells after a long
// one still in their columns; copy and find read the row as it was written,
// over every place it goes on below.
TEST(UnifiedMarkdownTextView, ARowTooLongForOneLineGoesOnInItsColumns) {
    const auto words = [](const QString& first, qsizetype length) {
        QString text = first;
        for (int word = 0; text.size() < length; ++word) text += QStringLiteral(" w%1").arg(word * 7919 % 100000);
        return text;
    };
    QString blob;
    for (int i = 0; blob.size() < Builder::longestTableRow + 1000; ++i) blob += QChar(u'A' + i * 7 % 26);
    const QString alef = QStringLiteral("\u0627\u0644\u0641");
    struct Case {
        const char* name;
        std::vector<QStringList> rows;
        bool rightToLeft = false;
    };
    std::vector<Case> cases = {
        {"a long cell between two",
         {{"#", "Notes", "End"}, {"r1", words("log", Builder::longestTableRow + 5000), "end"}}},
        {"a long cell of letters", {{"#", "Data"}, {"r1", blob}}},
        {"a right-to-left table",
         {{alef, QStringLiteral("\u0628\u0627\u0621")},
          {QStringLiteral("\u0635\u0641"), words(alef, Builder::longestTableRow + 10)}},
         true},
        {"an English cell in a right-to-left table",
         {{alef, QStringLiteral("\u0628\u0627\u0621"), QStringLiteral("\u062c\u064a\u0645")},
          {QStringLiteral("\u0635\u0641"), words("log", Builder::longestTableRow + 10),
           QStringLiteral("\u0646\u0647\u0627\u064a\u0629")}},
         true},
    };
    {
        Case many{"many columns", {{}, {}}};
        for (int c = 0; c < 40000; ++c) {
            many.rows[0] << QStringLiteral("h%1").arg(c);
            many.rows[1] << QString::number(c * 7919 % 100000);
        }
        cases.push_back(std::move(many));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        auto& view = f.open(tableBetweenLines(c.rows));
        platform::RichTextView& rich = *view.textView();
        const platform::ChunkedDocument& document = rich.document();
        const QString shown = shownText(view);
        const QString separator = std::size_t(c.rows[0].size()) <= Builder::tabbedColumnsLimit ? "\t" : " ";
        // Where each column starts: where its header's text starts.
        std::vector<qsizetype> headers;
        qsizetype at = shown.indexOf(c.rows[0][0]);
        for (const QString& header : c.rows[0]) {
            at = shown.indexOf(header, at);
            headers.push_back(at);
            at += header.size();
        }
        const auto column = [&](std::size_t index) {
            rich.scrollToPosition(headers[index]);
            return spotOf(rich, headers[index]).x;
        };
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            SCOPED_TRACE(r);
            const QStringList& cells = c.rows[r];
            const qsizetype start = shown.indexOf(cells[0], r == 0 ? 0 : shown.indexOf(c.rows[r - 1].back()));
            ASSERT_GE(start, 0);
            // Where the row's lines start, in order, and where it ends.
            const int chunk = document.chunkAt(start);
            QTextBlock block = document.chunk(chunk).findBlock(int(start - document.chunkStart(chunk)));
            std::vector<qsizetype> lines{start};
            qsizetype end = start + block.length() - 1;
            for (int part = chunk; part < document.chunkCount();) {
                block = block.next();
                if (!block.isValid()) {
                    if (++part == document.chunkCount()) break;
                    block = document.chunk(part).begin();
                }
                if (!block.blockFormat().boolProperty(platform::ChunkedDocument::continuesParagraphKey)) break;
                lines.push_back(document.chunkStart(part) + block.position());
                end = lines.back() + block.length() - 1;
            }
            const QString row = cells.join(separator);
            EXPECT_EQ(lines.size() > 1, row.size() > Builder::longestTableRow) << lines.size();
            rich.setSelection(start, end);
            EXPECT_EQ(rich.selectedText(), row);
            // Each line stays one line, starts where the column of its first
            // character starts, and holds that column's text.
            std::size_t cell = 0;
            for (const qsizetype position : lines) {
                QString first = document.plainText(position, position + 12);
                if (first.startsWith(separator)) first.remove(0, 1);
                first = first.section(separator, 0, 0).left(6);
                while (cell < std::size_t(cells.size()) && cells[int(cell)] != first &&
                       !(first.size() == 6 && cells[int(cell)].contains(first))) {
                    ++cell;
                }
                ASSERT_LT(cell, std::size_t(cells.size())) << first.toStdString();
                const double columnX = column(cell);
                rich.scrollToPosition(position);
                const int part = document.chunkAt(position);
                ASSERT_TRUE(rich.isChunkLaidOut(part));
                const QTextBlock line = document.chunk(part).findBlock(int(position - document.chunkStart(part)));
                ASSERT_EQ(line.layout()->lineCount(), 1);
                if (lines.size() > 1) {
                    EXPECT_LE(line.length(), 2 * Builder::tableRowPiece + 4);
                }
                // A right-to-left line starts at its right, however its words
                // run.
                const double x =
                    c.rightToLeft
                        ? line.layout()->position().x() + line.layout()->lineAt(0).naturalTextRect().right()
                        : spotOf(rich, position + (document.plainText(position, position + 1) == separator)).x;
                EXPECT_NEAR(x, columnX, 0.5) << first.toStdString();
            }
            if (r > 0 && cells.size() == 3) {
                const qsizetype last = shown.lastIndexOf(cells.back(), end);
                const double columnX = column(headers.size() - 1);
                rich.scrollToPosition(last);
                EXPECT_NEAR(spotOf(rich, last).x, columnX, 0.5);
            }
            // Joined for printing, one paragraph again, not indented.
            if (!c.rightToLeft && separator == "\t") {
                const auto joined = document.joined();
                const QTextBlock whole = joined->findBlock(int(start));
                EXPECT_EQ(whole.text(), row);
                EXPECT_EQ(whole.blockFormat().leftMargin(), 0);
            }
            // Found wherever it goes on below.
            for (qsizetype from = 0; from + 40 < row.size(); from += 997) {
                const QString query = row.mid(from, 40);
                const auto found = document.find(query, start, end + 1);
                ASSERT_TRUE(found) << from;
                EXPECT_EQ(document.plainText(found->start, found->end), query) << from;
            }
        }
    }
}

// Every row stands in the table's columns, in the table's direction, whatever
// script its cells hold: rows that start with a number and an Arabic or
// Hebrew name, right-to-left and Latin values side by side, empty cells,
// under a Latin header (columns from the left) and under an Arabic one
// (columns from the right), tabbed (up to 32 columns) and spaced (more).
// Each cell's text lies inside its column; on the screen each row's ink lies
// within the table, ink in every column a row has a value in. Copying a row
// gives its cells with no direction marks between them.
TEST(UnifiedMarkdownTextView, EveryTableRowStandsInItsColumnsInTheTablesDirection) {
    const QString sara = QStringLiteral("\u0633\u0627\u0631\u0629"),
                  shalom = QStringLiteral("\u05e9\u05dc\u05d5\u05dd");
    const QString cairo = QStringLiteral("\u0627\u0644\u0642\u0627\u0647\u0631\u0629"),
                  ali = QStringLiteral("\u0639\u0644\u064a");
    struct Case {
        const char* name;
        std::vector<QStringList> rows;
        bool rightToLeft;
    };
    std::vector<Case> cases = {
        {"latin header",
         {{"#", "Name", "City"},
          {"1", sara, "Cairo"},
          {"2", "Omar", cairo},
          {"3", shalom + " " + shalom, "Tel Aviv"},
          {"", "empty", ""},
          {"4", ali + " 12", sara + " " + ali}},
         false},
        {"arabic header",
         {{QStringLiteral("\u0631\u0642\u0645"), QStringLiteral("\u0627\u0644\u0627\u0633\u0645"), cairo},
          {"1", "Omar", "Cairo"},
          {"2", sara, cairo},
          {"3", "", "Tel Aviv"}},
         true},
    };
    // The same with more columns than tabs serve: values of both directions
    // side by side.
    for (int c = 0; c < 2; ++c) {
        Case wide = cases[std::size_t(c)];
        wide.name = c == 0 ? "latin header, 40 columns" : "arabic header, 40 columns";
        for (int extra = 3; extra < 40; ++extra) {
            for (std::size_t r = 0; r < wide.rows.size(); ++r) {
                wide.rows[r] << (r == 0 ? (c == 0 ? QStringLiteral("h%1").arg(extra) : ali + QString::number(extra))
                                 : extra % 2 == 0 ? ali
                                                  : QString::number(extra * r));
            }
        }
        cases.push_back(std::move(wide));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        auto& view = f.open(tableBetweenLines(c.rows));
        platform::RichTextView& rich = *view.textView();
        view.resize(3000, 800);
        ASSERT_TRUE(waitUntil([&] { return rich.viewport()->width() > 2800; }));
        QCoreApplication::processEvents();
        const QString shown = shownText(view);
        // Each cell's start and its text's extent on the screen.
        struct Cell {
            qsizetype start = 0;
            double left = 0, right = 0;
        };
        std::vector<std::vector<Cell>> cells;
        qsizetype at = shown.indexOf(c.rows[0][0]);
        for (const QStringList& row : c.rows) {
            if (!cells.empty()) at = shown.indexOf('\n', at) + 1;
            cells.emplace_back();
            for (const QString& value : row) {
                const qsizetype start = value.isEmpty() ? at : shown.indexOf(value, at);
                ASSERT_GE(start, at) << value.toStdString();
                Cell cell{start, std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
                // The glyphs of its characters, wherever the bidirectional
                // order puts them.
                const platform::ChunkedDocument& document = rich.document();
                const int chunk = document.chunkAt(start);
                const int local = int(start - document.chunkStart(chunk));
                const QTextBlock block = document.chunk(chunk).findBlock(local);
                // Where the characters [from, from + length) of the cell stand.
                const auto extent = [&](qsizetype from, qsizetype length) {
                    std::pair<double, double> span{std::numeric_limits<double>::max(),
                                                   std::numeric_limits<double>::lowest()};
                    for (const QGlyphRun& run :
                         block.layout()->glyphRuns(int(local - block.position() + from), int(length))) {
                        const QRectF box = run.boundingRect().translated(block.layout()->position());
                        span = {std::min(span.first, box.left()), std::max(span.second, box.right())};
                    }
                    return span;
                };
                std::tie(cell.left, cell.right) = extent(0, value.size());
                // Its right-to-left words still read from right to left: the
                // first stands right of the last.
                const qsizetype space = value.lastIndexOf(' ');
                if (space > 0 && value.isRightToLeft()) {
                    EXPECT_GT(extent(0, 1).first, extent(space + 1, 1).second) << value.toStdString();
                }
                cells.back().push_back(cell);
                at = start + value.size();
            }
        }
        // The columns' bounds, from the header's cells: each column runs from
        // where its header begins to where the next one's does.
        const std::size_t columns = c.rows[0].size();
        const auto column = [&](std::size_t index) {
            const double outer =
                c.rightToLeft ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
            const double start = c.rightToLeft ? cells[0][index].right : cells[0][index].left;
            const double next =
                index + 1 < columns ? (c.rightToLeft ? cells[0][index + 1].right : cells[0][index + 1].left) : outer;
            return c.rightToLeft ? std::pair{next, start} : std::pair{start, next};
        };
        double tableLeft = std::numeric_limits<double>::max(), tableRight = std::numeric_limits<double>::lowest();
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            SCOPED_TRACE(r);
            for (std::size_t k = 0; k < columns; ++k) {
                if (c.rows[r][int(k)].isEmpty()) continue;
                const auto [left, right] = column(k);
                EXPECT_GE(cells[r][k].left, left - 0.5) << k;
                EXPECT_LE(cells[r][k].right, right + 0.5) << k;
                tableLeft = std::min(tableLeft, cells[r][k].left);
                tableRight = std::max(tableRight, cells[r][k].right);
            }
        }
        ASSERT_LT(tableRight - rich.contentX(), rich.viewport()->width());

        const QImage screen = rich.viewport()->grab().toImage();
        const double ratio = screen.devicePixelRatio();
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            SCOPED_TRACE(r);
            const QRectF line = rich.lineRect(cells[r][0].start);
            ASSERT_FALSE(line.isEmpty());
            std::vector<int> inColumn(columns, 0);
            int outside = 0;
            // Every pixel of the screen's on the line, and where in the text
            // it stands.
            for (int y = int(line.top() * ratio); y < int(line.bottom() * ratio); ++y) {
                for (int x = 0; x < screen.width(); ++x) {
                    if (screen.pixelColor(x, y).lightness() >= 128) continue;
                    const double textX = x / ratio + rich.contentX();
                    if (textX < tableLeft - 4 || textX > tableRight + 4) ++outside;
                    for (std::size_t k = 0; k < columns; ++k) {
                        const auto [left, right] = column(k);
                        if (textX >= left - 1 && textX <= std::min(right, tableRight) + 1) ++inColumn[k];
                    }
                }
            }
            EXPECT_EQ(outside, 0);
            for (std::size_t k = 0; k < columns; ++k) {
                if (!c.rows[r][int(k)].isEmpty()) {
                    EXPECT_GT(inColumn[k], 0) << k;
                }
            }
            // Copied, the row is its values and what parts them.
            rich.setSelection(cells[r][0].start, shown.indexOf('\n', cells[r][0].start));
            const QString copied = rich.selectedText();
            EXPECT_FALSE(copied.contains(QChar(0x200E)) || copied.contains(QChar(0x200F))) << copied.toStdString();
            EXPECT_EQ(copied, c.rows[r].join(columns <= 32 ? "\t" : " ")) << copied.toStdString();
        }
    }
}

// The glyph runs laid out for the characters [at, at + length) of the text,
// in the order drawn, with where their paragraph's layout stands; the
// paragraph laid out first.
std::pair<QList<QGlyphRun>, QPointF> glyphRunsOf(platform::RichTextView& rich, qsizetype at, qsizetype length) {
    const platform::ChunkedDocument& document = rich.document();
    rich.scrollToPosition(at);
    const int chunk = document.chunkAt(at);
    EXPECT_TRUE(rich.isChunkLaidOut(chunk));
    const int local = int(at - document.chunkStart(chunk));
    const QTextBlock block = document.chunk(chunk).findBlock(local);
    return {block.layout()->glyphRuns(local - block.position(), int(length)), block.layout()->position()};
}

// The extent on the screen of the glyphs of the characters [at, at + length)
// of the text, wherever the bidirectional order puts them, in the text's own
// coordinates; their paragraph laid out first.
std::pair<double, double> glyphSpan(platform::RichTextView& rich, qsizetype at, qsizetype length) {
    const auto [runs, position] = glyphRunsOf(rich, at, length);
    std::pair<double, double> span{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    for (const QGlyphRun& run : runs) {
        const QRectF box = run.boundingRect().translated(position);
        span = {std::min(span.first, box.left()), std::max(span.second, box.right())};
    }
    return span;
}

// Each cell reads in its own direction inside the table's, as it would
// standing alone: in a right-to-left table an English cell keeps its "!" at
// its end and a cell that starts with a number reads from the left; in a
// left-to-right one an Arabic cell with an English name inside reads its
// phrases from right to left. A cell of numbers and signs alone reads in the
// table's direction, whatever letters end the cell before it: after an
// Arabic word, whose letters would make European digits Arabic ones, a date
// still reads "2024-03-15" and a percentage "50%". Links and code
// read so too; every cell still starts on the table's side of its column,
// tabbed and spaced (40 columns) alike, and copy and find read the cells as
// written, without the marks that set them apart.
TEST(UnifiedMarkdownTextView, EachTableCellReadsInItsOwnDirectionInItsColumn) {
    const std::string buy = "\u0627\u0634\u062a\u0631\u0650 iPhone \u0645\u0646 \u0627\u0644\u0645\u062a\u062c\u0631";
    const QString buyFirst = QStringLiteral("\u0627\u0634\u062a\u0631\u0650"),
                  buyLast = QStringLiteral("\u0627\u0644\u0645\u062a\u062c\u0631");
    const std::string phone = "\u0647\u0627\u062a\u0641 iPhone",
                      store = "\u0645\u0646 \u0627\u0644\u0645\u062a\u062c\u0631";
    // `before` stands left of `after`, both inside the cell at `row`, `column`.
    struct Order {
        std::size_t row, column;
        QString before, after;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> rows;
        bool rightToLeft;
        std::vector<Order> orders;
    };
    std::vector<Case> cases = {
        {"arabic header",
         {{"\u0631\u0642\u0645", "\u0627\u0644\u0627\u0633\u0645", "\u0645\u0644\u0627\u062d\u0638\u0629"},
          {"#1", "Hello, world!", "42 apples"},
          {"#2", phone, "10 - 20"},
          {"#3", "Run `make` now.", ""},
          {"#4", "[Docs](https://example.org/) here!", "\u0645\u062f\u064a\u0646\u0629 Paris"},
          {"\u062a\u0627\u0631\u064a\u062e", "2024-03-15", "50%"},
          {"2024-03-15", "\u0645\u0628\u0644\u063a", "1,234.50"},
          {"iPhone", "50%", "12:30"},
          {"\u0633\u0639\u0631", "-5", "$5"},
          {"\u0646\u0633\u0628\u0629", "\u0665\u0660\u066a", "\u0662\u0660\u0662\u0664-\u0660\u0663-\u0661\u0665"},
          {"\u0639\u0631\u0636", "50% \u062e\u0635\u0645", "2024-03-15 ok"}},
         true,
         {{1, 1, "Hello", "world"},
          {1, 1, "d", "!"},
          {1, 2, "42", "apples"},
          {2, 2, "20", "10"},
          {3, 1, "Run", "make"},
          {3, 1, "now", "."},
          {4, 1, "here", "!"},
          {4, 2, "Paris", "\u0645\u062f\u064a\u0646\u0629"},
          {5, 1, "2024", "03"},
          {5, 1, "03", "15"},
          {5, 2, "50", "%"},
          {6, 0, "2024", "15"},
          {6, 2, "1,234", ".50"},
          {7, 1, "50", "%"},
          {7, 2, "12", ":30"},
          {8, 1, "5", "-"},
          {8, 2, "$", "5"},
          {9, 1, QStringLiteral("\u066a"), QStringLiteral("\u0665\u0660")},
          {9, 2, QStringLiteral("\u0661\u0665"), QStringLiteral("\u0662\u0660\u0662\u0664")},
          {10, 1, "50", "%"},
          {10, 1, QStringLiteral("\u062e\u0635\u0645"), "50"},
          {10, 2, "2024", "15"},
          {10, 2, "15", "ok"}}},
        {"latin header",
         {{"#", "Name", "Note"},
          {"#1", buy, "10 - 20"},
          {"#2", "Ann \u05e9\u05dc\u05d5\u05dd", "30 - 40"},
          {"#3", "[" + store + "](https://store.example/)", "`x = 1`"},
          {"\u0645\u062f\u064a\u0646\u0629", "2024-03-15", "50%"},
          {"\u0645\u062f\u064a\u0646\u0629", "50%", "\u0645\u062f\u064a\u0646\u0629"},
          {"\u0645\u062f\u064a\u0646\u0629", "\u0665\u0660\u066a", "\u0645\u062f\u064a\u0646\u0629"},
          {"\u0661\u0662\u0663", "-\u0665", "\u05e9"}},
         false,
         {{1, 1, buyLast, "iPhone"},
          {1, 1, "iPhone", buyFirst},
          {1, 2, "10", "20"},
          {2, 2, "30", "40"},
          {3, 1, buyLast, QStringLiteral("\u0645\u0646")},
          {4, 1, "2024", "15"},
          {4, 2, "50", "%"},
          {5, 1, "50", "%"},
          {6, 1, QStringLiteral("\u0665\u0660"), QStringLiteral("\u066a")},
          {7, 1, "-", QStringLiteral("\u0665")}}},
        // Hebrew letters leave European digits as they are: a cell of them
        // reads as alone after them, by the rules of a right-to-left text.
        {"hebrew header",
         {{"\u05ea\u05d0\u05e8\u05d9\u05da", "\u05e1\u05db\u05d5\u05dd", "\u05d4\u05e2\u05e8\u05d4"},
          {"\u05d9\u05d5\u05dd", "2024-03-15", "10 - 20"},
          {"\u05d1", "-5", "50%"}},
         true,
         {{1, 1, "2024", "15"}, {1, 2, "20", "10"}, {2, 1, "5", "-"}, {2, 2, "50", "%"}}},
    };
    // The same with more columns than tabs serve.
    for (std::size_t k = 0; k < 2; ++k) {
        Case wide = cases[k];
        wide.name = k == 0 ? "arabic header, 40 columns" : "latin header, 40 columns";
        for (int extra = 3; extra < 40; ++extra) {
            for (std::size_t r = 0; r < wide.rows.size(); ++r)
                wide.rows[r].push_back(r == 0 ? (k == 0 ? "\u0639" : "h") + std::to_string(extra)
                                              : std::to_string(extra * 7 + r));
        }
        cases.push_back(std::move(wide));
    }
    // An English cell too long for one line, in a right-to-left table: each
    // line it goes on in reads from the left.
    {
        std::string log = "log";
        for (int word = 0; log.size() <= std::size_t(Builder::longestTableRow); ++word)
            log += " w" + std::to_string(word * 7919 % 100000);
        const auto word = [](int index) { return QStringLiteral(" w%1").arg(index * 7919 % 100000); };
        cases.push_back({"a long English cell in an arabic table",
                         {{"\u0631\u0642\u0645", "\u0633\u062c\u0644"}, {"#1", log}},
                         true,
                         {{1, 1, "log", word(0)}, {1, 1, word(30000), word(30001)}}});
    }
    // A cell's text as the screen shows it.
    const auto shownOf = [](const std::string& markdown) {
        static const QRegularExpression link("\\[([^\\]]*)\\]\\([^)]*\\)");
        return QString::fromStdString(markdown).remove('`').replace(link, "\\1");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "Before.\n\n";
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            text += "|";
            for (const std::string& cell : c.rows[r]) text += " " + cell + " |";
            text += r == 0 ? "\n|" + std::string(c.rows[r].size() * 4, '-') + "|\n" : "\n";
        }
        ViewFixture f;
        auto& view = f.open(text + "\nAfter.\n");
        platform::RichTextView& rich = *view.textView();
        const platform::ChunkedDocument& document = rich.document();
        const QString shown = shownText(view);
        const QString separator = c.rows[0].size() <= Builder::tabbedColumnsLimit ? "\t" : " ";
        // Where each cell's text starts, row by row (where it is read
        // from: a cell that goes on in lines below is parted by them).
        std::vector<std::vector<qsizetype>> starts;
        qsizetype at = shown.indexOf(shownOf(c.rows[0][0]));
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            starts.emplace_back();
            for (const std::string& cell : c.rows[r]) {
                const QString text = shownOf(cell);
                const qsizetype start = shown.indexOf(text.left(Builder::tableRowPiece / 2), at);
                ASSERT_GE(start, at) << cell.substr(0, 40);
                starts.back().push_back(start);
                at = start + std::min(text.size(), Builder::tableRowPiece / 2);
            }
            // Copied, the row is its cells as written (a row that goes on
            // in lines below is read so in its own test).
            QStringList cells;
            for (const std::string& cell : c.rows[r]) cells << shownOf(cell);
            if (cells.join(separator).size() > Builder::longestTableRow) continue;
            rich.setSelection(starts[r][0], shown.indexOf('\n', starts[r][0]));
            EXPECT_EQ(rich.selectedText(), cells.join(separator)) << r;
        }
        for (const Order& order : c.orders) {
            const QString cell = shownOf(c.rows[order.row][order.column]);
            SCOPED_TRACE(cell.left(40).toStdString() + ": " + order.before.toStdString() + " before " +
                         order.after.toStdString());
            const qsizetype start = starts[order.row][order.column];
            const qsizetype before = shown.indexOf(order.before, start), after = shown.indexOf(order.after, start);
            EXPECT_LT(glyphSpan(rich, before, order.before.size()).second,
                      glyphSpan(rich, after, order.after.size()).first + 0.5);
            if (cell.size() > Builder::tableRowPiece) continue;
            // On the table's side of its column, as the header's text is.
            const auto [left, right] = glyphSpan(rich, start, cell.size());
            const auto [headerLeft, headerRight] =
                glyphSpan(rich, starts[0][order.column], shownOf(c.rows[0][order.column]).size());
            if (c.rightToLeft) {
                EXPECT_NEAR(right, headerRight, 3);
            } else {
                EXPECT_NEAR(left, headerLeft, 3);
            }
            // Found as written.
            const auto found = document.find(cell, 0, document.characterCount());
            ASSERT_TRUE(found);
            EXPECT_EQ(document.plainText(found->start, found->end), cell);
        }
    }
}

// The glyphs laid out for the characters [at, at + length) of the text, in
// the order drawn.
std::vector<quint32> glyphsOf(platform::RichTextView& rich, qsizetype at, qsizetype length) {
    std::vector<quint32> glyphs;
    for (const QGlyphRun& run : glyphRunsOf(rich, at, length).first)
        for (const quint32 glyph : run.glyphIndexes()) glyphs.push_back(glyph);
    return glyphs;
}

// The families that draw real glyphs (not the empty box, glyph 0) of the
// glyph runs.
QStringList familiesDrawing(const QList<QGlyphRun>& runs) {
    QStringList families;
    for (const QGlyphRun& run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        if (std::count(glyphs.begin(), glyphs.end(), 0u) < glyphs.size() &&
            !families.contains(run.rawFont().familyName()))
            families << run.rawFont().familyName();
    }
    return families;
}

// Whether some installed font has a glyph for every letter of the text.
bool someFontHasEvery(const QString& text) {
    return std::all_of(text.begin(), text.end(), [&](QChar c) {
        if (!c.isLetter()) return true;
        const QStringList families = QFontDatabase::families();
        return std::any_of(families.begin(), families.end(), [&](const QString& family) {
            return QRawFont::fromFont(QFont(family)).supportsCharacter(c);
        });
    });
}

// Every letter is drawn in every style, as in the PDF: words in italics and
// in bold italics are drawn with real glyphs (none the empty box, glyph 0),
// Arabic and Persian ones too, whose letters the slanted faces of the
// set-up's sans-serif font lack; they lean as words in italics do, and the
// upright words stand upright. Each word is drawn in one family: Urdu's
// "ہ", "ے" and "ۓ", which the first family a desktop's fonts offer for
// Arabic script lacks, are drawn in the family of the letters they join
// (where no font has them, they stay boxes). Read from the glyphs the view
// lays out and from its pixels.
TEST(UnifiedMarkdownTextView, EveryLetterIsDrawnInEveryStyle) {
    struct Case {
        const char* language;
        QString words;
        // Whether its words in italics lean: a colour emoji stands as it is.
        bool leans;
    };
    const Case cases[] = {
        {"Arabic", QStringLiteral("\u0627\u0644\u062a\u0642\u0631\u064a\u0631 \u0627\u0644\u0634\u0647\u0631\u064a"),
         true},
        {"Persian", QStringLiteral("\u06af\u0632\u0627\u0631\u0634 \u0645\u0627\u0647\u0627\u0646\u0647"), true},
        {"Urdu",
         QStringLiteral("\u06c1\u0645\u0627\u0631\u06d2 \u0634\u06c1\u0631 \u06a9\u06d2 "
                        "\u0645\u0646\u0635\u0648\u0628\u06d2 \u06af\u06d3"),
         true},
        {"Hebrew", QStringLiteral("\u05d4\u05d3\u05d5\u05d7 \u05d4\u05d7\u05d5\u05d3\u05e9\u05d9"), true},
        {"Greek",
         QStringLiteral("\u03bc\u03b7\u03bd\u03b9\u03b1\u03af\u03b1 \u03b1\u03bd\u03b1\u03c6\u03bf\u03c1\u03ac"), true},
        {"Russian",
         QStringLiteral(
             "\u0435\u0436\u0435\u043c\u0435\u0441\u044f\u0447\u043d\u044b\u0439 \u043e\u0442\u0447\u0451\u0442"),
         true},
        {"Chinese", QStringLiteral("\u6708\u5ea6\u62a5\u544a"), true},
        {"signs", QStringLiteral("\u2192 \u2260 \u2211 \u2116 \u00a9"), true},
        {"emoji", QStringLiteral("\U0001F600 \U0001F389"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ViewFixture f;
        // Large letters, whose lean shows in whole pixels.
        f.settings->setFontSize(FontSize::huge);
        const std::string words = c.words.toStdString();
        const bool drawable = someFontHasEvery(c.words);
        auto& view = f.open(words + "\n\n*" + words + "*\n\n***" + words + "***\n");
        platform::RichTextView& rich = *view.textView();
        const QString shown = shownText(view);
        qsizetype at = 0;
        for (const char* style : {"upright", "italic", "bold italic"}) {
            SCOPED_TRACE(style);
            at = shown.indexOf(c.words, at);
            ASSERT_GE(at, 0);
            const std::vector<quint32> glyphs = glyphsOf(rich, at, c.words.size());
            ASSERT_FALSE(glyphs.empty());
            if (drawable) {
                EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), 0u), 0);
            }
            qsizetype wordAt = at;
            for (const QString& word : c.words.split(u' ')) {
                const QStringList families = familiesDrawing(glyphRunsOf(rich, wordAt, word.size()).first);
                EXPECT_LE(families.size(), 1) << word.toStdString() << ": " << families.join(", ").toStdString();
                wordAt += word.size() + 1;
            }
            const auto [left, right] = glyphSpan(rich, at, c.words.size());
            const QRectF line = rich.lineRect(at);
            const QRect area(QPoint(int(std::floor(left - rich.contentX())), int(line.top())),
                             QPoint(int(std::ceil(right - rich.contentX())), int(line.bottom())));
            const double lean = testing::inkLean(rich.viewport()->grab().toImage(), area);
            if (c.leans && style != std::string_view("upright")) {
                EXPECT_GT(lean, 0.12);
            } else {
                EXPECT_NEAR(lean, 0, 0.05);
            }
            at += c.words.size();
        }
    }
}

// An emoji asked for in colour (by its variation selector, or shown so by
// default) that the text's own fonts lack is drawn in colour wherever it
// stands, as in the PDF, whatever font Qt would otherwise take it from: a
// desktop's symbols font, which comes before its colour emoji font, drew
// these in black. (One the text's own font has, such as DejaVu Sans's
// "☕", stays in that font.) A person at a laptop, joined by ZWJ, is drawn
// whole, as one glyph, not as a person beside a laptop.
TEST(UnifiedMarkdownTextView, EmojiAskedForInColourAreDrawnInColourInEveryPlace) {
    const QString emoji[] = {QStringLiteral("\U0001F3D7\uFE0F"), QStringLiteral("\u2B50"),
                             QStringLiteral("\U0001F44D\U0001F3FD"), QStringLiteral("\U0001F1EB\U0001F1F7"),
                             QStringLiteral("\U0001F469\u200D\U0001F4BB")};
    QStringList line;
    for (const QString& one : emoji) line << one;
    const std::string words = line.join(" a ").toStdString();
    struct Case {
        const char* place;
        std::string markdown;
    };
    const Case cases[] = {
        {"paragraph", "Some " + words + " b\n"},
        {"bold", "**Some " + words + " b**\n"},
        {"italic", "*Some " + words + " b*\n"},
        {"bold italic", "***Some " + words + " b***\n"},
        {"heading", "# Some " + words + " b\n"},
        {"table cell", "| Name | Value |\n|---|---|\n| x | Some " + words + " b |\n"},
        {"code block", "```\nSome " + words + " b\n```\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        ViewFixture f;
        auto& view = f.open("Before.\n\n" + c.markdown + "\nAfter.\n");
        platform::RichTextView& rich = *view.textView();
        const QString shown = shownText(view);
        qsizetype at = shown.indexOf(QStringLiteral("Some "));
        ASSERT_GE(at, 0);
        for (const QString& one : emoji) {
            SCOPED_TRACE(one.toStdString());
            at = shown.indexOf(one, at);
            ASSERT_GE(at, 0);
            const auto [left, right] = glyphSpan(rich, at, one.size());
            const QRectF lineBox = rich.lineRect(at);
            const QRect area(QPoint(int(std::floor(left - rich.contentX())), int(lineBox.top())),
                             QPoint(int(std::ceil(right - rich.contentX())), int(lineBox.bottom())));
            EXPECT_GT(testing::colouredShare(rich.viewport()->grab().toImage(), area), 0.08);
            // A sequence joined by ZWJ is one glyph.
            if (one.contains(QChar(0x200D))) {
                EXPECT_EQ(glyphsOf(rich, at, one.size()).size(), 1u);
            }
            at += one.size();
        }
    }
}

// Each line of a code block reads from left to right as written and starts
// at the block's left, as in both exports, whatever its first letter: an
// Arabic, Persian or Hebrew comment (which the highlighter sets in
// italics) is drawn, none of its letters an empty box, at the left of its
// line like the code below it, and a word of the language in the code stays
// between its quotes.
TEST(UnifiedMarkdownTextView, CodeLinesReadAsWrittenAndEveryLetterIsDrawn) {
    struct Case {
        const char* language;
        QString comment, word;
    };
    const Case cases[] = {
        {"Arabic", QStringLiteral("\u0637\u0628\u0627\u0639\u0629 \u062a\u062d\u064a\u0629"),
         QStringLiteral("\u0645\u0631\u062d\u0628\u0627")},
        {"Persian", QStringLiteral("\u0686\u0627\u067e \u06cc\u06a9 \u067e\u06cc\u0627\u0645"),
         QStringLiteral("\u062f\u0631\u0648\u062f")},
        {"Hebrew", QStringLiteral("\u05d4\u05d3\u05e4\u05e1\u05ea \u05d1\u05e8\u05db\u05d4"),
         QStringLiteral("\u05e9\u05dc\u05d5\u05dd")},
        {"English", QStringLiteral("Print a greeting"), QStringLiteral("hello")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ViewFixture f;
        const QString comment = "# " + c.comment, code = "print(\"" + c.word + "\")";
        auto& view = f.open("Before the code.\n\n```python\n" + comment.toStdString() + "\n" + code.toStdString() +
                            "\n```\n\nAfter it.\n");
        platform::RichTextView& rich = *view.textView();
        const QString shown = shownText(view);
        const qsizetype commentAt = shown.indexOf(comment), codeAt = shown.indexOf(code);
        ASSERT_GE(commentAt, 0);
        ASSERT_GE(codeAt, 0);
        // Highlighted: the comment in its own look.
        ASSERT_TRUE(waitUntil([&] {
            return view.textView()->document().charFormatAt(commentAt) !=
                   view.textView()->document().charFormatAt(codeAt);
        }));
        QCoreApplication::processEvents();
        for (const auto& [at, length] : {std::pair{commentAt, comment.size()}, std::pair{codeAt, code.size()}}) {
            const std::vector<quint32> glyphs = glyphsOf(rich, at, length);
            EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), 0u), 0) << shown.mid(at, length).toStdString();
        }
        EXPECT_TRUE(view.textView()->document().charFormatAt(commentAt + 2).fontItalic());
        // Both lines start at the block's left, with their first character.
        const double left = glyphSpan(rich, codeAt, code.size()).first;
        EXPECT_LT(left, 60);
        EXPECT_NEAR(glyphSpan(rich, commentAt, comment.size()).first, left, 0.5);
        EXPECT_NEAR(glyphSpan(rich, commentAt, 1).first, left, 0.5);
        EXPECT_NEAR(glyphSpan(rich, codeAt, 1).first, left, 0.5);
        // The word between its quotes: the opening quote left of it, the
        // closing one right of it.
        const qsizetype word = codeAt + code.indexOf(c.word);
        const auto [wordLeft, wordRight] = glyphSpan(rich, word, c.word.size());
        EXPECT_LT(glyphSpan(rich, word - 1, 1).second, wordLeft + 0.5);
        EXPECT_GT(glyphSpan(rich, word + c.word.size(), 1).first, wordRight - 0.5);
    }
}

// A rebuild (the file changed further down, or another theme) keeps the
// reader where they were: inside a tall diagram as many pixels into it as
// before (in another theme although the new text shows the diagram's
// placeholder until it is drawn again); inside text on the same line.
TEST(UnifiedMarkdownTextView, ARebuildKeepsThePlaceInsideATallDiagramAndInText) {
    ViewFixture f;
    UnifiedMarkdownTextView::Services services;
    auto drawn = std::make_shared<std::atomic<int>>(0);
    services.renderMermaid = [drawn](const Builder::PendingMermaid&) -> std::optional<QImage> {
        QImage image(400, 3000, QImage::Format_ARGB32);
        image.fill(Qt::yellow);
        image.setDevicePixelRatio(2);
        ++*drawn;
        return image;
    };
    std::string text = "# Top\n\nIntro.\n```mermaid\ntall\n```\n## Below\n";
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    auto& view = f.open(text, std::move(services));
    platform::RichTextView& rich = *view.textView();
    const auto diagramDrawn = [&] {
        const auto shown = attachmentsShown(view);
        return shown.size() == 1u && versionOf(shown[0]) == 1;
    };
    ASSERT_TRUE(waitUntil(diagramDrawn));
    const qsizetype diagram = shownText(view).indexOf(QChar(QChar::ObjectReplacementCharacter));
    const qsizetype line = shownText(view).indexOf("line 120");
    ASSERT_GE(diagram, 0);

    struct Start {
        const char* name;
        qsizetype position;
        double into;  // pixels between the top of its line and the view's top
    };
    for (const Start& start : {Start{"diagram", diagram, 900}, Start{"text", line, 0}}) {
        SCOPED_TRACE(start.name);
        rich.scrollToPosition(start.position);
        rich.scrollBy(start.into);
        const double top = rich.lineRect(start.position).top();
        ASSERT_NEAR(top, -start.into, 1);
        if (start.position == diagram) {
            // The lower half of the diagram and the heading below it are shown.
            ASSERT_GT(rich.lineRect(diagram).bottom(), 0);
            ASSERT_LT(rich.lineRect(diagram).bottom(), rich.viewport()->height());
        }

        // A change further down: the new text comes with the diagram's
        // picture, which is not drawn again.
        const int drawnBefore = *drawn;
        text.replace(text.find("line 190"), 8, "line 190 changed");
        view.setContent(text);
        f.settle();
        EXPECT_TRUE(diagramDrawn());
        EXPECT_NEAR(rich.lineRect(start.position).top(), top, 1);
        ASSERT_TRUE(waitUntil([&] { return !view.isMakingPictures(); }));
        EXPECT_EQ(*drawn, drawnBefore);

        // Another theme: the new text's diagram is a placeholder first, drawn
        // again only once it is near the view; far above the text it waits,
        // and the place must hold all the same.
        const bool near = start.position == diagram;
        const int drawnThen = *drawn;
        f.settings->setCurrentTheme(f.settings->currentTheme() == MarkdownTheme::githubLight
                                        ? MarkdownTheme::githubDark
                                        : MarkdownTheme::githubLight);
        f.settle();
        ASSERT_TRUE(waitUntil([&] { return !view.isMakingPictures() && (!near || *drawn > drawnThen); }));
        EXPECT_EQ(diagramDrawn(), near);
        QCoreApplication::processEvents();
        EXPECT_NEAR(rich.lineRect(start.position).top(), top, 1);
    }
}

// With the real diagram renderer and formula typesetter: three diagrams of
// three kinds become three pictures at two pixels per point, in the document
// theme's colours, a source that does not parse says why in its
// placeholder's place, and the formula between them is typeset.
TEST(UnifiedMarkdownTextView, DiagramsAndFormulasFillTheirPlaceholdersWithTheRealRenderers) {
    ViewFixture f;
    f.fakeTypesetting = false;
    auto& view = f.open(
        "# Diagrams\n```mermaid\nsequenceDiagram\nA->>B: hi\n```\ntext\n"
        "```mermaid\nxychart-beta\nx-axis [a, b]\nbar [1, 2]\n```\n"
        "```mermaid\ngraph XY\n```\n"
        "```math\nx^2 + \\frac{1}{2}\n```\n"
        "```mermaid\n%% a comment\nflowchart LR\nA --> B\n```\n");
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto shown = attachmentsShown(view);
            return shown.size() == 5u && versionOf(shown[0]) == 1 && versionOf(shown[1]) == 1 &&
                   versionOf(shown[2]) == 1 && versionOf(shown[3]) == 1 && versionOf(shown[4]) == 1;
        },
        std::chrono::seconds(60)));
    const auto shown = attachmentsShown(view);
    // The source that does not parse says so, with the parser's words.
    EXPECT_TRUE(shown[2].toolTip().startsWith("This diagram cannot be drawn: ")) << shown[2].toolTip().toStdString();
    EXPECT_TRUE(shown[2].toolTip().contains("XY")) << shown[2].toolTip().toStdString();
    const QColor background = QColor::fromRgbF(static_cast<float>(dravix::DiagramTheme::githubLight().background.red),
                                               static_cast<float>(dravix::DiagramTheme::githubLight().background.green),
                                               static_cast<float>(dravix::DiagramTheme::githubLight().background.blue));
    std::vector<QSize> sizes;
    for (std::size_t i : {0u, 1u, 4u}) {
        const QImage image = FlexibleImageAttachment::imageOf(shown[i]);
        ASSERT_FALSE(image.isNull()) << i;
        EXPECT_EQ(image.devicePixelRatio(), 2) << i;
        EXPECT_EQ(shown[i].doubleProperty(FlexibleImageAttachment::OriginalWidthProperty), image.width() / 2.0) << i;
        EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2).rgb(), background.rgb()) << i;
        sizes.push_back(image.size());
    }
    EXPECT_NE(sizes[0], sizes[1]);
    EXPECT_NE(sizes[1], sizes[2]);
    const QImage formula = FlexibleImageAttachment::imageOf(shown[3]);
    ASSERT_FALSE(formula.isNull());
    EXPECT_GT(formula.width(), formula.height());
}

// The gaps between neighbouring boxes of a row, in the viewport of a text
// view that shows the diagram `prepared` in `place`, with no line drawn across
// them: fewer than nine in ten of a gap's pixel columns differ from the
// diagram's background along the row's middle. Boxes are placed by the
// diagram's positioned model, so the fonts installed do not matter.
std::vector<std::string> emptyGaps(const QImage& painted, const QRectF& shownAt,
                                   const dravix::PreparedDiagram& prepared) {
    // Looked at in the screen's pixels, `ratio` a point each way.
    const double ratio = painted.devicePixelRatio();
    const QRectF place(shownAt.topLeft() * ratio, shownAt.size() * ratio);
    const dravix::Color ground = prepared.theme().background;
    const QColor background = QColor::fromRgbF(float(ground.red), float(ground.green), float(ground.blue));
    const auto drawn = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy) {
            if (x < 0 || x >= painted.width() || y + dy < 0 || y + dy >= painted.height()) continue;
            const QColor pixel = painted.pixelColor(x, y + dy);
            const int distance = std::abs(pixel.red() - background.red()) +
                                 std::abs(pixel.green() - background.green()) +
                                 std::abs(pixel.blue() - background.blue());
            if (distance > 24) return true;
        }
        return false;
    };
    const double scale = place.width() / prepared.bounds().width;
    std::map<long, std::vector<dravix::PositionedNodePayload>> rows;
    for (const auto& node : *prepared.graph().nodes()) rows[std::lround(node.y + node.height / 2)].push_back(node);
    std::vector<std::string> empty;
    for (auto& [middle, row] : rows) {
        std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
        const int y = int(std::lround(place.top() + middle * scale));
        for (std::size_t i = 0; i + 1 < row.size(); ++i) {
            const int from = int(std::ceil(place.left() + (row[i].x + row[i].width) * scale)) + 1;
            const int to = int(std::floor(place.left() + row[i + 1].x * scale)) - 1;
            int columns = 0, inked = 0;
            for (int x = from; x <= to; ++x, ++columns) inked += drawn(x, y) ? 1 : 0;
            if (columns == 0 || 10 * inked < 9 * columns) {
                empty.push_back(row[i].id + " to " + row[i + 1].id + " (" + std::to_string(inked) + " of " +
                                std::to_string(columns) + ")");
            }
        }
    }
    return empty;
}

// A tall picture, diagram or formula is followed as closely as a line of
// text is: the room below it is the text's line and paragraph spacing, the
// same as below a line of text, not a share of its height.
TEST(UnifiedMarkdownTextView, TallPicturesLeaveOnlyTheLineSpacingBelowThem) {
    QTemporaryDir folder;
    const QString path = folder.filePath("tall.png");
    QImage tall(200, 400, QImage::Format_RGB32);
    tall.fill(Qt::red);
    ASSERT_TRUE(tall.save(path));
    ViewFixture f;
    UnifiedMarkdownTextView::Services services;
    services.renderMermaid = [](const Builder::PendingMermaid&) -> std::optional<QImage> {
        QImage image(400, 800, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::yellow);
        image.setDevicePixelRatio(2);
        return image;
    };
    services.makeFormulaTypesetter = [] {
        return std::make_unique<testing::FakeTypesetter>(std::make_shared<testing::FakeTypesetter::Log>(),
                                                         QSize(400, 800));
    };
    for (const double lineHeight : {1.5, 3.0}) {
        SCOPED_TRACE(lineHeight);
        f.settings->setLineHeight(lineHeight);
        auto& view = f.open("First line.\n\nSecond line.\n\n![tall](" + path.toStdString() +
                                ")\n\nAfter the picture.\n\n```mermaid\ntall\n```\n\nAfter the diagram.\n\n"
                                "```math\nx\n```\n\nAfter the formula.\n",
                            services);
        ASSERT_TRUE(waitUntil([&] {
            const auto shown = attachmentsShown(view);
            return shown.size() == 3u && versionOf(shown[1]) == 1 && versionOf(shown[2]) == 1;
        }));
        platform::RichTextView& text = *view.textView();
        const auto at = [&](const char* words) {
            const auto found = text.document().find(QString::fromUtf8(words), 0, text.document().characterCount(),
                                                    QTextDocument::FindCaseSensitively);
            EXPECT_TRUE(found) << words;
            return text.lineRect(found ? found->start : 0);
        };
        const double textGap = at("Second line.").top() - at("First line.").bottom();
        ASSERT_GT(textGap, 0);
        const auto pictures = picturesInOrder(view);
        ASSERT_EQ(pictures.size(), 3u);
        const char* after[] = {"After the picture.", "After the diagram.", "After the formula."};
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(after[i]);
            const QRectF picture = text.lineRect(pictures[i]->positions().front());
            ASSERT_GT(picture.height(), 300);
            EXPECT_NEAR(at(after[i]).top() - picture.bottom(), textGap, 1);
        }
    }
}

// A diagram wider than the text column is shown shrunk to it, at less than
// half its pixels across; on every row of boxes the lines between the boxes
// are on screen: ten steps in a row with long labels, and seven rows of
// fourteen boxes.
TEST(UnifiedMarkdownTextView, ADiagramWiderThanTheColumnKeepsItsLinesOnScreen) {
    std::string chains = "flowchart LR\n";
    for (const char row : std::string("abcdefg")) {
        chains += "    ";
        for (int i = 1; i <= 14; ++i) chains += (i > 1 ? " --> " : "") + std::string(1, row) + std::to_string(i);
        chains += "\n";
    }
    const std::pair<const char*, std::string> sources[] = {
        {"ten steps",
         "flowchart LR\n    A[Receive order] --> B[Validate payment] --> C[Reserve stock] --> D[Pick items] --> "
         "E[Pack box] --> F[Print label] --> G[Hand to carrier] --> H[Track delivery] --> I[Confirm receipt] --> "
         "J[Close order]\n"},
        {"seven chains", chains},
    };
    for (const auto& [name, source] : sources) {
        SCOPED_TRACE(name);
        ViewFixture f;
        auto& view = f.open("```mermaid\n" + source + "```\n");
        ASSERT_TRUE(waitUntil([&] { return versionOf(attachmentsShown(view).at(0)) == 1; }));
        const dravix::PreparedDiagram prepared =
            dravix::MermaidImageRenderer(MarkdownMermaidDiagramView::diagramTheme(MarkdownTheme::githubLight),
                                         dravix::documentLayoutConfig)
                .prepare(source);
        ASSERT_TRUE(prepared.graph().nodes());
        platform::RichTextView& text = *view.textView();
        const QRectF place = text.lineRect(text.document().pictures().front()->positions().front());
        const QImage picture = FlexibleImageAttachment::imageOf(attachmentsShown(view).at(0));
        // Shrunk to the column, to less than half its pixels.
        ASSERT_LT(place.width() * text.viewport()->devicePixelRatioF(), picture.width() / 2.0);
        std::vector<std::string> empty;
        waitUntil(
            [&] {
                empty = emptyGaps(text.viewport()->grab().toImage(), place, prepared);
                return empty.empty();
            },
            std::chrono::seconds(20));
        EXPECT_EQ(empty, std::vector<std::string>());
    }
}

// A formula comes as dark ink on a transparent ground: in a dark theme its
// grey ink takes the theme's text colour (coloured ink stays), in a light one
// it stays as it is.
TEST(UnifiedMarkdownTextView, FormulasAreLegibleInDarkThemes) {
    class InkTypesetter final : public FormulaTypesetter {
    public:
        void snapshot(const QString&, Done done) override {
            QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            for (int x = 0; x < 20; ++x) image.setPixelColor(x, 10, Qt::black);
            for (int x = 20; x < 40; ++x) image.setPixelColor(x, 10, Qt::red);
            image.setDevicePixelRatio(2);
            done({image});
        }
    };
    for (const MarkdownTheme theme : {MarkdownTheme::githubDark, MarkdownTheme::githubLight}) {
        ViewFixture f;
        f.settings->setCurrentTheme(theme);
        UnifiedMarkdownTextView::Services services;
        services.makeFormulaTypesetter = [] { return std::make_unique<InkTypesetter>(); };
        auto& view = f.open("```math\nx\n```", std::move(services));
        ASSERT_TRUE(waitUntil([&] { return versionOf(attachmentsShown(view).at(0)) == 1; }));
        const QImage shown =
            FlexibleImageAttachment::imageOf(attachmentsShown(view).at(0)).convertToFormat(QImage::Format_ARGB32);
        const QColor expected = theme == MarkdownTheme::githubDark ? textColor(theme) : QColor(Qt::black);
        EXPECT_EQ(shown.pixelColor(5, 10).rgb(), expected.rgb()) << rawValue(theme).toStdString();
        EXPECT_EQ(shown.pixelColor(30, 10), QColor(Qt::red));
        EXPECT_EQ(qAlpha(shown.pixel(5, 2)), 0);
        EXPECT_EQ(shown.devicePixelRatio(), 2.0);
    }
}

// A typesetter that answers only when the test says so, with a plain picture
// of 150 x 30 points in one colour.
struct HeldTypesetting {
    static inline const QColor ink{200, 30, 160};
    std::vector<FormulaTypesetter::Done> waiting;

    UnifiedMarkdownTextView::Services services(const std::shared_ptr<HeldTypesetting>& self) {
        class Held final : public FormulaTypesetter {
        public:
            explicit Held(std::shared_ptr<HeldTypesetting> state) : state_(std::move(state)) {}
            void snapshot(const QString&, Done done) override { state_->waiting.push_back(std::move(done)); }

        private:
            std::shared_ptr<HeldTypesetting> state_;
        };
        UnifiedMarkdownTextView::Services services;
        services.makeFormulaTypesetter = [self] { return std::make_unique<Held>(self); };
        return services;
    }
    void answer() {
        QImage picture(300, 60, QImage::Format_ARGB32_Premultiplied);
        picture.fill(ink);
        picture.setDevicePixelRatio(2);
        for (auto& done : std::exchange(waiting, {})) done({picture});
    }
};

// The points of a grab in the formula's colour: its pixels of that colour,
// over the pixels of a point at the grab's scale.
double formulaPoints(const QImage& grab) {
    const QImage image = grab.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - HeldTypesetting::ink.red()) < 12 &&
                std::abs(pixel.green() - HeldTypesetting::ink.green()) < 12 &&
                std::abs(pixel.blue() - HeldTypesetting::ink.blue()) < 12)
                ++count;
        }
    }
    return count / (grab.devicePixelRatio() * grab.devicePixelRatio());
}

// However the picture's answer falls against the text's layout and paint,
// the view's own pixels show the whole formula once it came: an answer at
// once, one after the text is painted, one while the view is hidden, and one
// while the formula's part of the text has given its layout (and document)
// back, the reader having gone far down the text.
TEST(UnifiedMarkdownTextView, AFormulaReachesTheViewsPixelsWhenItsAnswerComes) {
    enum class When { atOnce, afterThePaint, whileHidden, whileItsPartIsNotLaidOut };
    // 150 x 30 points; a picture on half pixels blends its edges.
    constexpr int fullPicture = 150 * 30;
    constexpr int innerPicture = 148 * 28;
    const std::pair<When, const char*> orders[] = {{When::atOnce, "at once"},
                                                   {When::afterThePaint, "after the paint"},
                                                   {When::whileHidden, "while hidden"},
                                                   {When::whileItsPartIsNotLaidOut, "while not laid out"}};
    for (const auto& [when, name] : orders) {
        SCOPED_TRACE(name);
        std::string text = "# One formula\n\nFirst text.\n\n```math\nx\n```\n\nEnd.\n\n";
        if (when == When::whileItsPartIsNotLaidOut) {
            for (int i = 0; i < 20000; ++i) text += "Filler line " + std::to_string(i) + " after the formula.\n";
        }
        ViewFixture f;
        auto typesetting = std::make_shared<HeldTypesetting>();
        auto& view = f.open(text, typesetting->services(typesetting));
        ASSERT_TRUE(waitUntil([&] { return !typesetting->waiting.empty(); }));
        switch (when) {
            case When::atOnce:
                typesetting->answer();
                break;
            case When::afterThePaint: {
                const QImage painted = view.grab().toImage();
                EXPECT_EQ(formulaPoints(painted), 0);
                typesetting->answer();
                break;
            }
            case When::whileHidden:
                view.hide();
                typesetting->answer();
                ASSERT_TRUE(waitUntil([&] { return view.textView()->document().pictures().front()->version() == 1; }));
                view.show();
                break;
            case When::whileItsPartIsNotLaidOut: {
                platform::RichTextView& shown = *view.textView();
                const auto& document = shown.document();
                ASSERT_GT(document.chunkCount(), 2 * platform::RichTextView::maxLaidOutChunks);
                for (int chunk = 1; chunk < document.chunkCount(); ++chunk) {
                    shown.scrollToPosition(document.chunkStart(chunk));
                    waitUntil([] { return false; }, std::chrono::milliseconds(5));
                }
                ASSERT_TRUE(waitUntil([&] { return !shown.isChunkLaidOut(0) && !document.isMade(0); }));
                typesetting->answer();
                ASSERT_TRUE(waitUntil([&] { return view.textView()->document().pictures().front()->version() == 1; }));
                shown.scrollToStart();
                break;
            }
        }
        ASSERT_TRUE(waitUntil([&] { return formulaPoints(view.grab().toImage()) >= innerPicture; }))
            << formulaPoints(view.grab().toImage()) << " of " << fullPicture << " points";
        // At its own size, not stretched to the placeholder's: on the whole
        // pixels of the screen's that it covers.
        const double ratio = view.devicePixelRatioF();
        EXPECT_LE(formulaPoints(view.grab().toImage()),
                  std::round(150 * ratio) * std::round(30 * ratio) / (ratio * ratio));
    }
}

TEST(UnifiedMarkdownTextView, ARemoteImageFromALoopbackServer) {
    testing::LoopbackHttpServer server;
    server.setResponse("/picture.png", testing::LoopbackHttpServer::Response::answer(
                                           200, "image/png", testing::pngBytes(64, 32, Qt::green)));
    server.setResponse(
        "/page", testing::LoopbackHttpServer::Response::answer(404, "text/html", "<html><body>Missing</body></html>"));
    // A port of our own that hangs up at once: a port merely closed again
    // could be taken meanwhile by another test's silent server.
    QTcpServer hangingUp;
    ASSERT_TRUE(hangingUp.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&hangingUp, &QTcpServer::newConnection, [&hangingUp] {
        while (QTcpSocket* socket = hangingUp.nextPendingConnection()) socket->abort();
    });
    const quint16 closedPort = hangingUp.serverPort();

    // The program's own policy: http:// addresses load like https:// ones.
    auto network = std::make_shared<platform::NetworkImageFetchService>();
    ViewFixture f;
    UnifiedMarkdownTextView::Services services;
    services.imageFetcher = network;
    const std::string text = "![a](" + server.url("/picture.png").toString().toStdString() + ")\n![b](" +
                             server.url("/page").toString().toStdString() +
                             ")\n![c](http://127.0.0.1:" + std::to_string(closedPort) + "/gone.png)";
    // Loopback answers can all arrive while the fixture waits for the build
    // to show, so the count starts with the view.
    int finished = 0;
    auto& view = f.open(text, std::move(services), [&finished](UnifiedMarkdownTextView& v) {
        QObject::connect(&v, &UnifiedMarkdownTextView::resolutionFinished, [&finished] { ++finished; });
    });
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    const auto shown = attachmentsShown(view);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(versionOf(shown[0]), 1);
    EXPECT_EQ(shown[0].doubleProperty(FlexibleImageAttachment::OriginalWidthProperty), 64);
    EXPECT_EQ(versionOf(shown[1]), 0);
    EXPECT_EQ(versionOf(shown[2]), 0);
    EXPECT_EQ(server.requests(), (QStringList{"/picture.png", "/page"}));
}

// The program's policy: web addresses of both schemes load; others, and
// redirects that lead to them, do not; a body over the cap and a transfer
// that stalls give nothing.
TEST(NetworkImageFetchService, TheProgramFetchesWebAddressesAndBoundsWhatItTakes) {
    testing::LoopbackHttpServer server;
    server.setResponse("/big", testing::LoopbackHttpServer::Response::answer(200, "image/png", QByteArray(4096, 'x')));
    server.setResponse("/small", testing::LoopbackHttpServer::Response::answer(200, "image/png", QByteArray(16, 'x')));
    server.setResponse("/moved", testing::LoopbackHttpServer::Response::redirect(server.url("/small").toEncoded()));
    server.setResponse("/to-file", testing::LoopbackHttpServer::Response::redirect("file:///etc/passwd"));
    server.setResponse("/stalls", testing::LoopbackHttpServer::Response::silence());

    platform::NetworkImageFetchService shipped;
    EXPECT_TRUE(shipped.allows(server.url("/small")));
    EXPECT_TRUE(shipped.allows(QUrl("https://example.org/a.png")));
    for (const char* refused : {"ftp://example.org/a.png", "file:///etc/passwd", "data:image/png;base64,AAAA"}) {
        EXPECT_FALSE(shipped.allows(QUrl(refused))) << refused;
    }
    std::map<QString, std::optional<QByteArray>> bodies;
    for (const QString path : {"/small", "/moved", "/to-file"}) {
        shipped.fetch(server.url(path), [&bodies, path](std::optional<QByteArray> body) { bodies[path] = body; });
    }
    shipped.fetch(QUrl("ftp://127.0.0.1/a.png"), [&](std::optional<QByteArray> body) { bodies["ftp"] = body; });
    ASSERT_TRUE(waitUntil([&] { return bodies.size() == 4u; }));
    EXPECT_EQ(bodies["/small"], QByteArray(16, 'x'));
    EXPECT_EQ(bodies["/moved"], QByteArray(16, 'x'));
    EXPECT_FALSE(bodies["/to-file"]);
    EXPECT_FALSE(bodies["ftp"]);

    platform::NetworkImageFetchService::Options options;
    options.maxBytes = 1000;
    options.transferTimeoutMs = 300;
    platform::NetworkImageFetchService bounded(options);
    std::vector<std::optional<QByteArray>> results;
    for (int i = 0; i < 6; ++i) {
        bounded.fetch(server.url(i == 0   ? "/big"
                                 : i == 1 ? "/stalls"
                                          : "/small"),
                      [&](std::optional<QByteArray> body) { results.push_back(body); });
    }
    EXPECT_EQ(bounded.activeCount(), 4);
    EXPECT_EQ(bounded.queuedCount(), 2);
    ASSERT_TRUE(waitUntil([&] { return results.size() == 6u; }));
    EXPECT_EQ(std::count_if(results.begin(), results.end(), [](const auto& b) { return b && b->size() == 16; }), 4);
    EXPECT_EQ(std::count(results.begin(), results.end(), std::nullopt), 2);
}

// A server that drips one byte at a time keeps a transfer alive forever; the
// deadline ends it and frees its slot for the picture waiting behind it.
TEST(NetworkImageFetchService, ADownloadThatDripsEndsAtItsDeadline) {
    testing::LoopbackHttpServer server;
    server.setResponse("/drip", testing::LoopbackHttpServer::Response::drip(100));
    server.setResponse("/small", testing::LoopbackHttpServer::Response::answer(200, "image/png", QByteArray(16, 'x')));
    platform::NetworkImageFetchService::Options options;
    options.maxConcurrent = 1;
    options.deadlineMs = 800;
    platform::NetworkImageFetchService service(options);
    std::map<QString, std::optional<QByteArray>> bodies;
    for (const QString path : {"/drip", "/small"}) {
        service.fetch(server.url(path), [&bodies, path](std::optional<QByteArray> body) { bodies[path] = body; });
    }
    EXPECT_EQ(service.queuedCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return bodies.size() == 2u; }, std::chrono::seconds(60)));
    EXPECT_FALSE(bodies["/drip"]);
    EXPECT_EQ(bodies["/small"], QByteArray(16, 'x'));
    EXPECT_EQ(service.activeCount(), 0);
    // The shipped service has a deadline too.
    EXPECT_GT(platform::NetworkImageFetchService::Options{}.deadlineMs, 0);
}

TEST(NetworkImageFetchService, TellsPublicAddressesFromThisMachineAndTheLocalNetwork) {
    using Service = platform::NetworkImageFetchService;
    for (const char* local : {"127.0.0.1", "127.8.9.10", "10.1.2.3", "172.16.0.1", "172.31.255.255", "192.168.1.1",
                              "169.254.169.254", "100.64.0.1", "0.0.0.0", "224.0.0.1", "255.255.255.255", "::1",
                              "::", "fe80::1", "fc00::1", "fd12:3456::1", "::ffff:127.0.0.1", "::ffff:10.0.0.1"}) {
        EXPECT_FALSE(Service::isPublicAddress(QHostAddress(QString(local)))) << local;
    }
    for (const char* wide : {"93.184.216.34", "8.8.8.8", "172.32.0.1", "192.169.0.1", "100.128.0.1",
                             "2001:4860:4860::8888", "::ffff:93.184.216.34"}) {
        EXPECT_TRUE(Service::isPublicAddress(QHostAddress(QString(wide)))) << wide;
    }
    const QList<QHostAddress> loopback{QHostAddress("127.0.0.1")};
    const QList<QHostAddress> mixed{QHostAddress("93.184.216.34"), QHostAddress("10.0.0.1")};
    const QList<QHostAddress> wide{QHostAddress("93.184.216.34")};
    EXPECT_FALSE(Service::mayRedirect(true, loopback));
    EXPECT_FALSE(Service::mayRedirect(true, mixed)) << "one inward address is enough";
    EXPECT_FALSE(Service::mayRedirect(true, {})) << "an unknown host";
    EXPECT_TRUE(Service::mayRedirect(true, wide));
    EXPECT_TRUE(Service::mayRedirect(false, loopback)) << "a local origin may stay local";
}

// A picture whose address is public may not be redirected to this machine:
// the origin is made to look public through the resolver, as a real public
// server cannot be reached here.
TEST(NetworkImageFetchService, ARedirectFromAPublicOriginInwardsIsRefused) {
    testing::LoopbackHttpServer server;
    const quint16 port = quint16(server.url("/").port());
    const QByteArray inward = "http://localhost:" + QByteArray::number(port) + "/small";
    server.setResponse("/inward", testing::LoopbackHttpServer::Response::redirect(inward));
    server.setResponse("/small", testing::LoopbackHttpServer::Response::answer(200, "image/png", QByteArray(16, 'x')));

    platform::NetworkImageFetchService::Options pretending;
    pretending.lookUp = [](const QString& host, std::function<void(QList<QHostAddress>)> done) {
        // The server's own address stands for a public one; "localhost" is
        // what it is.
        done({QHostAddress(host == "127.0.0.1" ? "93.184.216.34" : "127.0.0.1")});
    };
    platform::NetworkImageFetchService publicOrigin(pretending);
    std::optional<std::optional<QByteArray>> refused;
    publicOrigin.fetch(server.url("/inward"), [&](std::optional<QByteArray> body) { refused = body; });
    ASSERT_TRUE(waitUntil([&] { return refused.has_value(); }));
    EXPECT_FALSE(*refused);
    EXPECT_EQ(server.requests(), QStringList{"/inward"}) << "the inward address was never asked";

    // From an origin on this machine the same redirect is taken.
    platform::NetworkImageFetchService shipped;
    std::optional<std::optional<QByteArray>> followed;
    shipped.fetch(server.url("/inward"), [&](std::optional<QByteArray> body) { followed = body; });
    ASSERT_TRUE(waitUntil([&] { return followed.has_value(); }));
    EXPECT_EQ(*followed, QByteArray(16, 'x'));
}

}  // namespace
}  // namespace folivo
