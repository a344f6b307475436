// The Qt save panel: its settings, a sheet on the given window, and the one
// answer it gives when confirmed or cancelled.
#include "platform/SavePanel.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace folivo::platform {
namespace {

// Runs the Qt save panel on a window or alone and checks the dialog's settings and its answer. The
// fixture starts the provider, then finds the visible QFileDialog among the top-level widgets; a
// sheet is listed there too, as a dialog with a parent is still a window. Tests accept or reject
// that dialog and read the completion count and URL, while the fake provider is answered by hand
// in the order of its requests.
QFileDialog* shownDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

class QtSavePanel : public ::testing::Test {
protected:
    QFileDialog* run(const SavePanelOptions& options, QWidget* window) {
        // The provider is a temporary, so the dialog and its completion must not depend on it
        // after this statement.
        QtSavePanelProvider().run(options, window, [this](std::optional<QUrl> url) {
            ++completions;
            chosen = std::move(url);
        });
        return shownDialog();
    }

    QTemporaryDir folder;
    int completions = 0;
    std::optional<QUrl> chosen;
};

TEST_F(QtSavePanel, ProposesTheNameAndConfirmsTheChosenFile) {
    QWidget window;
    window.show();
    SavePanelOptions options;
    options.nameFieldStringValue = "Notes.html";
    options.allowedContentTypes = {"text/html"};
    options.directoryURL = QUrl::fromLocalFile(folder.path());
    QFileDialog* dialog = run(options, &window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->parentWidget(), &window);
    // Only the given window is blocked, not the whole application.
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->defaultSuffix(), "html");
    EXPECT_FALSE(dialog->testOption(QFileDialog::ReadOnly));
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().front()).fileName(), "Notes.html");

    // A name typed without a suffix gets the type's own.
    dialog->selectFile(folder.filePath("renamed"));
    // Accepting adds the default suffix to a name without one: "renamed" becomes "renamed.html".
    // The slot is protected in QFileDialog, hence the call by name.
    QMetaObject::invokeMethod(dialog, "accept");
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->toLocalFile(), folder.filePath("renamed.html"));
}

TEST_F(QtSavePanel, WithoutAWindowItStandsAloneAndCancelsOnce) {
    SavePanelOptions options;
    options.nameFieldStringValue = "a.pdf";
    options.canCreateDirectories = false;
    QFileDialog* dialog = run(options, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    // ReadOnly is how the dialog is kept from creating folders; the test above, which leaves
    // canCreateDirectories alone, expects it off.
    EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly));
    dialog->reject();
    // A second dismissal after the reject must not run the completion again.
    dialog->close();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(chosen);
}

TEST(FakeSavePanel, AnswersInOrder) {
    FakeSavePanelProvider fake;
    std::vector<std::optional<QUrl>> answers;
    SavePanelOptions first;
    first.nameFieldStringValue = "first";
    fake.run(first, nullptr, [&](std::optional<QUrl> url) { answers.push_back(url); });
    fake.run({}, nullptr, [&](std::optional<QUrl> url) { answers.push_back(url); });
    EXPECT_TRUE(fake.answer(QUrl("file:///a")));
    EXPECT_TRUE(fake.answer(std::nullopt));
    EXPECT_FALSE(fake.answer(std::nullopt));
    // A cancelled request is recorded as an empty optional, which tells it from one never
    // answered.
    EXPECT_EQ(answers, (std::vector<std::optional<QUrl>>{QUrl("file:///a"), std::nullopt}));
    EXPECT_EQ(fake.shown().front().options.nameFieldStringValue, "first");
}

}  // namespace
}  // namespace folivo::platform
