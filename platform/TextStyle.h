// The named text styles of the reader's own windows (settings, About), in
// design points, so every pane sizes its captions and titles alike.
#pragma once

#include <QFont>

#include <optional>

namespace folivo::platform {

enum class TextStyle { title, title2, headline, body, callout, subheadline, caption, caption2 };

// The size of a style in design points.
double pointSize(TextStyle style);

// `base` at the style's size and weight; `weight` replaces the style's own
// when given.
QFont styledFont(const QFont& base, TextStyle style, std::optional<QFont::Weight> weight = std::nullopt);

}  // namespace folivo::platform
