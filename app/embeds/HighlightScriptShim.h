// What Qt's JavaScript engine needs before it can run the highlight.js
// browser build: the script's text adjusted, and a shim of ours evaluated
// first.
#pragma once

#include <QString>

namespace folivo {

// The shim: patterns compiled without the unicode flag, under which the
// engine only finds a match that starts where the search starts; explicit
// BMP ranges for the Unicode property escapes the grammars use (\p{L},
// \p{XID_Start}, \p{XID_Continue}, \p{P}, \p{S}), which the engine cannot
// compile and which mean nothing without that flag; sources that keep their
// escaped slashes; and a stable in-place sort that also works on arrays
// grown with unshift(), which the engine leaves unsorted.
const QString& highlightScriptShim();

// The script text without its "__proto__:null," entries, which the engine
// turns into an own property and then fails on when freezing the object.
QString prepareHighlightScript(QString script);

}  // namespace folivo
