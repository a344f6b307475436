// The one place where the reader highlights code. It keeps a highlighter per
// thread (the JavaScript engine is bound to the thread that made it), applies
// a code theme only when a caller asks for another one than that thread's
// highlighter last applied, and remembers recent results by code, language
// and theme, so that a re-render after a settings change or a reload only
// highlights what changed.
#pragma once

#include "app/embeds/Vesperin.h"
#include "platform/text/AttributedString.h"

#include <QColor>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace folivo {

class CodeSyntaxHighlighter {
public:
    using Factory = std::function<std::unique_ptr<Vesperin>()>;

    // The process-wide service, made on first use and kept until exit; its
    // highlighters load the bundled highlight.js.
    static CodeSyntaxHighlighter& shared();

    // `factory` makes a thread's highlighter on that thread's first request;
    // `cacheBudget` bounds the remembered results (UTF-16 units of code and
    // text, roughly).
    explicit CodeSyntaxHighlighter(Factory factory = defaultFactory(), qsizetype cacheBudget = 16 * 1024 * 1024);
    ~CodeSyntaxHighlighter();
    CodeSyntaxHighlighter(const CodeSyntaxHighlighter&) = delete;
    CodeSyntaxHighlighter& operator=(const CodeSyntaxHighlighter&) = delete;

    // The code in the named code theme, in the given language or the one
    // detected; nothing when no highlighter could be made, the theme has no
    // file, or the script gives no usable result.
    std::optional<platform::AttributedString> highlight(const QString& code, const std::optional<QString>& language,
                                                        const QString& themeName);
    // A result remembered from an earlier request, without highlighting
    // anything now; nothing when there is none.
    std::optional<platform::AttributedString> cachedHighlight(const QString& code,
                                                              const std::optional<QString>& language,
                                                              const QString& themeName);
    // The base background colour of a code theme; nothing as above.
    std::optional<QColor> themeBackgroundColor(const QString& themeName);
    // Makes this thread's highlighter and puts it through its first
    // detection in the theme, so that later requests find it warm.
    void warmUp(const QString& themeName);

    // This thread's highlighter, made now when it was not yet tried; null
    // when making it failed (it is not tried again).
    Vesperin* vesperin();
    // The theme this thread's highlighter last applied at a request.
    std::optional<QString> cachedThemeName();

    static Factory defaultFactory();

private:
    struct ThreadState;
    struct Cache;
    ThreadState& threadState();
    // Makes the requested theme current; false when it has no file.
    bool prepare(ThreadState& state, const QString& themeName);

    Factory factory_;
    std::uint64_t serial_;
    std::unique_ptr<Cache> cache_;
    std::mutex colorsMutex_;
    std::map<QString, std::optional<QColor>> colors_;
    // Themes whose colour a thread is finding now; the others wait for it.
    std::set<QString> colorsLooking_;
    std::condition_variable colorsFound_;
};

}  // namespace folivo
