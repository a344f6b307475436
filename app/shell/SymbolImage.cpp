// Line symbols on a 24-unit grid, stroked with round caps and joins.
#include "app/shell/SymbolImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace folivo {

namespace {

using Drawer = void (*)(QPainter&);

// The outline runs clockwise from the top left and cuts the top right corner between (14, 3) and
// (19, 8); closing the path adds the left edge.
void docText(QPainter& p) {
    QPainterPath page;
    page.moveTo(6, 3);
    page.lineTo(14, 3);
    page.lineTo(19, 8);
    page.lineTo(19, 21);
    page.lineTo(6, 21);
    page.closeSubpath();
    p.drawPath(page);
    // The turned-down corner, joining the two ends of the cut.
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
    // The third book leans, so it is given by its four corners and not as a rectangle.
    p.drawPolygon(QPolygonF{{14.2, 5.6}, {17.6, 4.7}, {21.4, 19.5}, {18, 20.4}});
}

void speakerWave(QPainter& p) {
    p.drawPolygon(QPolygonF{{3, 9.5}, {7, 9.5}, {11.5, 5.5}, {11.5, 18.5}, {7, 14.5}, {3, 14.5}});
    // Qt counts arc angles in sixteenths of a degree, from three o'clock and counter-clockwise:
    // this one runs from -50 to +50 degrees, opening to the right.
    p.drawArc(QRectF(10, 8, 8, 8), -50 * 16, 100 * 16);
    p.drawArc(QRectF(8, 4, 16, 16), -50 * 16, 100 * 16);
}

void book(QPainter& p) {
    QPainterPath pages;
    // One closed outline: from the top of the spine over the left page to (12, 20), then over the
    // right page back to the start.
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
    // The control point lies on the square corner itself, which rounds it over two units.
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
    // A point drawn with the round-capped pen from drawSymbol() comes out as a dot as wide as the
    // stroke.
    p.drawPoint(QPointF(12, 17.2));
}

void plus(QPainter& p) {
    p.drawLine(QLineF(12, 5, 12, 19));
    p.drawLine(QLineF(5, 12, 19, 12));
}

// Names must match exactly, case included. A new symbol needs a drawing function and a row in this
// table; hasSymbol() and drawSymbol() both go by it.
Drawer drawerFor(const QString& name) {
    struct Named {
        const char* name;
        Drawer drawer;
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

}  // namespace

bool hasSymbol(const QString& name) {
    return drawerFor(name) != nullptr;
}

bool drawSymbol(QPainter& painter, const QString& name, const QRectF& box, const QColor& color, double weight) {
    Drawer drawer = drawerFor(name);
    // Returns before the painter is touched, so a refused call leaves no trace on it.
    if (!drawer || box.isEmpty()) return false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // From here on the drawing functions work in grid units, whatever the box. A box that is not
    // square stretches the symbol.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    // The width is in grid units too and scales with the box: at weight 1 in a 16-pixel box it is
    // 1.6 * 16 / 24, about 1.07 pixels.
    QPen pen(color, 1.6 * weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // Without this a brush set by the caller would fill the closed outlines.
    painter.setBrush(Qt::NoBrush);
    drawer(painter);
    painter.restore();
    return true;
}

QPixmap symbolPixmap(const QString& name, int size, const QColor& color, double devicePixelRatio, double weight) {
    // Size 16 at ratio 2 makes 32 by 32 device pixels. The ratio is set before the painter opens,
    // so the drawing below still counts in 16 logical units.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined. After this fill, an unknown name yields a fully
    // transparent picture.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawSymbol(painter, name, QRectF(0, 0, size, size), color, weight);
    return pixmap;
}

QIcon symbolIcon(const QString& name, const QColor& color) {
    QIcon icon;
    // Each size is drawn afresh at the default ratio of 2, so the icon holds pictures of 32, 48
    // and 64 device pixels.
    for (int size : {16, 24, 32}) icon.addPixmap(symbolPixmap(name, size, color));
    return icon;
}

}  // namespace folivo
