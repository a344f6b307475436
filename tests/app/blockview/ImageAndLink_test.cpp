// Image blocks (local and downloaded pictures decoded off the GUI thread, the
// placeholder, reloading) and link lines (where each kind of target goes).
#include "app/blockview/MarkdownImageView.h"
#include "app/blockview/MarkdownLinkView.h"
#include "platform/net/ImageFetchService.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/app/shell/ShellFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using Content = MarkdownImageView::Content;

// ASSERT_TRUE leaves just this helper, so the calling test goes on without the file. The file
// closes on return, which puts the bytes on disk before a view reads them.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The fake fetcher is shared with the views, so a test can see what they asked for and answer it.
// Tests declare the fixture before their views, so the folder outlives them.
struct ImageFixture {
    QTemporaryDir folder;
    std::shared_ptr<platform::FakeImageFetchService> fetcher = std::make_shared<platform::FakeImageFetchService>();
    // The path has no slash at its end, yet targets are expected inside this folder and not beside
    // it.
    std::optional<QUrl> base() const { return QUrl::fromLocalFile(folder.path()); }

    std::unique_ptr<MarkdownImageView> show(const std::string& alt, const std::string& target,
                                            std::optional<QUrl> baseURL) {
        auto view = std::make_unique<MarkdownImageView>(alt, target, std::move(baseURL), fetcher);
        view->resize(600, 300);
        view->show();
        return view;
    }
};

TEST(MarkdownImageView, ALocalPictureIsDecodedOffTheGuiThreadAtABoundedSize) {
    ImageFixture f;
    writeFile(f.folder.filePath("wide.png"), testing::pngBytes(3000, 1000, Qt::red));
    auto view = f.show("wide", "wide.png", f.base());
    // Decoding runs on a worker: progress first.
    EXPECT_EQ(view->content(), Content::progress);
    // The picture's proportions are not known yet, so this is the height of the progress state.
    // Both checks have to stay ahead of waitUntil, after which the picture may be there.
    EXPECT_EQ(view->heightForWidth(600), 100);
    ASSERT_TRUE(testing::waitUntil([&] { return view->content() == Content::image; }));
    // The longer side is cut to 2048 and the other follows: 1000 * 2048 / 3000 = 682.67, rounded
    // to 683.
    EXPECT_EQ(view->image()->size(), QSize(2048, 683));
    // Shown at the full width, in its proportions.
    EXPECT_EQ(view->heightForWidth(600), 200);
    EXPECT_TRUE(f.fetcher->requested().empty());
}

TEST(MarkdownImageView, AFailedPictureTakesTheEarlierOneWithIt) {
    ImageFixture f;
    writeFile(f.folder.filePath("good.png"), testing::pngBytes(40, 20, Qt::blue));
    writeFile(f.folder.filePath("broken.png"), "not a picture");
    auto view = f.show("", "good.png", f.base());
    ASSERT_TRUE(testing::waitUntil([&] { return view->content() == Content::image; }));
    // No file of this name was written, so reading fails; broken.png further down exists but
    // cannot be decoded.
    view->setURLString("missing.png");
    ASSERT_TRUE(testing::waitUntil([&] { return view->content() == Content::placeholder; }));
    EXPECT_FALSE(view->image());
    EXPECT_TRUE(view->loadFailed());
    // Without alternative text the placeholder holds only the symbol.
    EXPECT_FALSE(view->altLabel()->isVisible());

    // A good picture has to come back before each further failure. Otherwise the placeholder of
    // the last failure would still be showing and the next wait would end at once, proving
    // nothing.
    view->setURLString("good.png");
    ASSERT_TRUE(testing::waitUntil([&] { return view->content() == Content::image; }));
    view->setURLString("broken.png");
    ASSERT_TRUE(testing::waitUntil([&] { return view->content() == Content::placeholder; }));
    EXPECT_FALSE(view->image());

    // A photograph cut off half way, which Qt alone would show half grey.
    const QByteArray jpeg = testing::noisyPicture({400, 300}, "jpeg");
    // The first half keeps the JPEG header, so the file still looks like a picture and the failure
    // has to come from the missing end of its data.
    writeFile(f.folder.filePath("cut.jpg"), jpeg.left(jpeg.size() / 2));
    view->setURLString("good.png");
    ASSERT_TRUE(testing::waitUntil([&] { return view->content() == Content::image; }));
    view->setURLString("cut.jpg");
    ASSERT_TRUE(testing::waitUntil([&] { return view->content() == Content::placeholder; }));
    EXPECT_FALSE(view->image());
}

TEST(MarkdownImageView, TargetsThatAreNoPictureShowThePlaceholder) {
    ImageFixture f;
    // A picture in the working folder is never found by a relative target
    // without a document folder.
    const QString previous = QDir::currentPath();
    // The working folder belongs to the whole process, so the earlier path is kept and set again
    // after the loop.
    QDir::setCurrent(f.folder.path());
    writeFile(f.folder.filePath("here.png"), testing::pngBytes(10, 10, Qt::green));
    struct Case {
        std::string target;
        bool withBase;
    };
    // The cases are a target of blanks, a file that exists in the working folder but has no base
    // to be found from, and a scheme in capitals, tried with a base.
    for (const Case& c : std::vector<Case>{{"   ", true}, {"here.png", false}, {"HTTPS://example.org/a.png", true}}) {
        SCOPED_TRACE(c.target);
        auto view = f.show("A diagram of the parts", c.target, c.withBase ? f.base() : std::nullopt);
        ASSERT_TRUE(testing::waitUntil([&] { return view->content() == Content::placeholder; }));
        EXPECT_TRUE(view->altLabel()->isVisible());
        EXPECT_EQ(view->altLabel()->text(), "A diagram of the parts");
        EXPECT_GE(view->heightForWidth(600), 80);
    }
    QDir::setCurrent(previous);
    // A scheme in capitals is not a web address: nothing is downloaded.
    EXPECT_TRUE(f.fetcher->requested().empty());
}

TEST(MarkdownImageView, AWebPictureIsDownloadedWhenTheViewShows) {
    ImageFixture f;
    // Built by hand because f.show() would show the view at once, leaving no moment to check that
    // construction alone fetches nothing.
    auto view = std::make_unique<MarkdownImageView>("logo", "https://example.org/logo.png", std::nullopt, f.fetcher);
    EXPECT_TRUE(f.fetcher->requested().empty()) << "nothing is fetched before the view shows";
    view->resize(600, 300);
    view->show();
    // No wait comes before this check: the request has to be made during show() itself.
    ASSERT_EQ(f.fetcher->requested().size(), 1u);
    EXPECT_EQ(view->content(), Content::progress);
    ASSERT_TRUE(f.fetcher->respond(QUrl("https://example.org/logo.png"), testing::pngBytes(300, 150, Qt::black)));
    ASSERT_TRUE(testing::waitUntil([&] { return view->content() == Content::image; }));
    // 600 * 150 / 300 = 300, so a picture narrower than the view is enlarged to the full width.
    EXPECT_EQ(view->heightForWidth(600), 300);

    auto failing = f.show("logo", "https://example.org/gone.png", std::nullopt);
    // An answer without bytes stands for a failed download and has to end in the placeholder.
    ASSERT_TRUE(f.fetcher->respond(QUrl("https://example.org/gone.png"), std::nullopt));
    ASSERT_TRUE(testing::waitUntil([&] { return failing->content() == Content::placeholder; }));
}

// A photo shown at a third of its width keeps every one-pixel line it has:
// lines at uneven distances, so some fall between the pixels a plain reduced
// drawing would read.
TEST(MarkdownImageView, APhotoShownAtAThirdKeepsItsThinLines) {
    ImageFixture f;
    QImage photo(1800, 600, QImage::Format_RGB32);
    photo.fill(Qt::white);
    std::vector<int> rows;
    // The steps run from 9 to 16 and start over, giving rows 5, 14, 24, 35, 47, 60 and so on. A
    // round adds 100, which is not a multiple of 3, so the lines come to lie on each of the three
    // positions within a group of three rows.
    for (int y = 5, k = 0; y < photo.height() - 5; y += 9 + k % 8, ++k) {
        rows.push_back(y);
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(0, 0, 0));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // PNG loses nothing, so the lines reach the view as pure black on pure white.
    ASSERT_TRUE(photo.save(&buffer, "png"));
    writeFile(f.folder.filePath("lines.png"), png);
    auto view = f.show("lines", "lines.png", f.base());
    ASSERT_TRUE(testing::waitUntil([&] { return view->content() == Content::image; }));
    // Gives the view the picture's own proportions, 600 by 200. linesLost takes the whole height
    // of the view as the height of the picture.
    view->resize(600, view->heightForWidth(600));
    // Along the middle column, each line within a pixel of where it falls.
    const auto linesLost = [&] {
        const QImage painted = view->grab().toImage();
        // Measured from the grabbed image instead of fixed at a third, as a screen with a higher
        // pixel ratio gives more painted rows.
        const double scale = double(painted.height()) / photo.height();
        std::vector<int> lost;
        for (const int row : rows) {
            // Follows the middle of the row: at a third, row 14 gives 14.5 / 3 = 4.83, so painted
            // row 4. The next line is at least 9 rows on, 3 painted rows, so looking one row
            // either way does not reach that line's own place.
            const int y = int(std::floor((row + 0.5) * scale));
            bool found = false;
            for (int dy = -1; dy <= 1; ++dy) {
                // White is 255, and one black row averaged with two white ones is about 170, so
                // 235 accepts a softened line but not bare paper.
                if (qGray(painted.pixel(painted.width() / 2, std::clamp(y + dy, 0, painted.height() - 1))) < 235)
                    found = true;
            }
            if (!found) lost.push_back(row);
        }
        return lost;
    };
    std::vector<int> lost;
    // The result of the wait is not looked at: lost keeps the last attempt, so a failure lists the
    // rows that are missing.
    testing::waitUntil(
        [&] {
            lost = linesLost();
            return lost.empty();
        },
        std::chrono::seconds(20));
    EXPECT_EQ(lost, std::vector<int>());
}

TEST(MarkdownLinkView, RoutesEachKindOfTarget) {
    const std::optional<QUrl> folder = QUrl::fromLocalFile("/home/ann/docs");
    struct Case {
        std::string target;
        std::optional<QUrl> base;
        std::optional<QString> anchor;
        std::optional<QString> opened;
    };
    // Blanks around an anchor name are cut and those inside it stay; a name that is empty after
    // that calls nothing. The address with a space in its host is no valid URL, so it opens
    // nothing either.
    const std::vector<Case> cases{
        {"#  Getting Started ", folder, "Getting Started", std::nullopt},
        {"#", folder, std::nullopt, std::nullopt},
        {"#   ", folder, std::nullopt, std::nullopt},
        {"https://example.org/a", folder, std::nullopt, "https://example.org/a"},
        {"https://exa mple.org", folder, std::nullopt, std::nullopt},
        {"notes/plan.md", folder, std::nullopt, "file:///home/ann/docs/notes/plan.md"},
        {"/etc/hosts", folder, std::nullopt, "file:///etc/hosts"},
        {"mailto:ann@example.org", folder, std::nullopt, "mailto:ann@example.org"},
        // Without a folder a relative target stays relative; the owner
        // decides (and never looks in the working folder).
        {"notes/plan.md", std::nullopt, std::nullopt, "notes/plan.md"},
        {"", folder, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::optional<QString> anchor;
        std::optional<QString> opened;
        // The document's own address lies in another folder than the base, so a target resolved
        // against the wrong one would show up as a path under /elsewhere.
        MarkdownLinkView view("text", c.target, c.base, QUrl::fromLocalFile("/elsewhere/doc.md"),
                              [&](const QString& name) { anchor = name; });
        view.onOpen = [&](const QUrl& url) { opened = url.toString(QUrl::FullyEncoded); };
        view.click();
        // Both variables are new for each case, so an empty one means that its callback did not
        // run. They are read straight after click(), without a turn of the event loop.
        EXPECT_EQ(anchor, c.anchor);
        EXPECT_EQ(opened, c.opened);
    }
    // Without an anchor action an anchor goes nowhere.
    MarkdownLinkView alone("text", "#x", folder, std::nullopt, nullptr);
    // There is nothing to compare here: the test passes if the call returns although the action is
    // null.
    alone.openLink();
}

}  // namespace
}  // namespace folivo
