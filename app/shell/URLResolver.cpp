// Link and image target resolution.
#include "app/shell/URLResolver.h"

#include "app/document/MarkdownText.h"
#include "base/Unicode.h"
#include "platform/text/Utf16.h"

#include <QSet>

namespace folivo::URLResolver {

namespace {

using platform::utf16View;

// Blanks around the target and a trailing ` "title"` or ` 'title'` dropped:
// the part after the file name in Markdown's `(target "title")`.
QString withoutTitle(const QString& target) {
    const QByteArray utf8 = target.toUtf8();
    const std::string_view kept = markdown::withoutTitle(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    return QString::fromUtf8(kept.data(), qsizetype(kept.size()));
}

// A local target: the path percent-decoded, with the query and fragment split
// off and kept apart.
struct LocalTarget {
    QString path;
    std::optional<QString> query;
    std::optional<QString> fragment;
};

LocalTarget splitLocal(const QString& target) {
    LocalTarget out;
    QString rest = target;
    const qsizetype hash = rest.indexOf('#');
    if (hash >= 0) {
        out.fragment = rest.mid(hash + 1);
        rest.truncate(hash);
    }
    const qsizetype question = rest.indexOf('?');
    if (question >= 0) {
        out.query = rest.mid(question + 1);
        rest.truncate(question);
    }
    out.path = QUrl::fromPercentEncoding(rest.toUtf8());
    return out;
}

QUrl fileUrl(const LocalTarget& target, const QString& path) {
    QUrl url = QUrl::fromLocalFile(path);
    if (target.query) url.setQuery(*target.query);
    if (target.fragment) url.setFragment(*target.fragment, QUrl::TolerantMode);
    return url;
}

// Calls `found` with the target of each "![alt](target)", left to right, as
// the pattern !\[[^\]]*\]\(([^)]+)\) finds them: the alt runs to the
// first "]" (over line ends too), which "(" must follow, and the target to
// the ")" that closes that "(", at least one character long; as the text
// shows pictures, a target keeps a balanced pair of parentheses, and one in
// angle brackets runs to the ")" after its ">" (markdown::DestinationEnds).
// Linear, but for a binary search a picture.
template <typename Char, typename Found>
void forEachImageTarget(std::basic_string_view<Char> text, Found found) {
    using View = std::basic_string_view<Char>;
    const markdown::DestinationEnds destinations(text);
    const Char opening[] = {Char('!'), Char('[')};
    for (std::size_t at = text.find(View(opening, 2)); at != View::npos; at = text.find(View(opening, 2), at)) {
        const std::size_t close = text.find(Char(']'), at + 2);
        if (close == View::npos) return;  // no "]" after here: no match either
        if (close + 1 >= text.size() || text[close + 1] != Char('(')) {
            ++at;
            continue;
        }
        const std::size_t end = destinations.after(close + 1);
        if (end == View::npos || end == close + 2) {
            ++at;
            continue;
        }
        found(text.substr(close + 2, end - close - 2));
        at = end + 1;
    }
}

template <typename Char, typename ToUtf8>
QList<QUrl> imageURLsIn(std::basic_string_view<Char> text, const std::optional<QUrl>& baseFolder, ToUtf8 toUtf8) {
    QList<QUrl> result;
    if (!baseFolder) return result;
    QSet<QString> seen;
    forEachImageTarget(text, [&](std::basic_string_view<Char> group) {
        const QString target = QString::fromStdString(markdown::destination(toUtf8(group)));
        if (target.isEmpty() || isRemote(target) || target.startsWith('/')) return;
        const QUrl parsed(target, QUrl::StrictMode);
        if (parsed.isValid() && !parsed.scheme().isEmpty()) return;
        const auto resolved = resolve(target, baseFolder);
        if (!resolved) return;
        const QString key = resolved->toLocalFile();
        if (seen.contains(key)) return;
        seen.insert(key);
        result.append(*resolved);
    });
    return result;
}

}  // namespace

bool isRemote(const QString& text) {
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

bool isLocal(const QString& text) {
    return !isRemote(text);
}

std::optional<QUrl> resolve(const QString& rawTarget, const std::optional<QUrl>& baseFolder) {
    const QString target = withoutTitle(rawTarget);
    if (target.isEmpty()) return std::nullopt;
    if (isRemote(target)) {
        const QUrl url(target, QUrl::TolerantMode);
        if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
        return url;
    }
    if (target.startsWith('/')) {
        const LocalTarget local = splitLocal(target);
        if (local.path.isEmpty()) return std::nullopt;
        return fileUrl(local, local.path);
    }
    if (!baseFolder) {
        const QUrl url(target, QUrl::StrictMode);
        if (!url.isValid()) return std::nullopt;
        return url;
    }
    const LocalTarget local = splitLocal(target);
    if (local.path.isEmpty()) {
        // "#section" alone points into the document itself, not at a file.
        QUrl url;
        if (local.query) url.setQuery(*local.query);
        if (local.fragment) url.setFragment(*local.fragment, QUrl::TolerantMode);
        return url;
    }
    QString folder = baseFolder->isLocalFile() ? baseFolder->toLocalFile() : baseFolder->path();
    if (!folder.endsWith('/')) folder += '/';
    return fileUrl(local, folder + local.path);
}

QList<QUrl> localImageURLs(const QString& markdown, const std::optional<QUrl>& baseFolder) {
    return imageURLsIn(utf16View(markdown), baseFolder, [](std::u16string_view group) { return base::toUtf8(group); });
}

QList<QUrl> localImageURLs(std::string_view markdown, const std::optional<QUrl>& baseFolder) {
    return imageURLsIn(markdown, baseFolder, [](std::string_view group) { return group; });
}

}  // namespace folivo::URLResolver
