// The application's windows: the welcome window, a window per document, a
// window per book folder and the settings window. Each closes for good
// (deleted on close); the application keeps track of which are open.
#pragma once

#include "app/document/MarkdownDocument.h"

#include <QMainWindow>
#include <QUrl>

namespace folivo {

class AppCommands;
class BookReaderView;
class MarkdownReaderView;
class MarkdownReaderViewUnified;
class SettingsView;
class ThemeManager;
class WelcomeView;

class WelcomeWindow : public QMainWindow {
    Q_OBJECT
public:
    WelcomeWindow(ThemeManager& themeManager, const AppCommands& commands, QWidget* parent = nullptr);
    WelcomeView* view() const { return view_; }
    // Sized to its content (which is also its smallest size) and centred.
    void place();

private:
    void restyle();

    ThemeManager& themeManager_;
    WelcomeView* view_;
};

class DocumentWindow : public QMainWindow {
    Q_OBJECT
public:
    // The two document screens: the text view, which the application shows,
    // and the block view, one view per block of the text.
    enum class Screen { textView, blockView };
    // The application's switch between them.
    static constexpr Screen screenShown = Screen::textView;

    DocumentWindow(MarkdownDocument document, QUrl fileURL, ThemeManager& themeManager, const AppCommands& commands,
                   QWidget* parent = nullptr, Screen screen = screenShown);

    // The screen shown; the other one is null.
    MarkdownReaderViewUnified* screen() const { return screen_; }
    MarkdownReaderView* blockScreen() const { return blockScreen_; }
    // The file shown; it follows the file when it moves.
    const QUrl& fileURL() const { return fileURL_; }
    // Reads the file again into the screen; a file that cannot be read
    // leaves the text as it was and logs why.
    void reload();

private:
    QUrl fileURL_;
    MarkdownReaderViewUnified* screen_ = nullptr;
    MarkdownReaderView* blockScreen_ = nullptr;
};

class BookWindow : public QMainWindow {
    Q_OBJECT
public:
    BookWindow(QUrl folderURL, ThemeManager& themeManager, const AppCommands& commands, QWidget* parent = nullptr);

    // The folder the window was opened for (its scene value), also after the
    // book switched to another folder.
    const QUrl& value() const { return value_; }
    BookReaderView* view() const { return view_; }

private:
    QUrl value_;
    BookReaderView* view_;
};

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(ThemeManager& themeManager, QWidget* parent = nullptr);
    SettingsView* view() const { return view_; }

private:
    SettingsView* view_;
};

}  // namespace folivo
