/*
 * Draws a prepared diagram with Cairo into a cached bitmap and paints that over the widget's
 * background. Each preparation ends in a callback that drops the bitmap and asks for a new layout
 * and repaint; other paints reuse it while size and pixel ratio hold. Placement is worked out in
 * logical units, and the pixel ratio is applied on top.
 */
#include "diagrams/qt/MermaidView.h"

#include "diagrams/draw/CairoDrawingContext.h"

#include <QPainter>
#include <QPointer>

#include <cairo.h>

#include <cmath>
#include <memory>

namespace dravix {

namespace {

QColor toQColor(const Color& color) {
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

}  // namespace

MermaidView::MermaidView(QWidget* parent) : QWidget(parent) {
    setup();
}

void MermaidView::setup() {
    QPointer<MermaidView> self(this);
    layer_.onPrepareComplete = [self] {
        if (!self) return;
        // The cache is matched by size and ratio alone, so without this reset a new diagram would
        // show the old picture.
        self->drawn_ = QImage();
        self->updateGeometry();
        self->update();
    };
}

void MermaidView::setTheme(DiagramTheme theme) {
    layer_.setTheme(std::move(theme));
}

QSize MermaidView::sizeHint() const {
    const Rect bounds = layer_.diagramBounds();
    return {static_cast<int>(std::ceil(bounds.width)), static_cast<int>(std::ceil(bounds.height))};
}

// Bounds of 200 by 100 in a 400 by 400 view give scale min(2, 4) = 2, dx 0 and dy (400 - 200) / 2
// = 100.
std::optional<MermaidView::Fit> MermaidView::fit(const Rect& bounds, QSizeF size) {
    const double w = bounds.width, h = bounds.height;
    // Written as negated comparisons so that NaN is refused too.
    if (!(w > 0) || !(h > 0) || !(size.width() > 0) || !(size.height() > 0)) return std::nullopt;
    const double scale = std::min(size.width() / w, size.height() / h);
    if (!std::isfinite(scale) || !(scale > 0)) return std::nullopt;
    return Fit{scale, (size.width() - w * scale) * 0.5, (size.height() - h * scale) * 0.5};
}

void MermaidView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const DiagramTheme& theme = layer_.theme();
    if (!theme.transparent) painter.fillRect(rect(), toQColor(theme.background));
    const std::optional<PreparedDiagram>& prepared = layer_.preparedDiagram();
    if (!prepared) return;
    const std::optional<Fit> placement = fit(prepared->bounds(), size());
    if (!placement) return;
    // The bitmap covers the whole view with the offsets already drawn in, hence the origin; a null
    // one paints nothing.
    painter.drawImage(QPointF(0, 0), drawnBitmap(*prepared, *placement));
}

const QImage& MermaidView::drawnBitmap(const PreparedDiagram& prepared, const Fit& placement) {
    // Drawn with Cairo into a bitmap of the view's device pixels, then
    // painted over the background.
    const double ratio = devicePixelRatioF();
    // Rounded up so a fractional edge is covered: 101 wide at ratio 1.5 gives 152 pixels.
    const int pixelWidth = static_cast<int>(std::ceil(width() * ratio));
    const int pixelHeight = static_cast<int>(std::ceil(height() * ratio));
    if (!drawn_.isNull() && drawn_.width() == pixelWidth && drawn_.height() == pixelHeight &&
        drawn_.devicePixelRatio() == ratio) {
        return drawn_;
    }
    QImage bitmap(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull()) {
        drawn_ = QImage();
        return drawn_;
    }
    bitmap.fill(Qt::transparent);
    using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    // Cairo writes straight into the bitmap's memory, whose premultiplied format matches its own,
    // so the pixels must stay in place until the flush.
    Surface surface(cairo_image_surface_create_for_data(bitmap.bits(), CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight,
                                                        static_cast<int>(bitmap.bytesPerLine())),
                    cairo_surface_destroy);
    cairo_t* cairo = cairo_create(surface.get());
    {
        CairoDrawingContext context(cairo);
        // The last transform acts on diagram points first: the bounds' corner moves to the origin,
        // is scaled, offset, then turned into device pixels.
        context.scale(ratio, ratio);
        context.translate(placement.dx, placement.dy);
        context.scale(placement.scale, placement.scale);
        const Rect& bounds = prepared.bounds();
        context.translate(-bounds.minX(), -bounds.minY());
        // The background is painted once, by the view, over the whole view.
        prepared.renderDiagram(context, bounds);
    }
    cairo_destroy(cairo);
    cairo_surface_flush(surface.get());
    bitmap.setDevicePixelRatio(ratio);
    drawn_ = std::move(bitmap);
    return drawn_;
}

}  // namespace dravix
