// A fenced code block of the block view: the code highlighted in the code
// theme of the settings, each line read from left to right as written
// whatever its first letter, on a rounded ground, with a copy button in its
// top-trailing corner that confirms a copy for a moment. The code shows
// plain at once; its highlighting is made off the GUI thread and replaces it
// when ready.
#pragma once

#include "app/shell/AppearanceTypes.h"
#include "platform/text/AttributedString.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class QToolButton;

namespace folivo {

namespace platform {
class TextBlockView;
}

class ThemeManager;

class CodeBlockView : public QWidget {
    Q_OBJECT
public:
    CodeBlockView(std::string code, std::optional<std::string> lang, double fontSize, ThemeManager& themeManager,
                  QWidget* parent = nullptr);
    ~CodeBlockView() override;

    const std::string& code() const { return code_; }
    const std::optional<std::string>& lang() const { return lang_; }
    double fontSize() const { return fontSize_; }
    bool showCopiedFeedback() const { return showCopiedFeedback_; }

    // The code themes whose copy button is drawn light.
    static const QStringList& darkCodeThemes();
    // The ground when the code theme gives none.
    static QColor fallbackBackgroundColor(MarkdownTheme theme);
    // The ground in use: the code theme's, else the fallback.
    QColor backgroundColor() const;
    // Whether the highlighted code shows (rather than the plain text).
    bool isHighlighted() const { return highlighted_; }

    // Puts the code, as written, on the clipboard and confirms it for 1.5
    // seconds.
    void copyToPasteboard();

    platform::TextBlockView* codeText() const { return codeText_; }
    QToolButton* copyButton() const { return copyButton_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // The highlighted code replaced the plain text.
    void highlightApplied();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showHighlight(const std::optional<platform::AttributedString>& highlighted);
    void highlightLater();
    void refreshButton();

    std::string code_;
    std::optional<std::string> lang_;
    double fontSize_;
    ThemeManager& themeManager_;
    QString codeTheme_;
    bool showCopiedFeedback_ = false;
    bool highlighted_ = false;
    std::optional<QColor> themeBackground_;
    platform::TextBlockView* codeText_;
    QToolButton* copyButton_;
    // Set when the view goes: a highlight still waiting for its turn is skipped.
    std::shared_ptr<std::atomic<bool>> gone_;
};

}  // namespace folivo
