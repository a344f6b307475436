// The document screen as a reader drives it: the toolbar and its keys, the
// table-of-contents column, the large-document note, what lies behind the
// text, reloading and following the file on disk, asking for the document's
// folder, and following the reading position.
#include "app/blockview/FrontMatterView.h"
#include "app/blockview/SearchBar.h"
#include "app/document/LargeDocumentLimits.h"
#include "app/export/DocumentExporter.h"
#include "app/render/DocumentBackground.h"
#include "app/render/DocumentToolbar.h"
#include "app/render/LargeDocumentBanner.h"
#include "app/render/MarkdownReaderViewUnified.h"
#include "app/render/SpeechControlBar.h"
#include "app/render/TableOfContentsView.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "app/shell/BackgroundImageManager.h"
#include "app/shell/BookReaderView.h"
#include "app/shell/ColorSchemePalette.h"
#include "app/shell/FolderAccessManager.h"
#include "app/shell/L10n.h"
#include "app/speech/SpeechCoordinator.h"
#include "platform/FakeDesktopServices.h"
#include "platform/SavePanel.h"
#include "platform/UserDefaults.h"
#include "platform/text/AttributedString.h"
#include "platform/text/ChunkedDocument.h"
#include "platform/text/FlexibleImageAttachment.h"
#include "platform/text/RichTextView.h"
#include "tests/app/export/ExportTestSupport.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/app/speech/SpeechTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <sys/stat.h>

namespace folivo {
namespace {

using testing::Folder;
using testing::waitUntil;

class DocumentScreenChrome : public ::testing::Test {
protected:
    DocumentScreenChrome() {
        platform::DesktopServices::setShared(desktop);
        FolderAccessManager::shared().setPanelProvider(panels);
    }
    ~DocumentScreenChrome() override {
        platform::DesktopServices::setShared(nullptr);
        FolderAccessManager::shared().setPanelProvider(std::make_shared<platform::QtOpenPanelProvider>());
    }

    std::unique_ptr<MarkdownReaderViewUnified> open(const std::string& text, std::optional<QUrl> file = std::nullopt,
                                                    QSize size = {800, 500}) {
        auto screen = std::make_unique<MarkdownReaderViewUnified>(MarkdownDocument(text), *settings, file);
        screen->resize(size);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return screen->isTextShown(); }));
        return screen;
    }

    // Reads with an engine that plays nothing and reports only what the
    // test plays.
    static void quietly(MarkdownReaderViewUnified& screen) {
        screen.speechCoordinator()->replaceEngine(
            std::make_unique<testing::FakeSpeechEngine>(std::make_shared<testing::FakeSpeechEngine::Log>()), {});
    }

    // Runs `check` on a screen of `text`, once its text shows, in every
    // document theme: in a window on a light and on a dark desktop, and in a
    // book's window (whose palette follows the theme).
    void inEverySurrounding(const std::string& text, const std::function<void(MarkdownReaderViewUnified&)>& check) {
        const QPalette lightDesktop = QApplication::palette();
        const std::pair<const char*, std::function<QPalette(MarkdownTheme)>> surroundings[] = {
            {"light desktop", [&](MarkdownTheme) { return lightDesktop; }},
            {"dark desktop", [](MarkdownTheme) { return colorSchemePalette(ColorScheme::dark); }},
            {"book", [](MarkdownTheme theme) { return colorSchemePalette(colorScheme(theme)); }},
        };
        for (const auto& [where, palette] : surroundings) {
            for (MarkdownTheme theme : allMarkdownThemes) {
                SCOPED_TRACE(std::string(where) + " " + rawValue(theme).toStdString());
                settings->setCurrentTheme(theme);
                QWidget window;
                window.setPalette(palette(theme));
                window.resize(800, 500);
                auto* screen = new MarkdownReaderViewUnified(MarkdownDocument(text), *settings, std::nullopt, &window);
                screen->resize(window.size());
                window.show();
                ASSERT_TRUE(waitUntil([&] { return screen->isTextShown(); }));
                check(*screen);
            }
        }
    }

    std::unique_ptr<ThemeManager> settings = testing::makeThemeManager();
    testing::EnvironmentScope scope;
    std::shared_ptr<platform::FakeDesktopServices> desktop = std::make_shared<platform::FakeDesktopServices>();
    std::shared_ptr<platform::FakeOpenPanelProvider> panels = std::make_shared<platform::FakeOpenPanelProvider>();
};

// Paragraphs of forty lines under headings at lines 2, 45 and 88 (a CR LF
// pair is one line break).
std::string sections(const std::string& lineEnd = "\n") {
    std::string text = "Before the first heading. Still before it." + lineEnd + lineEnd;
    for (const char* title : {"Alpha", "Beta", "Gamma"}) {
        text += std::string("# ") + title + lineEnd + lineEnd;
        for (int i = 0; i < 40; ++i) text += std::string(title) + " sentence " + std::to_string(i) + "." + lineEnd;
        text += lineEnd;
    }
    return text;
}

std::vector<QString> visibleItems(const QToolBar& toolbar) {
    std::vector<QString> keys;
    for (QAction* action : toolbar.actions()) {
        if (action->isVisible() && !action->objectName().isEmpty()) keys.push_back(action->objectName());
    }
    return keys;
}

TEST_F(DocumentScreenChrome, ToolbarItemsAndTheirActions) {
    Folder folder;
    const QString path = folder.write("notes.md", "x");
    auto unsaved = open("# Draft\n");
    const std::vector<QString> eight{
        "toolbar.settings", "toolbar.table_of_contents", "toolbar.search",      "toolbar.speech",
        "toolbar.zoom_in",  "toolbar.zoom_out",          "toolbar.open_folder", "toolbar.export"};
    EXPECT_EQ(visibleItems(*unsaved->toolbar()), eight);

    auto screen = open("---\ntitle: T\n---\nPlain text first.\n", QUrl::fromLocalFile(path));
    EXPECT_EQ(visibleItems(*screen->toolbar()).size(), 9u);
    screen->toolbarAction("toolbar.show_in_finder")->trigger();
    EXPECT_EQ(desktop->shown, (std::vector<QUrl>{QUrl::fromLocalFile(path)}));

    screen->toolbarAction("toolbar.settings")->trigger();
    EXPECT_TRUE(scope.environment.calls.contains("open settings"));
    screen->toolbarAction("toolbar.open_folder")->trigger();
    EXPECT_EQ(panels->shown().size(), 1u);
    panels->answer(std::nullopt);

    // The column's item and the setting move together, in every window.
    QAction* column = screen->toolbarAction("toolbar.table_of_contents");
    EXPECT_FALSE(column->isChecked());
    column->trigger();
    EXPECT_TRUE(settings->showTableOfContents());
    EXPECT_TRUE(unsaved->isTableOfContentsVisible());
    settings->setShowTableOfContents(false);
    EXPECT_FALSE(column->isChecked());
    EXPECT_FALSE(screen->isTableOfContentsVisible());

    // Export: the whole text, front matter included, under its display title
    // (the file's name when it has no level-1 heading).
    auto saves = std::make_shared<platform::FakeSavePanelProvider>();
    DocumentExporter::setSavePanelProvider(saves);
    screen->toolbarAction("toolbar.export_html")->trigger();
    ASSERT_TRUE(waitUntil([&] { return saves->shown().size() == 1; }));
    EXPECT_EQ(saves->shown().front().options.nameFieldStringValue, "notes.html");
    const QString target = folder.file("out.html");
    saves->answer(QUrl::fromLocalFile(target));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(target); }));
    QFile exported(target);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray html = exported.readAll();
    EXPECT_TRUE(html.contains("Plain text first."));
    DocumentExporter::setSavePanelProvider(nullptr);
}

// Ctrl+= (or Ctrl++) and Ctrl+- step the text size along its five sizes,
// wherever the focus is in the screen, and stop at either end.
TEST_F(DocumentScreenChrome, ZoomKeysStepTheTextSize) {
    auto screen = open("# Sizes\n");
    QWidget* text = screen->textView()->textView();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    text->setFocus();
    ASSERT_EQ(settings->fontSize(), FontSize::medium);
    QTest::keyClick(text, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(settings->fontSize(), FontSize::large);
    const std::int64_t before = screen->textView()->renderGeneration();
    QTest::keyClick(text, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(settings->fontSize(), FontSize::extraLarge);
    EXPECT_GT(screen->textView()->renderGeneration(), before);
    for (int i = 0; i < 3; ++i) screen->zoomIn();
    EXPECT_EQ(settings->fontSize(), FontSize::huge);
    for (int i = 0; i < 6; ++i) QTest::keyClick(text, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(settings->fontSize(), FontSize::small);
}

TEST_F(DocumentScreenChrome, SpeechItemFollowsTheReading) {
    auto screen = open("---\ntitle: Hidden\n---\nOne sentence. Another one.");
    quietly(*screen);
    QAction* speech = screen->toolbarAction("toolbar.speech");
    EXPECT_EQ(speech->text(), L10n::string("toolbar.speech_play"));
    speech->trigger();
    ASSERT_TRUE(testing::waitForPreparation(*screen->speechCoordinator()));
    EXPECT_EQ(speech->text(), L10n::string("toolbar.speech_pause"));
    EXPECT_EQ(screen->speechCoordinator()->segments().front().text, "One sentence.");
    speech->trigger();
    EXPECT_EQ(screen->speechCoordinator()->state(), SpeechCoordinator::PlaybackState::paused);
    EXPECT_EQ(speech->text(), L10n::string("toolbar.speech_play"));
    speech->trigger();
    EXPECT_EQ(screen->speechCoordinator()->state(), SpeechCoordinator::PlaybackState::speaking);
    screen->speechCoordinator()->stop();
}

// The column lists the headings of the body (front matter left out), with
// their count; a click on a heading selects it and brings it to the top.
TEST_F(DocumentScreenChrome, TableOfContentsColumnScrollsToAHeading) {
    settings->setShowTableOfContents(true);
    auto screen = open("---\ntitle: T\n---\n" + sections());
    TableOfContentsView& column = *screen->tableOfContentsView();
    ASSERT_TRUE(column.isVisible());
    EXPECT_EQ(column.countLabel()->text(), "3");
    ASSERT_EQ(column.items().size(), 3u);
    EXPECT_EQ(column.items()[1].lineNumber, 45);
    EXPECT_EQ(column.width(), TableOfContentsView::idealWidth);
    // The divider moves it between 200 and 350 points.
    screen->splitter()->setSizes({100, 700});
    EXPECT_EQ(column.width(), 200);
    screen->splitter()->setSizes({500, 300});
    EXPECT_EQ(column.width(), 350);

    ASSERT_TRUE(waitUntil([&] { return column.rowRect(2).isValid() && column.rowRect(2).height() > 0; }));
    QTest::mouseClick(column.list()->viewport(), Qt::LeftButton, {}, column.rowRect(2).center());
    EXPECT_EQ(screen->selectedTOCItemID(), 88);
    EXPECT_EQ(screen->firstVisibleLine(), 88);
    QTest::mouseClick(column.list()->viewport(), Qt::LeftButton, {}, column.rowRect(0).center());
    EXPECT_EQ(screen->firstVisibleLine(), 2);

    settings->setShowTableOfContents(false);
    EXPECT_FALSE(column.isVisible());
}

// Above 12,582,912 UTF-8 bytes the note shows until dismissed, for this
// screen only; at exactly that size it does not.
TEST_F(DocumentScreenChrome, LargeDocumentNote) {
    std::string text;
    while (text.size() + 20 <= LargeDocumentLimits::bannerThresholdBytes) text += "a line of some words\n";
    text.append(LargeDocumentLimits::bannerThresholdBytes - text.size(), 'x');
    ASSERT_EQ(text.size(), LargeDocumentLimits::bannerThresholdBytes);
    {
        MarkdownReaderViewUnified exact(MarkdownDocument(text), *settings, std::nullopt);
        EXPECT_FALSE(exact.showsLargeDocumentBanner());
    }
    text += "y";
    MarkdownReaderViewUnified large(MarkdownDocument(text), *settings, std::nullopt);
    large.resize(800, 500);
    large.show();
    ASSERT_TRUE(large.showsLargeDocumentBanner());
    ASSERT_TRUE(large.largeDocumentBanner()->isVisible());
    EXPECT_NE(large.largeDocumentBanner()->titleLabel()->text(), "LargeDocumentBanner.title");
    large.largeDocumentBanner()->dismissButton()->click();
    EXPECT_FALSE(large.showsLargeDocumentBanner());
    EXPECT_FALSE(large.largeDocumentBanner()->isVisible());

    MarkdownReaderViewUnified again(MarkdownDocument(text), *settings, std::nullopt);
    EXPECT_TRUE(again.showsLargeDocumentBanner());
}

// The find bar floats in the text's top corner, below the remote-images
// prompt while it shows, so its "Load Images" button can be clicked.
TEST_F(DocumentScreenChrome, TheFindBarKeepsClearOfTheImagePrompt) {
    settings->setImageLoadingPolicy(ImageLoadingPolicy::ask);
    auto screen = open("Text with a picture from the web:\n\n![Logo](http://127.0.0.1:9/logo.png)\n");
    QWidget* prompt = screen->textView()->imagePrompt();
    ASSERT_TRUE(waitUntil([&] { return prompt->isVisible(); }));
    screen->setSearchVisible(true);
    auto* load = prompt->findChild<QPushButton*>();
    ASSERT_NE(load, nullptr);
    const auto inScreen = [&](QWidget* widget) { return QRect(widget->mapTo(screen.get(), QPoint()), widget->size()); };
    EXPECT_FALSE(inScreen(screen->searchBar()).intersects(inScreen(prompt)));
    EXPECT_EQ(screen->childAt(inScreen(load).center()), load);

    // Without the prompt the bar goes back up to its corner.
    load->click();
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_EQ(screen->searchBar()->y(), 12);
}

// How a button's icon stands out from the ground right under it, as the
// screen shows the button: for each pixel of the icon's square, the ground
// is the pixel at the same height just left of the square (a style's
// gradient runs top to bottom). `strong` counts the icon's pixels at a
// contrast of 3:1 or more, `best` is the highest contrast found; `plate` is
// the ground beside the icon's middle.
struct IconContrast {
    int strong = 0;
    double best = 1;
    QColor ground, icon, plate;
};

IconContrast iconContrast(QWidget& screen, QToolButton& button) {
    const QImage shot = screen.grab().toImage();
    const QRect area(button.mapTo(&screen, QPoint()), button.size());
    const QSize side = button.iconSize().boundedTo(area.size() - QSize(4, 4));
    QRect icon(QPoint(), side);
    icon.moveCenter(area.center());
    // One pixel of the shot's for each point, whatever the screen's scale.
    const auto at = [&](int x, int y) { return testing::colourAt(shot, QPoint(x, y)); };
    IconContrast found;
    found.plate = at(icon.left() - 2, icon.center().y());
    for (int y = icon.top(); y <= icon.bottom(); ++y) {
        const QColor ground = at(icon.left() - 2, y);
        for (int x = icon.left(); x <= icon.right(); ++x) {
            const double ratio = testing::contrastRatio(at(x, y), ground);
            if (ratio >= 3) ++found.strong;
            if (ratio > found.best) {
                found.best = ratio;
                found.ground = ground;
                found.icon = at(x, y);
            }
        }
    }
    return found;
}

// The buttons of the speech bar, the find bar and the toolbar keep their
// icons visible under the pointer, pressed and not, in every document
// theme, in a window on a light or a dark desktop and in a book's window
// (whose palette follows the theme).
TEST_F(DocumentScreenChrome, ButtonIconsStayVisibleUnderThePointer) {
    inEverySurrounding("# One\n\nFirst text.\n\nMore text.\n\nLast text.\n", [&](MarkdownReaderViewUnified& screen) {
        quietly(screen);
        screen.toggleSpeech();
        ASSERT_TRUE(testing::waitForPreparation(*screen.speechCoordinator()));
        screen.setSearchVisible(true);
        screen.searchBar()->field()->setText("text");
        // On the second of three matches both steps can be taken.
        ASSERT_TRUE(waitUntil([&] { return screen.searchBar()->nextButton()->isEnabled(); }));
        screen.searchBar()->nextButton()->click();
        ASSERT_TRUE(screen.searchBar()->previousButton()->isEnabled());
        ASSERT_TRUE(screen.searchBar()->nextButton()->isEnabled());
        ASSERT_TRUE(screen.speechBar()->isVisible());

        std::vector<std::pair<std::string, QToolButton*>> buttons = {
            {"play", screen.speechBar()->playPauseButton()},    {"stop", screen.speechBar()->stopButton()},
            {"previous", screen.searchBar()->previousButton()}, {"next", screen.searchBar()->nextButton()},
            {"clear", screen.searchBar()->clearButton()},
        };
        for (QToolButton* item : screen.toolbar()->findChildren<QToolButton*>()) {
            if (item->isVisible() && !item->icon().isNull())
                buttons.emplace_back(
                    item->defaultAction() ? item->defaultAction()->objectName().toStdString() : "toolbar", item);
        }
        for (const auto& [name, button] : buttons) {
            ASSERT_TRUE(button->isVisible()) << name;
            // Enough of the icon to make out its shape.
            const auto check = [&, name = name](const char* state, QToolButton& b) {
                const IconContrast c = iconContrast(screen, b);
                EXPECT_GE(c.strong, 8) << name << " " << state << ": best " << c.best << " icon "
                                       << c.icon.name().toStdString() << " on " << c.ground.name().toStdString();
                return c;
            };
            const IconContrast resting = check("resting", *button);
            button->setAttribute(Qt::WA_UnderMouse, true);
            button->update();
            // The pointer still shows on the button.
            EXPECT_NE(check("under the pointer", *button).plate, resting.plate) << name;
            // A press on a menu's button opens the menu and waits in it:
            // that button is only shown down.
            const bool menu = button->menu() || (button->defaultAction() && button->defaultAction()->menu());
            if (menu) {
                button->setDown(true);
            } else {
                QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
            }
            check("pressed", *button);
            // Released off the button: no click.
            if (menu) {
                button->setDown(false);
            } else {
                QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-5, -5));
            }
            button->setAttribute(Qt::WA_UnderMouse, false);
            button->update();
        }
    });
}

// The find bar's answer to a word the text does not hold reads clearly in
// every document theme, in a window on a light or a dark desktop and in a
// book's window: its letters stand out from the bar's ground at 4.5:1.
TEST_F(DocumentScreenChrome, TheNoMatchAnswerIsLegibleInEveryTheme) {
    inEverySurrounding("# One\n\nSome text.\n", [](MarkdownReaderViewUnified& screen) {
        screen.setSearchVisible(true);
        screen.searchBar()->field()->setText("zebra");
        QLabel* answer = screen.searchBar()->counter();
        ASSERT_TRUE(answer->isVisible());
        ASSERT_EQ(answer->text(), L10n::string(QStringLiteral("search.no_results")));
        const QImage shot = screen.grab().toImage();
        const QRect area(answer->mapTo(&screen, QPoint()), answer->size());
        // The ground: the bar just before the answer, at its middle.
        const QColor ground = testing::colourAt(shot, QPoint(area.left() - 3, area.center().y()));
        EXPECT_GE(testing::highestContrast(shot, testing::pixelsOf(shot, area), ground), 4.5)
            << "on " << ground.name().toStdString();
    });
}

// What the settings put behind the text.
TEST_F(DocumentScreenChrome, BackgroundLayersFollowTheSettings) {
    struct Case {
        bool usePicture;
        bool hasPicture;
        double blur;
        DocumentBackground::Layers layers;
    } cases[] = {
        {false, false, 0, {false, std::nullopt, 1.0, std::nullopt, 0.5}},
        {false, true, 20, {false, std::nullopt, 0.7, 0.4, 0.5}},
        {true, false, 0, {true, 0.35, std::nullopt, std::nullopt, 0.5}},
        {true, false, 30, {true, 0.35, std::nullopt, 0.6, 0.5}},
        {true, true, 50, {true, std::nullopt, std::nullopt, 1.0, 0.5}},
        {true, true, 100, {true, std::nullopt, std::nullopt, 1.0, 0.5}},
    };
    for (const Case& c : cases) {
        settings->setUseBackgroundImage(c.usePicture);
        settings->setBlurRadius(c.blur);
        EXPECT_EQ(DocumentBackground::layers(*settings, c.hasPicture), c.layers) << c.usePicture << " " << c.blur;
    }

    // A picture larger than the text area, centred, keeps its own size.
    const QRectF centred = DocumentBackground::pictureRect({1000, 800}, {600, 400}, BackgroundImageDisplayMode::center);
    EXPECT_EQ(centred, QRectF(-200, -200, 1000, 800));
    EXPECT_EQ(DocumentBackground::pictureRect({100, 50}, {600, 400}, BackgroundImageDisplayMode::fill),
              QRectF(-100, 0, 800, 400));
    EXPECT_EQ(DocumentBackground::pictureRect({100, 50}, {600, 400}, BackgroundImageDisplayMode::fit),
              QRectF(0, 50, 600, 300));
    EXPECT_EQ(DocumentBackground::pictureRect({100, 50}, {600, 400}, BackgroundImageDisplayMode::stretch),
              QRectF(0, 0, 600, 400));
}

// The picture shows through the text's backing: a red picture at full
// strength under a backing at half strength gives a half-red ground; with
// the picture off the ground is the theme colour.
TEST_F(DocumentScreenChrome, BackgroundPictureShowsBehindTheText) {
    Folder folder;
    const QString source = folder.file("red.png");
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(source));
    BackgroundImageManager pictures({folder.file("store")}, std::make_shared<platform::MemoryUserDefaults>());
    ASSERT_TRUE(pictures.importBackgroundImage(QUrl::fromLocalFile(source)));

    settings->setBackgroundOpacity(1);
    settings->setContentOpacity(0.5);
    settings->setBlurRadius(0);
    settings->setUseBackgroundImage(true);
    settings->setBackgroundImageDisplayMode(BackgroundImageDisplayMode::stretch);
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
    window.resize(300, 200);
    auto* background = new DocumentBackground(*settings, &window, &pictures);
    background->resize(window.size());
    window.show();
    ASSERT_TRUE(waitUntil([&] { return background->picture().has_value(); }));
    QImage shot = background->grab().toImage();
    QColor pixel = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    // Red under white at half strength.
    EXPECT_NEAR(pixel.red(), 255, 3);
    EXPECT_NEAR(pixel.green(), 128, 3);
    EXPECT_NEAR(pixel.blue(), 128, 3);

    settings->setUseBackgroundImage(false);
    shot = background->grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::white));
    // A stored picture that is gone leaves the faint theme colour.
    pictures.removeBackgroundImage();
    settings->setUseBackgroundImage(true);
    EXPECT_FALSE(background->picture());
    EXPECT_FALSE(background->isLoadingPicture());
}

// The screen watches its file: a change reloads it (a UTF-16 file too) and
// stops reading aloud; a file that cannot be read leaves the text; a move
// makes relative links resolve in the new folder.
TEST_F(DocumentScreenChrome, ReloadsAndFollowsItsFile) {
    Folder folder;
    const QString path = folder.write("live.md", "# One\n\nFirst text. More text.\n");
    auto screen = open("# One\n\nFirst text. More text.\n", QUrl::fromLocalFile(path));
    quietly(*screen);
    screen->toggleSpeech();
    ASSERT_TRUE(testing::waitForPreparation(*screen->speechCoordinator()));
    ASSERT_TRUE(screen->speechCoordinator()->isActive());
    // A save that leaves the text as it was does not stop the reading.
    screen->reloadFromDisk();
    EXPECT_TRUE(screen->speechCoordinator()->isActive());

    ::testing::internal::CaptureStdout();
    folder.write("live.md", "# Two\n");
    EXPECT_TRUE(waitUntil([&] { return screen->displayedText() == "# Two\n"; }));
    EXPECT_FALSE(screen->speechCoordinator()->isActive());
    ASSERT_TRUE(waitUntil([&] { return screen->isTextShown(); }));
    EXPECT_EQ(screen->tableOfContents().front().title, "Two");

    // UTF-16 with a byte-order mark.
    QByteArray utf16("\xFF\xFE", 2);
    for (const char c : std::string("# Drei\n")) utf16.append(c).append('\0');
    folder.write("live.md", utf16);
    EXPECT_TRUE(waitUntil([&] { return screen->displayedText() == "# Drei\n"; }));

    // Not readable as text any more: a folder now stands at the path.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir(folder.path()).mkdir("live.md"));
    screen->reloadFromDisk();
    EXPECT_EQ(screen->displayedText(), "# Drei\n");
    const std::string log = ::testing::internal::GetCapturedStdout();
    // A reload that went well is not heard of on the terminal; one that
    // failed is.
    EXPECT_EQ(log.find("Reloaded file: "), std::string::npos) << log;
    EXPECT_NE(log.find("Failed to reload file: " + path.toStdString() + " - "), std::string::npos) << log;
}

// A reload keeps the same content at the top of the view, as far into it as
// it was: a place inside a tall diagram (a 31-node flowchart) survives a
// paragraph deleted or added above it, the file emptied and written back
// (at once, as an editor saving in place does, or piece by piece at 50 writes
// a second, as a script does) and a moment when only its beginning is
// written. While the file is empty the text shows empty.
TEST_F(DocumentScreenChrome, AReloadKeepsThePlaceInsideADiagramWhateverChangedAbove) {
    std::string diagram = "```mermaid\nflowchart TD\n";
    for (int i = 0; i < 30; ++i) diagram += "  N" + std::to_string(i) + " --> N" + std::to_string(i + 1) + "\n";
    diagram += "```\n";
    const auto document = [&](bool shortParagraph, int paragraphs) {
        std::string text = "# Report\n\n";
        if (shortParagraph) text += "A short paragraph.\n\n";
        for (int i = 0; i < paragraphs; ++i) {
            text += "Paragraph " + std::to_string(i) +
                    " above the diagram, long enough to wrap once in the window of this test, or twice.\n\n";
        }
        text += diagram + "\n## After\n\n";
        for (int i = 0; i < 40; ++i) text += "Line " + std::to_string(i) + " below the diagram.\n\n";
        return text;
    };
    Folder folder;
    const std::string first = document(true, 6);
    const QString path = folder.write("report.md", QByteArray::fromStdString(first));
    auto screen = open(first, QUrl::fromLocalFile(path));
    platform::RichTextView& rich = *screen->textView()->textView();
    const auto diagramAt = [&] {
        return platform::AttributedString::fromDocument(rich.document())
            .text()
            .indexOf(QChar::ObjectReplacementCharacter);
    };
    const auto diagramDrawn = [&] {
        const qsizetype at = diagramAt();
        return at >= 0 && rich.document()
                                  .charFormatAt(at)
                                  .property(platform::FlexibleImageAttachment::VersionProperty)
                                  .toLongLong() >= 1;
    };
    rich.scrollToPosition(diagramAt());
    ASSERT_TRUE(waitUntil(diagramDrawn));
    rich.scrollBy(300);
    const double into = rich.lineRect(diagramAt()).top();
    ASSERT_NEAR(into, -300, 1);
    ASSERT_GT(rich.lineRect(diagramAt()).bottom(), rich.viewport()->height());

    const auto shows = [&](const std::string& text) {
        return waitUntil(
            [&] { return screen->displayedText() == QString::fromStdString(text) && screen->isTextShown(); });
    };
    struct Case {
        const char* name;
        std::vector<std::string> meanwhile;  // texts shown on the way, each for a moment
        std::string final;
        bool pieceByPiece = false;
    };
    const std::string half = document(false, 9).substr(0, document(false, 9).find("N14 -->"));
    const std::vector<Case> cases = {
        {"a short paragraph above deleted", {}, document(false, 6)},
        {"paragraphs added above", {}, document(false, 9)},
        {"emptied and written back", {""}, document(false, 9)},
        {"emptied and written back piece by piece", {""}, document(false, 9), true},
        {"written only in part for a moment", {half}, document(false, 9)},
        {"emptied, then written in part", {"", half}, document(false, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& text : c.meanwhile) {
            folder.write("report.md", QByteArray::fromStdString(text));
            ASSERT_TRUE(shows(text));
            if (text.empty()) {
                const platform::ChunkedDocument& shown = rich.document();
                EXPECT_TRUE(shown.plainText(0, shown.characterCount()).trimmed().isEmpty());
                EXPECT_TRUE(shown.pictures().empty());
            }
        }
        if (c.pieceByPiece) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const std::size_t piece = c.final.size() / 50 + 1;
            for (std::size_t at = 0; at < c.final.size(); at += piece) {
                file.write(c.final.data() + at, qint64(std::min(piece, c.final.size() - at)));
                file.flush();
                QTest::qWait(20);
            }
        } else {
            folder.write("report.md", QByteArray::fromStdString(c.final));
        }
        ASSERT_TRUE(shows(c.final));
        ASSERT_TRUE(waitUntil(diagramDrawn));
        QCoreApplication::processEvents();
        EXPECT_NEAR(rich.lineRect(diagramAt()).top(), into, 3);
    }
}

// A reload and a theme change rebuild the front-matter card whatever it
// holds (further entries lie in a grid of their own): the screen lives on,
// shows the new text, and the card shows the new entries once each.
TEST_F(DocumentScreenChrome, ReloadsAndThemeChangesRebuildEveryFrontMatterCard) {
    struct Case {
        const char* name;
        std::string frontMatter;  // between the "---" lines; none: no block
        QStringList keysAfter;    // the further entries' keys after the reload
        QStringList valuesAfter;
    };
    const std::vector<Case> cases{
        {"none", "", {}, {}},
        {"title only", "title: Notes\n", {}, {}},
        {"extra keys", "title: Notes\nstatus: draft\n", {"Status"}, {"final"}},
        {"nested lists and maps",
         "title: Notes\nstatus: draft\nmeta: {owner: ann, flags: [a, b]}\nitems: [one, two]\n",
         {"Items", "Meta", "Status"},
         {"one, two", "{owner: ann, flags: [a, b]}", "final"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        const auto text = [&](const std::string& status, const std::string& tail) {
            std::string frontMatter = c.frontMatter;
            if (const auto at = frontMatter.find("status: draft"); at != std::string::npos)
                frontMatter.replace(at, 13, "status: " + status);
            return (frontMatter.empty() ? "" : "---\n" + frontMatter + "---\n") + "# Hello\nText.\n" + tail;
        };
        const QString path = folder.write("doc.md", QByteArray::fromStdString(text("draft", "")));
        auto screen = open(text("draft", ""), QUrl::fromLocalFile(path));
        if (!c.frontMatter.empty()) {
            ASSERT_TRUE(screen->frontMatterView());
            screen->frontMatterBadge()->click();
        }

        ::testing::internal::CaptureStdout();
        folder.write("doc.md", QByteArray::fromStdString(text("final", "more\n")));
        screen->reloadFromDisk();
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(screen->displayedText(), "# Hello\nText.\nmore\n");
        ASSERT_TRUE(waitUntil([&] { return screen->isTextShown(); }));
        EXPECT_TRUE(screen->textView()->textView()->document().plainText(0, 30).contains("more"));

        settings->setCurrentTheme(MarkdownTheme::githubDark);
        settings->setCurrentTheme(MarkdownTheme::githubLight);
        ASSERT_TRUE(waitUntil([&] { return screen->isTextShown(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (FrontMatterView* card = screen->frontMatterView()) {
            QStringList keys, values;
            for (const QLabel* label : card->findChildren<QLabel*>()) {
                if (label->objectName() == "entryKey") keys << label->text();
                if (label->objectName() == "entryValue") values << label->text();
            }
            EXPECT_EQ(keys, c.keysAfter);
            EXPECT_EQ(values, c.valuesAfter);
        }
    }
}

TEST_F(DocumentScreenChrome, AMovedDocumentResolvesInItsNewFolder) {
    Folder folder;
    const QString path = folder.write("a/doc.md", "[Next](next.md)\n");
    folder.write("a/next.md", "# Old next\n");
    const QString moved = folder.file("b/doc.md");
    folder.write("b/next.md", "# New next\n");
    auto screen = open("[Next](next.md)\n", QUrl::fromLocalFile(path));
    ASSERT_EQ(std::rename(path.toLocal8Bit().constData(), moved.toLocal8Bit().constData()), 0);
    ASSERT_TRUE(waitUntil([&] { return screen->fileURL() == QUrl::fromLocalFile(moved); }));
    EXPECT_EQ(screen->baseURL(), QUrl::fromLocalFile(folder.file("b")));
    EXPECT_EQ(screen->textView()->baseURL(), screen->baseURL());
    screen->handleLink(QUrl("next.md"));
    EXPECT_TRUE(scope.environment.calls.contains("document " + folder.file("b/next.md")));
    // Changes at the new place reload it.
    folder.write("b/doc.md", "# Moved and changed\n");
    EXPECT_TRUE(waitUntil([&] { return screen->displayedText() == "# Moved and changed\n"; }));
}

// A book window's chapter is a screen too: it reloads when its file changes.
TEST_F(DocumentScreenChrome, ABookChapterReloads) {
    Folder book;
    book.write("README.md", "# Welcome\n");
    BookReaderView view(book.url(), *settings);
    view.resize(900, 600);
    view.show();
    ASSERT_TRUE(view.chapterScreen());
    book.write("README.md", "# Welcome back\n");
    EXPECT_TRUE(waitUntil([&] { return view.chapterScreen()->displayedText() == "# Welcome back\n"; }));
}

// A picture that is a named pipe next to the document would block whoever
// opens it; the text is shown all the same, the picture as its alt text.
TEST_F(DocumentScreenChrome, APictureThatBlocksOnOpenDoesNotHoldTheText) {
    Folder folder;
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file("imgfifo.png")).constData(), 0600), 0);
    const QString path = folder.write("doc.md", "# Pipe\n\n![fifo](imgfifo.png)\n");
    auto screen = open("# Pipe\n\n![fifo](imgfifo.png)\n", QUrl::fromLocalFile(path));
    ASSERT_TRUE(screen->isTextShown());
    const platform::ChunkedDocument& text = screen->textView()->textView()->document();
    EXPECT_TRUE(text.plainText(0, text.characterCount() - 1).contains("[fifo]"));
}

// A missing picture in a folder that can be read asks for nothing: it shows
// its alternative text. Only a folder that cannot be read is asked for, once;
// a grant builds the text again. Under the "never" policy nothing is asked.
TEST_F(DocumentScreenChrome, AsksOnceOnlyForAFolderThatCannotBeRead) {
    Folder folder;
    folder.write("seen.png", testing::pngBytes(4, 4, Qt::blue));
    const auto settled = [](MarkdownReaderViewUnified& screen) {
        return waitUntil([&] { return !screen.isCheckingResourceAccess(); });
    };
    const QString readable = folder.write("readable.md", "![x](seen.png)\n");
    auto fine = open("![x](seen.png)\n", QUrl::fromLocalFile(readable));
    ASSERT_TRUE(settled(*fine));
    const QString path = folder.write("doc.md", "![x](does-not-exist.png)\n");
    auto missing = open("![x](does-not-exist.png)\n", QUrl::fromLocalFile(path));
    ASSERT_TRUE(settled(*missing));
    EXPECT_TRUE(panels->shown().empty()) << "a missing picture is no reason to ask";

    // As root every folder reads: this one is made unreadable for the manager.
    FolderAccessManager& access = FolderAccessManager::shared();
    const QString root = folder.path();
    access.setReadableCheck([root](const QString& item) { return !item.startsWith(root); });
    access.setDefaults(std::make_shared<platform::MemoryUserDefaults>());
    struct Restore {
        ~Restore() {
            FolderAccessManager::shared().setReadableCheck(nullptr);
            FolderAccessManager::shared().setDefaults(platform::UserDefaults::standard());
        }
    } restore;

    settings->setImageLoadingPolicy(ImageLoadingPolicy::never);
    auto never = open("![x](does-not-exist.png)\n", QUrl::fromLocalFile(path));
    ASSERT_TRUE(settled(*never));
    EXPECT_TRUE(panels->shown().empty());

    settings->setImageLoadingPolicy(ImageLoadingPolicy::always);
    auto screen = open("![x](does-not-exist.png)\n", QUrl::fromLocalFile(path));
    ASSERT_TRUE(waitUntil([&] { return panels->shown().size() == 1; }));
    EXPECT_EQ(panels->shown().front().directoryURL, QUrl::fromLocalFile(folder.path()));
    EXPECT_TRUE(panels->shown().front().message.contains(QDir::toNativeSeparators(folder.path())));
    const std::int64_t generation = screen->textView()->renderGeneration();
    panels->answer(QUrl::fromLocalFile(folder.path()));
    EXPECT_EQ(screen->resourceAccessRevision(), 1);
    EXPECT_GT(screen->textView()->renderGeneration(), generation);
    screen->hide();
    screen->show();
    ASSERT_TRUE(settled(*screen));
    EXPECT_EQ(panels->shown().size(), 1u);
}

// While reading aloud, the text scrolls once to the heading of each section
// the reading enters; nothing before the first heading.
// With CR LF line ends the reading follows the same sections: the sentences
// and the contents count lines alike.
TEST_F(DocumentScreenChrome, ReadingScrollsToEachSectionOnce) {
    for (const std::string lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd == "\n" ? "LF" : "CR LF");
        auto screen = open(sections(lineEnd));
        SpeechCoordinator& speech = *screen->speechCoordinator();
        quietly(*screen);
        screen->toggleSpeech();
        ASSERT_TRUE(testing::waitForPreparation(speech));
        // The first sentence of the text after a heading line.
        const auto firstAfter = [&](std::int64_t heading) {
            const auto& segments = speech.segments();
            const auto found = std::find_if(segments.begin(), segments.end(),
                                            [&](const SpeechSegment& s) { return s.lineNumber > heading; });
            return int(found - segments.begin());
        };
        platform::RichTextView& view = *screen->textView()->textView();
        ASSERT_EQ(speech.segments().front().lineNumber, 0);
        speech.synthesizer().onSegmentStarted(1);
        EXPECT_EQ(screen->firstVisibleLine(), 0);
        const int beta = firstAfter(45);
        ASSERT_EQ(speech.segments()[std::size_t(beta)].text, "Beta sentence 0.");
        speech.synthesizer().onSegmentStarted(beta);
        EXPECT_EQ(screen->firstVisibleLine(), 45);
        view.scrollToStart();
        speech.synthesizer().onSegmentStarted(beta + 1);
        EXPECT_EQ(screen->firstVisibleLine(), 0);
        speech.synthesizer().onSegmentStarted(firstAfter(88));
        EXPECT_EQ(screen->firstVisibleLine(), 88);
        speech.stop();
    }
}

}  // namespace
}  // namespace folivo
