// Where the reader's own copy of KaTeX lives, and the head tags that load it
// into a formula page.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace folivo {

class BundledKatex {
public:
    // The folder that holds "katex.min.css" (and, beside it, "katex.min.js" and
    // "contrib/auto-render.min.js"), as a file URL ending in a slash so that
    // relative addresses resolve inside it; none when KaTeX is not installed.
    // Looked up afresh on every call. The first miss of the process is logged.
    static std::optional<QUrl> resourceDirectory();

    // The three tags that load KaTeX's style sheet, script and auto-render
    // extension, one per line: relative to `resourceDirectory()` when it
    // exists, else the public copy of KaTeX 0.16.9 (which restricted pages do
    // not load).
    static QString headTags();

    // The same lookups below a given resources folder, and the tags for a
    // given lookup result.
    static std::optional<QUrl> resourceDirectoryIn(const QString& resourcesRoot);
    static QString headTags(const std::optional<QUrl>& folder);

    // Subfolders of the resources folder searched in this order: where
    // scripts/setup installs the pinned npm package, then a plain copy.
    static constexpr const char* primarySubfolder = "node_modules/katex/dist";
    static constexpr const char* secondarySubfolder = "katex";
    static constexpr const char* cdnRoot = "https://cdn.jsdelivr.net/npm/katex@0.16.9/dist/";

    BundledKatex() = delete;
};

// A formula made safe for a page's HTML source: "&", "<", ">" and '"' become
// entities (the page reads the formula back as text, so KaTeX sees the same
// characters), each "$" becomes "\$" so it cannot close the delimiters, and a
// final backslash is followed by a space so it cannot escape the closing
// delimiter.
QString escapeFormulaForPage(const QString& formula);

// The same without the entities, for a formula that enters a page as text
// (the page shows it as `escapeFormulaForPage` would after parsing).
QString escapeFormulaText(const QString& formula);

// A page that typesets one formula on load with KaTeX's auto-render: after the
// charset, the page's own `metaTags` (whole lines, or none), `headTags` and a
// style block of `styleRules` (whole lines); the formula sits escaped in the
// element with id "math", between "$" when inline, else "$$".
QString formulaPage(const QString& formula, bool isInline, const QString& headTags, const QString& metaTags,
                    const QString& styleRules);

}  // namespace folivo
