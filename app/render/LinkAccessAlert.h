// The alert both document screens raise when a linked file cannot be opened:
// it names the file and offers to choose a folder to open (the way to grant
// the reader a folder), or to dismiss it.
#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace folivo::LinkAccessAlert {

// Shows the alert window-modal on `parent`; `closed` hears, once, whether
// the reader chose to open a folder. The box deletes itself when closed.
QMessageBox* present(QWidget* parent, const QString& fileName, std::function<void(bool openFolder)> closed);
// Names another file in an alert that shows.
void setFileName(QMessageBox* alert, const QString& fileName);

}  // namespace folivo::LinkAccessAlert
