// Two families of symbols: pictograms filled from one path in a box of their
// own proportions, and line symbols stroked with round caps and joins on a
// square 24-unit grid, whose stroke can be made heavier.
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

using LineDrawer = void (*)(QPainter&);

struct Shape {
    QSizeF box;                  // width and height per point of size
    QPainterPath path;           // filled, in a box of box.width() x box.height()
    LineDrawer lines = nullptr;  // instead of `path`: strokes on the 24-unit grid
};

void docText(QPainter& p) {
    QPainterPath page;
    page.moveTo(6, 3);
    page.lineTo(14, 3);
    page.lineTo(19, 8);
    page.lineTo(19, 21);
    page.lineTo(6, 21);
    page.closeSubpath();
    p.drawPath(page);
    p.drawPolyline(QPolygonF{{14, 3}, {14, 8}, {19, 8}});
    p.drawLine(QLineF(9, 12, 16, 12));
    p.drawLine(QLineF(9, 15, 16, 15));
    p.drawLine(QLineF(9, 18, 13.5, 18));
}

void textBookClosed(QPainter& p) {
    p.drawRoundedRect(QRectF(5, 3, 14, 18), 2, 2);
    p.drawLine(QLineF(8.5, 3, 8.5, 21));
    p.drawLine(QLineF(11.5, 8, 16, 8));
    p.drawLine(QLineF(11.5, 11, 16, 11));
}

void booksVertical(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 5, 4, 16), 1, 1);
    p.drawRoundedRect(QRectF(8.5, 3, 4, 18), 1, 1);
    p.drawLine(QLineF(3, 8.5, 7, 8.5));
    p.drawLine(QLineF(8.5, 7, 12.5, 7));
    p.drawPolygon(QPolygonF{{14.2, 5.6}, {17.6, 4.7}, {21.4, 19.5}, {18, 20.4}});
}

void speakerWave(QPainter& p) {
    p.drawPolygon(QPolygonF{{3, 9.5}, {7, 9.5}, {11.5, 5.5}, {11.5, 18.5}, {7, 14.5}, {3, 14.5}});
    p.drawArc(QRectF(10, 8, 8, 8), -50 * 16, 100 * 16);
    p.drawArc(QRectF(8, 4, 16, 16), -50 * 16, 100 * 16);
}

void book(QPainter& p) {
    QPainterPath pages;
    pages.moveTo(12, 6.5);
    pages.cubicTo(9, 4.5, 5.5, 4.5, 2.5, 5.5);
    pages.lineTo(2.5, 19);
    pages.cubicTo(5.5, 18, 9, 18, 12, 20);
    pages.cubicTo(15, 18, 18.5, 18, 21.5, 19);
    pages.lineTo(21.5, 5.5);
    pages.cubicTo(18.5, 4.5, 15, 4.5, 12, 6.5);
    p.drawPath(pages);
    p.drawLine(QLineF(12, 6.5, 12, 20));
}

void folderQuestion(QPainter& p) {
    QPainterPath folder;
    folder.moveTo(3, 7);
    folder.quadTo(3, 5, 5, 5);
    folder.lineTo(9, 5);
    folder.lineTo(11, 7);
    folder.lineTo(19, 7);
    folder.quadTo(21, 7, 21, 9);
    folder.lineTo(21, 18);
    folder.quadTo(21, 20, 19, 20);
    folder.lineTo(5, 20);
    folder.quadTo(3, 20, 3, 18);
    folder.closeSubpath();
    p.drawPath(folder);
    QPainterPath mark;
    mark.moveTo(10.2, 11.6);
    mark.cubicTo(10.2, 9.4, 13.8, 9.4, 13.8, 11.6);
    mark.cubicTo(13.8, 13.1, 12, 13, 12, 14.8);
    p.drawPath(mark);
    p.drawPoint(QPointF(12, 17.2));
}

void plus(QPainter& p) {
    p.drawLine(QLineF(12, 5, 12, 19));
    p.drawLine(QLineF(5, 12, 19, 12));
}

LineDrawer lineDrawerFor(const QString& name) {
    struct Named {
        const char* name;
        LineDrawer drawer;
    };
    static constexpr Named drawers[] = {
        {"doc.text", docText},
        {"text.book.closed", textBookClosed},
        {"books.vertical", booksVertical},
        {"speaker.wave.2", speakerWave},
        {"book", book},
        {"folder.badge.questionmark", folderQuestion},
        {"plus", plus},
    };
    for (const Named& named : drawers)
        if (name == QLatin1String(named.name)) return named.drawer;
    return nullptr;
}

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
    if (const LineDrawer lines = lineDrawerFor(name)) return Shape{{1, 1}, {}, lines};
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
    if (name == u"play.fill") {
        QPainterPath triangle;
        triangle.moveTo(0.2, 0.08);
        triangle.lineTo(0.9, 0.5);
        triangle.lineTo(0.2, 0.92);
        triangle.closeSubpath();
        return Shape{{1, 1}, stroked(triangle, 0.1).united(triangle)};
    }
    if (name == u"pause.fill") {
        QPainterPath bars;
        bars.addRoundedRect(QRectF(0.18, 0.08, 0.22, 0.84), 0.06, 0.06);
        bars.addRoundedRect(QRectF(0.6, 0.08, 0.22, 0.84), 0.06, 0.06);
        return Shape{{1, 1}, bars};
    }
    if (name == u"stop.fill") {
        QPainterPath square;
        square.addRoundedRect(QRectF(0.12, 0.12, 0.76, 0.76), 0.12, 0.12);
        return Shape{{1, 1}, square};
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

bool draw(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color, double weight) {
    const auto shape = shapeFor(name);
    if (!shape || rect.isEmpty()) return false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    if (shape->lines) {
        painter.scale(rect.width() / 24.0, rect.height() / 24.0);
        painter.setPen(QPen(color, 1.6 * weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        shape->lines(painter);
    } else {
        painter.scale(rect.width() / shape->box.width(), rect.height() / shape->box.height());
        painter.fillPath(shape->path, color);
    }
    painter.restore();
    return true;
}

QPixmap pixmap(const QString& name, int side, const QColor& color, double devicePixelRatio, double weight) {
    QPixmap result(QSize(side, side) * devicePixelRatio);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    draw(painter, name, QRectF(0, 0, side, side), color, weight);
    return result;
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
