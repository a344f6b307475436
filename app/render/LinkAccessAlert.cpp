// The link-access alert.
#include "app/render/LinkAccessAlert.h"

#include "app/shell/Alerts.h"
#include "app/shell/L10n.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace folivo::LinkAccessAlert {

// Builds the warning with its two buttons, connects the answer before showing it, and returns the
// box so that setFileName can change the name in it later.
QMessageBox* present(QWidget* parent, const QString& fileName, std::function<void(bool openFolder)> closed) {
    QMessageBox* alert =
        Alerts::make(parent, "linkAccessAlert", QMessageBox::Warning, QStringLiteral("alert.link_access.title"));
    setFileName(alert, fileName);
    QPushButton* openFolder =
        alert->addButton(L10n::string(QStringLiteral("alert.link_access.open_folder")), QMessageBox::AcceptRole);
    alert->addButton(L10n::string(QStringLiteral("alert.link_access.dismiss")), QMessageBox::RejectRole);
    // The box is also the connection's context, so the callback is released along with it.
    QObject::connect(alert, &QMessageBox::buttonClicked, alert,
                     [openFolder, closed = std::move(closed)](QAbstractButton* button) {
                         // An empty callback is allowed; a button other than the folder one
                         // reports false.
                         if (closed) closed(button == openFolder);
                     });
    Alerts::present(alert);
    return alert;
}

void setFileName(QMessageBox* alert, const QString& fileName) {
    alert->setInformativeText(L10n::format(QStringLiteral("alert.link_access.message"), {}, {fileName}));
}

}  // namespace folivo::LinkAccessAlert
