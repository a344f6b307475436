// Turns the target of a Markdown link or image into a URL: remote targets as
// they are, absolute paths and targets relative to the document's folder as
// file URLs; and lists the local images a Markdown text refers to. Stateless;
// callable from any thread.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <string_view>

namespace folivo::URLResolver {

// Resolves a link or image target. Blanks around the target and a trailing
// quoted title ("title" or 'title') are dropped; "http://" and "https://"
// targets are parsed as they are; a local target ("/abs/a.md",
// "other.md#setup", "my%20pic.png?raw=1") loses its query and fragment, is
// percent-decoded and joined to the base folder (or taken as an absolute
// path), and the query and fragment come back on the file URL. Without a base
// folder a relative target comes back as a relative URL. None for an empty
// target or one that does not parse.
std::optional<QUrl> resolve(const QString& target, const std::optional<QUrl>& baseFolder);

// Whether the text begins with "http://" or "https://" (exact letter case,
// nothing trimmed).
bool isRemote(const QString& text);
bool isLocal(const QString& text);

// The local image files referenced by "![alt](target)" in the text, resolved
// against the base folder, each file once, in the order of first reference.
// Remote, absolute and scheme targets are left out; empty without a base.
// What "!\[[^\]]*\]\(([^)]+)\)" matches, found without a pattern engine,
// but that a target keeps a balanced pair of parentheses, as the text shows
// its pictures ("m(1).png").
QList<QUrl> localImageURLs(const QString& markdown, const std::optional<QUrl>& baseFolder);
// The same for UTF-8 text (a long document is not turned into UTF-16 first).
QList<QUrl> localImageURLs(std::string_view markdown, const std::optional<QUrl>& baseFolder);

}  // namespace folivo::URLResolver
