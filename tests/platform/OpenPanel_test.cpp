// The Qt open panel: its settings, and what confirming or cancelling it
// hands back, folders included where files and folders are both allowed.
#include "platform/OpenPanel.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace folivo::platform {
namespace {

// Opens panels through QtOpenPanelProvider and checks what reaches the completion. The provider's
// run hands no panel back, so the fixture looks for it among the application's top-level widgets
// right after the call. The tests then confirm through the inner file dialog or close the outer
// one, and read the completion count and the chosen URL. The fake provider is tested apart, as a
// queue of requests answered by hand.
struct Shown {
    QDialog* panel = nullptr;
    QFileDialog* files = nullptr;
};

Shown shownPanel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        // The panel wanted is a plain dialog with a QFileDialog among its descendants, so a
        // top-level QFileDialog is passed over. Hidden widgets are listed too, hence the
        // visibility test.
        if (!dialog || !dialog->isVisible() || qobject_cast<QFileDialog*>(dialog)) continue;
        if (auto* files = dialog->findChild<QFileDialog*>()) return {dialog, files};
    }
    return {};
}

class QtPanel : public ::testing::Test {
protected:
    void run(const OpenPanelOptions& options) {
        // The provider is a temporary that is gone after this statement, so the panel and its
        // completion have to outlive it.
        QtOpenPanelProvider().run(options, [this](std::optional<QUrl> url) {
            ++completions;
            chosen = std::move(url);
        });
        shown = shownPanel();
        // ASSERT macros need a function returning void, so the panel is kept in a field instead of
        // being returned.
        ASSERT_NE(shown.panel, nullptr);
    }

    QTemporaryDir folder;
    Shown shown;
    int completions = 0;
    std::optional<QUrl> chosen;
};

TEST_F(QtPanel, ShowsItsTextsAndSettings) {
    OpenPanelOptions options;
    options.title = "Open";
    options.message = "Choose a Markdown file";
    options.prompt = "Grant";
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    options.directoryURL = QUrl::fromLocalFile(folder.path());
    run(options);
    EXPECT_EQ(shown.panel->windowTitle(), "Open");
    EXPECT_FALSE(shown.panel->isModal());
    QStringList labels;
    for (QLabel* label : shown.panel->findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains("Choose a Markdown file"));
    EXPECT_EQ(shown.files->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(shown.files->labelText(QFileDialog::Accept), "Grant");
    EXPECT_EQ(QDir(shown.files->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    // Closing counts as cancelling: one completion, with no URL.
    shown.panel->close();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(chosen);
}

TEST_F(QtPanel, ConfirmsAFolderWhereFilesAndFoldersAreAllowed) {
    QDir(folder.path()).mkdir("book");
    OpenPanelOptions options;
    options.canChooseFiles = true;
    options.canChooseDirectories = true;
    options.directoryURL = QUrl::fromLocalFile(folder.path());
    options.allowedContentTypes = {"text/markdown", "text/plain"};
    run(options);
    // In this mode a QFileDialog left to itself enters a folder on accept, so handing the folder
    // back needs handling by the panel.
    EXPECT_EQ(shown.files->fileMode(), QFileDialog::ExistingFile);
    shown.files->selectFile(folder.filePath("book"));
    // QFileDialog::accept is protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(shown.files, "accept");
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->toLocalFile(), folder.filePath("book"));
    EXPECT_FALSE(shown.panel->isVisible());
}

TEST_F(QtPanel, ConfirmsAFile) {
    QFile file(folder.filePath("a.md"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    OpenPanelOptions options;
    options.directoryURL = QUrl::fromLocalFile(folder.path());
    run(options);
    shown.files->selectFile(folder.filePath("a.md"));
    QMetaObject::invokeMethod(shown.files, "accept");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->toLocalFile(), folder.filePath("a.md"));
    EXPECT_EQ(completions, 1);
}

TEST(FakePanel, AnswersInOrder) {
    FakeOpenPanelProvider fake;
    std::vector<std::optional<QUrl>> answers;
    OpenPanelOptions first;
    first.title = "first";
    fake.run(first, [&](std::optional<QUrl> url) { answers.push_back(url); });
    fake.run({}, [&](std::optional<QUrl> url) { answers.push_back(url); });
    EXPECT_EQ(fake.pendingCount(), 2u);
    EXPECT_TRUE(fake.answer(QUrl("file:///a")));
    EXPECT_TRUE(fake.answer(std::nullopt));
    // Both requests are used up by now, so there is nothing left to answer.
    EXPECT_FALSE(fake.answer(std::nullopt));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], QUrl("file:///a"));
    EXPECT_FALSE(answers[1]);
    // The record of shown panels still holds requests that have been answered.
    EXPECT_EQ(fake.shown().front().title, "first");
}

}  // namespace
}  // namespace folivo::platform
