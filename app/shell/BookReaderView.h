// The book window's content: the chapters of a folder in a sidebar, grouped
// by subfolder, and the selected chapter beside them in a document screen.
// The window counts itself as open content while shown (its chapter screen
// counts separately), and its colours follow the document theme. A chapter's
// row shows the heading its file has when it was last read: when the book was
// opened, when the chapter was chosen, or when its screen reloaded it.
#pragma once

#include "app/document/BookLibrary.h"
#include "app/document/MarkdownDocument.h"

#include <QUrl>
#include <QWidget>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;
class QStackedWidget;

namespace folivo {

class MarkdownReaderViewUnified;
class ThemeManager;

class BookReaderView : public QWidget {
    Q_OBJECT
public:
    // Scans the folder at once.
    BookReaderView(QUrl folderURL, ThemeManager& themeManager, QWidget* parent = nullptr);
    ~BookReaderView() override;

    const QUrl& folderURL() const { return folderURL_; }
    const BookLibrary& library() const { return library_; }
    const std::optional<std::string>& selectedChapterID() const { return selectedChapterID_; }
    // What a click in the list does; a change loads the chapter.
    void setSelectedChapterID(std::optional<std::string> id);
    // The chapter whose id is selected; none when nothing (or an id no
    // chapter has) is selected.
    const BookChapter* currentChapter() const;
    // Chapters grouped by folder, each group where its first chapter stands.
    std::vector<std::pair<std::string, std::vector<BookChapter>>> groupedChapters() const;
    // The text of the chapter on screen.
    const MarkdownDocument& document() const { return document_; }
    // The window title: the folder's name.
    QString title() const;

    // Reads the current chapter into the document (an unreadable file gives
    // an empty one, and a page saying why in the words of the alert a
    // window opening it shows); nothing without a current chapter.
    void loadCurrentChapter();
    // Makes another folder the book and shows its first chapter.
    void switchFolder(const QUrl& folder);
    // Asks for a folder and switches to it; a cancelled panel changes nothing.
    void chooseNewFolder();

    // What is on screen (tests).
    MarkdownReaderViewUnified* chapterScreen() const { return screen_; }
    bool showsEmptyLibrary() const;
    bool showsChapterPlaceholder() const;
    // The text of the page of a chapter that cannot be read; empty when
    // that page is not shown.
    QString shownFailure() const;
    QListWidget* chapterList() const { return list_; }
    bool isOnScreen() const { return onScreen_; }

signals:
    void titleChanged(const QString& title);
    // The palette of the document theme's scheme, for the window around.
    void colorSchemeChanged(const QPalette& palette);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void appear();
    void disappear();
    void fillSidebar();
    void showDetail();
    void selectInList();
    void applyColorScheme();
    // The chapter's screen read its file again (a change on disk).
    void chapterReloaded(const std::string& id);
    // Takes the chapter's title from the file again; its row shows the new one.
    void refreshTitle(const std::string& id, const std::filesystem::path& file);

    ThemeManager& themeManager_;
    QUrl folderURL_;
    BookLibrary library_;
    std::optional<std::string> selectedChapterID_;
    MarkdownDocument document_;
    bool onScreen_ = false;
    bool fillingList_ = false;

    QSplitter* splitter_;
    QStackedWidget* sidebar_;
    QWidget* emptyLibrary_;
    QWidget* listPane_;
    QLabel* listTitle_;
    QListWidget* list_;
    QStackedWidget* detail_;
    QWidget* placeholder_;
    QWidget* failure_;
    // Why the current chapter could not be read; empty when it was.
    QString chapterFailure_;
    MarkdownReaderViewUnified* screen_ = nullptr;
    std::string screenChapterID_;
};

}  // namespace folivo
