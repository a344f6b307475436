// Pictograms as paths in a unit box, scaled to the rectangle asked for.
#include "platform/SystemSymbols.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>

#include <cmath>
#include <optional>

namespace folivo::platform::SystemSymbols {

namespace {

struct Shape {
    QSizeF box;         // width and height per point of size
    QPainterPath path;  // filled, in a box of box.width() x box.height()
};

QPainterPath stroked(const QPainterPath& path, double width, Qt::PenCapStyle cap = Qt::RoundCap) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path).simplified();
}

QPainterPath circle(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

std::optional<Shape> shapeFor(const QString& name) {
    constexpr double line = 0.085;
    if (name == u"photo") {
        const QSizeF box(1.2, 0.92);
        QPainterPath frame;
        frame.addRoundedRect(QRectF(0.05, 0.05, 1.1, 0.82), 0.14, 0.14);
        QPainterPath shape = stroked(frame, line);
        QPainterPath hills;
        hills.moveTo(0.16, 0.76);
        hills.lineTo(0.45, 0.42);
        hills.lineTo(0.66, 0.64);
        hills.lineTo(0.79, 0.52);
        hills.lineTo(1.04, 0.76);
        hills.closeSubpath();
        shape = shape.united(hills).united(circle({0.84, 0.28}, 0.09));
        return Shape{box, shape};
    }
    if (name == u"magnifyingglass") {
        QPainterPath handle;
        handle.moveTo(0.66, 0.66);
        handle.lineTo(0.92, 0.92);
        QPainterPath ring;
        ring.addEllipse(QPointF(0.42, 0.42), 0.32, 0.32);
        return Shape{{1, 1}, stroked(ring, line * 1.2).united(stroked(handle, line * 1.6))};
    }
    if (name == u"chevron.up" || name == u"chevron.down") {
        const bool up = name == u"chevron.up";
        QPainterPath chevron;
        chevron.moveTo(0.1, up ? 0.5 : 0.1);
        chevron.lineTo(0.5, up ? 0.1 : 0.5);
        chevron.lineTo(0.9, up ? 0.5 : 0.1);
        return Shape{{1, 0.6}, stroked(chevron, line * 1.5)};
    }
    if (name == u"xmark.circle.fill") {
        QPainterPath cross;
        cross.moveTo(0.33, 0.33);
        cross.lineTo(0.67, 0.67);
        cross.moveTo(0.67, 0.33);
        cross.lineTo(0.33, 0.67);
        return Shape{{1, 1}, circle({0.5, 0.5}, 0.48).subtracted(stroked(cross, line * 1.2))};
    }
    if (name == u"info.circle.fill") {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(0.44, 0.42, 0.12, 0.34), 0.05, 0.05);
        QPainterPath mark = bar.united(circle({0.5, 0.28}, 0.075));
        return Shape{{1, 1}, circle({0.5, 0.5}, 0.48).subtracted(mark)};
    }
    if (name == u"exclamationmark.triangle.fill") {
        QPainterPath triangle;
        triangle.moveTo(0.55, 0.04);
        triangle.lineTo(1.08, 0.92);
        triangle.lineTo(0.02, 0.92);
        triangle.closeSubpath();
        triangle = stroked(triangle, 0.06).united(triangle);
        QPainterPath mark;
        mark.addRoundedRect(QRectF(0.495, 0.3, 0.11, 0.36), 0.05, 0.05);
        mark = mark.united(circle({0.55, 0.78}, 0.06));
        return Shape{{1.1, 0.96}, triangle.subtracted(mark)};
    }
    if (name == u"calendar") {
        QPainterPath frame;
        frame.addRoundedRect(QRectF(0.06, 0.1, 0.88, 0.82), 0.14, 0.14);
        QPainterPath shape = stroked(frame, line);
        QPainterPath top;
        top.addRect(QRectF(0.06, 0.12, 0.88, 0.2));
        shape = shape.united(top.intersected(frame));
        for (double x : {0.3, 0.5, 0.7}) {
            for (double y : {0.5, 0.7}) {
                QPainterPath dot;
                dot.addRect(QRectF(x - 0.05, y - 0.05, 0.1, 0.1));
                shape = shape.united(dot);
            }
        }
        return Shape{{1, 1}, shape};
    }
    if (name == u"person") {
        QPainterPath head;
        head.addEllipse(QPointF(0.5, 0.3), 0.19, 0.19);
        QPainterPath body;
        body.moveTo(0.12, 0.94);
        body.cubicTo(0.12, 0.6, 0.88, 0.6, 0.88, 0.94);
        body.closeSubpath();
        return Shape{{1, 1}, stroked(head, line).united(stroked(body, line))};
    }
    return std::nullopt;
}

}  // namespace

bool exists(const QString& name) {
    return shapeFor(name).has_value();
}

QSizeF size(const QString& name, double pointSize) {
    const auto shape = shapeFor(name);
    if (!shape || !(pointSize > 0)) return {};
    return shape->box * pointSize;
}

void draw(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color) {
    const auto shape = shapeFor(name);
    if (!shape || rect.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / shape->box.width(), rect.height() / shape->box.height());
    painter.fillPath(shape->path, color);
    painter.restore();
}

QIcon icon(const QString& name, double pointSize, const QColor& color) {
    const QSizeF extent = size(name, pointSize);
    if (extent.isEmpty()) return {};
    QIcon result;
    for (double ratio : {1.0, 2.0}) {
        QImage image(QSize(int(std::ceil(extent.width() * ratio)), int(std::ceil(extent.height() * ratio))),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            draw(painter, name, QRectF(QPointF(0, 0), extent * ratio), color);
        }
        image.setDevicePixelRatio(ratio);
        result.addPixmap(QPixmap::fromImage(image));
    }
    return result;
}

}  // namespace folivo::platform::SystemSymbols
