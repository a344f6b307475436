// The book window's content: sidebar groups, the chapter shown beside it,
// switching folders, the empty book, and its share of the open-content count.
#include "ShellFixture.h"

#include "app/render/MarkdownReaderViewUnified.h"
#include "app/shell/BookReaderView.h"
#include "app/shell/FolderAccessManager.h"
#include "app/shell/OpenContentTracker.h"
#include "app/speech/SpeechCoordinator.h"
#include "platform/SoundOutput.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace folivo {
namespace {

using testing::EnvironmentScope;
using testing::Folder;
using testing::waitFor;

class BookReader : public ::testing::Test {
protected:
    BookReader() { FolderAccessManager::shared().setPanelProvider(panels); }
    ~BookReader() override {
        FolderAccessManager::shared().setPanelProvider(std::make_shared<platform::QtOpenPanelProvider>());
    }
    QStringList rows(const BookReaderView& view) const {
        QStringList out;
        for (int i = 0; i < view.chapterList()->count(); ++i) out << view.chapterList()->item(i)->text();
        return out;
    }

    std::shared_ptr<platform::FakeOpenPanelProvider> panels = std::make_shared<platform::FakeOpenPanelProvider>();
    ThemeManager theme{std::make_shared<platform::MemoryUserDefaults>()};
    EnvironmentScope scope;
    int count() const { return OpenContentTracker::shared().count(); }
};

TEST_F(BookReader, ShowsTheFirstChapterAndGroupsTheRest) {
    Folder book;
    book.write("b.md", "# Bee\n");
    book.write("README.md", "# Welcome\n\nFirst page\n");
    book.write("guide/advanced/deep.md", "# Deep\n");
    book.write("guide/intro.md", "# Intro\n");
    BookReaderView view(book.url(), theme);
    EXPECT_EQ(view.title(), QFileInfo(book.path()).fileName());
    EXPECT_FALSE(view.selectedChapterID()) << "nothing is chosen before the window shows";
    EXPECT_TRUE(view.showsChapterPlaceholder());

    view.show();
    EXPECT_EQ(scope.environment.calls.front(), "dismiss welcome");
    ASSERT_NE(view.currentChapter(), nullptr);
    EXPECT_EQ(view.currentChapter()->title, "Welcome");
    ASSERT_NE(view.chapterScreen(), nullptr);
    EXPECT_TRUE(view.chapterScreen()->displayedText().contains("First page"));
    EXPECT_EQ(view.chapterScreen()->fileURL(), QUrl::fromLocalFile(book.file("README.md")));
    EXPECT_EQ(count(), 2);

    // Rows of the book folder have no header; deeper folders are flat sections.
    EXPECT_EQ(rows(view), (QStringList{"Welcome", "Bee", "guide", "Intro", "guide/advanced", "Deep"}));
    const auto groups = view.groupedChapters();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].first, "");
    EXPECT_EQ(groups[2].first, "guide/advanced");

    // Choosing a row shows that chapter in a new screen.
    MarkdownReaderViewUnified* first = view.chapterScreen();
    view.chapterList()->setCurrentRow(3);
    EXPECT_EQ(view.currentChapter()->title, "Intro");
    EXPECT_NE(view.chapterScreen(), first);
    EXPECT_EQ(view.document().content, "# Intro\n");
    EXPECT_EQ(count(), 2);
    // Section headers cannot be chosen.
    EXPECT_FALSE(view.chapterList()->item(2)->flags() & Qt::ItemIsSelectable);

    view.hide();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(scope.environment.calls.back(), "open welcome");
}

// A chapter being read aloud gives way to the chapter clicked next, or to
// the page of one that cannot be shown: the reading ends with its screen, and
// the book goes on. The screen that went away took its sound output with it
// twice over, and the program ended.
TEST_F(BookReader, AChapterReadAloudGivesWayToTheNextOne) {
    if (!platform::SoundOutput::isAvailable()) GTEST_SKIP() << "no sound output on this machine";
    Folder book;
    book.write("a.md", "# Harbour\n\nThe lantern keeper walked along the wall. The gulls circled the mast.\n");
    book.write("b.md", "# Tide\n\nThe tide came in across the sand.\n");
    book.write("c.md", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20));
    for (const auto& [row, shown] : {std::pair{1, "Tide"}, std::pair{2, ""}}) {
        SCOPED_TRACE(row);
        BookReaderView view(book.url(), theme);
        view.resize(900, 600);
        view.show();
        MarkdownReaderViewUnified* reading = view.chapterScreen();
        ASSERT_NE(reading, nullptr);
        ASSERT_TRUE(waitFor([&] { return reading->isTextShown(); }));
        // The start puts the reading at its first sentence; the voice puts it
        // there again once that sentence sounds.
        QSignalSpy sentence(reading->speechCoordinator(), &SpeechCoordinator::currentIndexChanged);
        reading->toggleSpeech();
        ASSERT_TRUE(waitFor([&] {
            return reading->speechCoordinator()->state() == SpeechCoordinator::PlaybackState::speaking &&
                   sentence.count() >= 2;
        }));

        QListWidget* list = view.chapterList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        // The sound output the old screen left to be deleted later goes now.
        testing::flushDeletes();
        ASSERT_EQ(view.currentChapter(), &view.library().chapters[std::size_t(row)]);
        if (*shown) {
            ASSERT_NE(view.chapterScreen(), nullptr);
            EXPECT_TRUE(view.chapterScreen()->displayedText().contains(shown));
            EXPECT_FALSE(view.chapterScreen()->speechCoordinator()->isActive());
        } else {
            EXPECT_EQ(view.chapterScreen(), nullptr);
            EXPECT_FALSE(view.shownFailure().isEmpty());
        }
    }
}

// Chapters are read as a window reads a file; one that is no text shows a
// page with the words of the alert its window would show, not a blank one.
TEST_F(BookReader, ChaptersDecodeAsDocumentsDo) {
    Folder book;
    book.write("a.md", QByteArray("\xFF\xFE#\0 \0\xE9\0t\0\xE9\0", 12));
    book.write("b.md", "# Caf\xE9\n");
    book.write("c.md", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20));
    BookReaderView view(book.url(), theme);
    view.show();
    EXPECT_EQ(view.document().content, "# \xC3\xA9t\xC3\xA9");
    view.setSelectedChapterID(view.library().chapters[1].id);
    EXPECT_EQ(view.document().content, "# Caf\xC3\xA9\n");
    EXPECT_TRUE(view.shownFailure().isEmpty());

    view.setSelectedChapterID(view.library().chapters[2].id);
    EXPECT_EQ(view.shownFailure(), QString::fromUtf8("The document \u201Cc.md\u201D could not be opened.\n"
                                                     "It is not a Markdown or plain-text file."));
    EXPECT_EQ(view.chapterScreen(), nullptr);
    EXPECT_EQ(view.document().content, "");
    // The next chapter is shown again.
    view.setSelectedChapterID(view.library().chapters[0].id);
    EXPECT_TRUE(view.shownFailure().isEmpty());
    ASSERT_NE(view.chapterScreen(), nullptr);
    EXPECT_TRUE(view.chapterScreen()->displayedText().contains(QString::fromUtf8("\u00E9t\u00E9")));
}

// A chapter's row shows the heading its file has now: the shown chapter's
// when its screen reloads it, another's when it is chosen. The row keeps its
// place and the selection stays.
TEST_F(BookReader, ARowShowsTheHeadingTheFileNowHas) {
    Folder book;
    book.write("README.md", "# Welcome\n\nFirst page\n");
    book.write("b.md", "# Bee\n");
    book.write("guide/intro.md", "# Intro\n");
    BookReaderView view(book.url(), theme);
    view.show();
    ASSERT_NE(view.chapterScreen(), nullptr);
    ASSERT_EQ(rows(view), (QStringList{"Welcome", "Bee", "guide", "Intro"}));

    book.write("README.md", "# Welcome back\n\nFirst page\n");
    ASSERT_TRUE(testing::waitFor([&] { return rows(view).front() == "Welcome back"; }))
        << rows(view).join(", ").toStdString();
    EXPECT_EQ(rows(view), (QStringList{"Welcome back", "Bee", "guide", "Intro"}));
    EXPECT_EQ(view.chapterList()->currentRow(), 0);
    EXPECT_EQ(view.chapterList()->item(0)->toolTip(), "Welcome back");
    EXPECT_EQ(view.currentChapter()->title, "Welcome back");
    EXPECT_EQ(view.document().content, "# Welcome back\n\nFirst page\n");

    // A file without a heading is named after itself.
    book.write("README.md", "First page only\n");
    ASSERT_TRUE(testing::waitFor([&] { return rows(view).front() == "README"; }))
        << rows(view).join(", ").toStdString();

    // A chapter changed while another was shown has its new heading once chosen.
    book.write("guide/intro.md", "## Getting started\n");
    view.chapterList()->setCurrentRow(3);
    EXPECT_EQ(rows(view), (QStringList{"README", "Bee", "guide", "Getting started"}));
    EXPECT_EQ(view.chapterList()->currentRow(), 3);
    view.hide();
}

TEST_F(BookReader, AFolderWithoutMarkdownShowsTheEmptyBook) {
    Folder empty;
    empty.write("notes.txt", "x");
    Folder other;
    other.write("README.md", "# Other\n");
    BookReaderView view(empty.url(), theme);
    view.show();
    EXPECT_TRUE(view.showsEmptyLibrary());
    EXPECT_TRUE(view.showsChapterPlaceholder());
    EXPECT_FALSE(view.selectedChapterID());
    EXPECT_EQ(count(), 1);

    // Its button asks for another folder; cancelling changes nothing.
    auto* reopen = view.findChild<QPushButton*>("book.empty.reopen");
    ASSERT_NE(reopen, nullptr);
    reopen->click();
    panels->answer(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.showsEmptyLibrary());
    reopen->click();
    panels->answer(other.url());
    ASSERT_TRUE(testing::waitFor([&] { return !view.showsEmptyLibrary(); }));
    EXPECT_EQ(view.currentChapter()->title, "Other");
    EXPECT_EQ(view.title(), QFileInfo(other.path()).fileName());
    EXPECT_EQ(count(), 2);
    view.hide();
}

TEST_F(BookReader, SwitchingFolders) {
    Folder first, second, empty;
    first.write("README.md", "# First\n");
    second.write("README.md", "# Second\n");
    BookReaderView view(first.url(), theme);
    view.show();
    // Same relative path, other folder: the new file is shown.
    view.switchFolder(second.url());
    EXPECT_EQ(view.document().content, "# Second\n");
    EXPECT_TRUE(view.chapterScreen()->displayedText().contains("Second"));

    // A folder without chapters clears the choice; the old text stays unseen.
    view.switchFolder(empty.url());
    EXPECT_FALSE(view.selectedChapterID());
    EXPECT_TRUE(view.showsChapterPlaceholder());
    EXPECT_EQ(view.chapterScreen(), nullptr);
    EXPECT_EQ(view.document().content, "# Second\n");
    EXPECT_EQ(count(), 1);

    // An id no chapter has shows the placeholder and loads nothing.
    view.switchFolder(first.url());
    view.setSelectedChapterID(std::string("/no/such/chapter.md"));
    EXPECT_TRUE(view.showsChapterPlaceholder());
    EXPECT_EQ(view.document().content, "# First\n");
    view.hide();
}

TEST_F(BookReader, ColoursFollowTheDocumentTheme) {
    Folder book;
    theme.setCurrentTheme(MarkdownTheme::githubDark);
    BookReaderView view(book.url(), theme);
    EXPECT_LT(view.palette().color(QPalette::Window).lightnessF(), 0.5);
    theme.setCurrentTheme(MarkdownTheme::githubLight);
    EXPECT_GT(view.palette().color(QPalette::Window).lightnessF(), 0.5);
}

}  // namespace
}  // namespace folivo
