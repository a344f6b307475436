// Milestones of one launch, for the launch benchmark. With FOLIVO_STARTUP_TRACE
// set to a number of milliseconds, the reader writes "folivo-trace NAME VALUE"
// lines on standard output: the steady-clock time (nanoseconds) when its first
// window is painted ("window"), when the text of its first document is first
// painted ("first_text"), when its first formula picture is put in the text
// ("first_formula_picture") and when the screen shows it ("first_formula"),
// the same for its first diagram ("first_diagram_picture", "first_diagram"),
// and when that document's whole text is in the view and painted
// ("whole_text"). That many milliseconds after the whole text it
// writes the resident memory then and at its peak, the resident memory of the
// processes it started (the web snapshot helper and the web engine's processes)
// and the helper's peak, the processor time it used meanwhile and the longest
// the event loop went without turning, and ends.
// Without the variable none of this happens.
#pragma once

#include <QRect>

#include <functional>
#include <optional>

class QWidget;

namespace folivo::StartupTrace {

bool enabled();
// Writes the milestone the first time it is named; later calls do nothing.
void mark(const char* name);
// Watches the first paint of a top-level window and starts the event loop's
// heartbeat; call once the application object exists.
void install();
// Watches a text view's viewport: its first paint with text is
// "first_text"; its first paint once `wholeTextShown` says so is
// "whole_text", which starts the settling time.
void watchText(QWidget* viewport, std::function<bool()> hasText, std::function<bool()> wholeTextShown);
// Marks `name` once the screen shows, at the place `where` gives in
// `widget`'s coordinates, what `widget`'s window draws there now: pixels
// grabbed from the screen, so that a window standing over it, or a paint
// that never reaches the screen, holds the mark back. Looked at every few
// milliseconds while `where` gives a place on the widget (once per name:
// later calls, and calls after it was marked, do nothing).
void markWhenOnScreen(QWidget* widget, const char* name, std::function<std::optional<QRect>()> where);

}  // namespace folivo::StartupTrace
