// Folder access: the panels and what their choices open, the grants, and a
// folder's landing document.
#include "ShellFixture.h"

#include "app/shell/FolderAccessManager.h"
#include "app/shell/L10n.h"

#include <QDir>
#include <QTest>

namespace folivo {
namespace {

using platform::FakeOpenPanelProvider;
using testing::EnvironmentScope;
using testing::Folder;

// The grants themselves: as if no folder could be read (as root every folder
// can, so readability is put in place).
class FolderAccess : public ::testing::Test {
protected:
    FolderAccess() {
        manager.setReadableCheck([](const QString&) { return false; });
    }
    std::shared_ptr<FakeOpenPanelProvider> panels = std::make_shared<FakeOpenPanelProvider>();
    std::shared_ptr<platform::MemoryUserDefaults> defaults = std::make_shared<platform::MemoryUserDefaults>();
    FolderAccessManager manager{panels, defaults};
    EnvironmentScope scope;
    QStringList& calls = scope.environment.calls;
};

TEST(FolderAccessLanding, FirstLandingNameElseFirstMarkdownByPath) {
    struct Case {
        const char* name;
        std::vector<const char*> files;
        const char* expected;  // nullptr: none
    };
    const std::vector<Case> cases{
        {"readme before index", {"index.md", "README.md"}, "README.md"},
        {"index before Index", {"Index.md", "index.md"}, "index.md"},
        {"upper case sorts first", {"b.md", "A.md", "docs/intro.md"}, "A.md"},
        {"a subfolder can lead", {"zeta.md", "docs/intro.md"}, "docs/intro.md"},
        {"hidden skipped, extension any case", {".hidden.md", "notes.MD"}, "notes.MD"},
        {"hidden folders skipped", {".git/a.md", "z.md"}, "z.md"},
        {"other extensions do not count", {"a.markdown", "b.txt"}, nullptr},
        {"a folder named like a landing page", {"README.md/inside.txt"}, "README.md"},
    };
    for (const Case& c : cases) {
        Folder folder;
        for (const char* file : c.files) folder.write(file);
        const std::optional<QUrl> landing = FolderAccessManager::landingDocument(folder.url());
        if (!c.expected) {
            EXPECT_FALSE(landing) << c.name;
        } else {
            ASSERT_TRUE(landing) << c.name;
            EXPECT_EQ(landing->toLocalFile(), folder.file(c.expected)) << c.name;
        }
    }
    EXPECT_FALSE(FolderAccessManager::landingDocument(QUrl::fromLocalFile("/no/such/folder")));
}

TEST_F(FolderAccess, GrantsCoverTheFolderAndWhatLiesInside) {
    manager.openFolder(QUrl::fromLocalFile("/a/b"));
    EXPECT_TRUE(manager.hasAccess(QUrl::fromLocalFile("/a/b")));
    EXPECT_TRUE(manager.hasAccess(QUrl::fromLocalFile("/a/b/")));
    EXPECT_TRUE(manager.hasAccess(QUrl::fromLocalFile("/a/b/c.png")));
    EXPECT_FALSE(manager.hasAccess(QUrl::fromLocalFile("/a/bc")));
    EXPECT_FALSE(manager.hasAccess(QUrl::fromLocalFile("/a")));
}

TEST_F(FolderAccess, OpenAnyPanelOpensFilesAndFolders) {
    Folder folder;
    const QString file = folder.write("doc.md");
    folder.write("project/index.md");
    folder.write("bare/picture.png");

    manager.chooseFileOrFolder();
    ASSERT_EQ(panels->shown().size(), 1u);
    const platform::OpenPanelOptions options = panels->shown().back();
    platform::OpenPanelOptions expected = FolderAccessManager::openAnyPanelOptions();
    // The first panel starts at home, not in the working folder.
    expected.directoryURL = QUrl::fromLocalFile(QDir::homePath());
    EXPECT_EQ(options, expected);
    EXPECT_TRUE(options.canChooseFiles && options.canChooseDirectories);
    EXPECT_FALSE(options.allowsMultipleSelection || options.canCreateDirectories);
    EXPECT_EQ(options.allowedContentTypes, (QStringList{"text/markdown", "text/x-markdown", "text/plain"}));
    panels->answer(QUrl::fromLocalFile(file));
    EXPECT_EQ(calls, QStringList{"document " + file});
    EXPECT_TRUE(manager.accessedFolderURLs().isEmpty());

    calls.clear();
    manager.chooseFileOrFolder();
    // The next one starts where the last choice was made.
    EXPECT_EQ(panels->shown().back().directoryURL, folder.url());
    panels->answer(QUrl::fromLocalFile(folder.file("project") + "/"));
    EXPECT_EQ(calls, QStringList{"document " + folder.file("project/index.md")});
    EXPECT_TRUE(manager.hasAccess(folder.url("project/index.md")));

    calls.clear();
    manager.chooseFolderForAccess();
    EXPECT_FALSE(panels->shown().back().canChooseFiles);
    // Named after its command; this system has no access to grant.
    EXPECT_EQ(panels->shown().back().title + "…", L10n::string("cmd.open_linked_folder"));
    panels->answer(folder.url("bare"));
    EXPECT_EQ(calls, QStringList{"browse " + folder.file("bare")});
    EXPECT_TRUE(manager.hasAccess(folder.url("bare")));

    calls.clear();
    manager.chooseFileOrFolder();
    panels->answer(std::nullopt);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(FolderAccess, ChooseDirectoryRecordsEachChoiceAndAnswersLater) {
    Folder folder;
    QList<QUrl> chosen;
    auto remember = [&](const QUrl& url) { chosen << url; };
    manager.chooseDirectory(remember);
    panels->answer(folder.url());
    EXPECT_TRUE(chosen.isEmpty()) << "answered before the event loop turned";
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, QList<QUrl>{folder.url()});

    manager.chooseDirectory(remember);
    panels->answer(folder.url());
    manager.chooseDirectory(remember);
    panels->answer(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen.size(), 2);
    EXPECT_EQ(manager.accessedFolderURLs().size(), 2);
}

TEST_F(FolderAccess, RequestAccessAnswersForTheFolderAskedFor) {
    Folder folder;
    folder.write("docs/inner/x.md");
    folder.write("other/y.md");
    std::vector<bool> answers;
    auto answer = [&](bool granted) { answers.push_back(granted); };

    manager.requestAccess(folder.url("docs"), answer);
    ASSERT_EQ(panels->pendingCount(), 1u);
    const platform::OpenPanelOptions options = panels->shown().back();
    EXPECT_EQ(options.prompt, options.title);
    EXPECT_EQ(options.directoryURL, folder.url("docs"));
    // An unrelated folder is recorded but does not reach the one asked for.
    panels->answer(folder.url("other"));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(manager.hasAccess(folder.url("other")));

    manager.requestAccess(folder.url("docs"), answer);
    panels->answer(std::nullopt);
    EXPECT_EQ(answers.back(), false);

    // A folder above the one asked for reaches it.
    manager.requestAccess(folder.url("docs"), answer);
    panels->answer(folder.url());
    EXPECT_EQ(answers.back(), true);

    // Granted already: answered at once, no panel.
    const std::size_t shown = panels->shown().size();
    manager.requestAccess(folder.url("docs/inner"), answer);
    EXPECT_EQ(answers.back(), true);
    EXPECT_EQ(panels->shown().size(), shown);

    // Choosing the same folder again records it once.
    manager.requestAccess(folder.url("new"), answer);
    panels->answer(folder.url("other"));
    EXPECT_EQ(manager.accessedFolderURLs().count(folder.url("other")), 1);
}

// Without a sandbox a folder that can be read needs no grant: nothing is
// asked, whatever lies in it or is missing from it.
TEST_F(FolderAccess, AReadableFolderIsAnsweredWithoutAPanel) {
    Folder folder;
    folder.write("docs/seen.png");
    FolderAccessManager onDisk{panels};
    std::vector<bool> answers;
    for (const QString& path : {folder.file("docs"), folder.file("docs/seen.png"), folder.file("docs/missing.png"),
                                folder.file("docs/gone/deeper/missing.png")}) {
        EXPECT_TRUE(onDisk.hasAccess(QUrl::fromLocalFile(path))) << path.toStdString();
    }
    onDisk.requestAccess(folder.url("docs"), [&](bool granted) { answers.push_back(granted); });
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(panels->shown().empty());
    EXPECT_TRUE(onDisk.accessedFolderURLs().isEmpty());
}

// Where a folder cannot be read, the panel says what it is asked for, and a
// grant made through it holds in the next run too.
TEST_F(FolderAccess, ARequestedGrantSaysWhatItIsForAndLastsBeyondTheRun) {
    Folder folder;
    folder.write("docs/x.png");
    bool granted = false;
    manager.requestAccess(folder.url("docs"), [&](bool answer) { granted = answer; });
    ASSERT_EQ(panels->shown().size(), 1u);
    const QString message = panels->shown().back().message;
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(folder.file("docs")))) << message.toStdString();
    EXPECT_NE(message, L10n::string("folder_panel.open_folder.message"));
    EXPECT_FALSE(message.startsWith("folder_panel.")) << "a text of the table";
    panels->answer(folder.url("docs"));
    EXPECT_TRUE(granted);

    FolderAccessManager nextRun{panels, defaults};
    nextRun.setReadableCheck([](const QString&) { return false; });
    EXPECT_TRUE(nextRun.hasAccess(folder.url("docs/x.png")));
    EXPECT_FALSE(nextRun.hasAccess(folder.url("docsx")));
    // Cancelling stores nothing; a grant chosen again is stored once.
    manager.requestAccess(folder.url("other"), [](bool) {});
    panels->answer(std::nullopt);
    manager.requestAccess(folder.url("more"), [](bool) {});
    panels->answer(folder.url("docs"));
    const auto stored = defaults->object(FolderAccessManager::grantedFoldersKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, nlohmann::json::array({folder.file("docs").toStdString()}));
}

TEST_F(FolderAccess, AFolderThatCannotBeGranted) {
    Folder folder;
    folder.write("README.md");
    manager.setAccessStarter([](const QUrl&) { return false; });
    manager.openFolder(folder.url());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(manager.accessedFolderURLs().isEmpty());

    bool granted = true;
    manager.requestAccess(folder.url(), [&](bool answer) { granted = answer; });
    panels->answer(folder.url());
    EXPECT_FALSE(granted);

    // A book still gets the folder and reads what it can.
    QList<QUrl> chosen;
    manager.chooseDirectory([&](const QUrl& url) { chosen << url; });
    panels->answer(folder.url());
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen.size(), 1);
    EXPECT_TRUE(manager.accessedFolderURLs().isEmpty());
}

}  // namespace
}  // namespace folivo
