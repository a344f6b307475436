// The About pane of the settings: a card with the application's symbol,
// name, version and build number, tagline, a link to its web site and the
// legal notice. The version texts are read from the application's
// information record each time the card is built.
#pragma once

#include <QVariantMap>
#include <QWidget>

class QLabel;
class QPushButton;

namespace folivo {

class AboutSettings : public QWidget {
    Q_OBJECT
public:
    // `info` stands for the application's information record (tests pass
    // their own).
    explicit AboutSettings(QWidget* parent = nullptr);
    explicit AboutSettings(const QVariantMap& info, QWidget* parent = nullptr);

    // The value under `key` with blanks (space separators and tabs, not line
    // breaks) removed at both ends; an em dash when the value is missing or
    // is not text.
    static QString versionText(const QVariantMap& info, const QString& key);

    QLabel* versionLabel() const { return version_; }
    QPushButton* websiteLink() const { return website_; }

private:
    QLabel* version_;
    QPushButton* website_;
};

}  // namespace folivo
