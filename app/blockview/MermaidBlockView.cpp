// The stand-in of a Mermaid diagram.
#include "app/blockview/MermaidBlockView.h"

#include "platform/SystemColors.h"

#include <QPainter>
#include <QPainterPath>

namespace folivo {

namespace {

// Paints a rounded frame with the first line of the diagram's code centred in it, at a preferred
// size that does not depend on the code.
constexpr int kMinimumHeight = 120;
constexpr int kVerticalPadding = 6;

}  // namespace

MermaidBlockView::MermaidBlockView(std::string code, MarkdownTheme markdownTheme, QWidget* parent)
    : QWidget(parent), code_(std::move(code)), markdownTheme_(markdownTheme) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumHeight(kMinimumHeight + 2 * kVerticalPadding);
}

QSize MermaidBlockView::sizeHint() const {
    return {400, kMinimumHeight + 2 * kVerticalPadding};
}

void MermaidBlockView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = colorScheme(markdownTheme_) == ColorScheme::dark;
    QColor line = platform::SystemColors::secondaryLabelColor(dark);
    line.setAlphaF(0.3f);
    // The half pixel puts the one-pixel pen on whole pixels: at a height of 132 the frame runs
    // from 6.5 to 125.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, kVerticalPadding + 0.5, -0.5, -kVerticalPadding - 0.5);
    QPainterPath frame;
    frame.addRoundedRect(box, 8, 8);
    painter.setPen(QPen(line, 1));
    painter.drawPath(frame);
    // Without a line break, find gives npos and substr takes the whole code. A blank first line
    // falls back to the fixed word below.
    const std::size_t end = code_.find('\n');
    const QString kind = QString::fromStdString(code_.substr(0, end)).trimmed();
    painter.setPen(platform::SystemColors::secondaryLabelColor(dark));
    painter.drawText(box, Qt::AlignCenter, kind.isEmpty() ? QStringLiteral("mermaid") : kind);
}

}  // namespace folivo
