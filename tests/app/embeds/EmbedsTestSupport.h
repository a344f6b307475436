// Helpers shared by the highlighting tests: the installed highlight.js
// files, and readable views of styled text.
#pragma once

#include "platform/Resources.h"
#include "platform/text/AttributedString.h"

#include <QColor>
#include <QString>
#include <QTextCharFormat>

namespace folivo::testing {

// The installed package; tests that need it skip when it is missing.
inline platform::HighlightBundle installedBundle() {
    return platform::HighlightBundle::main();
}
inline bool highlightResourcesInstalled() {
    return !installedBundle().pathForResource("highlight.min", "js").isEmpty();
}

QString readFile(const QString& path);
// The CSS of an installed theme ("atom-one-dark").
QString themeCSS(const QString& name);

inline QColor foreground(const QTextCharFormat& format) {
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor();
}
inline QColor background(const QTextCharFormat& format) {
    return format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color() : QColor();
}
// The format of the first character of the first occurrence of a text.
QTextCharFormat formatOf(const platform::AttributedString& styled, const QString& text);

}  // namespace folivo::testing
