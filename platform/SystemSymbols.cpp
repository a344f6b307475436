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
#include <numbers>
#include <optional>

namespace folivo::platform::SystemSymbols {

namespace {

using LineDrawer = void (*)(QPainter&);

// Turns a symbol's name into vector drawing. A name leads either to a drawer that strokes on the
// 24-unit grid or to a path filled in a box of its own proportions; shapeFor asks the table of
// line drawers first. The exists, size and draw functions each run this lookup afresh, so no call
// depends on an earlier one. A line drawer sets no colour itself: draw must have scaled the
// painter and set pen and brush before it runs. The pixmap and icon functions prepare transparent
// images and let draw paint on them.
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
    // The fold starts and ends on the two points where the page outline cuts its corner, (14, 3)
    // and (19, 8), so a change to the outline has to be made here too.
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
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at -50 degrees and spanning 100, each wave opens evenly above and below the
    // speaker's axis at y 12.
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

// Shared by the three folder symbols, which add their own marks inside it. Each quadTo takes the
// corner itself as its control point, which rounds that corner; the step from y 5 to y 7 forms the
// tab.
QPainterPath folderOutline() {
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
    return folder;
}

void folderQuestion(QPainter& p) {
    p.drawPath(folderOutline());
    QPainterPath mark;
    mark.moveTo(10.2, 11.6);
    mark.cubicTo(10.2, 9.4, 13.8, 9.4, 13.8, 11.6);
    mark.cubicTo(13.8, 13.1, 12, 13, 12, 14.8);
    p.drawPath(mark);
    // A point has no length, so the round cap of the pen is what makes it visible: a dot as wide
    // as the stroke, which grows with the weight.
    p.drawPoint(QPointF(12, 17.2));
}

void plus(QPainter& p) {
    p.drawLine(QLineF(12, 5, 12, 19));
    p.drawLine(QLineF(5, 12, 19, 12));
}

void gear(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 3, 3);
    p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
    for (int tooth = 0; tooth < 8; ++tooth) {
        // Eight teeth stand 45 degrees apart, each running outwards from the ring at radius 6.5 to
        // radius 9.5.
        const double angle = tooth * std::numbers::pi / 4;
        p.drawLine(QLineF(12 + 6.5 * std::cos(angle), 12 + 6.5 * std::sin(angle), 12 + 9.5 * std::cos(angle),
                          12 + 9.5 * std::sin(angle)));
    }
}

void paintbrush(QPainter& p) {
    p.drawLine(QLineF(20, 4, 12, 12));
    p.drawPolygon(QPolygonF{{11, 11}, {13, 13}, {10, 19}, {4, 20}, {5, 14}});
}

void paintbrushPointed(QPainter& p) {
    p.drawLine(QLineF(20, 4, 13.5, 10.5));
    p.drawPolygon(QPolygonF{{12, 9}, {15, 12}, {9, 17.5}, {4, 20}, {6.5, 15}});
}

void textAlignLeft(QPainter& p) {
    p.drawLine(QLineF(4, 6, 20, 6));
    p.drawLine(QLineF(4, 10, 15, 10));
    p.drawLine(QLineF(4, 14, 20, 14));
    p.drawLine(QLineF(4, 18, 13, 18));
}

void infoCircle(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QLineF(12, 11, 12, 16.5));
    p.drawPoint(QPointF(12, 7.6));
}

void checkmark(QPainter& p) {
    p.drawPolyline(QPolygonF{{5, 12.5}, {10, 17.5}, {19, 6.5}});
}

void sunMax(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 4, 4);
    for (int ray = 0; ray < 8; ++ray) {
        const double angle = ray * std::numbers::pi / 4;
        // The rays begin at radius 6.5 while the disc ends at 4, which keeps a gap of 2.5 units
        // between their centre lines.
        p.drawLine(QLineF(12 + 6.5 * std::cos(angle), 12 + 6.5 * std::sin(angle), 12 + 9 * std::cos(angle),
                          12 + 9 * std::sin(angle)));
    }
}

QPainterPath crescent(QPointF centre, double radius) {
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    QPainterPath bite;
    bite.addEllipse(centre + QPointF(radius * 0.55, -radius * 0.45), radius * 0.85, radius * 0.85);
    return disc.subtracted(bite);
}

void moon(QPainter& p) {
    p.drawPath(crescent({11, 13}, 8));
}

// A four-pointed star with concave sides.
QPainterPath sparkle(QPointF centre, double radius) {
    QPainterPath star;
    star.moveTo(centre.x(), centre.y() - radius);
    // With the centre as control point, each side bends inwards between two tips. Its middle lies
    // a quarter of the radius from the centre on both axes: 1.75 units for radius 7.
    star.quadTo(centre, QPointF(centre.x() + radius, centre.y()));
    star.quadTo(centre, QPointF(centre.x(), centre.y() + radius));
    star.quadTo(centre, QPointF(centre.x() - radius, centre.y()));
    star.quadTo(centre, QPointF(centre.x(), centre.y() - radius));
    return star;
}

void moonStars(QPainter& p) {
    p.drawPath(crescent({10, 14}, 7));
    p.drawPath(sparkle({18, 6}, 3));
}

void sparkles(QPainter& p) {
    p.drawPath(sparkle({10, 14}, 7));
    p.drawPath(sparkle({18.5, 5.5}, 3));
}

void macwindow(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
    p.drawLine(QLineF(3, 9, 21, 9));
    // The dots sit at y 7, halfway between the top edge at 5 and the title bar's line at 9.
    for (double x : {5.8, 8.2, 10.6}) p.drawPoint(QPointF(x, 7));
}

void leaf(QPainter& p) {
    QPainterPath blade;
    blade.moveTo(5, 19);
    blade.cubicTo(5, 9, 11, 4, 20, 4);
    blade.cubicTo(20, 13, 15, 19, 5, 19);
    p.drawPath(blade);
    p.drawLine(QLineF(5, 19, 14, 10));
}

void waveformECG(QPainter& p) {
    p.drawPolyline(QPolygonF{{2, 12}, {7, 12}, {9, 8}, {11, 17}, {13, 5}, {15, 15}, {17, 12}, {22, 12}});
}

void flame(QPainter& p) {
    QPainterPath outer;
    outer.moveTo(12, 3);
    outer.cubicTo(16, 8, 19, 11, 19, 15);
    outer.cubicTo(19, 19, 16, 21, 12, 21);
    outer.cubicTo(8, 21, 5, 19, 5, 15);
    outer.cubicTo(5, 11, 9, 9, 12, 3);
    p.drawPath(outer);
    QPainterPath inner;
    inner.moveTo(12, 12);
    inner.cubicTo(14, 14.5, 15, 16, 15, 17.5);
    inner.cubicTo(15, 19.5, 9, 19.5, 9, 17.5);
    inner.cubicTo(9, 16, 10.5, 14.5, 12, 12);
    p.drawPath(inner);
}

void waterWaves(QPainter& p) {
    for (double y : {7.0, 12.0, 17.0}) {
        QPainterPath wave;
        wave.moveTo(3, y);
        // A cubic curve whose two control points are 3 units off the line reaches three quarters
        // of that, so the wave at y 7 rises to 4.75 and then dips to 9.25.
        wave.cubicTo(6, y - 3, 9, y - 3, 12, y);
        wave.cubicTo(15, y + 3, 18, y + 3, 21, y);
        p.drawPath(wave);
    }
}

void link(QPainter& p) {
    // Turning the grid about its middle lets both links be given as level rectangles that end up
    // rising to the right. They overlap by one unit around the centre. The saved state keeps the
    // turn from reaching later drawing.
    p.save();
    p.translate(12, 12);
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-9.5, -3.5, 10, 7), 3.5, 3.5);
    p.drawRoundedRect(QRectF(-0.5, -3.5, 10, 7), 3.5, 3.5);
    p.restore();
}

// Two sheets, one behind the other: a copy.
void docOnDoc(QPainter& p) {
    p.drawRoundedRect(QRectF(8.5, 3, 12, 14), 2, 2);
    // Only the part of the rear sheet that stays in view is drawn, because the front sheet is not
    // filled and would not cover the rest.
    p.drawPolyline(QPolygonF{{5.5, 7}, {3.5, 7}, {3.5, 21}, {15.5, 21}, {15.5, 19.5}});
}

void gearshape(QPainter& p) {
    // A toothed wheel with a hole: the teeth are short wide strokes.
    p.drawEllipse(QPointF(12, 12), 2.8, 2.8);
    p.drawEllipse(QPointF(12, 12), 6.2, 6.2);
    QPen pen = p.pen();
    const double width = pen.widthF();
    // The tooth width follows the current pen, so the wheel keeps its proportions at any weight: a
    // pen of 1.6 gives teeth 3.52 units wide. Flat caps end them exactly at radius 9, where round
    // ones would bulge by half the width.
    pen.setWidthF(width * 2.2);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    for (int tooth = 0; tooth < 8; ++tooth) {
        // The added eighth of pi turns the wheel by 22.5 degrees, so that a gap and not a tooth
        // points straight up.
        const double angle = tooth * std::numbers::pi / 4 + std::numbers::pi / 8;
        p.drawLine(QLineF(12 + 6.2 * std::cos(angle), 12 + 6.2 * std::sin(angle), 12 + 9 * std::cos(angle),
                          12 + 9 * std::sin(angle)));
    }
    pen.setWidthF(width);
    p.setPen(pen);
}

void listBullet(QPainter& p) {
    for (double y : {6.5, 12.0, 17.5}) {
        p.drawPoint(QPointF(5, y));
        p.drawLine(QLineF(9, y, 20, y));
    }
}

void listBulletRectangle(QPainter& p) {
    p.drawRoundedRect(QRectF(2.5, 4, 19, 16), 2.5, 2.5);
    for (double y : {8.5, 12.0, 15.5}) {
        p.drawPoint(QPointF(6.5, y));
        p.drawLine(QLineF(9.5, y, 17.5, y));
    }
}

void playCircle(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawPolygon(QPolygonF{{10, 8.5}, {15.5, 12}, {10, 15.5}});
}

void pauseCircle(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QLineF(10, 8.5, 10, 15.5));
    p.drawLine(QLineF(14, 8.5, 14, 15.5));
}

// Also the base of the plus and minus variants, whose signs are centred on the lens at (10, 10);
// move them together. The plain "magnifyingglass" is a filled shape in shapeFor and does not use
// this drawer.
void magnifier(QPainter& p) {
    p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
    p.drawLine(QLineF(14.8, 14.8, 20.5, 20.5));
}

void plusMagnifier(QPainter& p) {
    magnifier(p);
    p.drawLine(QLineF(10, 7, 10, 13));
    p.drawLine(QLineF(7, 10, 13, 10));
}

void minusMagnifier(QPainter& p) {
    magnifier(p);
    p.drawLine(QLineF(7, 10, 13, 10));
}

void folder(QPainter& p) {
    p.drawPath(folderOutline());
    p.drawLine(QLineF(3, 10, 21, 10));
}

void folderPlus(QPainter& p) {
    p.drawPath(folderOutline());
    p.drawLine(QLineF(12, 10.5, 12, 16.5));
    p.drawLine(QLineF(9, 13.5, 15, 13.5));
}

void squareArrowUp(QPainter& p) {
    // The box stays open between x 8.5 and 15.5 at the top, which leaves room for the arrow's
    // shaft at x 12.
    p.drawPolyline(QPolygonF{{8.5, 9}, {5.5, 9}, {5.5, 21}, {18.5, 21}, {18.5, 9}, {15.5, 9}});
    p.drawLine(QLineF(12, 2.5, 12, 14.5));
    p.drawPolyline(QPolygonF{{8.5, 6}, {12, 2.5}, {15.5, 6}});
}

void textformatAbc(QPainter& p) {
    // "a", "b" and "c" drawn as strokes.
    p.drawEllipse(QPointF(5.5, 14.5), 2.5, 2.5);
    p.drawLine(QLineF(8, 11.5, 8, 17));
    p.drawLine(QLineF(11, 7, 11, 17));
    p.drawEllipse(QPointF(13.5, 14.5), 2.5, 2.5);
    // The arc starts at 45 degrees and sweeps 270 counter-clockwise, leaving the quarter on the
    // right open for the "c".
    p.drawArc(QRectF(17, 12, 5, 5), 45 * 16, 270 * 16);
}

void period(QPainter& p) {
    QPen pen = p.pen();
    const double width = pen.widthF();
    // The dot is 2.4 times the stroke, 3.84 units at a pen of 1.6, and needs the pen's round cap
    // to come out as a circle. The old width is put back afterwards.
    pen.setWidthF(width * 2.4);
    p.setPen(pen);
    p.drawPoint(QPointF(12, 17.5));
    pen.setWidthF(width);
    p.setPen(pen);
}

// Scans a fixed table, matching case exactly. Null tells shapeFor to go on to the filled symbols,
// so a name entered here would hide a filled symbol of the same name. A new line symbol needs a
// drawer and one entry.
LineDrawer lineDrawerFor(const QString& name) {
    struct Named {
        const char* name;
        LineDrawer drawer;
    };
    static constexpr Named drawers[] = {
        {"doc.text", docText},
        {"doc.on.doc", docOnDoc},
        {"text.book.closed", textBookClosed},
        {"books.vertical", booksVertical},
        {"speaker.wave.2", speakerWave},
        {"book", book},
        {"folder.badge.questionmark", folderQuestion},
        {"plus", plus},
        {"gear", gear},
        {"paintbrush", paintbrush},
        {"paintbrush.pointed", paintbrushPointed},
        {"text.alignleft", textAlignLeft},
        {"info.circle", infoCircle},
        {"checkmark", checkmark},
        {"sun.max", sunMax},
        {"moon", moon},
        {"moon.stars", moonStars},
        {"sparkles", sparkles},
        {"macwindow", macwindow},
        {"leaf", leaf},
        {"waveform.path.ecg", waveformECG},
        {"flame", flame},
        {"water.waves", waterWaves},
        {"link", link},
        {"gearshape.fill", gearshape},
        {"list.bullet", listBullet},
        {"list.bullet.rectangle", listBulletRectangle},
        {"play.circle", playCircle},
        {"pause.circle", pauseCircle},
        {"plus.magnifyingglass", plusMagnifier},
        {"minus.magnifyingglass", minusMagnifier},
        {"folder", folder},
        {"folder.badge.plus", folderPlus},
        {"square.and.arrow.up", squareArrowUp},
        {"textformat.abc", textformatAbc},
        {"period", period},
    };
    for (const Named& named : drawers)
        if (name == QLatin1String(named.name)) return named.drawer;
    return nullptr;
}

// Turns a line into an area, so that it can be united with other shapes or cut out of them. Half
// of the width falls on each side of the path. Simplifying merges the overlaps of the stroke into
// one outline without crossing edges.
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

// Builds the shape anew on each call. Coordinates of the filled symbols are fractions of the point
// size, with y growing downwards, and have to suit the box returned with them, because draw scales
// by that box. An unknown name gives no value.
std::optional<Shape> shapeFor(const QString& name) {
    // A line symbol is as wide and as high as its point size, hence the box of 1 by 1. Its path
    // stays empty, since draw goes by the drawer.
    if (const LineDrawer lines = lineDrawerFor(name)) return Shape{{1, 1}, {}, lines};
    // The basic stroke width as a share of the point size: at 16 points it comes to 1.36.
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
        // The handle is heavier than the ring, 0.136 against 0.102. Its round cap adds 0.068
        // beyond 0.92 and so ends at 0.988, still inside the box.
        return Shape{{1, 1}, stroked(ring, line * 1.2).united(stroked(handle, line * 1.6))};
    }
    if (name == u"chevron.up" || name == u"chevron.down") {
        // Both directions share the same three x positions and only swap the heights: up has its
        // tip at 0.1 and its ends at 0.5. The margin of 0.1 leaves room for half the stroke, about
        // 0.064.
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
        // The cross is cut out of the disc instead of being painted over it, so the background
        // shows through and one colour is enough. The other filled circles with a sign work the
        // same way.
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
        // Uniting the triangle with its own stroke rounds the corners and moves each edge outwards
        // by 0.03; the base goes from 0.92 to 0.95.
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
        // The two bars do not touch, so they can share one path without being united.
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
        // Intersecting the header band with the frame trims its ends to the frame's rounded
        // corners.
        shape = shape.united(top.intersected(frame));
        // Three columns by two rows of squares, each 0.1 wide and centred on its pair: the first
        // spans 0.25 to 0.35 across and 0.45 to 0.55 down.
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
        // The shoulders reach only y 0.685 at their middle, three quarters of the way to the
        // control points at 0.6. The head ends at 0.49, so the two strokes stay apart.
        body.cubicTo(0.12, 0.6, 0.88, 0.6, 0.88, 0.94);
        body.closeSubpath();
        return Shape{{1, 1}, stroked(head, line).united(stroked(body, line))};
    }
    if (name == u"minus.circle.fill" || name == u"plus.circle.fill") {
        QPainterPath sign;
        sign.addRoundedRect(QRectF(0.25, 0.455, 0.5, 0.09), 0.04, 0.04);
        if (name == u"plus.circle.fill") {
            QPainterPath bar;
            bar.addRoundedRect(QRectF(0.455, 0.25, 0.09, 0.5), 0.04, 0.04);
            // The bars cross, so they are united first. Merely added to one path, their crossing
            // would be covered twice and count as outside under Qt's default odd-even rule.
            sign = sign.united(bar);
        }
        return Shape{{1, 1}, circle({0.5, 0.5}, 0.48).subtracted(sign)};
    }
    if (name == u"checkmark.circle.fill") {
        QPainterPath check;
        check.moveTo(0.28, 0.52);
        check.lineTo(0.44, 0.68);
        check.lineTo(0.72, 0.34);
        return Shape{{1, 1}, circle({0.5, 0.5}, 0.48).subtracted(stroked(check, line * 1.1))};
    }
    if (name == u"circle.lefthalf.filled") {
        QPainterPath ring;
        ring.addEllipse(QPointF(0.5, 0.5), 0.44, 0.44);
        QPainterPath left;
        left.addRect(QRectF(0, 0, 0.5, 1));
        // The ring's stroke covers radius 0.3975 to 0.4825, so the half disc of radius 0.44 ends
        // within it and no gap shows.
        return Shape{{1, 1}, stroked(ring, line).united(circle({0.5, 0.5}, 0.44).intersected(left))};
    }
    if (name == u"doc.text.fill") {
        QPainterPath page;
        page.moveTo(0.05, 0.08);
        page.quadTo(0.05, 0.02, 0.11, 0.02);
        page.lineTo(0.5, 0.02);
        page.lineTo(0.75, 0.27);
        page.lineTo(0.75, 0.92);
        page.quadTo(0.75, 0.98, 0.69, 0.98);
        page.lineTo(0.11, 0.98);
        page.quadTo(0.05, 0.98, 0.05, 0.92);
        page.closeSubpath();
        QPainterPath cut;
        // The last line of text, at 0.74, is shorter than the two above it, 0.3 against 0.44.
        for (double y : {0.46, 0.6, 0.74}) cut.addRoundedRect(QRectF(0.18, y, y > 0.7 ? 0.3 : 0.44, 0.06), 0.03, 0.03);
        QPainterPath fold;
        fold.moveTo(0.5, 0.02);
        fold.lineTo(0.5, 0.27);
        fold.lineTo(0.75, 0.27);
        return Shape{{0.8, 1}, page.subtracted(cut).subtracted(stroked(fold, 0.035))};
    }
    if (name == u"tortoise.fill") {
        QPainterPath shell;
        shell.moveTo(0.12, 0.6);
        shell.cubicTo(0.14, 0.1, 0.98, 0.1, 1.0, 0.6);
        shell.closeSubpath();
        QPainterPath body = shell;
        body.addEllipse(QPointF(1.12, 0.48), 0.11, 0.1);
        body.addRoundedRect(QRectF(0.95, 0.44, 0.14, 0.12), 0.05, 0.05);
        for (double x : {0.2, 0.76}) body.addRoundedRect(QRectF(x, 0.55, 0.14, 0.22), 0.05, 0.05);
        QPainterPath tail;
        tail.moveTo(0.13, 0.5);
        tail.lineTo(0.0, 0.6);
        tail.lineTo(0.13, 0.6);
        tail.closeSubpath();
        return Shape{{1.25, 0.8}, body.united(tail).simplified()};
    }
    if (name == u"hare.fill") {
        QPainterPath hare;
        hare.addEllipse(QRectF(0.1, 0.45, 0.78, 0.42));
        hare.addEllipse(QRectF(0.72, 0.3, 0.32, 0.26));
        hare.addEllipse(QRectF(0.76, 0.0, 0.09, 0.38));
        hare.addEllipse(QRectF(0.88, 0.03, 0.09, 0.34));
        hare.addEllipse(QPointF(0.12, 0.58), 0.08, 0.08);
        hare.addRoundedRect(QRectF(0.62, 0.78, 0.28, 0.1), 0.05, 0.05);
        return Shape{{1.1, 0.9}, hare.simplified()};
    }
    return std::nullopt;
}

}  // namespace

// Uses the same lookup as draw, so the two cannot disagree about which names are known.
bool exists(const QString& name) {
    return shapeFor(name).has_value();
}

// Scales the symbol's box by the point size: "tortoise.fill", with a box of 1.25 by 0.8, measures
// 25 by 16 at 20 points.
QSizeF size(const QString& name, double pointSize) {
    const auto shape = shapeFor(name);
    // The negated comparison also catches NaN, besides zero and negative sizes. A default QSizeF
    // is -1 by -1, which counts as empty; icon relies on that.
    if (!shape || !(pointSize > 0)) return {};
    return shape->box * pointSize;
}

// Stretches the symbol to the rectangle on each axis separately, so a caller who wants its true
// proportions passes a rectangle shaped like the result of size. The painter's state is the same
// afterwards as before.
bool draw(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color, double weight) {
    const auto shape = shapeFor(name);
    // An empty rectangle returns false just like an unknown name, before the painter has been
    // changed.
    if (!shape || rect.isEmpty()) return false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The move has to come before the scaling, or the offset would be scaled as well.
    painter.translate(rect.topLeft());
    if (shape->lines) {
        painter.scale(rect.width() / 24.0, rect.height() / 24.0);
        // The pen width is in grid units and grows with the symbol: at weight 1 it is 1.6 on a
        // rectangle 24 wide and high, and 3.2 on one of 48.
        painter.setPen(QPen(color, 1.6 * weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Closed outlines must stay hollow even if the caller's painter has a brush set.
        painter.setBrush(Qt::NoBrush);
        shape->lines(painter);
    } else {
        painter.scale(rect.width() / shape->box.width(), rect.height() / shape->box.height());
        // The fill ignores the pen, which is why the weight has no effect on these symbols.
        painter.fillPath(shape->path, color);
    }
    painter.restore();
    return true;
}

QPixmap pixmap(const QString& name, int side, const QColor& color, double devicePixelRatio, double weight) {
    QPixmap result(QSize(side, side) * devicePixelRatio);
    // With the ratio set before the painter opens, drawing is in logical pixels: a side of 16 at
    // ratio 2 gives 32 by 32 device pixels, painted as 0 to 16.
    result.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined contents. This clearing is also all that remains when draw does
    // not know the name.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    draw(painter, name, QRectF(0, 0, side, side), color, weight);
    return result;
}

QIcon icon(const QString& name, double pointSize, const QColor& color) {
    const QSizeF extent = size(name, pointSize);
    // An unknown name and a point size that is not positive both end here with a null icon.
    if (extent.isEmpty()) return {};
    QIcon result;
    for (double ratio : {1.0, 2.0}) {
        // Rounding up keeps a fractional edge from being cut off: 16.25 by 10.4 becomes 17 by 11
        // pixels at ratio 1, and 33 by 21 at ratio 2. The symbol itself keeps its exact extent.
        QImage image(QSize(int(std::ceil(extent.width() * ratio)), int(std::ceil(extent.height() * ratio))),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is changed and converted below.
            QPainter painter(&image);
            draw(painter, name, QRectF(QPointF(0, 0), extent * ratio), color);
        }
        // Set only after painting, because the rectangle was already multiplied by the ratio; set
        // earlier, the painter would scale it a second time.
        image.setDevicePixelRatio(ratio);
        result.addPixmap(QPixmap::fromImage(image));
    }
    return result;
}

}  // namespace folivo::platform::SystemSymbols
