// Where the reader finds its run-time resources (string tables, samples,
// highlight.js, KaTeX): FOLIVO_RESOURCES when set, else the installed share
// folder next to the program, else the source tree it was built from.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>

namespace folivo::platform {

// The resources folder, without a trailing slash; empty when none exists.
QString resourcesDirectory();

// A path inside the resources folder ("highlight/highlight.min.js"); empty
// when the file does not exist.
QString resourcePath(const QString& relative);

// The highlight.js files as the highlighter names them: the script
// "highlight.min" of type "js" and, for a code theme N, "N.min" of type
// "css". They live in the npm package installed under the resources folder;
// a theme missing from its styles/ folder is looked up in styles/base16/.
class HighlightBundle {
public:
    // The package folder inside the resources folder.
    static HighlightBundle main();
    explicit HighlightBundle(QString root) : root_(std::move(root)) {}

    const QString& root() const { return root_; }
    // The file of a resource, or empty when it does not exist.
    QString pathForResource(const QString& name, const QString& type) const;
    // Every file of a type, styles/ first and then the base16 files that
    // styles/ lacks, each list by name. Only minified files count as
    // resources of type "css", as in the package's own bundle layout.
    QStringList pathsForResources(const QString& type) const;

private:
    QString root_;
};

}  // namespace folivo::platform
