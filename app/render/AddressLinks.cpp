// Clicked addresses that are no local file: to the desktop, after a
// question, or not at all.
#include "app/render/AddressLinks.h"

#include "app/shell/Alerts.h"
#include "app/shell/L10n.h"
#include "platform/DesktopServices.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStringList>

namespace folivo::AddressLinks {

namespace {

// "vscode:", as the reader writes it in a link.
QString schemeLabel(const QUrl& address) {
    return address.scheme().toLower() + QLatin1Char(':');
}

// The address as the question shows it: a long one is cut short.
QString shown(const QUrl& address) {
    constexpr qsizetype kLongest = 300;
    const QString text = address.toDisplayString();
    return text.size() <= kLongest ? text : text.left(kLongest) + QChar(0x2026);
}

QMessageBox* ask(QWidget* parent, const QUrl& address) {
    QMessageBox* question = Alerts::make(parent, "otherApplicationQuestion", QMessageBox::Question,
                                         QStringLiteral("link.other_application.title"));
    const QString title = L10n::format(QStringLiteral("link.other_application.title"), {}, {schemeLabel(address)});
    question->setWindowTitle(title);
    question->setText(title);
    question->setInformativeText(L10n::format(QStringLiteral("link.other_application.message"), {}, {shown(address)}));
    QAbstractButton* open = Alerts::addOpenAndCancel(question, QStringLiteral("link.other_application.open"),
                                                     QStringLiteral("link.other_application.cancel"));
    QObject::connect(question, &QMessageBox::buttonClicked, question, [open, address](QAbstractButton* button) {
        if (button == open) platform::DesktopServices::shared().openURL(address);
    });
    Alerts::present(question);
    return question;
}

QMessageBox* refuse(QWidget* parent, const QUrl& address) {
    QMessageBox* message =
        Alerts::make(parent, "refusedLinkAlert", QMessageBox::Information, QStringLiteral("link.refused.title"));
    message->setInformativeText(L10n::format(QStringLiteral("link.refused.message"), {}, {schemeLabel(address)}));
    message->addButton(L10n::string(QStringLiteral("link.refused.dismiss")), QMessageBox::AcceptRole);
    Alerts::present(message);
    return message;
}

}  // namespace

Treatment treatmentOf(const QString& scheme) {
    static const QStringList desktop{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                     QStringLiteral("tel")};
    // Their text runs as a script or becomes a page of its own in whatever
    // program takes them.
    static const QStringList never{QStringLiteral("javascript"), QStringLiteral("data"), QStringLiteral("vbscript")};
    const QString lower = scheme.toLower();
    if (desktop.contains(lower)) return Treatment::open;
    if (never.contains(lower)) return Treatment::refuse;
    return Treatment::ask;
}

QMessageBox* open(QWidget* parent, const QUrl& address) {
    switch (treatmentOf(address.scheme())) {
        case Treatment::open:
            platform::DesktopServices::shared().openURL(address);
            return nullptr;
        case Treatment::refuse:
            return refuse(parent, address);
        case Treatment::ask:
            break;
    }
    return ask(parent, address);
}

}  // namespace folivo::AddressLinks
