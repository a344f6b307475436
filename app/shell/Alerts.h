// The one way the reader shows an alert: over the window it belongs to,
// raised and made the active window, so that it never opens beneath a
// window that was raised before it and has the keyboard (with no window
// manager, nothing else would put it on top or give it the keyboard); when
// it goes, its window becomes the active one again.
#pragma once

#include <QMessageBox>

class QAbstractButton;
class QString;
class QWidget;

namespace folivo::Alerts {

// A window-modal alert of the parent, deleted when it closes: its object
// name, icon, and the text under the key as both its title and its text.
QMessageBox* make(QWidget* parent, const char* objectName, QMessageBox::Icon icon, const QString& titleKey);

// Gives a question that hands something to another program its two
// buttons, with the texts under the keys; Cancel answers Return and Escape,
// so only a click on Open goes on. The Open button.
QAbstractButton* addOpenAndCancel(QMessageBox* question, const QString& openKey, const QString& cancelKey);

// Shows the alert modal to its window (QDialog::open) and returns at once.
void present(QMessageBox* alert);
// Shows the alert modal to the whole application and waits for its answer
// (QDialog::exec); the answer.
int run(QMessageBox& alert);
// Whether the alert was shown through here.
bool raisesOnShow(const QWidget* alert);

}  // namespace folivo::Alerts
