// The one rule both document screens follow for a clicked address that is no
// local file. Web pages ("http", "https"), mail ("mailto") and phone numbers
// ("tel") go to the desktop at once. Script and data addresses
// ("javascript", "data", "vbscript") are never handed on: a short message
// says so. Any other scheme (an editor's "vscode:", a reference manager's
// "zotero:", "smb:" shares, "ssh:") may start a program of its own: it goes
// to the desktop only after the reader agreed, in a question whose default
// is Cancel.
#pragma once

#include <QString>
#include <QUrl>

class QMessageBox;
class QWidget;

namespace folivo::AddressLinks {

enum class Treatment {
    open,    // handed to the desktop at once
    ask,     // handed to the desktop once the reader agreed
    refuse,  // never handed on; a message says so
};

// By the scheme, in any letter case.
Treatment treatmentOf(const QString& scheme);

// Follows the rule for an address with a scheme; the question and the
// message open window-modal on `parent` and delete themselves when closed.
// Returns the question or the message shown, if any.
QMessageBox* open(QWidget* parent, const QUrl& address);

}  // namespace folivo::AddressLinks
