// What a user sees: the welcome window in two skins, a document window and a
// book window, saved as PNGs under the test output folder; and alerts on top
// of their windows with no window manager to raise them.
#include "app/blockview/SearchBar.h"
#include "app/render/MarkdownReaderViewUnified.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "app/shell/BookReaderView.h"
#include "app/shell/FolivoApp.h"
#include "app/shell/OpenContentTracker.h"
#include "app/shell/SceneWindows.h"
#include "app/shell/ThemeManager.h"
#include "platform/UserDefaults.h"
#include "platform/text/RichTextView.h"
#include "tests/app/shell/ShellFixture.h"

#include <QtGui/qguiapplication_platform.h>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

namespace folivo {
namespace {

QString outputPath(const QString& name) {
    QDir().mkpath(QStringLiteral(FOLIVO_TEST_OUTPUT));
    return QStringLiteral(FOLIVO_TEST_OUTPUT) + '/' + name;
}

// Saves the window as it is drawn, once what was posted to it (layouts,
// styles) has been handled, and checks it is not a blank surface.
void shoot(QWidget* window, const QString& name) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(outputPath(name)));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8) << name.toStdString() << " looks blank";
}

// Where the X server stacks a top-level window among the root's children,
// from the bottom; -1 when it is not there.
int stackingPosition(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return -1;
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree) return -1;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    const auto found = std::find(children, children + count, xcb_window_t(window->winId()));
    const int position = found == children + count ? -1 : int(found - children);
    std::free(tree);
    return position;
}

// The window that has the X server's keyboard focus.
xcb_window_t inputFocus() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return XCB_NONE;
    xcb_connection_t* connection = x11->connection();
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!reply) return XCB_NONE;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    return focus;
}

// Presses and releases a key (an X keysym, with modifiers as X state bits)
// where the X server sends the keyboard: to the window with its focus, as a
// key typed would go.
void pressKey(xcb_keysym_t keysym, std::uint16_t modifiers = 0) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11 && x11->connection());
    xcb_connection_t* connection = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, std::uint8_t(count)), nullptr);
    ASSERT_TRUE(mapping);
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
    xcb_keycode_t key = 0;
    for (int i = 0; i < count * mapping->keysyms_per_keycode && key == 0; ++i)
        if (symbols[i] == keysym) key = xcb_keycode_t(setup->min_keycode + i / mapping->keysyms_per_keycode);
    std::free(mapping);
    ASSERT_NE(key, 0) << std::hex << keysym;
    const xcb_window_t focus = inputFocus();
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    for (const std::uint8_t type : {std::uint8_t(XCB_KEY_PRESS), std::uint8_t(XCB_KEY_RELEASE)}) {
        xcb_key_press_event_t event{};
        event.response_type = type;
        event.detail = key;
        event.time = XCB_CURRENT_TIME;
        event.root = root;
        event.event = focus;
        event.state = modifiers;
        event.same_screen = 1;
        xcb_send_event(connection, 1, XCB_SEND_EVENT_DEST_ITEM_FOCUS,
                       type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection);
}

// X keysyms of the keys the tests press that are not letters or signs
// (those are their Latin-1 codes).
constexpr xcb_keysym_t kReturn = 0xff0d;
constexpr xcb_keysym_t kEscape = 0xff1b;
constexpr xcb_keysym_t kF3 = 0xffc0;
constexpr xcb_keysym_t kDown = 0xff54;
constexpr std::uint16_t kShift = XCB_MOD_MASK_SHIFT;
constexpr std::uint16_t kControl = XCB_MOD_MASK_CONTROL;

void typeText(const char* text) {
    for (const char* c = text; *c; ++c) pressKey(xcb_keysym_t(*c));
}

// Writes a file of a test's folder (its subfolders made as needed) and
// gives its path.
QString writeInto(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(folder.filePath(name)).path());
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(bytes);
    return folder.filePath(name);
}

class WindowsScreen : public ::testing::Test {
protected:
    ThemeManager theme{std::make_shared<platform::MemoryUserDefaults>()};
    FolivoApp::Options options() {
        FolivoApp::Options o;
        o.quit = [] {};
        o.alert = [](const QString&, const QString&) {};
        return o;
    }
};

TEST_F(WindowsScreen, WelcomeWindow) {
    FolivoApp app(theme, options());
    app.start({});
    ASSERT_NE(app.welcomeWindow(), nullptr);
    shoot(app.welcomeWindow(), QStringLiteral("welcome.png"));
    theme.setVisualSkin(AppVisualSkin::midnight);
    shoot(app.welcomeWindow(), QStringLiteral("welcome-midnight.png"));
    theme.setVisualSkin(AppVisualSkin::mist);
    shoot(app.welcomeWindow(), QStringLiteral("welcome-mist.png"));
}

TEST_F(WindowsScreen, DocumentWindow) {
    theme.setShowTableOfContents(true);
    FolivoApp app(theme, options());
    app.start({QStringLiteral(FOLIVO_SOURCE_RESOURCES "/samples/welcome.md")});
    ASSERT_EQ(app.documentWindows().size(), 1);
    QWidget* window = app.documentWindows().front();
    // The styled text and its formulas arrive after the window shows.
    auto* textView = window->findChild<UnifiedMarkdownTextView*>();
    ASSERT_NE(textView, nullptr);
    auto* screen = window->findChild<MarkdownReaderViewUnified*>();
    ASSERT_NE(screen, nullptr);
    // Those near the view: the text's far pictures wait for the reader.
    ASSERT_TRUE(testing::waitFor([&] { return screen->isTextShown() && !textView->isMakingPictures(); }, 60000));
    shoot(window, QStringLiteral("document.png"));
    for (const TableOfContentsItem& item : screen->tableOfContents()) {
        if (item.title == "Math") screen->scrollToLine(item.lineNumber);
    }
    ASSERT_TRUE(testing::waitFor([&] { return !textView->isMakingPictures(); }, 60000));
    shoot(window, QStringLiteral("document-math.png"));
}

TEST_F(WindowsScreen, BookWindow) {
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& bytes) { return writeInto(folder, name, bytes); };
    write("README.md", "# A Field Guide to Folivo\n\nEvery Markdown file of this folder is a chapter.\n");
    write("setup.md", "# Setting up\n\nInstall and open a folder.\n");
    write("guide/reading.md", "# Reading comfortably, with themes, sizes and a table of contents\n");
    write("guide/advanced/speech.md", "# Listening\n");
    theme.setCurrentTheme(MarkdownTheme::githubLight);
    FolivoApp app(theme, options());
    app.start({folder.path()});
    ASSERT_EQ(app.bookWindows().size(), 1);
    shoot(app.bookWindows().front(), QStringLiteral("book.png"));
}

// Keys typed on the X server's keyboard after a click on a chapter, with
// the chapter list holding the focus: the chapter's find and text-size keys
// answer, the find bar's keys step through its matches, and the list's
// arrow keys still move through the book.
TEST_F(WindowsScreen, BookWindowKeysAfterAChapterIsChosen) {
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& bytes) { return writeInto(folder, name, bytes); };
    write("README.md", "# Start\n\nThe first page.\n");
    write("b.md", "# Second\n\nA needle here.\n\nText between.\n\nA needle there.\n");
    write("c.md", "# Third\n\nThe last page.\n");
    theme.setCurrentTheme(MarkdownTheme::githubLight);
    FolivoApp app(theme, options());
    app.start({folder.path()});
    ASSERT_EQ(app.bookWindows().size(), 1);
    BookWindow* window = app.bookWindows().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(testing::waitFor([&] { return inputFocus() == xcb_window_t(window->winId()); }))
        << "the keyboard is with window " << inputFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    BookReaderView* book = window->view();
    QListWidget* list = book->chapterList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(book->currentChapter()->title, "Second");
    ASSERT_TRUE(list->hasFocus());
    MarkdownReaderViewUnified* screen = book->chapterScreen();
    ASSERT_TRUE(testing::waitFor([&] { return screen->isTextShown(); }));

    pressKey('=', kControl);
    EXPECT_TRUE(testing::waitFor([&] { return theme.fontSize() == FontSize::large; }));
    pressKey('-', kControl);
    EXPECT_TRUE(testing::waitFor([&] { return theme.fontSize() == FontSize::medium; }));

    pressKey('f', kControl);
    ASSERT_TRUE(testing::waitFor([&] { return screen->searchBar()->field()->hasFocus(); }));
    typeText("needle");
    ASSERT_TRUE(testing::waitFor([&] { return screen->searchBar()->text() == "needle"; }));
    ASSERT_EQ(screen->searchMatchLineNumbers(), (std::vector<std::int64_t>{2, 6}));
    const struct {
        xcb_keysym_t key;
        std::uint16_t modifiers;
        const char* counter;
    } steps[] = {
        {kReturn, 0, "2 of 2"}, {kReturn, 0, "1 of 2"},    {kReturn, kShift, "2 of 2"},        {kF3, kShift, "1 of 2"},
        {kF3, 0, "2 of 2"},     {'g', kControl, "1 of 2"}, {'g', kControl | kShift, "2 of 2"},
    };
    for (const auto& step : steps) {
        pressKey(step.key, step.modifiers);
        EXPECT_TRUE(testing::waitFor([&] { return screen->searchBar()->counter()->text() == step.counter; }))
            << std::hex << step.key << " " << step.modifiers << ": "
            << screen->searchBar()->counter()->text().toStdString();
    }
    platform::RichTextView& text = *screen->textView()->textView();
    ASSERT_TRUE(text.findHighlight());
    EXPECT_EQ(screen->textView()->lineAtPosition(text.findHighlight()->start), 6);
    shoot(window, QStringLiteral("book-find.png"));
    pressKey(kEscape);
    EXPECT_TRUE(testing::waitFor([&] { return !screen->isSearchVisible(); }));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_TRUE(list->hasFocus());
    pressKey(kDown);
    EXPECT_TRUE(testing::waitFor([&] { return book->currentChapter()->title == "Third"; }));
    pressKey('f', kControl);
    EXPECT_TRUE(testing::waitFor([&] { return book->chapterScreen()->searchBar()->field()->hasFocus(); }));
}

TEST_F(WindowsScreen, EmptyBookInADarkTheme) {
    QTemporaryDir folder;
    theme.setCurrentTheme(MarkdownTheme::githubDark);
    FolivoApp app(theme, options());
    app.start({folder.path()});
    ASSERT_EQ(app.bookWindows().size(), 1);
    ASSERT_TRUE(app.bookWindows().front()->view()->showsEmptyLibrary());
    shoot(app.bookWindows().front(), QStringLiteral("book-empty-dark.png"));
}

// A file named at start that cannot be opened: its alert shows over the
// welcome window that opens with it, not beneath it.
TEST_F(WindowsScreen, AStartAlertIsStackedOverTheWelcomeWindow) {
    FolivoApp::Options o = options();
    o.alert = nullptr;
    FolivoApp app(theme, o);
    QTemporaryDir folder;
    app.start({folder.filePath("missing.md")});
    WelcomeWindow* welcome = app.welcomeWindow();
    ASSERT_NE(welcome, nullptr);
    auto* alert = welcome->findChild<QMessageBox*>();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(welcome));
    ASSERT_GE(stackingPosition(welcome), 0);
    // The alert comes forward once the turn that raised the welcome window
    // is over.
    EXPECT_TRUE(testing::waitFor([&] { return stackingPosition(alert) > stackingPosition(welcome); }));
    EXPECT_TRUE(QTest::qWaitForWindowActive(alert));

    // The same for a file the welcome window's Open command brings.
    alert->close();
    app.openDocument(QUrl::fromLocalFile(folder.filePath("gone.md")));
    QMessageBox* later = nullptr;
    for (QMessageBox* box : welcome->findChildren<QMessageBox*>())
        if (box->isVisible()) later = box;
    ASSERT_NE(later, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(later));
    EXPECT_TRUE(testing::waitFor([&] { return stackingPosition(later) > stackingPosition(welcome); }));
    later->close();
}

// `folivo doc.md missing.md random.md`: the two alerts show one after the
// other over the document window, never one hidden beneath the other, and
// each takes the X server's keyboard focus when it shows, with no window
// manager to give it: Return answers it. The window has the keyboard back
// once they are answered.
TEST_F(WindowsScreen, StartAlertsTakeTheKeyboardOneAfterTheOther) {
    FolivoApp::Options o = options();
    o.alert = nullptr;
    FolivoApp app(theme, o);
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& bytes) { return writeInto(folder, name, bytes); };
    QByteArray noise;
    for (int i = 0; i < 4096; ++i) noise += char((i * 7919 + 13) % 251);
    app.start({write("doc.md", "# Doc\n\nText.\n"), folder.filePath("missing.md"), write("random.md", noise)});
    ASSERT_EQ(app.documentWindows().size(), 1);
    DocumentWindow* window = app.documentWindows().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const auto shown = [window] {
        QList<QMessageBox*> boxes;
        for (QMessageBox* box : window->findChildren<QMessageBox*>())
            if (box->isVisible()) boxes << box;
        return boxes;
    };
    for (const char* reason : {"does not exist", "not a Markdown or plain-text file"}) {
        ASSERT_TRUE(testing::waitFor([&] { return !shown().isEmpty(); })) << reason;
        ASSERT_EQ(shown().size(), 1) << reason;
        QPointer<QMessageBox> alert = shown().front();
        EXPECT_TRUE(alert->informativeText().contains(reason)) << alert->informativeText().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
        EXPECT_TRUE(testing::waitFor([&] { return inputFocus() == xcb_window_t(alert->winId()); }))
            << reason << ": the keyboard is with window " << inputFocus();
        // The alert comes forward again on the turn after it shows, over
        // whatever that turn raised besides it.
        EXPECT_TRUE(testing::waitFor([&] { return stackingPosition(alert) > stackingPosition(window); })) << reason;
        pressKey(kReturn);
        EXPECT_TRUE(testing::waitFor([&] { return !alert || !alert->isVisible(); })) << reason;
    }
    // Then the document window has the keyboard again, and no alert came
    // after the two.
    EXPECT_TRUE(testing::waitFor([&] { return inputFocus() == xcb_window_t(window->winId()); }))
        << "the keyboard is with window " << inputFocus();
    EXPECT_TRUE(shown().isEmpty());
}

}  // namespace
}  // namespace folivo
