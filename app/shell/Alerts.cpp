// Alerts raised and activated whenever they show.
#include "app/shell/Alerts.h"

#include "app/shell/L10n.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVariant>

namespace folivo::Alerts {

namespace {

// Marks an alert that is raised whenever it shows.
constexpr const char* kRaisedOnShow = "folivoRaisedOnShow";

void bringForward(QWidget* alert) {
    alert->raise();
    alert->activateWindow();
}

// Raises the alert each time it shows, and once more on the next turn of the
// event loop, after whatever the showing turn raised besides it. When the
// alert that has the keyboard goes, its window takes the keyboard back: with
// no window manager nothing else would give it.
class RaiseOnShow : public QObject {
public:
    explicit RaiseOnShow(QWidget* alert) : QObject(alert) { alert->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* alert = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show) {
            QPointer<QWidget> shown = alert;
            bringForward(shown);
            QTimer::singleShot(0, shown, [shown] {
                if (shown && shown->isVisible()) bringForward(shown);
            });
        } else if (event->type() == QEvent::Hide &&
                   (!QApplication::activeWindow() || QApplication::activeWindow() == alert)) {
            QWidget* window = alert->parentWidget() ? alert->parentWidget()->window() : nullptr;
            if (window && window->isVisible()) window->activateWindow();
        }
        return false;
    }
};

void raiseWhenShown(QMessageBox* alert) {
    // Once per alert, however often it is shown.
    if (raisesOnShow(alert)) return;
    alert->setProperty(kRaisedOnShow, true);
    new RaiseOnShow(alert);
}

}  // namespace

bool raisesOnShow(const QWidget* alert) {
    return alert && alert->property(kRaisedOnShow).toBool();
}

QMessageBox* make(QWidget* parent, const char* objectName, QMessageBox::Icon icon, const QString& titleKey) {
    auto* alert = new QMessageBox(parent);
    alert->setObjectName(QString::fromLatin1(objectName));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(icon);
    alert->setWindowTitle(L10n::string(titleKey));
    alert->setText(L10n::string(titleKey));
    return alert;
}

QAbstractButton* addOpenAndCancel(QMessageBox* question, const QString& openKey, const QString& cancelKey) {
    QPushButton* open = question->addButton(L10n::string(openKey), QMessageBox::AcceptRole);
    QPushButton* cancel = question->addButton(L10n::string(cancelKey), QMessageBox::RejectRole);
    question->setDefaultButton(cancel);
    question->setEscapeButton(cancel);
    return open;
}

void present(QMessageBox* alert) {
    raiseWhenShown(alert);
    alert->open();
}

int run(QMessageBox& alert) {
    raiseWhenShown(&alert);
    return alert.exec();
}

}  // namespace folivo::Alerts
