// The layers behind a document's text, composed into one picture.
#include "app/render/DocumentBackground.h"

#include "app/shell/BackgroundImageManager.h"
#include "app/shell/ImageDecodeUtilities.h"
#include "app/shell/ThemeManager.h"
#include "app/shell/WindowChrome.h"
#include "platform/ImageBlur.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace folivo {

namespace {

// Paints the backdrop as one stored pixmap that paintEvent() copies. Changes to settings, size or
// picture only set dirty_, and the next paint has compose() rebuild the pixmap with the strengths
// layers() works out. lookUpPicture() compares a key with the one store all instances share, then
// takes its image, joins a running decode or starts one on the thread pool. The result returns
// through the application object's event loop and goes to the waiting widgets that still want that
// key. The store has no lock, so only the GUI thread may touch it.
constexpr double kPictureDecodeLimit = 4096;
constexpr double kMissingPictureOpacity = 0.35;

// The decoded picture, shared by every window, keyed by its file's path,
// size and modification time and by the store's revision.
struct PictureStore {
    QString key;
    std::optional<QImage> image;
    bool loading = false;
    // A QPointer turns null when its widget is destroyed, so a screen closed during a decode is
    // skipped when the result arrives.
    std::vector<QPointer<DocumentBackground>> waiting;
};

PictureStore& pictureStore() {
    static PictureStore store;
    return store;
}

// Size and modification time tell apart a file replaced under the same path, which the path alone
// would not.
QString keyOf(const QFileInfo& file) {
    return file.absoluteFilePath() + QLatin1Char('|') + QString::number(file.size()) + QLatin1Char('|') +
           QString::number(file.lastModified().toMSecsSinceEpoch());
}

}  // namespace

DocumentBackground::Layers DocumentBackground::layers(const ThemeManager& settings, bool hasPicture) {
    Layers layers;
    const double blur = settings.blurRadius();
    if (settings.useBackgroundImage()) {
        layers.picture = true;
        if (!hasPicture) layers.missingPictureColor = kMissingPictureOpacity;
    } else {
        layers.tint = blur > 0 ? 0.7 : 1.0;
    }
    if (blur > 0) layers.frost = std::min(1.0, blur / 50);
    layers.content = settings.contentOpacity();
    return layers;
}

QColor DocumentBackground::themeColor(MarkdownTheme theme) {
    switch (theme) {
        case MarkdownTheme::githubLight:
            return QColor::fromRgbF(1, 1, 1);
        case MarkdownTheme::githubDark:
            return QColor::fromRgbF(0.1f, 0.1f, 0.1f);
        case MarkdownTheme::docc:
            return QColor::fromRgbF(0.98f, 0.98f, 0.98f);
        case MarkdownTheme::sepia:
            return QColor::fromRgbF(0.98f, 0.95f, 0.88f);
        case MarkdownTheme::oled:
            return QColor(0, 0, 0);
    }
    return Qt::white;
}

// The result is centred in every mode. A 400 x 200 picture in a 300 x 300 area becomes 600 x 300
// at x = -150 for fill, 300 x 150 at y = 75 for fit, and keeps its size at (-50, 50) for center.
// An empty picture has no proportions to scale by and gives an empty rectangle.
QRectF DocumentBackground::pictureRect(QSizeF picture, QSizeF area, BackgroundImageDisplayMode mode) {
    const QPointF centre(area.width() / 2, area.height() / 2);
    if (picture.isEmpty()) return {};
    QSizeF size = picture;
    switch (mode) {
        case BackgroundImageDisplayMode::fill:
            size = picture.scaled(area, Qt::KeepAspectRatioByExpanding);
            break;
        case BackgroundImageDisplayMode::fit:
            size = picture.scaled(area, Qt::KeepAspectRatio);
            break;
        case BackgroundImageDisplayMode::stretch:
            size = area;
            break;
        case BackgroundImageDisplayMode::center:
            break;
    }
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

DocumentBackground::DocumentBackground(ThemeManager& themeManager, QWidget* parent, BackgroundImageManager* pictures)
    : QWidget(parent),
      themeManager_(themeManager),
      pictures_(pictures ? *pictures : BackgroundImageManager::shared()),
      // Never shown: it lends its fill to the composed picture.
      frost_(new VisualEffectView(VisualEffectMaterial::hudWindow, VisualEffectBlendingMode::withinWindow,
                                  VisualEffectState::active, false, this)) {
    setObjectName(QStringLiteral("textStack"));
    frost_->hide();
    // These settings change how the layers are painted, not which file is used, so the picture is
    // not looked up again.
    const auto changed = [this] {
        dirty_ = true;
        update();
    };
    connect(&themeManager_, &ThemeManager::currentThemeChanged, this, changed);
    connect(&themeManager_, &ThemeManager::backgroundOpacityChanged, this, changed);
    connect(&themeManager_, &ThemeManager::contentOpacityChanged, this, changed);
    connect(&themeManager_, &ThemeManager::blurRadiusChanged, this, changed);
    connect(&themeManager_, &ThemeManager::backgroundImageDisplayModeChanged, this, changed);
    // Turning the picture on may find a new one; a picture chosen or removed
    // in the settings shows at once, in every window.
    connect(&themeManager_, &ThemeManager::useBackgroundImageChanged, this, [this] { refresh(); });
    connect(&pictures_, &BackgroundImageManager::pictureChanged, this, [this] { refresh(); });
    lookUpPicture();
}

DocumentBackground::~DocumentBackground() = default;

void DocumentBackground::refresh() {
    lookUpPicture();
    dirty_ = true;
    update();
}

void DocumentBackground::lookUpPicture() {
    // With the setting off, the held picture and its key stay, so turning it on again with the
    // same file needs no new decode.
    if (!themeManager_.useBackgroundImage()) return;
    const std::optional<QUrl> url = pictures_.backgroundImageURL();
    PictureStore& store = pictureStore();
    if (!url) {
        picture_.reset();
        pictureKey_.clear();
        loading_ = false;
        return;
    }
    const QFileInfo file(url->toLocalFile());
    const QString key = keyOf(file) + QLatin1Char('|') + QString::number(pictures_.revision());
    // A widget that is still loading goes on even with the same key: the store may have turned to
    // another key meanwhile and dropped the decode it was waiting for.
    if (key == pictureKey_ && !loading_) return;
    pictureKey_ = key;
    if (store.key == key && !store.loading) {
        picture_ = store.image;
        loading_ = false;
        return;
    }
    picture_.reset();
    loading_ = true;
    store.waiting.emplace_back(this);
    // The store has this key and is still loading it, so the decode under way will serve this
    // widget too, through the waiting list.
    if (store.key == key) return;
    store.key = key;
    store.loading = true;
    store.image.reset();
    const QString path = file.absoluteFilePath();
    // The task captures the key and path by value and no widget, so it may outlive the one that
    // started it.
    QThreadPool::globalInstance()->start([key, path] {
        auto image =
            std::make_shared<std::optional<QImage>>(ImageDecodeUtilities::downsampledImage(path, kPictureDecodeLimit));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [key, image] {
                PictureStore& store = pictureStore();
                // Another picture was asked for while this one was decoded. The late result is
                // dropped, and loading stays set for the newer decode.
                if (store.key != key) return;
                store.image = std::move(*image);
                store.loading = false;
                // The exchange empties the shared list before the loop, so each result is handed
                // out once and later widgets queue for the next decode.
                for (const QPointer<DocumentBackground>& view : std::exchange(store.waiting, {})) {
                    if (!view || view->pictureKey_ != key) continue;
                    view->picture_ = store.image;
                    view->loading_ = false;
                    view->dirty_ = true;
                    view->update();
                }
            },
            Qt::QueuedConnection);
    });
}

void DocumentBackground::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    dirty_ = true;
}

void DocumentBackground::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The picture may have been replaced while the window was away.
    refresh();
}

void DocumentBackground::paintEvent(QPaintEvent* event) {
    // Composing here and not at each change means that several changes before a paint cost one
    // composition.
    if (dirty_) compose();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawPixmap(0, 0, composed_);
}

void DocumentBackground::paintPicture(QPainter& painter, const QImage& picture) const {
    const QSizeF area = size();
    const QRectF target =
        pictureRect(picture.deviceIndependentSize(), area, themeManager_.backgroundImageDisplayMode());
    const double radius = themeManager_.blurRadius();
    painter.save();
    painter.setOpacity(themeManager_.backgroundOpacity());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (radius <= 0) {
        painter.drawImage(target, picture);
        painter.restore();
        return;
    }
    // Blurred as drawn: the area is drawn small (a blur hides the detail it
    // would need), blurred there and laid back over the area.
    const double ratio = devicePixelRatioF();
    // The canvas shrinks as the blur grows, up to eightfold. A radius of 10 at ratio 2 gives 10 *
    // 2 / 4 = 5: an 800 x 600 area, 1600 x 1200 pixels, is blurred as 320 x 240 with radius 4.
    // From there to the limit the radius on the canvas stays 4; a radius of 40 at ratio 2 stops at
    // 8 and is blurred with 10.
    const double shrink = std::clamp(radius * ratio / 4, 1.0, 8.0);
    const QSize small(std::max(1, int(std::ceil(area.width() * ratio / shrink))),
                      std::max(1, int(std::ceil(area.height() * ratio / shrink))));
    QImage canvas(small, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner painter draws at full opacity, since the outer one fades the blurred result;
        // fading in both would apply the opacity twice. The block ends this painter before the
        // canvas is read.
        QPainter small(&canvas);
        small.setRenderHint(QPainter::SmoothPixmapTransform);
        // The scale comes from the canvas's real size, which was rounded up, so the area fills it
        // exactly and the target can stay in widget coordinates.
        small.scale(canvas.width() / area.width(), canvas.height() / area.height());
        small.drawImage(target, picture);
    }
    painter.drawImage(QRectF(QPointF(0, 0), area), platform::blurredImage(canvas, radius * ratio / shrink));
    painter.restore();
}

void DocumentBackground::compose() {
    dirty_ = false;
    const double ratio = devicePixelRatioF();
    // The pixmap has device pixels, and its ratio lets the painting below use widget coordinates
    // while staying sharp on dense screens.
    composed_ = QPixmap(size() * ratio);
    composed_.setDevicePixelRatio(ratio);
    composed_.fill(Qt::transparent);
    if (size().isEmpty()) return;
    QPainter painter(&composed_);
    const QRectF area(QPointF(0, 0), QSizeF(size()));
    const QColor theme = themeColor(themeManager_.currentTheme());
    const auto wash = [&](double opacity) {
        QColor color = theme;
        color.setAlphaF(float(opacity));
        painter.fillRect(area, color);
    };
    const Layers layers = this->layers(themeManager_, picture_.has_value() || loading_);
    if (layers.picture && picture_) paintPicture(painter, *picture_);
    if (layers.missingPictureColor) wash(*layers.missingPictureColor);
    if (layers.tint) wash(*layers.tint);
    if (layers.frost) {
        QPalette palette = frost_->palette();
        palette.setColor(QPalette::Window, theme);
        frost_->setPalette(palette);
        painter.setOpacity(*layers.frost);
        frost_->paintFill(painter, area);
        // The frost's opacity must not carry over to the last wash, which has its own strength in
        // the colour's alpha.
        painter.setOpacity(1);
    }
    wash(layers.content);
}

}  // namespace folivo
