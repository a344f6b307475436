// The About window's content, 700 by 500 points: the walking penguin beside
// the application's name, version and build number, tagline and a link to
// the author's home page; below a divider, the cards of other applications.
// In the colours of the current visual skin (they change the moment the skin
// does). Content taller than the window scrolls.
#pragma once

#include "app/shell/AppVisualSkin.h"

#include <QPointer>
#include <QScrollArea>
#include <QVariantMap>

class QFrame;
class QLabel;
class QPushButton;

namespace folivo {

class AboutAppCard;
class AboutPenguinAnimationView;
class AdaptiveGrid;
class ThemeManager;

class AboutView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr QSize contentSize{700, 500};

    explicit AboutView(ThemeManager& themeManager, QWidget* parent = nullptr);
    // `info` stands for the application's information record (tests).
    AboutView(ThemeManager& themeManager, const QVariantMap& info, QWidget* parent = nullptr);

    // The version and build number of the record, white space and line
    // breaks trimmed; "0.0.0" and "0" when missing or not text.
    static QString shortVersion(const QVariantMap& info);
    static QString buildNumber(const QVariantMap& info);

    // The model the view shows; null once it is gone.
    ThemeManager* themeManager() const;
    AboutPenguinAnimationView* animation() const { return animation_; }
    QLabel* versionLabel() const { return version_; }
    QPushButton* homepageLink() const { return homepage_; }
    QFrame* divider() const { return divider_; }
    QLabel* otherAppsTitle() const { return otherAppsTitle_; }
    QLabel* otherAppsSummary() const { return otherAppsSummary_; }
    const QList<AboutAppCard*>& otherAppCards() const { return cards_; }

private:
    void restyle();

    QPointer<ThemeManager> themeManager_;
    AboutPenguinAnimationView* animation_;
    QLabel* title_;
    QLabel* version_;
    QLabel* tagline_;
    QPushButton* homepage_;
    QFrame* divider_;
    QLabel* otherAppsTitle_;
    QLabel* otherAppsSummary_;
    AdaptiveGrid* otherApps_;
    QList<AboutAppCard*> cards_;
};

}  // namespace folivo
