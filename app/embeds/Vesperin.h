// The code highlighter: the highlight.js browser build in a JavaScript
// engine asked for the HTML rendering of a code block, which a tag scanner
// of ours turns into styled text in the current CSS theme. The engine is
// bound to the thread that made the highlighter; use one highlighter per
// thread (CodeSyntaxHighlighter keeps them).
#pragma once

#include "app/embeds/Theme.h"
#include "platform/Resources.h"
#include "platform/text/AttributedString.h"

#include <QJSValue>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QJSEngine;

namespace folivo {

class Vesperin {
public:
    // Automatic detection reads at most this many UTF-16 units of a block, up
    // to its last line break there; a longer block is then highlighted in
    // the language found. Detection tries every bundled grammar, and the
    // engine's cost grows faster than the text.
    static constexpr qsizetype detectionSampleLength = 4096;
    // Longer code is highlighted in pieces of about this size cut at line
    // breaks, which keeps the engine's cost proportional to the text; a
    // construct that spans a cut is styled as if it started there.
    static constexpr qsizetype pieceLength = 16384;
    // Longer code is not highlighted at all: it comes back in the theme's
    // base style, as highlight.js gives code it cannot place.
    static constexpr qsizetype highlightLimit = 262144;
    // A block whose highlighting takes longer than this (input the grammars
    // handle badly, such as thousands of nested brackets) comes back in the
    // base style; the engine is then started afresh.
    static constexpr std::chrono::milliseconds defaultTimeBudget{5000};

    // Loads the script (the bundle's "highlight.min.js" when no path is
    // given) and applies the theme "atom-one-dark"; no highlighter when any
    // step fails.
    static std::unique_ptr<Vesperin> create(const std::optional<QString>& scriptPath = std::nullopt,
                                            platform::HighlightBundle bundle = platform::HighlightBundle::main());
    // The base background colour of the bundle's CSS theme of that name, read
    // without starting a script engine; nothing when the theme or the script
    // that create would load is missing.
    static std::optional<QColor> themeBackgroundColorOf(
        const QString& name, const platform::HighlightBundle& bundle = platform::HighlightBundle::main());
    ~Vesperin();
    Vesperin(const Vesperin&) = delete;
    Vesperin& operator=(const Vesperin&) = delete;

    const std::shared_ptr<Theme>& theme() const { return theme_; }
    // Kept for callers that want to hear of theme changes; the highlighter
    // itself never calls it.
    const std::function<void(const Theme&)>& themeChanged() const { return themeChanged_; }
    void setThemeChanged(std::function<void(const Theme&)> callback) { themeChanged_ = std::move(callback); }
    bool ignoreIllegals() const { return ignoreIllegals_; }
    void setIgnoreIllegals(bool ignore) { ignoreIllegals_ = ignore; }
    std::chrono::milliseconds timeBudget() const { return timeBudget_; }
    void setTimeBudget(std::chrono::milliseconds budget) { timeBudget_ = budget; }

    // Loads and parses the CSS theme of that name; false (and the current
    // theme kept) when its file is missing or unreadable.
    bool applyTheme(const QString& name);
    // The code in the named language or, with no or an unknown language, in
    // the language detected; nothing when the script gives no usable result.
    // useScanner false takes Qt's HTML importer instead of the tag scanner.
    std::optional<platform::AttributedString> highlightCode(const QString& code,
                                                            const std::optional<QString>& language = std::nullopt,
                                                            bool useScanner = true);
    // The theme names of the bundle and the language names of the script.
    QStringList themeNames() const;
    QStringList languageNames() const;

    // The script's HTML (span tags with one class attribute and escaped
    // text) as text styled by the current theme.
    platform::AttributedString attributedTextFromHTML(const QString& html) const;
    static platform::AttributedString attributedTextFromHTML(const QString& html, const Theme& theme);

private:
    class Watchdog;

    Vesperin();
    // A fresh engine with the shim and the script evaluated; false when the
    // script leaves no "hljs".
    bool startEngine();

    // One script call: the HTML of the code in a language, or detected when
    // the language is empty; no value for an unusable result.
    struct Rendering {
        QString html;
        QString language;
    };
    std::optional<Rendering> render(const QString& code, const QString& language);
    std::optional<QString> highlightHTML(const QString& code, const std::optional<QString>& language);
    std::optional<platform::AttributedString> importHTML(const QString& html) const;

    std::shared_ptr<Theme> theme_;
    std::function<void(const Theme&)> themeChanged_;
    bool ignoreIllegals_ = false;
    std::chrono::milliseconds timeBudget_ = defaultTimeBudget;
    QString script_;
    QString scriptPath_;
    std::unique_ptr<QJSEngine> engine_;
    std::unique_ptr<Watchdog> watchdog_;  // after the engine: it goes first
    QJSValue hljs_;
    QJSValue highlight_;
    QJSValue highlightAuto_;
    QJSValue getLanguage_;
    platform::HighlightBundle bundle_{QString()};
};

}  // namespace folivo
