// The one rule both document screens follow for a link to a local file that
// is not a Markdown document: programs are only shown in the file manager;
// a file inside the document's folder (canonical paths, links resolved)
// opens in its default application; anything outside it opens only after
// the reader agreed.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QUrl;
class QWidget;

namespace folivo::LocalFileLinks {

// Asks whether to open a file outside the document's folder; `decided`
// hears the answer once.
using Confirmation = std::function<void(const QString& path, std::function<void(bool open)> decided)>;

// The path on this computer a file address names: "file:///a/b" and
// "file://localhost/a/b" both name /a/b; an address with another host (a
// file of another machine) names none here.
std::optional<QString> localPath(const QUrl& file);

// True when the file lies inside the folder, both taken as canonical paths
// (links resolved; a missing item by its cleaned absolute path).
bool isInsideFolder(const QString& path, const QString& folder);

// Opens an existing local file or folder by the rule above. `folder` is the
// document's folder (none: every file counts as outside). Without a
// confirmation a question box opens on `parent`.
void open(QWidget* parent, const QString& path, const std::optional<QString>& folder, const Confirmation& confirmation);

}  // namespace folivo::LocalFileLinks
