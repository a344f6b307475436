// What lies behind a document's text, from back to front: the user's
// background picture (sized by the display mode, faded by its opacity and
// blurred by the blur radius; the theme colour, faint, when the picture is on
// but missing), else a tint of the theme colour (opaque without blur,
// translucent with it), a frosted layer as strong as the blur asks, and the
// text's own backing of the theme colour at the content opacity. The text
// stack of the document screen is this widget: the text and the floating bars
// sit on it.
//
// The layers are painted together into one picture when a setting, the size
// or the stored picture changes, so scrolling the text costs one copy. The
// stored picture is decoded (at most 4096 pixels a side) on a worker thread,
// once for every window, and again only when its file changes or a picture
// is chosen or removed in the settings.
#pragma once

#include "app/shell/AppearanceTypes.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <optional>

namespace folivo {

class BackgroundImageManager;
class ThemeManager;
class VisualEffectView;

class DocumentBackground : public QWidget {
    Q_OBJECT
public:
    // Which layers the settings put behind the text, and how strong each is
    // (none: the layer is absent).
    struct Layers {
        // The picture layer is on (the picture, or the faint colour without one).
        bool picture = false;
        // The opacity of the theme colour standing in for a missing picture.
        std::optional<double> missingPictureColor;
        std::optional<double> tint;
        std::optional<double> frost;
        // The text's backing.
        double content = 1;
        bool operator==(const Layers&) const = default;
    };
    static Layers layers(const ThemeManager& settings, bool hasPicture);

    // The screen colour of a document theme, opaque.
    static QColor themeColor(MarkdownTheme theme);

    // Where a picture of `picture` points goes in an area of `area` points
    // for a display mode; it may reach beyond the area (fill, center).
    static QRectF pictureRect(QSizeF picture, QSizeF area, BackgroundImageDisplayMode mode);

    // The picture comes from `pictures`, the shared store when none is given.
    explicit DocumentBackground(ThemeManager& themeManager, QWidget* parent = nullptr,
                                BackgroundImageManager* pictures = nullptr);
    ~DocumentBackground() override;

    // The decoded picture in use; none while it loads, or when there is none.
    const std::optional<QImage>& picture() const { return picture_; }
    // The stored picture is being decoded.
    bool isLoadingPicture() const { return loading_; }

    // Looks for the stored picture again (it may have been replaced) and
    // paints anew.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void lookUpPicture();
    void compose();
    void paintPicture(QPainter& painter, const QImage& picture) const;

    ThemeManager& themeManager_;
    BackgroundImageManager& pictures_;
    VisualEffectView* frost_;
    std::optional<QImage> picture_;
    // The file and stamp of the picture held or being decoded.
    QString pictureKey_;
    bool loading_ = false;
    QPixmap composed_;
    bool dirty_ = true;
};

}  // namespace folivo
