// KaTeX resource lookup.
#include "app/embeds/BundledKatex.h"

#include "platform/Log.h"
#include "platform/Resources.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace folivo {

namespace {

// Looks for a local KaTeX folder and builds the HTML that typesets one formula with it. A lookup
// gives a file URL or nothing, and that result decides whether the tags carry relative addresses
// or the public one. The page builder does no lookup itself: it takes finished tags, so a page
// with relative tags must be loaded with the found folder as its base. The flag here is the one
// piece of state kept between calls.
std::atomic_bool missingLogged{false};

void logMissingOnce(const QString& root) {
    // The exchange sets the flag and returns its former value in one step, so of several threads
    // that miss together just one writes the line.
    if (missingLogged.exchange(true)) return;
    platform::logLine("KaTeX files not found under " +
                      (root.isEmpty() ? QStringLiteral("(no resources folder)") : QDir::toNativeSeparators(root)) +
                      "; formulas are not typeset (run scripts/setup)");
}

}  // namespace

std::optional<QUrl> BundledKatex::resourceDirectoryIn(const QString& resourcesRoot) {
    if (resourcesRoot.isEmpty()) return std::nullopt;
    for (const char* subfolder : {primarySubfolder, secondarySubfolder}) {
        const QString folder = QDir(resourcesRoot).filePath(QString::fromLatin1(subfolder));
        // The style sheet stands for the whole folder; the scripts beside it are not checked.
        if (!QFileInfo(folder + QStringLiteral("/katex.min.css")).isFile()) continue;
        // cleanPath leaves no slash at the end, so the one appended is the single one.
        return QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/'));
    }
    return std::nullopt;
}

std::optional<QUrl> BundledKatex::resourceDirectory() {
    const QString root = platform::resourcesDirectory();
    std::optional<QUrl> folder = resourceDirectoryIn(root);
    if (!folder) logMissingOnce(root);
    return folder;
}

QString BundledKatex::headTags(const std::optional<QUrl>& folder) {
    const QString base = folder ? QString() : QString::fromLatin1(cdnRoot);
    return QStringLiteral(
               "<link rel=\"stylesheet\" href=\"%1katex.min.css\">\n"
               "<script src=\"%1katex.min.js\"></script>\n"
               "<script src=\"%1contrib/auto-render.min.js\"></script>")
        .arg(base);
}

QString BundledKatex::headTags() {
    return headTags(resourceDirectory());
}

QString escapeFormulaText(const QString& formula) {
    QString escaped = formula;
    escaped.replace(QLatin1Char('$'), QLatin1String("\\$"));
    // "\" before the closing "$$" would make it an escaped dollar; a control
    // space after it is harmless in TeX.
    if (escaped.endsWith(QLatin1Char('\\'))) escaped += QLatin1Char(' ');
    return escaped;
}

QString escapeFormulaForPage(const QString& formula) {
    return escapeFormulaText(formula).toHtmlEscaped();
}

QString formulaPage(const QString& formula, bool isInline, const QString& headTags, const QString& metaTags,
                    const QString& styleRules) {
    const QString delimiter = isInline ? QStringLiteral("$") : QStringLiteral("$$");
    QString page = QStringLiteral(
        "<!DOCTYPE html>\n"
        "<html>\n"
        "<head>\n"
        "    <meta charset=\"UTF-8\">\n");
    page += metaTags;
    page += QStringLiteral("    ");
    page += headTags;
    page += QStringLiteral("\n    <style>\n");
    page += styleRules;
    page += QStringLiteral(
        "    </style>\n"
        "</head>\n"
        "<body>\n"
        "    <div id=\"math\">");
    page += delimiter + escapeFormulaForPage(formula) + delimiter;
    // The script stands after the element, which therefore exists when it runs. "$$" is listed
    // before "$", or auto-render would take the first dollar of "$$" as an inline delimiter.
    page += QStringLiteral(
        "</div>\n"
        "    <script>\n"
        "        renderMathInElement(document.body, {\n"
        "            delimiters: [\n"
        "                {left: '$$', right: '$$', display: true},\n"
        "                {left: '$', right: '$', display: false}\n"
        "            ],\n"
        "            throwOnError: false\n"
        "        });\n"
        "    </script>\n"
        "</body>\n"
        "</html>");
    return page;
}

}  // namespace folivo
