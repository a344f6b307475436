// Keys every auxiliary window of the reader answers to, as windows of the
// desktop do: Escape and the close shortcut (Ctrl+W) close it. Without them a
// window with no menu bar can only be closed through its title bar, which a
// session without a window manager does not have.
#pragma once

class QWidget;

namespace folivo {

void closeWithStandardKeys(QWidget* window);

}  // namespace folivo
