// The application's windows driven as a user would: opening files and
// folders, closing windows, the welcome window coming back, the end of the
// program, and what a file that cannot be read does.
#include "ShellFixture.h"

#include "app/blockview/SearchBar.h"
#include "app/render/MarkdownReaderViewUnified.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "app/settings/AboutWindowOpener.h"
#include "app/shell/Alerts.h"
#include "app/shell/BookReaderView.h"
#include "app/shell/FileWatcher.h"
#include "app/shell/OpenContentTracker.h"
#include "app/shell/SceneWindows.h"
#include "app/shell/WelcomeView.h"
#include "platform/text/ChunkedDocument.h"
#include "platform/text/RichTextView.h"
#include "tests/app/document/EncodedFiles.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include <cstdio>
#include <random>

namespace folivo {
namespace {

using testing::flushDeletes;
using testing::Folder;
using testing::waitFor;

class Windows : public testing::AppFixture {
protected:
    int count() const { return OpenContentTracker::shared().count(); }
    static bool welcomeShown(const FolivoApp& app) { return app.welcomeWindow() && app.welcomeWindow()->isVisible(); }
    // An application that shows its alerts as message boxes over its windows.
    std::unique_ptr<FolivoApp> appShowingAlerts() {
        FolivoApp::Options options;
        options.quit = [] {};
        options.updates = &updates;
        return std::make_unique<FolivoApp>(theme, std::move(options));
    }
    static void close(QWidget* window) {
        window->close();
        flushDeletes();
    }
};

TEST_F(Windows, StartsOnTheWelcomeWindow) {
    auto app = makeApp();
    app->start({});
    ASSERT_TRUE(welcomeShown(*app));
    EXPECT_EQ(app->welcomeWindow()->windowTitle(), "Folivo");
    EXPECT_TRUE(app->documentWindows().isEmpty());
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    EXPECT_EQ(count(), 0);
    // Closing it with nothing open ends the program.
    close(app->welcomeWindow());
    EXPECT_EQ(quitRequests, 1);
}

TEST_F(Windows, DocumentsReplaceAndBringBackTheWelcomeWindow) {
    Folder folder;
    const QString first = folder.write("first.md", "# First\n\nHello\n");
    const QString second = folder.write("second.md", "# Second\n");
    auto app = makeApp();
    app->start({});
    app->openDocument(QUrl::fromLocalFile(first));
    ASSERT_EQ(app->documentWindows().size(), 1);
    DocumentWindow* one = app->documentWindows().front();
    EXPECT_EQ(one->windowTitle(), "first.md");
    EXPECT_TRUE(one->screen()->displayedText().contains("Hello"));
    EXPECT_FALSE(welcomeShown(*app));
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(quitRequests, 0);

    app->openDocument(QUrl::fromLocalFile(second));
    ASSERT_EQ(app->documentWindows().size(), 2);
    // The same file again raises its window.
    app->openDocument(QUrl::fromLocalFile(folder.path() + "/./first.md"));
    EXPECT_EQ(app->documentWindows().size(), 2);

    close(one);
    EXPECT_EQ(app->documentWindows().size(), 1);
    EXPECT_FALSE(welcomeShown(*app));
    close(app->documentWindows().front());
    EXPECT_TRUE(app->documentWindows().isEmpty());
    EXPECT_TRUE(welcomeShown(*app));
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(quitRequests, 0);
    close(app->welcomeWindow());
    EXPECT_EQ(quitRequests, 1);
}

TEST_F(Windows, ClosingTheWelcomeWindowWhileADocumentIsOpenKeepsRunning) {
    Folder folder;
    auto app = makeApp();
    app->start({folder.write("a.md")});
    ASSERT_EQ(app->documentWindows().size(), 1);
    app->openWindow(SceneID::welcome);
    ASSERT_TRUE(welcomeShown(*app));
    close(app->welcomeWindow());
    EXPECT_EQ(quitRequests, 0);
    EXPECT_EQ(app->documentWindows().size(), 1);
}

TEST_F(Windows, CommandLineOpensFilesAndFolders) {
    Folder folder;
    const QString file = folder.write("notes.md");
    folder.write("book/intro.md");
    auto app = makeApp();
    app->start({file, folder.file("book")});
    EXPECT_EQ(app->documentWindows().size(), 1);
    EXPECT_EQ(app->bookWindows().size(), 1);
    EXPECT_FALSE(welcomeShown(*app));
}

TEST_F(Windows, UnreadableFilesRaiseAnAlertAndOpenNoWindow) {
    Folder folder;
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89", 33);
    struct Case {
        QString path;
        const char* reason;
    };
    // A program's bytes and random bytes get the same alert under a Markdown
    // name as a picture does by its own name: the content decides.
    QByteArray program(
        "\x7f"
        "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0",
        24);
    program += QByteArray("\0\x10\0\0\0\0\0\0# not a heading\n", 24).repeated(40);
    std::mt19937 random(7);
    QByteArray noise;
    for (int i = 0; i < 4096; ++i) noise += char(random() & 0xFF);
    const std::vector<Case> cases{
        {folder.file("missing.md"), "does not exist"},
        {folder.write("picture.png", png), "not a Markdown or plain-text file"},
        {folder.write("ls.md", program), "not a Markdown or plain-text file"},
        {folder.write("noise.md", noise), "not a Markdown or plain-text file"},
        {QFileInfo(folder.write("sub/inner.md")).path(), "not a file that can be read"},
    };
    auto app = makeApp();
    app->start({});
    for (const Case& c : cases) {
        alerts.clear();
        app->openDocument(QUrl::fromLocalFile(c.path));
        ASSERT_EQ(alerts.size(), 1) << c.path.toStdString();
        EXPECT_TRUE(alerts.front().contains(c.reason)) << alerts.front().toStdString();
        EXPECT_TRUE(app->documentWindows().isEmpty());
    }
    EXPECT_TRUE(welcomeShown(*app));
    // Only files on this computer.
    alerts.clear();
    app->openDocument(QUrl("https://example.org/readme.md"));
    EXPECT_EQ(alerts.size(), 1);
    // Plain text without a Markdown name opens.
    app->openDocument(QUrl::fromLocalFile(folder.write("LICENSE", "Permission is granted\n")));
    EXPECT_EQ(app->documentWindows().size(), 1);
}

// Text files of every encoding open with their words in the text and the
// table of contents, as `folivo --summary` reads them; files that are no
// text raise the alert and open nothing.
TEST_F(Windows, OpensTextFilesOfEveryEncodingWithTheirWords) {
    Folder folder;
    auto app = makeApp();
    app->start({});
    const std::vector<testing::EncodedFile> files = testing::encodedFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const testing::EncodedFile& file = files[i];
        SCOPED_TRACE(file.name);
        alerts.clear();
        const QByteArray bytes(file.bytes.data(), qsizetype(file.bytes.size()));
        app->openDocument(QUrl::fromLocalFile(folder.write(QStringLiteral("file%1.md").arg(i), bytes)));
        if (file.heading.empty()) {
            ASSERT_EQ(alerts.size(), 1);
            EXPECT_TRUE(alerts.front().contains("not a Markdown or plain-text file")) << alerts.front().toStdString();
            EXPECT_TRUE(app->documentWindows().isEmpty());
            continue;
        }
        EXPECT_TRUE(alerts.empty());
        ASSERT_EQ(app->documentWindows().size(), 1);
        DocumentWindow* window = app->documentWindows().front();
        MarkdownReaderViewUnified* screen = window->screen();
        ASSERT_TRUE(waitFor([&] { return screen->isTextShown(); }, 60000));
        const QString heading = QString::fromStdString(file.heading);
        ASSERT_FALSE(screen->tableOfContents().empty());
        EXPECT_EQ(screen->tableOfContents().front().title, file.heading);
        const platform::ChunkedDocument& shown = screen->textView()->textView()->document();
        const QString text = shown.plainText(0, shown.characterCount());
        EXPECT_TRUE(text.contains(heading)) << text.left(200).toStdString();
        // Where the whole text is known, each paragraph under the heading
        // (the shown plain text gives a no-break space as a space).
        for (QString line : QString::fromStdString(file.text).split(u'\n', Qt::SkipEmptyParts))
            if (!line.startsWith(u'#')) {
                line.replace(QChar::Nbsp, u' ');
                EXPECT_TRUE(text.contains(line)) << line.toStdString();
            }
        EXPECT_EQ(testing::wordOfTwoScripts(text.toStdString()), "") << text.left(200).toStdString();
        EXPECT_EQ(testing::wordWithFormatMark(text.toStdString()), "") << text.left(200).toStdString();
        EXPECT_EQ(testing::wordWithSignBetweenLetters(text.toStdString()), "") << text.left(200).toStdString();
        EXPECT_EQ(text.count(QChar(0xFFFD)), file.replaced) << text.left(200).toStdString();
        close(window);
    }
}

// The alert of a file that cannot be opened shows over the window in front,
// not behind it.
TEST_F(Windows, AlertsBelongToTheWindowInFront) {
    const std::unique_ptr<FolivoApp> owned = appShowingAlerts();
    FolivoApp& app = *owned;
    Folder folder;
    app.start({});
    ASSERT_TRUE(welcomeShown(app));
    app.openDocument(QUrl::fromLocalFile(folder.file("missing.md")));
    auto* alert = app.welcomeWindow()->findChild<QMessageBox*>();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(alert->informativeText().contains("does not exist"));
    alert->close();

    app.openDocument(QUrl::fromLocalFile(folder.write("notes.md", "# Notes\n")));
    ASSERT_EQ(app.documentWindows().size(), 1);
    DocumentWindow* window = app.documentWindows().front();
    window->activateWindow();
    EXPECT_EQ(app.frontWindow(), window);
    app.openDocument(QUrl::fromLocalFile(folder.file("gone.md")));
    EXPECT_TRUE(window->findChild<QMessageBox*>());
    for (QMessageBox* box : window->findChildren<QMessageBox*>()) box->close();
}

TEST_F(Windows, StartingWithOnlyUnreadableFilesShowsTheWelcomeWindow) {
    Folder folder;
    auto app = makeApp();
    app->start({folder.file("gone.md")});
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(welcomeShown(*app));
}

// The alert of a file named at start opens after the welcome window, over
// it and active, not beneath it.
TEST_F(Windows, AStartAlertOpensOverTheWelcomeWindow) {
    const std::unique_ptr<FolivoApp> owned = appShowingAlerts();
    FolivoApp& app = *owned;
    Folder folder;
    app.start({folder.file("gone.md")});
    ASSERT_TRUE(welcomeShown(app));
    auto* alert = app.welcomeWindow()->findChild<QMessageBox*>();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(alert->informativeText().contains("does not exist"));
    EXPECT_TRUE(Alerts::raisesOnShow(alert));
    EXPECT_TRUE(QTest::qWaitForWindowActive(alert));
    EXPECT_EQ(QApplication::activeWindow(), alert);
    alert->close();
}

// Two files named at start that cannot be opened (`folivo doc.md
// missing.md random.md`): their alerts come one after the other over the
// document window, never one hidden beneath the other, and each takes the
// keyboard when it shows, so that Return answers it.
TEST_F(Windows, StartAlertsComeOneAfterTheOtherAndTakeTheKeyboard) {
    const std::unique_ptr<FolivoApp> owned = appShowingAlerts();
    FolivoApp& app = *owned;
    Folder folder;
    std::mt19937 random(7);
    QByteArray noise;
    for (int i = 0; i < 4096; ++i) noise += char(random() & 0xFF);
    app.start({folder.write("doc.md", "# Doc\n"), folder.file("missing.md"), folder.write("random.md", noise)});
    ASSERT_EQ(app.documentWindows().size(), 1);
    DocumentWindow* window = app.documentWindows().front();
    const auto shown = [window] {
        QList<QMessageBox*> boxes;
        for (QMessageBox* box : window->findChildren<QMessageBox*>())
            if (box->isVisible()) boxes << box;
        return boxes;
    };
    const char* reasons[] = {"does not exist", "not a Markdown or plain-text file"};
    for (const char* reason : reasons) {
        ASSERT_TRUE(waitFor([&] { return !shown().isEmpty(); })) << reason;
        ASSERT_EQ(shown().size(), 1) << reason;
        QMessageBox* alert = shown().front();
        EXPECT_TRUE(alert->informativeText().contains(reason)) << alert->informativeText().toStdString();
        EXPECT_TRUE(QTest::qWaitForWindowActive(alert)) << reason;
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && (focus == alert || alert->isAncestorOf(focus))) << reason;
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_FALSE(alert->isVisible()) << reason;
        // The next waits for a later turn: never two at once.
        EXPECT_TRUE(shown().isEmpty()) << reason;
    }
    flushDeletes();
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(Windows, MenuCommandsAndKeys) {
    auto app = makeApp();
    app->start({});
    struct Expected {
        const char* key;
        QKeySequence shortcut;
    };
    const std::vector<Expected> commands{
        {"cmd.open", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"cmd.open_directory", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O)},
        {"cmd.open_linked_folder", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
        {"cmd.toggle_toc", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)},
        {"menu.about", QKeySequence()},
        {"kelto.update.check", QKeySequence()},
    };
    for (const Expected& command : commands) {
        QAction* action = app->action(command.key);
        ASSERT_NE(action, nullptr) << command.key;
        EXPECT_EQ(action->shortcut(), command.shortcut) << command.key;
    }
    EXPECT_EQ(app->action("kelto.update.check")->text(), QString::fromUtf8("Check for Updates…"));

    // Menus: View holds the table of contents; Help has About, then the update check.
    QMenuBar* bar = app->welcomeWindow()->menuBar();
    QStringList menus;
    for (QAction* menu : bar->actions()) menus << menu->text().remove('&');
    EXPECT_EQ(menus, (QStringList{"File", "View", "Help"}));
    const QList<QAction*> help = bar->actions().back()->menu()->actions();
    ASSERT_EQ(help.size(), 2);
    EXPECT_EQ(help[0]->objectName(), "menu.about");
    EXPECT_EQ(help[1]->objectName(), "kelto.update.check");
    // No command makes a new, empty document.
    for (QAction* menu : bar->actions())
        for (QAction* item : menu->menu()->actions()) EXPECT_NE(item->shortcut(), QKeySequence(QKeySequence::New));
}

TEST_F(Windows, OpenCommandOpensAFileOrAFolderThroughItsLandingDocument) {
    Folder folder;
    const QString file = folder.write("doc.md");
    folder.write("project/README.md", "# Project\n");
    folder.write("empty/notes.txt", "x");
    auto app = makeApp();
    app->start({});

    app->action("cmd.open")->trigger();
    ASSERT_EQ(panels->pendingCount(), 1u);
    EXPECT_TRUE(panels->shown().back().canChooseFiles && panels->shown().back().canChooseDirectories);
    panels->answer(QUrl::fromLocalFile(file));
    EXPECT_EQ(app->documentWindows().size(), 1);

    app->action("cmd.open")->trigger();
    panels->answer(folder.url("project"));
    ASSERT_EQ(app->documentWindows().size(), 2);
    EXPECT_EQ(app->documentWindows().back()->windowTitle(), "README.md");

    // A folder without Markdown shows in the file browser.
    app->action("cmd.open_linked_folder")->trigger();
    EXPECT_FALSE(panels->shown().back().canChooseFiles);
    panels->answer(folder.url("empty"));
    EXPECT_EQ(browsed, QStringList{folder.file("empty")});

    // Cancelling changes nothing.
    app->action("cmd.open")->trigger();
    panels->answer(std::nullopt);
    EXPECT_EQ(app->documentWindows().size(), 2);
}

TEST_F(Windows, BooksOpenOncePerFolderAndCountUntilClosed) {
    Folder folder;
    folder.write("book/README.md", "# Start\n");
    folder.write("book/b.md", "# B\n");
    auto app = makeApp();
    app->start({});

    app->action("cmd.open_directory")->trigger();
    panels->answer(folder.url("book"));
    ASSERT_TRUE(waitFor([&] { return app->bookWindows().size() == 1; }));
    BookWindow* window = app->bookWindows().front();
    EXPECT_EQ(window->windowTitle(), "book");
    EXPECT_FALSE(welcomeShown(*app));
    // The window and its chapter screen count apart.
    EXPECT_EQ(count(), 2);

    app->openWindow(SceneID::book, folder.url("book/"));
    EXPECT_EQ(app->bookWindows().size(), 1);

    // Switching chapters never brings the welcome window back.
    BookReaderView* view = window->view();
    view->chapterList()->setCurrentRow(1);
    ASSERT_EQ(view->currentChapter()->title, "B");
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(welcomeShown(*app));

    close(window);
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(welcomeShown(*app));
    EXPECT_EQ(quitRequests, 0);

    // A book scene without a folder shows nothing.
    app->openWindow(SceneID::book, QUrl());
    EXPECT_TRUE(app->bookWindows().isEmpty());
}

// A click on a chapter leaves the keyboard in the chapter list: the
// chapter's keys answer from there as from its text (find, larger and
// smaller text), and the keys the list owns still move through the book.
TEST_F(Windows, ABookWindowAnswersTheChapterKeysFromItsChapterList) {
    Folder folder;
    folder.write("book/README.md", "# Start\n\nThe first page.\n");
    folder.write("book/b.md", "# Second\n\nA page with a needle in it.\n");
    folder.write("book/c.md", "# Third\n\nThe last page.\n");
    auto app = makeApp();
    app->start({folder.file("book")});
    ASSERT_EQ(app->bookWindows().size(), 1);
    BookWindow* window = app->bookWindows().front();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    BookReaderView* book = window->view();
    QListWidget* list = book->chapterList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(book->currentChapter()->title, "Second");
    ASSERT_EQ(QApplication::focusWidget(), list);
    MarkdownReaderViewUnified* screen = book->chapterScreen();
    ASSERT_TRUE(waitFor([&] { return screen->isTextShown(); }));
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    // The height of the page's line of text, as laid out.
    platform::RichTextView& text = *screen->textView()->textView();
    const auto lineHeight = [&] {
        EXPECT_TRUE(waitFor([&] { return screen->isTextShown(); }));
        return text.lineRect(screen->textView()->positionOfLine(2).value_or(0)).height();
    };
    const double medium = lineHeight();
    ASSERT_GT(medium, 0);

    press(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(theme.fontSize(), FontSize::large);
    EXPECT_GT(lineHeight(), medium);
    ASSERT_EQ(QApplication::focusWidget(), list);
    press(Qt::Key_Minus, Qt::ControlModifier);
    press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(theme.fontSize(), FontSize::small);
    EXPECT_LT(lineHeight(), medium);

    ASSERT_EQ(QApplication::focusWidget(), list);
    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(screen->isSearchVisible());
    EXPECT_TRUE(screen->searchBar()->field()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "needle");
    EXPECT_EQ(screen->searchMatchLineNumbers(), std::vector<std::int64_t>{2});
    ASSERT_TRUE(text.findHighlight());
    EXPECT_EQ(text.document().plainText(text.findHighlight()->start, text.findHighlight()->end), "needle");
    press(Qt::Key_Escape);
    EXPECT_FALSE(screen->isSearchVisible());

    // The list's own keys: the arrow moves to the next chapter, and the
    // chapter's keys answer there again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(QApplication::focusWidget(), list);
    press(Qt::Key_Down);
    ASSERT_EQ(book->currentChapter()->title, "Third");
    ASSERT_EQ(QApplication::focusWidget(), list);
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(book->chapterScreen()->isSearchVisible());
    EXPECT_TRUE(book->chapterScreen()->searchBar()->field()->hasFocus());
}

TEST_F(Windows, TableOfContentsCommandReachesEveryDocument) {
    Folder folder;
    auto app = makeApp();
    app->start({folder.write("a.md", "# A\n## Part\n"), folder.write("b.md")});
    ASSERT_EQ(app->documentWindows().size(), 2);
    QAction* toggle = app->action("cmd.toggle_toc");
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(theme.showTableOfContents());
    for (DocumentWindow* window : app->documentWindows()) EXPECT_TRUE(window->screen()->isTableOfContentsVisible());
    theme.setShowTableOfContents(false);
    EXPECT_FALSE(toggle->isChecked());
    for (DocumentWindow* window : app->documentWindows()) EXPECT_FALSE(window->screen()->isTableOfContentsVisible());
}

TEST_F(Windows, SettingsAboutAndQuit) {
    auto app = makeApp();
    app->start({});
    app->action("menu.settings")->trigger();
    ASSERT_NE(app->settingsWindow(), nullptr);
    EXPECT_TRUE(app->settingsWindow()->isVisible());
    close(app->settingsWindow());
    EXPECT_EQ(quitRequests, 0);

    app->action("menu.about")->trigger();
    ASSERT_NE(AboutWindowOpener::window(), nullptr);
    EXPECT_EQ(AboutWindowOpener::window()->size(), QSize(700, 500));
    AboutWindowOpener::window()->close();

    app->action("menu.quit")->trigger();
    EXPECT_EQ(quitRequests, 1);
}

TEST_F(Windows, DocumentsFollowTheirFileOnDisk) {
    Folder folder;
    const QString path = folder.write("live.md", "# One\n");
    auto app = makeApp();
    app->start({path});
    ASSERT_EQ(app->documentWindows().size(), 1);
    MarkdownReaderViewUnified* screen = app->documentWindows().front()->screen();

    folder.write("live.md", "# Two\n");
    EXPECT_TRUE(waitFor([&] { return screen->displayedText() == "# Two\n"; })) << screen->displayedText().toStdString();

    // Saved by writing a new file and renaming it over the old one.
    folder.write("live.md.tmp", "# Three\n");
    ASSERT_EQ(::rename(folder.file("live.md.tmp").toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
    EXPECT_TRUE(waitFor([&] { return screen->displayedText() == "# Three\n"; }));
    folder.write("live.md", "# Four\n");
    EXPECT_TRUE(waitFor([&] { return screen->displayedText() == "# Four\n"; }));

    // Deleted: the window stays, with its last text.
    ASSERT_TRUE(QFile::remove(path));
    // Once the watch has seen it go and has run the screen's handler.
    const QUrl url = QUrl::fromLocalFile(path);
    EXPECT_TRUE(
        waitFor([&] { return !FileWatcher::shared().isArmed(url) && !FileWatcher::shared().hasPendingCall(url); }));
    ASSERT_EQ(app->documentWindows().size(), 1);
    EXPECT_EQ(screen->displayedText(), "# Four\n");
    // And back again.
    folder.write("live.md", "# Five\n");
    EXPECT_TRUE(waitFor([&] { return screen->displayedText() == "# Five\n"; }));
}

}  // namespace
}  // namespace folivo
