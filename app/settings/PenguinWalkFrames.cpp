// Drawing the walking penguin. Over one cycle the feet lift in turn, the body
// bobs and waddles with the step and the flipper swings against the leading
// foot.
#include "app/settings/PenguinWalkFrames.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace folivo::PenguinWalkFrames {

namespace {

const QString kPrefix = QStringLiteral("PenguinWalkAbout");

QImage draw(int index) {
    QImage frame(frameSide, frameSide, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // One stride of each foot per cycle. The steps are big enough that two
    // neighbouring frames differ at a glance: a look taken a whole number of
    // seconds later lands one frame off, not on the same picture.
    const double phase = 2 * std::numbers::pi * index / frameCount;
    const double swing = std::sin(phase);
    // Which way the feet move: a foot is lifted only while it goes forward,
    // so the way out and the way back look different.
    const double stride = std::cos(phase);
    // The body follows the feet a little late and the flipper swings a
    // little early, so no two frames of a cycle are alike.
    const double lean = std::sin(phase - std::numbers::pi / 4);
    const double arm = std::sin(phase + std::numbers::pi / 4);
    // Highest while the feet pass each other, lowest at the long stride.
    const double bob = -9 * (1 - std::abs(swing));
    const QColor ink(0x22, 0x26, 0x2e);
    const QColor orange(0xf5, 0x9e, 0x2a);

    // Shadow on the ground, following the waddle.
    p.setBrush(QColor(0, 0, 0, 36));
    p.drawEllipse(QPointF(128 + 8 * lean, 228), 60, 9);

    // Feet: the one going forward is lifted, the other pushes back.
    for (int foot = 0; foot < 2; ++foot) {
        const double s = foot == 0 ? swing : -swing;
        const double lift = 22 * std::max(0.0, foot == 0 ? stride : -stride);
        p.setBrush(orange);
        p.drawEllipse(QPointF(120 + 34 * s + foot * 16, 221 - lift), 21, 8);
    }

    // Body and head waddle from side to side over the feet.
    p.save();
    p.translate(128, 220);
    p.rotate(10 * lean);
    p.translate(-128 + 8 * lean, -220 + bob);
    p.setBrush(ink);
    p.drawEllipse(QPointF(124, 138), 58, 78);
    p.drawEllipse(QPointF(134, 78), 40, 38);
    // Belly and face.
    p.setBrush(QColor(0xf7, 0xf4, 0xec));
    p.drawEllipse(QPointF(140, 150), 38, 58);
    p.drawEllipse(QPointF(148, 84), 22, 20);
    // Eye.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(152, 74), 9, 9);
    p.setBrush(ink);
    p.drawEllipse(QPointF(155, 74), 4.5, 4.5);
    // Beak.
    p.setBrush(orange);
    QPainterPath beak;
    beak.moveTo(166, 82);
    beak.quadTo(198, 88, 200, 92);
    beak.quadTo(190, 98, 166, 98);
    beak.closeSubpath();
    p.drawPath(beak);
    // Flipper, swinging from the shoulder against the leading foot.
    p.save();
    p.translate(102, 116);
    p.rotate(-32 * arm);
    p.setBrush(ink.lighter(135));
    QPainterPath flipper;
    flipper.moveTo(0, 0);
    flipper.cubicTo(-22, 20, -20, 64, -6, 78);
    flipper.cubicTo(4, 60, 10, 24, 0, 0);
    p.drawPath(flipper);
    p.restore();
    p.restore();
    return frame;
}

}  // namespace

QString name(int index) {
    return kPrefix + QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}

QImage image(const QString& frameName) {
    static QHash<QString, QImage> drawn;
    if (const auto found = drawn.constFind(frameName); found != drawn.constEnd()) return *found;
    if (!frameName.startsWith(kPrefix) || frameName.size() != kPrefix.size() + 2) return {};
    bool number = false;
    const int index = frameName.mid(kPrefix.size()).toInt(&number);
    if (!number || index < 0 || index >= frameCount || name(index) != frameName) return {};
    return drawn.insert(frameName, draw(index)).value();
}

}  // namespace folivo::PenguinWalkFrames
