// A light stand-alone view of a Markdown text, line by line: "# ", "## " and
// "### " lines as bold headings at 2, 1.6 and 1.3 times the reading size,
// blank lines as small gaps, every other line as it is. No inline styles,
// lists, links, pictures or code. No screen of the reader shows it.
#pragma once

#include <QScrollArea>
#include <QString>
#include <QStringList>

class QVBoxLayout;

namespace folivo {

class ThemeManager;

class SimpleMarkdownView : public QScrollArea {
    Q_OBJECT
public:
    SimpleMarkdownView(QString content, ThemeManager& themeManager, QWidget* parent = nullptr);

    const QString& content() const { return content_; }
    // The content's lines, split as the document model splits them.
    QStringList lines() const;
    // The view of one line: a label, or an 8-point gap for a blank line.
    QWidget* lineView(const QString& line, QWidget* parent) const;
    // The reading size in points (the font-size setting).
    double baseSize() const;

private:
    void rebuild();

    QString content_;
    ThemeManager& themeManager_;
    QWidget* stack_;
    QVBoxLayout* layout_;
};

}  // namespace folivo
