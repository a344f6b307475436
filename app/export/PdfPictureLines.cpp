// Pictures side by side on one line of a paragraph of the PDF export (see
// PdfPictureLines.h).
#include "app/export/PdfPictureLines.h"

#include "app/export/Reformat.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextList>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace folivo {

namespace {

// What Qt's rounding of the widths it sets a line from (steps of 1/64
// point, each picture and each piece of text on its own) may add to a line
// made to fit exactly.
constexpr double kSlack = 1;

struct Picture {
    int position = 0;
    QTextImageFormat format;
};

// The pictures of one line of a paragraph, and the text between the first
// and the last, which must stand on that line with them; the text before
// the first may stand there too, or go on lines of its own above them, and
// the text after the last goes on below where the line has no room for it.
struct PictureLine {
    std::vector<Picture> pictures;
    double before = 0;
    double between = 0;
    double afterLast = 0;  // text since the last picture, until the next
};

// The pictures' widths side by side, each no taller than `height`.
double widthAt(const std::vector<Picture>& pictures, double height) {
    double width = 0;
    for (const Picture& picture : pictures) {
        const double own = picture.format.height();
        width += own > height ? picture.format.width() * height / own : picture.format.width();
    }
    return width;
}

double tallestOf(const std::vector<Picture>& pictures) {
    double tallest = 0;
    for (const Picture& picture : pictures) tallest = std::max(tallest, picture.format.height());
    return tallest;
}

// The height the pictures stand side by side at within `room` points: the
// tallest one's when they fit at their own sizes; none when they fit only
// below the least height that side by side allows.
std::optional<double> sideBySide(const std::vector<Picture>& pictures, double room, double pageHeight) {
    const double tallest = tallestOf(pictures);
    room -= kSlack;
    if (widthAt(pictures, tallest) <= room) return tallest;
    const double least =
        std::min(PdfPictureLines::leastShareAlone * tallest, PdfPictureLines::leastSharePage * pageHeight);
    if (room <= 0 || widthAt(pictures, least) > room) return std::nullopt;
    // The widths grow with the height, piece by piece in a straight line:
    // halving the interval finds the tallest height that fits to far below
    // a point.
    double low = least, high = tallest;
    for (int step = 0; step < 40; ++step) {
        const double middle = (low + high) / 2;
        (widthAt(pictures, middle) <= room ? low : high) = middle;
    }
    return low;
}

// Whether the paragraph shows two pictures or more.
bool holdsPictures(const QTextBlock& block) {
    int pictures = 0;
    for (auto it = block.begin(); !it.atEnd() && pictures < 2; ++it)
        if (it.fragment().charFormat().isImageFormat()) pictures += it.fragment().length();
    return pictures >= 2;
}

// The lines of the paragraph, cut at its line breaks, that hold two pictures
// or more.
std::vector<PictureLine> pictureLines(const QTextBlock& block, std::map<QString, QFontMetricsF>& metrics) {
    std::vector<PictureLine> lines;
    PictureLine line;
    const auto close = [&] {
        if (line.pictures.size() >= 2) lines.push_back(std::move(line));
        line = {};
    };
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat()) {
            for (int i = 0; i < fragment.length(); ++i) {
                if (!line.pictures.empty()) line.between += line.afterLast;
                line.afterLast = 0;
                line.pictures.push_back({fragment.position() + i, format.toImageFormat()});
            }
            continue;
        }
        const QFont font = format.font();
        const QFontMetricsF& measure = metrics.try_emplace(font.key(), font).first->second;
        const QStringList pieces = fragment.text().split(QChar::LineSeparator);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) close();
            (line.pictures.empty() ? line.before : line.afterLast) += measure.horizontalAdvance(pieces[i]);
        }
    }
    close();
    return lines;
}

}  // namespace

double PdfPictureLines::lineWidth(const QTextBlock& block, double columnWidth) {
    const QTextBlockFormat paragraph = block.blockFormat();
    double indent = paragraph.indent();
    if (const QTextList* list = block.textList()) indent += list->format().indent();
    const QTextDocument* document = block.document();
    const double indentWidth = document ? document->indentWidth() : 0;
    return std::max(1.0, columnWidth - paragraph.leftMargin() - paragraph.rightMargin() - paragraph.textIndent() -
                             indent * indentWidth);
}

void PdfPictureLines::fit(QTextDocument& document, double columnWidth, double pageHeight) {
    std::map<QString, QFontMetricsF> metrics;  // by font
    std::vector<Reformat> changes;
    std::vector<int> breaks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!holdsPictures(block) || QTextCursor(block).currentTable()) continue;
        const double width = lineWidth(block, columnWidth);
        for (const PictureLine& line : pictureLines(block, metrics)) {
            // The text before them stays on their line, as the screen shows
            // it, while they can stand there at a size worth reading; it
            // ends a line of its own above them otherwise.
            std::optional<double> height = sideBySide(line.pictures, width - line.before - line.between, pageHeight);
            if (!height && line.before > 0) {
                height = sideBySide(line.pictures, width - line.between, pageHeight);
                if (height && *height < tallestOf(line.pictures)) breaks.push_back(line.pictures.front().position);
            }
            if (!height) continue;
            for (const Picture& picture : line.pictures) {
                if (picture.format.height() <= *height) continue;
                QTextImageFormat fitted = picture.format;
                fitted.setWidth(picture.format.width() * *height / picture.format.height());
                fitted.setHeight(*height);
                changes.push_back({picture.position, 1, fitted});
            }
        }
    }
    reformat(document, changes);
    breakLinesAt(document, breaks);
}

}  // namespace folivo
