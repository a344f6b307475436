// The background picture's store and view.
#include "app/shell/BackgroundImageManager.h"
#include "tests/support/VerboseLog.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folivo {
namespace {

// Checks a store that keeps one background picture on disk as a PNG, together with a bookmark to
// the file it came from, and a view that paints it. The tests write throwaway pictures to one
// temporary folder and import them through a manager rooted in another. They then compare three
// places that must agree: the stored file, the in-memory defaults and what the manager reports.
// Members are built in declaration order, so the base folder and the store have to stay above the
// manager that is constructed from them.
class BackgroundImages : public ::testing::Test {
protected:
    BackgroundImages() : store(std::make_shared<platform::MemoryUserDefaults>()), manager({base.path()}, store) {}

    // The writer takes its format from the suffix of the name, so one helper yields JPEG, BMP and
    // PNG sources. A failed write marks the test as failed but still returns the path.
    QString image(const QString& name, QSize size, QColor color = QColor(10, 120, 200)) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(color);
        const QString path = sources.path() + '/' + name;
        EXPECT_TRUE(QImageWriter(path).write(picture));
        return path;
    }
    // The name is fixed whatever the source was called, which is why a later import overwrites the
    // earlier one.
    QString stored() const { return manager.imagesDirectory() + "/background-image.png"; }

    QTemporaryDir base;
    QTemporaryDir sources;
    std::shared_ptr<platform::MemoryUserDefaults> store;
    BackgroundImageManager manager;
};

TEST_F(BackgroundImages, ImportStoresABoundedPngAndTheBookmark) {
    EXPECT_EQ(manager.imagesDirectory(), base.path() + "/Folivo/Images");
    EXPECT_TRUE(QFileInfo(manager.imagesDirectory()).isDir());
    EXPECT_FALSE(manager.hasBackgroundImage());

    // Both sides exceed the bound: the width goes from 6000 to 4096, and the height by the same
    // factor from 3000 to 2048, keeping the 2:1 shape.
    const QString photo = image("photo.jpg", {6000, 3000});
    {
        // Said on the terminal only when the reader's steps are asked for.
        const folivo::testing::VerboseLog verbose;
        ::testing::internal::CaptureStdout();
        ASSERT_TRUE(manager.importBackgroundImage(QUrl::fromLocalFile(photo)));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Background image saved to: " + stored().toStdString() + "\n");
    }
    EXPECT_TRUE(manager.lastError().isEmpty());
    QImageReader reader(stored());
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.size(), QSize(4096, 2048));
    EXPECT_EQ(manager.backgroundImageURL(), QUrl::fromLocalFile(stored()));
    // The bookmark leads to the user's original file, while backgroundImageURL names the stored
    // copy.
    EXPECT_EQ(manager.resolveBookmark(), QUrl::fromLocalFile(photo));
    EXPECT_EQ(manager.loadBackgroundImage()->size(), QSize(4096, 2048));

    // A second picture replaces the first at the same place.
    ASSERT_TRUE(manager.importBackgroundImage(QUrl::fromLocalFile(image("small.bmp", {300, 200}))));
    // A picture under the bound keeps its size; it is not scaled up.
    EXPECT_EQ(QImageReader(stored()).size(), QSize(300, 200));
    EXPECT_EQ(QImageReader(stored()).format(), "png");
    EXPECT_EQ(manager.backgroundImageURL(), QUrl::fromLocalFile(stored()));
}

TEST_F(BackgroundImages, ANonImageFailsAndChangesNothing) {
    ASSERT_TRUE(manager.importBackgroundImage(QUrl::fromLocalFile(image("first.png", {50, 40}))));
    // The bytes and the bookmark are taken before the failing import, so that the checks below can
    // show neither was touched.
    const QByteArray before = [&] {
        QFile f(stored());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const auto bookmark = store->object(manager.bookmarkKey);

    // The name ends in .png on purpose: the refusal has to come from the content, not from the
    // suffix.
    const QString text = sources.path() + "/notes.png";
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(manager.importBackgroundImage(QUrl::fromLocalFile(text)));
    const std::string log = ::testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The failure is printed without VerboseLog being on.
    EXPECT_EQ(log.rfind("Failed to save background image: ", 0), 0u) << log;
    EXPECT_TRUE(manager.lastError().contains("notes.png"));
    QFile after(stored());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    EXPECT_EQ(store->object(manager.bookmarkKey), bookmark);

    EXPECT_FALSE(manager.importBackgroundImage(QUrl("https://example.com/a.png")));
    EXPECT_FALSE(manager.importBackgroundImage(QUrl::fromLocalFile(sources.path() + "/missing.png")));
}

TEST_F(BackgroundImages, ReimportingTheStoredCopyWritesNoBookmark) {
    ASSERT_TRUE(manager.importBackgroundImage(QUrl::fromLocalFile(image("first.png", {50, 40}))));
    store->remove(manager.bookmarkKey);
    // Clearing comes after the first import and the removal, so any key listed later was written
    // by the second import alone.
    store->clearWrittenKeys();
    // Source and destination are the same file here, so the picture has to survive being read from
    // and saved to one path.
    ASSERT_TRUE(manager.importBackgroundImage(QUrl::fromLocalFile(stored())));
    EXPECT_TRUE(store->writtenKeys().empty());
    EXPECT_EQ(QImageReader(stored()).size(), QSize(50, 40));
}

TEST_F(BackgroundImages, RemoveDeletesCopyAndBookmark) {
    ASSERT_TRUE(manager.importBackgroundImage(QUrl::fromLocalFile(image("first.png", {50, 40}))));
    manager.removeBackgroundImage();
    EXPECT_FALSE(manager.hasBackgroundImage());
    EXPECT_FALSE(manager.backgroundImageURL());
    EXPECT_FALSE(manager.loadBackgroundImage());
    EXPECT_FALSE(store->contains("background-image-bookmark"));
    EXPECT_FALSE(manager.resolveBookmark());
    manager.removeBackgroundImage();  // nothing left to remove is no error
}

TEST_F(BackgroundImages, BookmarkProblemsAreLogged) {
    ::testing::internal::CaptureStdout();
    // The file does not exist, so no bookmark can be made; the log line is what shows the failure.
    manager.saveBookmark(QUrl::fromLocalFile(sources.path() + "/gone.png"));
    // Text in place of bookmark data must give an empty result and a log line.
    store->setString(manager.bookmarkKey, "not bookmark data");
    EXPECT_FALSE(manager.resolveBookmark());
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Failed to save bookmark: "), std::string::npos) << log;
    EXPECT_NE(log.find("Failed to resolve bookmark: "), std::string::npos) << log;
}

TEST_F(BackgroundImages, ImagesFolderFallsBackThroughTheBaseFolders) {
    QTemporaryDir temp;
    // Empty base folders are passed over, so the third entry is the one used.
    BackgroundImageManager fallback({QString(), QString(), temp.path()}, store);
    EXPECT_EQ(fallback.imagesDirectory(), temp.path() + "/Folivo/Images");
    EXPECT_TRUE(QFileInfo(fallback.imagesDirectory()).isDir());
}

TEST_F(BackgroundImages, SelectImportsWhatTheUserChose) {
    // An empty optional stands for a cancelled dialog: nothing is imported and the call returns
    // false.
    manager.setFileChooser([](QWidget*) { return std::optional<QUrl>(); });
    EXPECT_FALSE(manager.selectBackgroundImage());
    EXPECT_FALSE(manager.hasBackgroundImage());
    const QUrl chosen = QUrl::fromLocalFile(image("chosen.png", {20, 10}));
    // The chooser holds the URL by reference, so it may only be called while this test body runs.
    manager.setFileChooser([&](QWidget*) { return std::optional<QUrl>(chosen); });
    EXPECT_TRUE(manager.selectBackgroundImage());
    EXPECT_TRUE(manager.hasBackgroundImage());
}

TEST_F(BackgroundImages, ViewShowsTheGivenPictureElseTheStoredOne) {
    // Stored and given pictures differ in colour and size, so each check can tell which one the
    // view took.
    ASSERT_TRUE(manager.importBackgroundImage(QUrl::fromLocalFile(image("stored.png", {40, 20}, Qt::red))));
    const QString given = image("given.png", {30, 30}, Qt::green);

    std::unique_ptr<BackgroundImageView> view(
        BackgroundImageViewModifier{QUrl::fromLocalFile(given), 1.0}.apply(new QWidget, nullptr, manager));
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), QSize(30, 30));
    // Filling 90x60 with a 30x30 picture takes a factor of 3, giving 90x90 with 30 rows cut off.
    // Merely fitting it would give 60x60, and centred that would leave 15 columns bare on each
    // side, including the point (2, 2).
    view->resize(90, 60);
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(45, 30), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::green));  // filled to the corners

    // A given file that cannot be loaded counts as none, so the stored 40x20 picture is shown.
    std::unique_ptr<BackgroundImageView> fallback(
        BackgroundImageViewModifier{QUrl::fromLocalFile(sources.path() + "/nothing.png"), 0.5}.apply(new QWidget,
                                                                                                     nullptr, manager));
    ASSERT_TRUE(fallback->image());
    EXPECT_EQ(fallback->image()->size(), QSize(40, 20));
    EXPECT_EQ(fallback->opacity(), 0.5);

    manager.removeBackgroundImage();
    std::unique_ptr<BackgroundImageView> bare(
        BackgroundImageViewModifier{std::nullopt, 1.0}.apply(new QWidget, nullptr, manager));
    // With neither a given nor a stored picture the view has no image but still carries its
    // content widget.
    EXPECT_FALSE(bare->image());
    EXPECT_NE(bare->content(), nullptr);
}

}  // namespace
}  // namespace folivo
