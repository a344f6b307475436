// The start window's content: the name, a tagline, two cards (open a file,
// open a folder as a book) and three tips, in the colours of the current
// visual skin. When it goes away with no document or book open, the
// application ends.
#pragma once

#include "app/shell/AppVisualSkin.h"

#include <QAbstractButton>
#include <QPalette>
#include <QWidget>

#include <functional>

class QLabel;
class QVariantAnimation;

namespace folivo {

class ThemeManager;

// One clickable card: a symbol in a tinted circle, a title and up to two
// lines of description, on a rounded tile that brightens under the pointer.
class WelcomeActionCard : public QAbstractButton {
    Q_OBJECT
public:
    WelcomeActionCard(QString systemImage, QString title, QString subtitle, QWidget* parent = nullptr);

    void setColors(const QColor& accent, const QColor& primaryText, const QColor& secondaryText);
    bool isHovered() const { return hovered_; }
    // 0 at rest, 1 fully hovered; follows the pointer over 0.15 s.
    double hoverProgress() const { return progress_; }
    // Fill and border opacity of the accent colour at this moment.
    double fillOpacity() const { return 0.05 + 0.05 * progress_; }
    double borderOpacity() const { return 0.18 + 0.27 * progress_; }
    QString subtitle() const { return subtitle_; }

    QSize sizeHint() const override { return {184, 152}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setHovered(bool hovered);

    QString systemImage_;
    QString subtitle_;
    QColor accent_, primaryText_, secondaryText_;
    bool hovered_ = false;
    // Focus reached by the keyboard shows as the hovered look; focus a
    // window hands out on its own does not.
    bool keyboardFocus_ = false;
    double progress_ = 0;
    QVariantAnimation* animation_;
};

class WelcomeView : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeView(ThemeManager& themeManager, QWidget* parent = nullptr);

    WelcomeActionCard* openFileCard() const { return openFileCard_; }
    WelcomeActionCard* openDirectoryCard() const { return openDirectoryCard_; }

    // The palette of a skin's scheme; light for the system skin, which
    // imposes none, with the skin's text colour.
    static QPalette paletteForSkin(AppVisualSkin skin);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void restyle();

    ThemeManager& themeManager_;
    QWidget* header_;
    QLabel* title_;
    QLabel* tagline_;
    WelcomeActionCard* openFileCard_;
    WelcomeActionCard* openDirectoryCard_;
    QList<QLabel*> tipIcons_;
    QList<QLabel*> tipTexts_;
};

}  // namespace folivo
