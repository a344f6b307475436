// Parsing of highlight.js CSS themes into character formats.
#include "app/embeds/Theme.h"

#include "base/Regex.h"
#include "platform/MonospacedFont.h"
#include "platform/Units.h"
#include "platform/text/Utf16.h"

#include <QFontDatabase>
#include <QHash>

#include <string_view>

namespace folivo {

// Turns the text of a highlight.js theme into a list of selectors with their properties, and
// derives from that list the class formats, the CSS for the HTML importer and the background
// colour. The constructor runs these steps once and in order: the fonts come first because the
// formats hold copies of them, and the list comes before everything read from it. A later font
// change rebuilds just the formats from the kept list. styledFormat() then layers the formats of
// the open classes, so an inner class overrides what an outer one set.
const QString Theme::functionTitleKey = QStringLiteral("hljs-function-hljs-title");
const QString Theme::classTitleKey = QStringLiteral("hljs-class-hljs-title");

namespace {

QFont defaultCodeFont() {
    // Courier where it is installed and draws as a code font does, else the
    // family chosen by its advances (Qt's fixed-pitch flag is not trusted).
    QFont font(QStringLiteral("Courier"));
    if (!QFontDatabase::hasFamily(QStringLiteral("Courier")) || !platform::hasEqualAdvances(font)) {
        font = QFont(platform::monospacedFontFamily());
        font.setWeight(QFont::Normal);
        font.setStyle(QFont::StyleNormal);
    }
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    platform::units::setFontSize(font, 14);
    return font;
}

// Sets a property, keeping the place of one already there.
void setProperty(Theme::Properties& properties, const QString& name, const QString& value) {
    // A linear search keeps the written order, which a hash would lose. Both the parsing of one
    // rule and the merging of several go through here, so "color:red;color:blue" leaves one entry
    // with blue.
    for (auto& [existing, existingValue] : properties) {
        if (existing == name) {
            existingValue = value;
            return;
        }
    }
    properties.emplace_back(name, value);
}

// Hex digits from the start of a text, as a scanner reads a number: leading
// spaces skipped, an optional "0x", digits up to the first other character.
int leadingHexValue(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    // The prefix is skipped only when both of its characters are present.
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) i += 2;
    int value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const int digit = (c >= u'0' && c <= u'9')   ? c - u'0'
                          : (c >= u'a' && c <= u'f') ? c - u'a' + 10
                          : (c >= u'A' && c <= u'F') ? c - u'A' + 10
                                                     : -1;
        // Text without a leading hex digit yields 0, and "1g" yields 1. Callers pass at most two
        // characters, so the result stays within 0 to 255 and cannot overflow.
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

const QColor& gray() {
    static const QColor color = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    return color;
}

}  // namespace

Theme::Theme(const QString& css) : theme_(css) {
    // The class table does not exist yet, so this call sets the three fonts and skips the
    // restyling at its end.
    applyCodeFont(defaultCodeFont());
    strippedTheme_ = stripTheme(theme_);
    lightTheme_ = strippedThemeToString(strippedTheme_);
    themeDict_ = strippedThemeToAttributes(strippedTheme_);
    themeBackgroundColor_ = backgroundFromStrippedTheme();
}

void Theme::applyCodeFont(const QFont& font) {
    codeFont_ = font;
    QFont base = font;
    // Only the base for the bold and italic faces gets a family filled in; codeFont_ keeps the
    // font exactly as given.
    if (base.family().isEmpty()) base.setFamily(platform::monospacedFontFamily());
    // Qt picks the family's bold and italic faces, an oblique face where no
    // italic one exists, and synthesises a face the family lacks.
    boldCodeFont_ = base;
    boldCodeFont_.setWeight(QFont::Bold);
    italicCodeFont_ = base;
    italicCodeFont_.setStyle(QFont::StyleItalic);
    // The formats carry copies of the old fonts, so the table is built anew. The CSS text and the
    // background do not depend on the code font and stay.
    if (themeDict_) themeDict_ = strippedThemeToAttributes(strippedTheme_);
}

Theme::StrippedTheme Theme::stripTheme(const QString& css) {
    // Group 1 is a run of class selectors joined by single commas or spaces and directly followed
    // by the brace; group 2 is the body up to the first closing brace. An element name in front is
    // left out: "code.hljs{...}" is read as ".hljs".
    static const base::Regex rule(u"(?:(\\.[a-zA-Z0-9\\-_]*(?:[, ]\\.[a-zA-Z0-9\\-_]*)*)\\{([^\\}]*?)\\})",
                                  base::Regex::CaseInsensitive);

    // Rules by selector list; a later rule with the same list replaces the
    // earlier one and takes its later place, so later rules win the merge.
    std::vector<std::pair<QString, Properties>> rules;
    for (const auto& match : rule.allMatches(platform::utf16View(css))) {
        if (!match.hasGroup(1) || !match.hasGroup(2)) continue;
        const QString selectors = css.mid(match.ranges[1].first, match.ranges[1].second - match.ranges[1].first);
        const QString body = css.mid(match.ranges[2].first, match.ranges[2].second - match.ranges[2].first);
        Properties properties;
        for (const QString& piece : body.split(u';')) {
            const QStringList parts = piece.split(u':');
            // A piece without a colon, such as the empty one after a final ";", is skipped, and so
            // is a value with a colon of its own, such as a URL with a scheme.
            if (parts.size() == 2) setProperty(properties, parts[0], parts[1]);
        }
        // This comes before the erasure, so a rule with no usable property does not remove an
        // earlier one with the same selectors.
        if (properties.empty()) continue;
        std::erase_if(rules, [&](const auto& entry) { return entry.first == selectors; });
        rules.emplace_back(selectors, std::move(properties));
    }

    StrippedTheme stripped;
    QHash<QString, std::size_t> index;
    for (const auto& [selectors, properties] : rules) {
        // A space counts like a comma, so the names of a descendant selector each get the
        // properties as if listed. Title rules are the exception and go under one combined key.
        const QStringList names = QString(selectors).replace(u' ', u',').split(u',');
        QString combined;
        if (names.contains(QStringLiteral(".hljs-title"))) {
            if (names.contains(QStringLiteral(".hljs-function"))) combined = functionTitleKey;
            // When a list names both a function and a class, the class key replaces the function
            // key.
            if (names.contains(QStringLiteral(".hljs-class"))) combined = classTitleKey;
        }
        for (const QString& name : names) {
            // With a combined key, each turn of the loop writes the same properties to the same
            // entry, which changes nothing after the first.
            const QString& key = combined.isEmpty() ? name : combined;
            auto found = index.constFind(key);
            if (found == index.constEnd()) {
                // The index stores positions, not pointers, because a growing vector moves its
                // entries. The position is taken before the append, so it is that of the new
                // entry.
                found = index.insert(key, stripped.size());
                stripped.emplace_back(key, Properties{});
            }
            Properties& target = stripped[*found].second;
            // Merging goes property by property: ".a{color:red}" followed by
            // ".a,.b{font-weight:bold}" leaves .a both red and bold.
            for (const auto& [property, value] : properties) setProperty(target, property, value);
        }
    }
    return stripped;
}

QString Theme::strippedThemeToString(const StrippedTheme& stripped) {
    QString css;
    for (const auto& [key, properties] : stripped) {
        css += key + u'{';
        for (const auto& [property, value] : properties) {
            // Only the base class loses its background; other classes keep theirs.
            // ".hljs{color:#abb2bf;background:#282c34}" comes out as ".hljs{color:#abb2bf;}", so
            // text imported inside the "hljs" block does not take the theme's background from it.
            if (key == QLatin1String(".hljs")) {
                const QString lower = property.toLower();
                if (lower == QLatin1String("background-color") || lower == QLatin1String("background")) continue;
            }
            css += property + u':' + value + u';';
        }
        css += u'}';
    }
    return css;
}

QHash<QString, QTextCharFormat> Theme::strippedThemeToAttributes(const StrippedTheme& stripped) const {
    QHash<QString, QTextCharFormat> table;
    for (const auto& [name, properties] : stripped) {
        QTextCharFormat format;
        bool any = false;
        for (const auto& [property, value] : properties) {
            if (property == QLatin1String("color")) {
                format.setForeground(colorWithHexString(value));
            } else if (property == QLatin1String("font-style") || property == QLatin1String("font-weight")) {
                format.setFont(fontForCSSStyle(value));
            } else if (property == QLatin1String("background-color") || property == QLatin1String("background")) {
                format.setBackground(colorWithHexString(value));
            } else {
                continue;
            }
            any = true;
        }
        // Keys lose their dots to match the class names in the script's HTML: ".hljs-keyword" is
        // found as "hljs-keyword". A selector with no supported property gets no entry.
        if (any) table.insert(QString(name).remove(u'.'), format);
    }
    return table;
}

// Returns a reference to one of the three member fonts, so they must be set before the table is
// built. Values outside both groups, such as "normal" or "400", give the plain code font.
const QFont& Theme::fontForCSSStyle(const QString& value) const {
    static const QStringList bold = {"bold", "bolder", "600", "700", "800", "900"};
    if (bold.contains(value)) return boldCodeFont_;
    if (value == QLatin1String("italic") || value == QLatin1String("oblique")) return italicCodeFont_;
    return codeFont_;
}

QColor Theme::backgroundFromStrippedTheme() const {
    const Properties* base = nullptr;
    for (const auto& [key, properties] : strippedTheme_) {
        if (key == QLatin1String(".hljs")) base = &properties;
    }
    std::optional<QString> value;
    if (base) {
        for (const auto& [property, v] : *base) {
            if (property == QLatin1String("background")) value = v;
        }
        // "background" takes precedence over "background-color" whatever their order in the rule.
        if (!value) {
            for (const auto& [property, v] : *base) {
                if (property == QLatin1String("background-color")) value = v;
            }
        }
    }
    if (!value) return QColor(Qt::white);
    if (*value == QLatin1String("white")) return QColor(Qt::white);
    if (*value == QLatin1String("black")) return QColor(Qt::black);
    // The colour is taken from the "#" onward, which drops anything written before it. A value
    // with no "#" that is neither white nor black falls back to white, as a missing background
    // does.
    const qsizetype hash = value->indexOf(u'#');
    return hash < 0 ? QColor(Qt::white) : colorWithHexString(value->mid(hash));
}

QColor Theme::colorWithHexString(const QString& value) {
    const QString trimmed = value.trimmed();
    if (trimmed.startsWith(u'#')) {
        const QStringView hex = QStringView(trimmed).mid(1);
        if (hex.size() == 6) {
            // Two digits make one channel: "#e6c07b" gives 230, 192, 123.
            return QColor(leadingHexValue(hex.mid(0, 2)), leadingHexValue(hex.mid(2, 2)),
                          leadingHexValue(hex.mid(4, 2)));
        }
        if (hex.size() == 3) {
            // Multiplying by 17 doubles the digit: "8" becomes 136, the same as "88", and "f"
            // becomes 255.
            return QColor(leadingHexValue(hex.mid(0, 1)) * 17, leadingHexValue(hex.mid(1, 1)) * 17,
                          leadingHexValue(hex.mid(2, 1)) * 17);
        }
        return gray();
    }
    if (trimmed == QLatin1String("white")) return QColor(255, 255, 255);
    if (trimmed == QLatin1String("black")) return QColor(0, 0, 0);
    if (trimmed == QLatin1String("red")) return QColor(255, 0, 0);
    if (trimmed == QLatin1String("green")) return QColor(0, 255, 0);
    if (trimmed == QLatin1String("blue")) return QColor(0, 0, 255);
    return gray();
}

QTextCharFormat Theme::styledFormat(const QStringList& classes) const {
    QTextCharFormat format;
    format.setFont(codeFont_);
    if (classes.isEmpty() || !themeDict_) return format;
    const bool hasTitle = classes.contains(QStringLiteral("hljs-title"));
    QString combined;
    // The combined key counts only when the theme has such a rule; otherwise the classes are
    // looked up under their own names.
    if (hasTitle && classes.contains(QStringLiteral("hljs-function")) && themeDict_->contains(functionTitleKey)) {
        combined = functionTitleKey;
    }
    if (hasTitle && classes.contains(QStringLiteral("hljs-class")) && themeDict_->contains(classTitleKey)) {
        combined = classTitleKey;
    }
    for (const QString& name : classes) {
        // With a combined key set, each turn finds that same entry, so the classes' own entries
        // add nothing.
        const auto found = themeDict_->constFind(combined.isEmpty() ? name : combined);
        // Merging overrides only the properties the inner format sets: a keyword colour replaces
        // the base colour, while a background from an outer class remains.
        if (found != themeDict_->constEnd()) format.merge(*found);
    }
    return format;
}

}  // namespace folivo
