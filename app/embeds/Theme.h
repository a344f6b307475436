// One highlight.js CSS theme made usable for styled text: a table from
// highlight class names to character formats, the code fonts, the theme's
// base background colour and its CSS without that background. Not a CSS
// parser: it picks class rules out of the compact theme files with one
// pattern and splits their bodies on ";" and ":".
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#include <optional>
#include <utility>
#include <vector>

namespace folivo {

class Theme {
public:
    // Properties of one rule in the order first written; a repeated
    // property keeps its place and takes the later value.
    using Properties = std::vector<std::pair<QString, QString>>;
    // Selector (as written, dots included) to properties, in the order the
    // selectors first appear.
    using StrippedTheme = std::vector<std::pair<QString, Properties>>;

    // The keys under which a rule for ".hljs-function .hljs-title" or
    // ".hljs-class .hljs-title" is stored.
    static const QString functionTitleKey;
    static const QString classTitleKey;

    explicit Theme(const QString& css);

    // The CSS text the theme was made from.
    const QString& theme() const { return theme_; }
    // The parsed rules written back as CSS, without the base background.
    const QString& lightTheme() const { return lightTheme_; }
    const QFont& codeFont() const { return codeFont_; }
    const QFont& boldCodeFont() const { return boldCodeFont_; }
    const QFont& italicCodeFont() const { return italicCodeFont_; }
    const QColor& themeBackgroundColor() const { return themeBackgroundColor_; }

    // Sets the code font, derives its bold and italic faces and restyles the
    // class table with them.
    void applyCodeFont(const QFont& font);

    // The format of text inside the given open classes, outermost first.
    QTextCharFormat styledFormat(const QStringList& classes) const;

    // CSS colour value to colour: "#rrggbb", "#rgb" and five colour names;
    // anything else is gray.
    static QColor colorWithHexString(const QString& value);

private:
    static StrippedTheme stripTheme(const QString& css);
    static QString strippedThemeToString(const StrippedTheme& stripped);
    QHash<QString, QTextCharFormat> strippedThemeToAttributes(const StrippedTheme& stripped) const;
    const QFont& fontForCSSStyle(const QString& value) const;
    QColor backgroundFromStrippedTheme() const;

    QString theme_;
    QString lightTheme_;
    QFont codeFont_;
    QFont boldCodeFont_;
    QFont italicCodeFont_;
    std::optional<QHash<QString, QTextCharFormat>> themeDict_;
    StrippedTheme strippedTheme_;
    QColor themeBackgroundColor_;
};

}  // namespace folivo
