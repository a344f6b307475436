// The document screen around the text: links (anchors, documents, web
// pages and other addresses, missing files), where jumps land, the find
// bar's matches and the front-matter card, and read-aloud with its bar and
// alert.
#include "app/blockview/FrontMatterView.h"
#include "app/blockview/SearchBar.h"
#include "app/render/MarkdownReaderViewUnified.h"
#include "app/render/SpeechControlBar.h"
#include "app/render/TableOfContentsView.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "app/render/UnifiedTextScrollController.h"
#include "app/shell/Alerts.h"
#include "app/shell/FolderAccessManager.h"
#include "app/shell/L10n.h"
#include "app/speech/SpeechCoordinator.h"
#include "platform/FakeDesktopServices.h"
#include "platform/SoundOutput.h"
#include "platform/text/ChunkedDocument.h"
#include "platform/text/RichTextView.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/app/speech/SpeechTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace folivo {
namespace {

class DocumentScreenLinks : public ::testing::Test {
protected:
    DocumentScreenLinks() { platform::DesktopServices::setShared(desktop); }
    ~DocumentScreenLinks() override { platform::DesktopServices::setShared(nullptr); }

    std::unique_ptr<MarkdownReaderViewUnified> open(const std::string& text, std::optional<QUrl> file = std::nullopt) {
        auto screen = std::make_unique<MarkdownReaderViewUnified>(MarkdownDocument(text), *settings, file);
        screen->resize(700, 400);
        screen->show();
        EXPECT_TRUE(testing::waitUntil([&] { return screen->isTextShown(); }));
        return screen;
    }

    QMessageBox* alertOf(QWidget& screen) { return screen.findChild<QMessageBox*>("linkAccessAlert"); }

    std::unique_ptr<ThemeManager> settings = testing::makeThemeManager();
    testing::EnvironmentScope scope;
    std::shared_ptr<platform::FakeDesktopServices> desktop = std::make_shared<platform::FakeDesktopServices>();
    std::vector<QUrl>& opened = desktop->opened;
};

std::string longDocument() {
    std::string text = "[Skip ahead](#getting-started)\n";
    for (int i = 0; i < 150; ++i) text += "filler " + std::to_string(i) + "\n";
    text += "## Getting Started!\n";  // line 151
    for (int i = 0; i < 150; ++i) text += "more " + std::to_string(i) + "\n";
    text += "## Caf\xC3\xA9\n";  // line 302
    for (int i = 0; i < 150; ++i) text += "tail " + std::to_string(i) + "\n";
    return text;
}

TEST(DocumentScreenSlugs, HeadingSlugs) {
    EXPECT_EQ(MarkdownReaderViewUnified::headingSlug("Getting Started!"), "getting-started");
    EXPECT_EQ(MarkdownReaderViewUnified::headingSlug("Tips & Tricks"), "tips-tricks");
    EXPECT_EQ(MarkdownReaderViewUnified::headingSlug(QString::fromUtf8("Caf\xC3\xA9")),
              QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(MarkdownReaderViewUnified::headingSlug("  --  "), "");
}

TEST_F(DocumentScreenLinks, AnchorsScrollToTheirHeadingAndNeverRaiseTheAlert) {
    auto screen = open(longDocument());
    EXPECT_EQ(screen->firstVisibleLine(), 0);
    // The line that is only a link to "#getting-started": its click scrolls.
    screen->textView()->textView()->activateLink("folivo://anchor/getting-started");
    EXPECT_EQ(screen->firstVisibleLine(), 151);
    EXPECT_FALSE(alertOf(*screen));
    EXPECT_TRUE(scope.environment.calls.filter("document").isEmpty());

    EXPECT_TRUE(screen->handleLink(QUrl("folivo://anchor/caf%C3%A9")));
    EXPECT_EQ(screen->firstVisibleLine(), 302);
    // Names are compared as written with the lower-case slug.
    EXPECT_TRUE(screen->handleLink(QUrl("folivo://anchor/Getting-Started")));
    EXPECT_EQ(screen->firstVisibleLine(), 302);
    EXPECT_TRUE(screen->handleLink(QUrl("folivo://anchor/")));
    EXPECT_TRUE(opened.empty());
}

// The heading chosen in the contents stays chosen across a new text of the
// document wherever its line went; one that was rewritten or is gone leaves
// nothing chosen, never the heading that now stands on its old line.
TEST_F(DocumentScreenLinks, TheChosenHeadingFollowsItsLineAcrossANewText) {
    const std::string before = "# A\n\ntext\n\n## B\n\nmore\n\n## C\n";
    const struct {
        const char* name;
        std::string after;
        std::optional<std::int64_t> chosen;
    } cases[] = {
        {"lines added above", "# A\n\nnew\nnew\nnew\n\ntext\n\n## B\n\nmore\n\n## C\n", 8},
        {"the heading rewritten", "# A\n\ntext\n\n## B, renamed\n\nmore\n\n## C\n", std::nullopt},
        {"the heading taken out, another on its line", "# A\n\ntext\n\n## C\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open(before);
        TableOfContentsView& column = *screen->tableOfContentsView();
        ASSERT_EQ(column.items()[1].title, "B");
        column.setSelectedID(column.items()[1].id());
        screen->setDocument(MarkdownDocument(c.after));
        EXPECT_EQ(column.selectedID(), c.chosen);
    }
}

TEST_F(DocumentScreenLinks, TheBuiltLinkLineCarriesTheAnchor) {
    auto screen = open(longDocument());
    const QTextCharFormat format = screen->textView()->textView()->document().charFormatAt(0);
    EXPECT_EQ(format.anchorHref(), "folivo://anchor/getting-started");
}

// A click on a link whose address is written in angle brackets, or holds
// an escaped parenthesis, opens the file or page it names.
TEST_F(DocumentScreenLinks, AddressesInAngleBracketsAndEscapesOpenWhatTheyName) {
    testing::Folder folder;
    const QString self = folder.write("index.md", "x");
    folder.write("My Notes.md", "# Mine\n");
    auto screen = open("Read [notes](<My Notes.md>) or [page](https://example.com/a\\(x).", QUrl::fromLocalFile(self));
    platform::RichTextView* view = screen->textView()->textView();
    const platform::ChunkedDocument& shown = view->document();
    const QString text = shown.plainText(0, shown.characterCount());
    const auto click = [&](const QString& word) {
        const qsizetype at = text.indexOf(word);
        ASSERT_GE(at, 0) << word.toStdString();
        view->activateLink(shown.charFormatAt(at + 1).anchorHref());
    };
    click("notes");
    EXPECT_EQ(scope.environment.calls.filter("document"), QStringList{"document " + folder.file("My Notes.md")});
    click("page");
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://example.com/a(x")});
    EXPECT_FALSE(alertOf(*screen));
}

TEST_F(DocumentScreenLinks, DocumentsWebPagesAndMissingFiles) {
    testing::Folder folder;
    const QString self = folder.write("index.md", "x");
    folder.write("chapter2.md", "# Two\n");
    folder.write("picture.png", "not really");
    auto screen = open("text", QUrl::fromLocalFile(self));
    ASSERT_EQ(screen->baseURL(), QUrl::fromLocalFile(folder.path()));

    EXPECT_TRUE(screen->handleLink(QUrl("chapter2.md#intro")));
    EXPECT_TRUE(scope.environment.calls.contains("document " + folder.file("chapter2.md")));
    EXPECT_TRUE(screen->handleLink(QUrl("https://example.org/page")));
    EXPECT_TRUE(screen->handleLink(QUrl::fromLocalFile(folder.file("picture.png"))));
    EXPECT_EQ(opened,
              (std::vector<QUrl>{QUrl("https://example.org/page"), QUrl::fromLocalFile(folder.file("picture.png"))}));
    EXPECT_FALSE(alertOf(*screen));

    EXPECT_TRUE(screen->handleLink(QUrl("CHAPTER3.MD")));
    ASSERT_TRUE(alertOf(*screen));
    EXPECT_EQ(screen->failedLinkPath(), "CHAPTER3.MD");
    EXPECT_TRUE(alertOf(*screen)->informativeText().contains("CHAPTER3.MD"));
    alertOf(*screen)->reject();

    // The alert's other button opens a folder, with the panel of the Open
    // Linked Folder command.
    auto panels = std::make_shared<platform::FakeOpenPanelProvider>();
    FolderAccessManager::shared().setPanelProvider(panels);
    EXPECT_TRUE(screen->handleLink(QUrl("gone.md")));
    QMessageBox* alert = alertOf(*screen);
    ASSERT_TRUE(alert);
    EXPECT_TRUE(Alerts::raisesOnShow(alert));
    for (QAbstractButton* button : alert->buttons()) {
        if (alert->buttonRole(button) == QMessageBox::AcceptRole) button->click();
    }
    FolderAccessManager::shared().setPanelProvider(std::make_shared<platform::QtOpenPanelProvider>());
    ASSERT_EQ(panels->shown().size(), 1u);
    EXPECT_EQ(panels->shown().back().title + "…", L10n::string("cmd.open_linked_folder"));
    EXPECT_FALSE(screen->failedLinkPath());

    EXPECT_FALSE(screen->handleLink(QUrl::fromLocalFile(folder.file("gone.png"))));
    EXPECT_EQ(screen->failedLinkPath(), "gone.png");
}

// In a document with a folder, an address with a scheme of its own is not a
// file of that folder.
TEST_F(DocumentScreenLinks, AddressesWithASchemeAreNotFilesOfTheFolder) {
    testing::Folder folder;
    const QString self = folder.write("index.md", "x");
    auto screen = open("[mail](mailto:ann@example.org) and [call](tel:+4412345)", QUrl::fromLocalFile(self));
    const auto& text = screen->textView()->textView()->document();
    EXPECT_EQ(text.charFormatAt(0).anchorHref(), "mailto:ann@example.org");  // "mail"
    EXPECT_EQ(text.charFormatAt(9).anchorHref(), "tel:+4412345");            // "call"
}

TEST_F(DocumentScreenLinks, ProgramsAndLaunchersAreShownNeverRun) {
    testing::Folder folder;
    const QString self = folder.write("index.md", "x");
    folder.write("run.sh", "#!/bin/sh\necho hi\n");
    QFile::setPermissions(folder.file("run.sh"), QFile::permissions(folder.file("run.sh")) | QFileDevice::ExeOwner);
    folder.write("app.desktop", "[Desktop Entry]\nType=Application\nExec=true\n");
    auto screen = open("text", QUrl::fromLocalFile(self));
    EXPECT_TRUE(screen->handleLink(QUrl("run.sh")));
    EXPECT_TRUE(screen->handleLink(QUrl::fromLocalFile(folder.file("app.desktop"))));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(desktop->shown, (std::vector<QUrl>{QUrl::fromLocalFile(folder.file("run.sh")),
                                                 QUrl::fromLocalFile(folder.file("app.desktop"))}));
}

// The button Return would press: the box's default.
QAbstractButton* defaultButton(QMessageBox& box) {
    for (QAbstractButton* button : box.buttons()) {
        if (auto* push = qobject_cast<QPushButton*>(button); push && push->isDefault()) return push;
    }
    return nullptr;
}

QAbstractButton* buttonOf(QMessageBox& box, QMessageBox::ButtonRole role) {
    for (QAbstractButton* button : box.buttons())
        if (box.buttonRole(button) == role) return button;
    return nullptr;
}

// Web pages, mail and phone numbers go to the desktop at once. Any other
// scheme, which may start a program of its own, goes only after the reader
// agreed to a question that names it, whose Return answers Cancel. Script
// and data addresses are never handed on: a message says so. None of them
// raises the link-access alert.
TEST_F(DocumentScreenLinks, OtherSchemesAreHandedOnOnlyAfterAsking) {
    auto screen = open("text");
    for (const char* address : {"mailto:ann@example.org", "tel:+4412345", "HTTPS://example.org/"}) {
        EXPECT_TRUE(screen->handleLink(QUrl(address))) << address;
    }
    EXPECT_EQ(opened,
              (std::vector<QUrl>{QUrl("mailto:ann@example.org"), QUrl("tel:+4412345"), QUrl("HTTPS://example.org/")}));
    EXPECT_FALSE(screen->findChild<QMessageBox*>());
    opened.clear();

    // The image placeholder is the reader's own address: nothing happens.
    EXPECT_FALSE(screen->handleLink(QUrl("folivo://image-placeholder")));
    EXPECT_FALSE(screen->findChild<QMessageBox*>());

    struct Case {
        const char* address;
        const char* question;
    } asked[] = {
        {"vscode://file/x", "Open this vscode: link with another application?"},
        {"zotero://select/y", "Open this zotero: link with another application?"},
        {"smb://host/share", "Open this smb: link with another application?"},
        {"ssh://host", "Open this ssh: link with another application?"},
        {"FTP://example.org/file", "Open this ftp: link with another application?"},
    };
    for (const Case& c : asked) {
        EXPECT_TRUE(screen->handleLink(QUrl(c.address))) << c.address;
        auto* question = screen->findChild<QMessageBox*>("otherApplicationQuestion");
        ASSERT_TRUE(question) << c.address;
        EXPECT_TRUE(question->isVisible());
        EXPECT_TRUE(Alerts::raisesOnShow(question));
        EXPECT_EQ(question->text(), c.question);
        EXPECT_TRUE(question->informativeText().contains(QUrl(c.address).toDisplayString())) << c.address;
        ASSERT_TRUE(defaultButton(*question));
        EXPECT_EQ(defaultButton(*question), buttonOf(*question, QMessageBox::RejectRole));
        EXPECT_EQ(defaultButton(*question)->text(), "Cancel");
        // Return takes the default: nothing is handed on.
        QTest::keyClick(question, Qt::Key_Return);
        EXPECT_FALSE(question->isVisible());
        testing::flushDeletes();
        EXPECT_TRUE(opened.empty()) << c.address;
    }
    // Open hands the address on as it was written.
    EXPECT_TRUE(screen->handleLink(QUrl("vscode://file/home/ann/notes.md:12")));
    auto* question = screen->findChild<QMessageBox*>("otherApplicationQuestion");
    ASSERT_TRUE(question);
    buttonOf(*question, QMessageBox::AcceptRole)->click();
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl("vscode://file/home/ann/notes.md:12")});
    testing::flushDeletes();
    opened.clear();

    for (const char* address : {"javascript:alert(1)", "JavaScript:alert(1)", "data:text/html,hi", "vbscript:msgbox"}) {
        EXPECT_TRUE(screen->handleLink(QUrl(address))) << address;
        EXPECT_FALSE(screen->findChild<QMessageBox*>("otherApplicationQuestion")) << address;
        auto* message = screen->findChild<QMessageBox*>("refusedLinkAlert");
        ASSERT_TRUE(message) << address;
        EXPECT_TRUE(message->isVisible());
        const QString scheme = QUrl(address).scheme().toLower() + ':';
        EXPECT_TRUE(message->informativeText().contains(scheme)) << address;
        EXPECT_FALSE(message->text().startsWith("link.")) << "a text of the string table";
        message->buttons().front()->click();
        testing::flushDeletes();
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(alertOf(*screen));
}

// "file://localhost/..." is the same local file as "file:///...", under the
// same folder rule; a file address of another machine is not looked for here.
TEST_F(DocumentScreenLinks, FileAddressesOnLocalhostAreLocalFiles) {
    testing::Folder folder;
    const QString self = folder.write("docs/index.md", "x");
    folder.write("docs/chapter2.md", "# Two\n");
    const QString inside = folder.write("docs/picture.png", "not really");
    const QString outside = folder.write("elsewhere/report.pdf", "%PDF-1.4\n");
    auto screen = open("text", QUrl::fromLocalFile(self));
    std::vector<QString> asked;
    screen->confirmOpeningOutside = [&](const QString& path, std::function<void(bool)> decided) {
        asked.push_back(path);
        decided(false);
    };
    const auto onLocalhost = [](const QString& path, const char* host = "localhost") {
        QUrl url = QUrl::fromLocalFile(path);
        url.setHost(QString::fromLatin1(host));
        return url;
    };
    EXPECT_EQ(onLocalhost(inside).toString(), "file://localhost" + inside);

    EXPECT_TRUE(screen->handleLink(onLocalhost(inside)));
    EXPECT_TRUE(screen->handleLink(onLocalhost(inside, "LOCALHOST")));
    EXPECT_EQ(opened, (std::vector<QUrl>{QUrl::fromLocalFile(inside), QUrl::fromLocalFile(inside)}));
    EXPECT_TRUE(screen->handleLink(onLocalhost(folder.file("docs/chapter2.md"))));
    EXPECT_TRUE(scope.environment.calls.contains("document " + folder.file("docs/chapter2.md")));
    EXPECT_TRUE(screen->handleLink(onLocalhost(outside)));
    EXPECT_EQ(asked, std::vector<QString>{outside});
    EXPECT_FALSE(alertOf(*screen));
    EXPECT_FALSE(screen->failedLinkPath());

    // "file://tmp/.../picture.png" names no file of this machine, though
    // the path "//tmp/.../picture.png" would be one here.
    const qsizetype second = inside.indexOf(u'/', 1);
    ASSERT_GT(second, 1);
    QUrl remote;
    remote.setScheme("file");
    remote.setHost(inside.mid(1, second - 1));
    remote.setPath(inside.mid(second));
    ASSERT_TRUE(QFile::exists("//" + remote.host() + remote.path()));
    EXPECT_FALSE(screen->handleLink(remote));
    EXPECT_EQ(screen->failedLinkPath(), "picture.png");
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(asked.size(), 1u);
}

// Anchors written for the web's slug ("#linuxunix", "#homebrew-in-macos")
// reach their heading where no heading has the reader's own slug of that
// name; repeated titles are numbered.
TEST_F(DocumentScreenLinks, AnchorsFallBackToTheWebsSlug) {
    std::string text = "[Linux/UNIX](#linuxunix) [Homebrew in macOS](#homebrew-in-macos)\n";
    const auto filler = [&text](int lines) {
        for (int i = 0; i < lines; ++i) text += "filler " + std::to_string(i) + "\n";
    };
    filler(100);
    text += "## Getting pyenv\n";  // line 101
    filler(100);
    text += "### Linux/UNIX\n";  // line 202
    filler(100);
    text += "### [Homebrew](https://brew.sh) in macOS\n";  // line 303
    filler(100);
    text += "## Notes\n";  // line 404
    filler(100);
    text += "## Notes\n";  // line 505
    filler(100);
    text += "## Tips & Tricks\n";  // line 606
    filler(100);
    auto screen = open(text);
    struct Case {
        const char* anchor;
        std::int64_t line;
    } cases[] = {
        {"getting-pyenv", 101},     {"linuxunix", 202},
        {"homebrew-in-macos", 303}, {"homebrew-https-brew-sh-in-macos", 303},  // the reader's own slug
        {"linux-unix", 202},        {"notes", 404},
        {"notes-1", 505},           {"tips-tricks", 606},
        {"tips--tricks", 606},  // each blank a hyphen, as on the web
    };
    for (const Case& c : cases) {
        screen->scrollToLine(0);
        EXPECT_TRUE(screen->handleLink(QUrl(QStringLiteral("folivo://anchor/") + c.anchor))) << c.anchor;
        EXPECT_EQ(screen->scrollTargetLineNumber(), c.line) << c.anchor;
        EXPECT_EQ(screen->firstVisibleLine(), c.line) << c.anchor;
    }
    // The link as the text shows it, clicked.
    screen->scrollToLine(0);
    screen->textView()->textView()->activateLink(
        screen->textView()->textView()->document().charFormatAt(0).anchorHref());
    EXPECT_EQ(screen->firstVisibleLine(), 202);
    // A name neither slug gives moves nothing.
    screen->scrollToLine(0);
    EXPECT_TRUE(screen->handleLink(QUrl("folivo://anchor/linux")));
    EXPECT_TRUE(screen->handleLink(QUrl("folivo://anchor/LinuxUnix")));
    EXPECT_EQ(screen->firstVisibleLine(), 0);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(alertOf(*screen));
}

// Three tall flowcharts above a heading, still placeholders when the reader
// jumps: a table-of-contents tap or an anchor link ends with the heading at
// the top of the view once the diagrams above it are drawn (they push it
// down by more than a screen as they come). A key press after the jump keeps
// what it brought into view instead: the jump no longer pulls the text back.
TEST_F(DocumentScreenLinks, JumpsLandOnTheHeadingOnceTheDiagramsAboveAreDrawn) {
    std::string text = "# Diagrams\n\n";
    // Far enough down that no diagram is made before the jump.
    for (int i = 0; i < 40; ++i) text += "Introduction " + std::to_string(i) + ".\n\n";
    for (int d = 0; d < 3; ++d) {
        text += "## Flow " + std::to_string(d) + "\n\nWords before it.\n\n```mermaid\nflowchart TD\n";
        for (int i = 0; i < 8; ++i) text += "  S" + std::to_string(i) + " --> S" + std::to_string(i + 1) + "\n";
        text += "```\n\n";
    }
    text += "## Target\n\n";
    for (int i = 0; i < 60; ++i) text += "Paragraph " + std::to_string(i) + " after the target.\n\n";

    enum class Way { contents, anchor, contentsThenKey };
    for (const Way way : {Way::contents, Way::anchor, Way::contentsThenKey}) {
        SCOPED_TRACE(int(way));
        auto screen = open(text);
        platform::RichTextView& rich = *screen->textView()->textView();
        QSignalSpy drawn(screen->textView(), &UnifiedMarkdownTextView::attachmentResolved);
        const TableOfContentsItem target = screen->tableOfContents().back();
        ASSERT_EQ(target.title, "Target");
        const qsizetype heading = screen->scrollController()->headingRangesByLine.at(target.lineNumber).location;
        ASSERT_EQ(drawn.count(), 0);
        if (way == Way::anchor) {
            EXPECT_TRUE(screen->handleLink(QUrl("folivo://anchor/target")));
        } else {
            screen->handleTOCItemTapped(target);
        }
        ASSERT_NEAR(rich.lineRect(heading).top(), 0, 1);
        double expected = 0;
        if (way == Way::contentsThenKey) {
            QTest::keyClick(&rich, Qt::Key_Down);
            expected = rich.lineRect(heading).top();
            ASSERT_LT(expected, -5);
        }
        // The diagrams nearest the heading are drawn, each far taller than
        // its placeholder.
        ASSERT_TRUE(testing::waitUntil([&] { return drawn.count() >= 2; }));
        ASSERT_TRUE(testing::waitUntil([&] { return !screen->textView()->isMakingPictures(); }));
        QCoreApplication::processEvents();
        EXPECT_NEAR(rich.lineRect(heading).top(), expected, 2);
        if (way != Way::contentsThenKey) {
            EXPECT_EQ(screen->firstVisibleLine(), target.lineNumber);
        }
    }
}

// A local file outside the document's folder, by a relative path or a file:
// address, opens in its program only after the reader agreed; the folder is
// compared by real paths, so a link inside it that leads out counts as out.
TEST_F(DocumentScreenLinks, AFileOutsideTheDocumentsFolderOpensOnlyAfterAsking) {
    testing::Folder folder;
    const QString self = folder.write("docs/index.md", "x");
    folder.write("docs/inside.pdf", "%PDF-1.4\n");
    const QString crafted = folder.write("Downloads/crafted.pdf", "%PDF-1.4\n");
    ASSERT_TRUE(QFile::link(folder.file("Downloads"), folder.file("docs/shortcut")));
    auto screen = open("text", QUrl::fromLocalFile(self));
    std::vector<QString> asked;
    bool agree = false;
    screen->confirmOpeningOutside = [&](const QString& path, std::function<void(bool)> decided) {
        asked.push_back(path);
        decided(agree);
    };
    EXPECT_TRUE(screen->handleLink(QUrl("inside.pdf")));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(folder.file("docs/inside.pdf"))});
    opened.clear();
    for (const QUrl& link :
         {QUrl("../Downloads/crafted.pdf"), QUrl::fromLocalFile(crafted), QUrl("shortcut/crafted.pdf")}) {
        EXPECT_TRUE(screen->handleLink(link)) << link.toString().toStdString();
    }
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_TRUE(opened.empty());
    agree = true;
    EXPECT_TRUE(screen->handleLink(QUrl("../Downloads/crafted.pdf")));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).canonicalFilePath(), QFileInfo(crafted).canonicalFilePath());

    // Unless told otherwise the screen asks in a box that names the file,
    // where Return answers Cancel.
    screen->confirmOpeningOutside = nullptr;
    EXPECT_TRUE(screen->handleLink(QUrl::fromLocalFile(crafted)));
    auto* question = screen->findChild<QMessageBox*>("openOutsideQuestion");
    ASSERT_TRUE(question);
    EXPECT_TRUE(question->informativeText().contains("crafted.pdf"));
    ASSERT_TRUE(defaultButton(*question));
    EXPECT_EQ(defaultButton(*question), buttonOf(*question, QMessageBox::RejectRole));
    QTest::keyClick(question, Qt::Key_Return);
    EXPECT_FALSE(question->isVisible());
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(DocumentScreenLinks, WithoutAFolderRelativeLinksDoNothing) {
    auto screen = open("text");
    EXPECT_FALSE(screen->handleLink(QUrl("chapter2.txt")));
    EXPECT_FALSE(alertOf(*screen));
    EXPECT_TRUE(opened.empty());
}

// Matches count the lines of the body shown, like headings and anchors: the
// front matter is not searched, and stepping scrolls the text to the match.
TEST_F(DocumentScreenLinks, FindBarListsMatchingLinesOfTheBody) {
    auto screen =
        open("---\ntitle: Notes\n---\n# Notes\nnote one NOTE\nnothing\nA note\n" + longDocument() + "the last note\n");
    screen->setSearchVisible(true);
    EXPECT_TRUE(screen->isSearchVisible());
    QTest::keyClicks(screen->searchBar()->field(), "note");
    // A line matching twice counts once.
    EXPECT_EQ(screen->searchMatchLineNumbers(), (std::vector<std::int64_t>{0, 1, 3, 457}));
    EXPECT_EQ(screen->searchBar()->totalMatches(), 4);
    EXPECT_FALSE(screen->frontMatterView()->isVisible());
    platform::RichTextView& text = *screen->textView()->textView();
    ASSERT_TRUE(text.findHighlight());
    // In the heading "Notes".
    EXPECT_EQ(text.document().plainText(text.findHighlight()->start, text.findHighlight()->end), "Note");

    // Return wraps from the last match to the first; the previous button
    // steps back to the last, far down the text, and scrolls there.
    screen->searchBar()->previousButton()->click();
    EXPECT_EQ(screen->searchBar()->currentMatchIndex(), 0);
    for (int i = 0; i < 3; ++i) screen->searchBar()->nextButton()->click();
    EXPECT_EQ(screen->scrollTargetLineNumber(), 457);
    const QRectF found = text.lineRect(text.findHighlight()->start);
    ASSERT_GT(found.height(), 0);
    EXPECT_GE(found.top(), 0);
    EXPECT_LE(found.bottom(), text.viewport()->height());
    EXPECT_GT(screen->firstVisibleLine(), 400);
    QTest::keyClick(screen->searchBar()->field(), Qt::Key_Return);
    EXPECT_EQ(screen->scrollTargetLineNumber(), 0);
    EXPECT_EQ(screen->firstVisibleLine(), 0);

    screen->searchBar()->clearButton()->click();
    EXPECT_TRUE(screen->searchMatchLineNumbers().empty());
    EXPECT_FALSE(text.findHighlight());
    screen->setSearchVisible(false);
    EXPECT_FALSE(screen->isSearchVisible());
}

// The find bar's keys against the match each one reaches, in the field and
// with the focus in the text: Return and the find-next keys step forward,
// Shift+Return and the find-previous keys back, each wrapping at the ends.
// The match reached is marked and brought into view; with the bar closed
// the find keys reach nothing.
TEST_F(DocumentScreenLinks, FindBarKeysReachTheNextAndPreviousMatch) {
    std::string body = "# Keys\nfirst needle\n";  // line 1
    for (int i = 2; i < 200; ++i) body += "hay " + std::to_string(i) + "\n";
    body += "second needle\n";  // line 200
    for (int i = 201; i < 400; ++i) body += "hay " + std::to_string(i) + "\n";
    body += "third needle\n";  // line 400
    for (int i = 401; i < 460; ++i) body += "hay " + std::to_string(i) + "\n";
    auto screen = open(body);
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    platform::RichTextView& view = *screen->textView()->textView();
    screen->setSearchVisible(true);
    QTest::keyClicks(screen->searchBar()->field(), "needle");
    ASSERT_EQ(screen->searchMatchLineNumbers(), (std::vector<std::int64_t>{1, 200, 400}));
    // The line of the match marked; none when nothing is.
    const auto markedLine = [&]() -> std::int64_t {
        if (!view.findHighlight()) return -1;
        return screen->textView()->lineAtPosition(view.findHighlight()->start).value_or(-2);
    };
    ASSERT_EQ(markedLine(), 1);
    // Keys go where the keyboard is, as typed keys do.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    };
    enum Focus { field, inText };
    const Qt::KeyboardModifiers none, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    const struct Step {
        Focus focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::int64_t line;
    } steps[] = {
        {field, Qt::Key_Return, none, 200},  {field, Qt::Key_Return, none, 400},
        {field, Qt::Key_Return, none, 1},     // past the last: the first
        {field, Qt::Key_Return, shift, 400},  // before the first: the last
        {field, Qt::Key_Return, shift, 200}, {field, Qt::Key_Enter, shift | Qt::KeypadModifier, 1},
        {field, Qt::Key_F3, none, 200},      {field, Qt::Key_F3, shift, 1},
        {field, Qt::Key_G, ctrl, 200},       {field, Qt::Key_G, ctrl | shift, 1},
        {inText, Qt::Key_F3, shift, 400},    {inText, Qt::Key_F3, none, 1},
        {inText, Qt::Key_G, ctrl, 200},      {inText, Qt::Key_G, ctrl | shift, 1},
    };
    for (const Step& step : steps) {
        const std::string name = QKeySequence(QKeyCombination(step.modifiers, step.key)).toString().toStdString() +
                                 (step.focus == field ? " in the field" : " in the text");
        if (step.focus == inText && !view.hasFocus()) {
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(view.viewport()->width() / 2, 5));
            ASSERT_TRUE(view.hasFocus());
        }
        ASSERT_EQ(screen->searchBar()->field()->hasFocus(), step.focus == field) << name;
        press(step.key, step.modifiers);
        EXPECT_EQ(markedLine(), step.line) << name;
        const QRectF marked = view.lineRect(view.findHighlight() ? view.findHighlight()->start : 0);
        EXPECT_TRUE(marked.height() > 0 && marked.top() >= 0 && marked.bottom() <= view.viewport()->height()) << name;
        EXPECT_TRUE(screen->isSearchVisible()) << name;
    }
    // Escape in the field closes the bar; the find keys then reach nothing.
    QTest::mouseClick(screen->searchBar()->field(), Qt::LeftButton);
    press(Qt::Key_Escape, none);
    ASSERT_FALSE(screen->isSearchVisible());
    ASSERT_EQ(markedLine(), -1);
    const std::int64_t top = screen->firstVisibleLine();
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_F3, none}, {Qt::Key_G, ctrl}, {Qt::Key_G, ctrl | shift}}) {
        press(key, modifiers);
        EXPECT_EQ(markedLine(), -1);
        EXPECT_EQ(screen->firstVisibleLine(), top);
    }
}

// A word the text does not hold: the bar says so in its counter's place,
// whole, and Return and the find keys keep the reader's place and mark
// nothing. Emptied, the bar says nothing; a word the text holds is counted.
TEST_F(DocumentScreenLinks, FindSaysWhenNothingIsFound) {
    auto screen = open(longDocument());
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    platform::RichTextView& view = *screen->textView()->textView();
    screen->scrollToLine(200);
    const std::int64_t top = screen->firstVisibleLine();
    ASSERT_GT(top, 150);
    screen->setSearchVisible(true);
    SearchBar& bar = *screen->searchBar();
    QTest::keyClicks(bar.field(), "zebra");
    const QString noMatch = L10n::string(QStringLiteral("search.no_results"));
    const Qt::KeyboardModifiers none;
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, none},
                                         {Qt::Key_Return, Qt::ShiftModifier},
                                         {Qt::Key_F3, none},
                                         {Qt::Key_F3, Qt::ShiftModifier},
                                         {Qt::Key_G, Qt::ControlModifier}}) {
        QTest::keyClick(bar.field(), key, modifiers);
        const std::string name = QKeySequence(QKeyCombination(modifiers, key)).toString().toStdString();
        ASSERT_TRUE(bar.counter()->isVisible()) << name;
        EXPECT_EQ(bar.counter()->text(), noMatch) << name;
        EXPECT_FALSE(view.findHighlight()) << name;
        EXPECT_EQ(screen->firstVisibleLine(), top) << name;
    }
    // The answer shows whole, inside the bar, and the bar inside the text's
    // area.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(bar.rect().contains(bar.counter()->geometry()));
    EXPECT_GE(bar.counter()->width(), bar.counter()->sizeHint().width());
    EXPECT_TRUE(bar.parentWidget()->rect().contains(bar.geometry()));
    EXPECT_TRUE(testing::findMarkedArea(*view.viewport()).isEmpty());

    for (int i = 0; i < 5; ++i) QTest::keyClick(bar.field(), Qt::Key_Backspace);
    EXPECT_FALSE(bar.counter()->isVisible());
    QTest::keyClicks(bar.field(), "more 1");
    EXPECT_EQ(bar.counter()->text(), "1 of 61");
    EXPECT_TRUE(view.findHighlight());
}

// Closed and opened again (Ctrl+F, or the toolbar's item), the bar still
// counts the match it was on, and that match is the one marked, where it
// is: the counter said "3 of 50" over a text with no mark. The next step
// goes on from it.
TEST_F(DocumentScreenLinks, TheBarOpenedAgainMarksTheMatchItCounts) {
    std::string body = "# Marks\n";
    for (int i = 1; i <= 200; ++i) body += (i % 4 == 0 ? "needle " : "hay ") + std::to_string(i) + "\n";
    auto screen = open(body);
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    platform::RichTextView& view = *screen->textView()->textView();
    SearchBar& bar = *screen->searchBar();
    QTest::keyClick(view.viewport(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(screen->isSearchVisible());
    QTest::keyClicks(bar.field(), "needle");
    QTest::keyClick(bar.field(), Qt::Key_Return);
    QTest::keyClick(bar.field(), Qt::Key_Return);
    ASSERT_EQ(bar.counter()->text(), "3 of 50");
    const auto markedLine = [&]() -> std::int64_t {
        if (!view.findHighlight()) return -1;
        return screen->textView()->lineAtPosition(view.findHighlight()->start).value_or(-2);
    };
    // The mark as the view paints it: on the match's word, in its line.
    const auto paintedOn = [&](std::int64_t line) {
        const QRect area = testing::findMarkedArea(*view.viewport());
        const auto start = screen->textView()->positionOfLine(line);
        if (area.isEmpty() || !start) return false;
        return view.lineRect(*start).toAlignedRect().adjusted(0, -1, 0, 1).contains(area);
    };
    ASSERT_EQ(markedLine(), 12);
    EXPECT_TRUE(paintedOn(12));

    const std::pair<const char*, std::function<void()>> closings[] = {
        {"Escape, then Ctrl+F",
         [&] {
             QTest::keyClick(bar.field(), Qt::Key_Escape);
             ASSERT_FALSE(screen->isSearchVisible());
             EXPECT_EQ(markedLine(), -1);
             EXPECT_TRUE(testing::findMarkedArea(*view.viewport()).isEmpty());
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
         }},
        {"the toolbar's item twice",
         [&] {
             screen->toolbarAction("toolbar.search")->trigger();
             ASSERT_FALSE(screen->isSearchVisible());
             EXPECT_EQ(markedLine(), -1);
             screen->toolbarAction("toolbar.search")->trigger();
         }},
    };
    std::int64_t line = 12;
    for (const auto& [name, closeAndOpen] : closings) {
        SCOPED_TRACE(name);
        const std::int64_t top = screen->firstVisibleLine();
        const QString counted = bar.counter()->text();
        closeAndOpen();
        ASSERT_TRUE(screen->isSearchVisible());
        EXPECT_EQ(bar.counter()->text(), counted);
        EXPECT_EQ(markedLine(), line);
        EXPECT_TRUE(paintedOn(line));
        EXPECT_EQ(screen->firstVisibleLine(), top);
        QTest::keyClick(bar.field(), Qt::Key_Return);
        line += 4;
        EXPECT_EQ(markedLine(), line);
    }
    EXPECT_EQ(bar.counter()->text(), "5 of 50");
}

// A new text of the document (larger type, another theme, taller lines)
// keeps the match the bar counts marked and in view: the mark was dropped
// while the bar went on saying "2 of 3".
TEST_F(DocumentScreenLinks, TheMarkedMatchStaysMarkedThroughANewText) {
    std::string body = "# Marks\nfirst needle\n";  // line 1
    for (int i = 2; i < 60; ++i) body += "hay " + std::to_string(i) + "\n";
    body += "second needle\n";  // line 60
    for (int i = 61; i < 200; ++i) body += "hay " + std::to_string(i) + "\n";
    body += "third needle\n";  // line 200
    auto screen = open(body);
    platform::RichTextView& view = *screen->textView()->textView();
    int builds = 0;
    QObject::connect(screen->textView(), &UnifiedMarkdownTextView::buildApplied, [&] { ++builds; });
    screen->setSearchVisible(true);
    QTest::keyClicks(screen->searchBar()->field(), "needle");
    QTest::keyClick(screen->searchBar()->field(), Qt::Key_Return);
    ASSERT_EQ(screen->searchBar()->currentMatchIndex(), 1);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"larger type", [&] { settings->setFontSize(FontSize::large); }},
        {"another theme", [&] { settings->setCurrentTheme(MarkdownTheme::githubDark); }},
        {"taller lines", [&] { settings->setLineHeight(2.0); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const int before = builds;
        change();
        ASSERT_TRUE(testing::waitUntil([&] { return builds > before && screen->isTextShown(); }));
        ASSERT_TRUE(view.findHighlight());
        EXPECT_EQ(screen->textView()->lineAtPosition(view.findHighlight()->start), 60);
        EXPECT_EQ(view.document().plainText(view.findHighlight()->start, view.findHighlight()->end), "needle");
        const QRectF marked = view.lineRect(view.findHighlight()->start);
        EXPECT_TRUE(marked.top() >= 0 && marked.bottom() <= view.viewport()->height());
        EXPECT_EQ(screen->searchBar()->currentMatchIndex(), 1);
    }
    // The next match follows the one marked.
    QTest::keyClick(screen->searchBar()->field(), Qt::Key_Return);
    ASSERT_TRUE(view.findHighlight());
    EXPECT_EQ(screen->textView()->lineAtPosition(view.findHighlight()->start), 200);
}

// A line can hold the query where the text does not show it (a link's
// address): going to it marks nothing, neither an earlier mark nor a match on
// another line.
TEST_F(DocumentScreenLinks, FindMarksOnlyWhatTheMatchingLineShows) {
    auto screen = open("Hello there\n[Read](https://example.org/docs)\nan example below\n");
    platform::RichTextView& text = *screen->textView()->textView();
    screen->setSearchVisible(true);
    QTest::keyClicks(screen->searchBar()->field(), "e");
    ASSERT_TRUE(text.findHighlight());
    EXPECT_EQ(text.document().plainText(text.findHighlight()->start, text.findHighlight()->end), "e");

    QTest::keyClicks(screen->searchBar()->field(), "x");  // "ex": the address and "example"
    EXPECT_EQ(screen->searchMatchLineNumbers(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_FALSE(text.findHighlight());

    screen->searchBar()->nextButton()->click();
    ASSERT_TRUE(text.findHighlight());
    EXPECT_EQ(text.document().plainText(text.findHighlight()->start - 3, text.findHighlight()->end), "an ex");
}

// Matching lines are found in the bytes for a plain query and compared as
// text otherwise, with the same result: case ignored (also beyond ASCII),
// each line once, every kind of line break counted.
TEST_F(DocumentScreenLinks, FindCountsLinesLikeTheText) {
    struct Case {
        std::string text;
        QString query;
        std::vector<std::int64_t> lines;
    } cases[] = {
        {"Note\nnothing\r\nNOTE note\rnote", "note", {0, 2, 3}},
        {"a\xC2\x85note\xE2\x80\xA8x\vNote\f", "NOTE", {1, 3}},
        {"caf\xC3\xA9\nCAF\xC3\x89 au lait", QString::fromUtf8("Caf\xC3\xA9"), {0, 1}},
        {"mi\xC5\xBFt\nmist", "MIST", {0, 1}},  // a long s folds to s
        {"x\ny", "z", {}},
        {"end\n", "end", {0}},
    };
    for (const Case& c : cases) {
        auto screen = open(c.text);
        screen->setSearchVisible(true);
        screen->searchBar()->field()->setText(c.query);
        EXPECT_EQ(screen->searchMatchLineNumbers(), c.lines) << c.text;
    }
}

TEST_F(DocumentScreenLinks, FrontMatterShowsBehindItsBadge) {
    auto screen = open("---\ntitle: Hello\nauthor: Ann\n---\nbody");
    ASSERT_TRUE(screen->frontMatterView());
    EXPECT_FALSE(screen->frontMatterView()->isVisible());
    screen->frontMatterBadge()->click();
    EXPECT_TRUE(screen->frontMatterView()->isVisible());
    screen->frontMatterBadge()->click();
    EXPECT_FALSE(screen->frontMatterView()->isVisible());

    auto plain = open("---\n---\nbody");
    EXPECT_FALSE(plain->frontMatterBadge()->isVisible());
    EXPECT_EQ(plain->displayedText(), "---\n---\nbody");
}

// Read-aloud from the screen: the body after the front matter is read, the
// bar floats at the bottom while reading is active, and the reading ends
// when the text changes or the screen goes away.
TEST_F(DocumentScreenLinks, ReadsTheBodyAloudWithTheBar) {
    auto screen = open("---\ntitle: Hidden\n---\nFirst line. Second line.");
    SpeechCoordinator& speech = *screen->speechCoordinator();
    speech.replaceEngine(
        std::make_unique<testing::FakeSpeechEngine>(std::make_shared<testing::FakeSpeechEngine::Log>()), {});
    screen->toggleSpeech();
    ASSERT_TRUE(testing::waitForPreparation(speech));
    EXPECT_EQ(speech.state(), SpeechCoordinator::PlaybackState::speaking);
    ASSERT_EQ(speech.segments().size(), 2u);
    EXPECT_EQ(speech.segments()[0].text, "First line.");
    ASSERT_TRUE(screen->speechBar()->isVisible());
    const QRect bar = screen->speechBar()->geometry();
    const QWidget* stack = screen->speechBar()->parentWidget();
    EXPECT_EQ(bar.bottom(), stack->height() - 12 - 1);
    EXPECT_NEAR(bar.center().x(), stack->width() / 2, 1);

    screen->toggleSpeech();
    EXPECT_EQ(speech.state(), SpeechCoordinator::PlaybackState::paused);
    EXPECT_TRUE(screen->speechBar()->isVisible());

    screen->setDocument(MarkdownDocument(std::string("Other text.")));
    EXPECT_EQ(speech.state(), SpeechCoordinator::PlaybackState::idle);
    EXPECT_FALSE(screen->speechBar()->isVisible());

    screen->toggleSpeech();
    screen->hide();
    EXPECT_FALSE(speech.isActive());
}

// With no sound output, pressing play reads nothing unheard: the reading stops
// and the speech error alert says why.
TEST_F(DocumentScreenLinks, WithoutASoundOutputPlayStopsWithTheReason) {
    if (platform::SoundOutput::isAvailable()) GTEST_SKIP() << "this machine has a sound output";
    auto screen = open("# Title\n\nOne sentence. Another one. A third one.");
    screen->toggleSpeech();
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(testing::waitUntil([&] { return (alert = screen->findChild<QMessageBox*>("speechErrorAlert")); }));
    EXPECT_EQ(alert->informativeText(), platform::SoundOutput::missingMessage());
    EXPECT_FALSE(screen->speechCoordinator()->isActive());
    EXPECT_FALSE(screen->speechBar()->isVisible());
}

TEST_F(DocumentScreenLinks, AReadingFailureShowsAnAlertUntilDismissed) {
    auto screen = open("Some text.");
    screen->speechCoordinator()->synthesizer().onError(QStringLiteral("The service is down."));
    auto* alert = screen->findChild<QMessageBox*>("speechErrorAlert");
    ASSERT_TRUE(alert);
    EXPECT_TRUE(Alerts::raisesOnShow(alert));
    EXPECT_EQ(alert->informativeText(), "The service is down.");
    // Its one button has a title of its own.
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().front()->text(), L10n::string("speech.error.dismiss"));
    EXPECT_NE(L10n::string("speech.error.dismiss"), "speech.error.dismiss");
    alert->reject();
    EXPECT_FALSE(screen->speechCoordinator()->lastError());
}

}  // namespace
}  // namespace folivo
