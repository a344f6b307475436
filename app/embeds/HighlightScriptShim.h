// What Qt's JavaScript engine needs before it can run the highlight.js
// browser build: the script's text adjusted, and a shim of ours evaluated
// first.
#pragma once

#include <QString>

namespace folivo {

// The shim: explicit ranges for the Unicode property escapes the grammars
// use (\p{L}, \p{XID_Start}, \p{XID_Continue}, \p{P}, \p{S}), which the
// engine cannot compile, and an in-place sort that also works on arrays
// grown with unshift(), which the engine leaves unsorted.
const QString& highlightScriptShim();

// The script text without its "__proto__:null," entries, which the engine
// turns into an own property and then fails on when freezing the object.
QString prepareHighlightScript(QString script);

}  // namespace folivo
