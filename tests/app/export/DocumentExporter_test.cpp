// The export commands from the toolbar's side: a save panel on a later turn
// with the proposed name, the file written atomically, silence on cancel and
// on success, one alert on failure.
#include "app/export/DocumentExporter.h"
#include "app/shell/L10n.h"
#include "tests/app/export/ExportTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using testing::alertShownBy;

// Front matter, a heading and one short paragraph: small enough to fill a single PDF page, which
// the PDF test counts on, and free of pictures, so a PDF export of it has nothing to report.
constexpr std::string_view kMarkdown = "---\ntitle: t\n---\n# Title\n\nSome text.";

// Drives an export in two steps: start() runs the command and lets the event loop open the fake
// panel, then answer() gives the user's reply and collects any alert. GoogleTest builds a new
// fixture for each test, so the panel list and the temporary folder start empty every time.
class ExportFlow : public ::testing::Test {
protected:
    // The provider is set on DocumentExporter itself, not on an instance, so it would carry over
    // into later tests. TearDown clears it for that reason.
    void SetUp() override { DocumentExporter::setSavePanelProvider(panels); }
    void TearDown() override { DocumentExporter::setSavePanelProvider(nullptr); }

    // Starts an export and lets the event loop reach the panel.
    void start(bool pdf, std::string_view title = "Title", const std::optional<QUrl>& documentFolder = std::nullopt) {
        // Both commands must keep the same signature for one pointer to serve either.
        const auto entry = pdf ? &DocumentExporter::exportPDF : &DocumentExporter::exportHTML;
        entry(kMarkdown, title, documentFolder, MarkdownTheme::githubDark, 18, "nord");
        // Checked before events are processed, so a panel opened inside the call itself fails
        // here. It also means that a test calling start() twice has to answer the first panel
        // before the second call.
        EXPECT_EQ(panels->pendingCount(), 0u) << "the panel waits for the caller's turn to end";
        QCoreApplication::processEvents();
        // ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_EQ(panels->pendingCount(), 1u);
    }

    // Passing nullopt cancels the panel. An empty result means no alert appeared, so
    // EXPECT_FALSE(answer(...)) reads as "the export stayed silent".
    std::optional<testing::AlertTexts> answer(std::optional<QUrl> chosen) {
        return alertShownBy([&] { EXPECT_TRUE(panels->answer(std::move(chosen))); });
    }

    // A file that cannot be opened gives an empty array, the same as an empty file, so callers
    // compare with contents that are not empty.
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::shared_ptr<platform::FakeSavePanelProvider> panels = std::make_shared<platform::FakeSavePanelProvider>();
    QTemporaryDir folder;
};

TEST_F(ExportFlow, HtmlIsWrittenWhereTheUserChose) {
    start(false, "Notes <draft>");
    const platform::SavePanelOptions& options = panels->shown().front().options;
    EXPECT_EQ(options.nameFieldStringValue, "Notes <draft>.html");
    EXPECT_EQ(options.allowedContentTypes, QStringList{"text/html"});
    EXPECT_TRUE(options.canCreateDirectories);

    const QString path = folder.filePath("out.html");
    EXPECT_FALSE(answer(QUrl::fromLocalFile(path)));
    // Built with the same theme, size and code style that start() passes; change them in both
    // places. The comparison covers what reaches the disk, not whether the HTML itself is right.
    const std::string expected =
        DocumentExporter::htmlDocument(kMarkdown, "Notes <draft>", std::nullopt, MarkdownTheme::githubDark, 18, "nord");
    EXPECT_EQ(contents(path).toStdString(), expected);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"out.html"}) << "no temporary file is left";
}

TEST_F(ExportFlow, PdfIsWrittenWhereTheUserChose) {
    start(true, "Report");
    const platform::SavePanelOptions& options = panels->shown().front().options;
    EXPECT_EQ(options.nameFieldStringValue, "Report.pdf");
    EXPECT_EQ(options.allowedContentTypes, QStringList{"application/pdf"});
    const QString path = folder.filePath("out.pdf");
    EXPECT_FALSE(answer(QUrl::fromLocalFile(path)));
    const QByteArray pdf = contents(path);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // Only the number of pages matters, so a very low resolution keeps the drawing cheap.
    EXPECT_EQ(testing::pdfPages(pdf, 18).size(), 1u);
}

// The panel opens beside the document, then where its exports went; never
// in the folder the program happened to start in.
TEST_F(ExportFlow, ThePanelOpensInTheDocumentsFolderOrWhereTheLastExportWent) {
    QTemporaryDir document, elsewhere, other;
    const QUrl documentFolder = QUrl::fromLocalFile(document.path());
    const QUrl otherFolder = QUrl::fromLocalFile(other.path());
    const QString previous = QDir::currentPath();
    // The working folder is made one that no expectation below names, so a panel falling back to
    // it is caught. It is process-wide state, hence the restore at the end.
    QDir::setCurrent(folder.path());
    // Leaves its panel pending, so each call needs an answer() before the next. The list of shown
    // panels grows through the test, so the newest is at the back. Canonical paths keep a
    // symlinked temporary folder from failing the comparison.
    const auto opensIn = [&](bool pdf, const std::optional<QUrl>& base) {
        start(pdf, "Title", base);
        const QUrl shown = panels->shown().back().options.directoryURL;
        return shown.isLocalFile() ? QDir(shown.toLocalFile()).canonicalPath() : QString();
    };
    const auto canonical = [](const QUrl& url) { return QDir(url.toLocalFile()).canonicalPath(); };

    EXPECT_EQ(opensIn(false, documentFolder), canonical(documentFolder));
    // This is the only export completed in the test. The later panels are all cancelled, and the
    // expectations show that cancelling leaves the remembered folder as it was.
    EXPECT_FALSE(answer(QUrl::fromLocalFile(elsewhere.filePath("out.html"))));
    // The same document again, in either format: where it went last time.
    EXPECT_EQ(opensIn(true, documentFolder), QDir(elsewhere.path()).canonicalPath());
    EXPECT_FALSE(answer(std::nullopt));
    // Another document: its own folder; one without a folder: the last one.
    EXPECT_EQ(opensIn(false, otherFolder), canonical(otherFolder));
    EXPECT_FALSE(answer(std::nullopt));
    EXPECT_EQ(opensIn(false, std::nullopt), QDir(elsewhere.path()).canonicalPath());
    EXPECT_FALSE(answer(std::nullopt));
    // That folder gone: the document's folder, or the home folder.
    elsewhere.remove();
    EXPECT_EQ(opensIn(false, documentFolder), canonical(documentFolder));
    EXPECT_FALSE(answer(std::nullopt));
    EXPECT_EQ(opensIn(false, std::nullopt), QDir::home().canonicalPath());
    EXPECT_FALSE(answer(std::nullopt));
    QDir::setCurrent(previous);
}

TEST_F(ExportFlow, CancellingDoesNothing) {
    start(false);
    EXPECT_FALSE(answer(std::nullopt));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// A slash in the title would send the proposed name into a folder.
TEST_F(ExportFlow, TheProposedNameIsOneFileName) {
    start(false, "Input/Output");
    EXPECT_EQ(panels->shown().front().options.nameFieldStringValue, "Input-Output.html");
}

TEST_F(ExportFlow, ThePanelIsASheetOnTheActiveWindow) {
    QWidget window;
    window.show();
    window.activateWindow();
    // Activation arrives through the window system's events, so the test waits for it; the export
    // looks for the active window when it opens its panel.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    start(false);
    EXPECT_EQ(panels->shown().front().window, &window);
    // Ends the panel while its window, a local of this test, still exists.
    panels->answer(std::nullopt);
}

TEST_F(ExportFlow, AFailedWriteShowsOneAlertAndKeepsTheOldFile) {
    start(false);
    // The folder "missing" is never created, so the file cannot be written there.
    const auto alert = answer(QUrl::fromLocalFile(folder.filePath("missing/out.html")));
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->warning);
    EXPECT_TRUE(alert->active);
    EXPECT_TRUE(alert->raised);
    EXPECT_EQ(alert->text, L10n::string("export.alert.title"));
    // Takes the format's text before its "%@" placeholder, leaving the system's wording of the
    // reason out of the check.
    EXPECT_TRUE(alert->informativeText.startsWith(L10n::string("export.html_failed_format").section("%@", 0, 0)))
        << alert->informativeText.toStdString();
    // The format less the two characters of "%@" is the message with an empty reason; anything
    // longer proves a reason was filled in.
    EXPECT_GT(alert->informativeText.size(), L10n::string("export.html_failed_format").size() - 2);
    EXPECT_EQ(alert->buttons, QStringList{L10n::string("common.ok")});

    // A folder in the file's place stays a folder.
    QDir(folder.path()).mkdir("taken.html");
    start(false);
    EXPECT_TRUE(answer(QUrl::fromLocalFile(folder.filePath("taken.html"))));
    EXPECT_TRUE(QFileInfo(folder.filePath("taken.html")).isDir());
}

// A PDF saved without some of its pictures says so once it is written:
// which (from the document's folder) and why, a long list cut short.
TEST_F(ExportFlow, APdfSavedWithoutSomePicturesSaysWhichAndWhy) {
    QTemporaryDir document;
    // Makes a folder named x.png, so the path exists but holds no picture.
    ASSERT_TRUE(QDir(document.path()).mkpath("pics/x.png"));
    std::string markdown = "# Pictures\n\n![a folder](pics/x.png)\n\n";
    // Eleven missing files and the folder above make the 12 pictures left out.
    for (int i = 0; i < 11; ++i) markdown += "![gone " + std::to_string(i) + "](gone" + std::to_string(i) + ".png)\n";
    DocumentExporter::exportPDF(markdown, "Pictures", QUrl::fromLocalFile(document.path()), MarkdownTheme::sepia, 16,
                                "github");
    QCoreApplication::processEvents();
    const QString path = folder.filePath("out.pdf");
    const auto alert = answer(QUrl::fromLocalFile(path));
    const QByteArray pdf = contents(path);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(testing::pdfText(pdf).contains("[a folder]"));
    ASSERT_TRUE(alert);
    // The file was written, so this is a notice and not a warning.
    EXPECT_FALSE(alert->warning);
    EXPECT_EQ(alert->text, L10n::string("export.notice.title"));
    const QStringList lines = alert->informativeText.split('\n');
    const QStringList expected = {
        L10n::format("export.pdf_pictures_left_out", {}, {12}),
        L10n::format("export.pdf_left_out_line", {}, {"pics/x.png", L10n::string("export.picture.folder")}),
        L10n::format("export.pdf_left_out_line", {}, {"gone0.png", L10n::string("export.picture.missing")}),
    };
    // One heading line, ten pictures and one closing line make 12; the closing line counts the
    // remaining 12 - 10 = 2.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.mid(0, 3), expected);
    EXPECT_EQ(lines.back(), L10n::format("export.pdf_left_out_more", {}, {2}));

    // A PDF with all its pictures says nothing.
    start(true);
    EXPECT_FALSE(answer(QUrl::fromLocalFile(folder.filePath("plain.pdf"))));
}

TEST_F(ExportFlow, APdfThatCannotBeMadeLeavesTheOldFile) {
    std::string huge;
    // Gives 200,001 lines of two bytes each, which the export is expected to refuse as too long.
    for (int i = 0; i < 200'001; ++i) huge += "a\n";
    const QString path = folder.filePath("old.pdf");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier contents");
    // Closing flushes the text to disk, so the export meets a complete earlier file.
    old.close();
    DocumentExporter::exportPDF(huge, "Huge", std::nullopt, MarkdownTheme::sepia, 16, "github");
    QCoreApplication::processEvents();
    const auto alert = answer(QUrl::fromLocalFile(path));
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->informativeText.contains(L10n::string("export.pdf_too_long")));
    EXPECT_EQ(contents(path), "earlier contents");
}

}  // namespace
}  // namespace folivo
