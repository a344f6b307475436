// The appearance pane's code sample: three lines of Swift highlighted in the
// chosen code theme over that theme's background, in a rounded box. When the
// highlighter gives nothing the plain sample shows in a monospaced font; when
// the theme has no background, a light or dark grey that follows the document
// theme fills the box.
#pragma once

#include "app/shell/AppearanceTypes.h"

#include <QColor>
#include <QTextDocument>
#include <QWidget>

namespace folivo {

class CodeSyntaxHighlighter;

class CodeThemePreview : public QWidget {
    Q_OBJECT
public:
    static const QString sample;

    explicit CodeThemePreview(CodeSyntaxHighlighter& highlighter, QWidget* parent = nullptr);

    // Highlights the sample again in the code theme.
    void showSample(const QString& codeTheme, MarkdownTheme documentTheme);

    bool isHighlighted() const { return highlighted_; }
    const QColor& backgroundColor() const { return background_; }
    const QTextDocument& document() const { return document_; }
    // The fill when the code theme has no background: white 0.95 under the
    // light document themes, 0.15 under the dark ones.
    static QColor fallbackBackground(MarkdownTheme documentTheme);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CodeSyntaxHighlighter& highlighter_;
    QTextDocument document_;
    QColor background_;
    bool highlighted_ = false;
};

}  // namespace folivo
