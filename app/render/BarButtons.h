// The symbol buttons of the document screen's floating bars (reading aloud,
// find): frameless, and under the pointer or pressed a faint wash of the
// bar's own text colour, not the style's button colour, which follows the
// desktop and not the document theme (a light panel under a light symbol on
// a dark bar).
#pragma once

class QToolButton;

namespace folivo::BarButtons {

// Gives the button that look on a light or a dark bar.
void style(QToolButton* button, bool dark);

}  // namespace folivo::BarButtons
