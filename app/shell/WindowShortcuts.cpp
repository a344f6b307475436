// The closing shortcuts.
#include "app/shell/WindowShortcuts.h"

#include <QKeySequence>
#include <QList>
#include <QShortcut>
#include <QWidget>

namespace folivo {

void closeWithStandardKeys(QWidget* window) {
    // Every binding the desktop gives the close key, and Ctrl+W where it
    // gives another one.
    QList<QKeySequence> bindings = QKeySequence::keyBindings(QKeySequence::Close);
    if (!bindings.contains(QKeySequence(Qt::CTRL | Qt::Key_W))) bindings << QKeySequence(Qt::CTRL | Qt::Key_W);
    bindings << QKeySequence(Qt::Key_Escape);
    for (const QKeySequence& keys : bindings) {
        auto* shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
}

}  // namespace folivo
