// Clusters drawn by the export itself, and pictures watched for their links.
#include "app/export/PdfPageObjects.h"

#include "platform/text/ColourEmoji.h"
#include "platform/text/GlyphCoverage.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextLayout>

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace folivo {

namespace {

constexpr int kClusterObject = QTextFormat::UserObject + 71;
constexpr int kClusterText = QTextFormat::UserProperty + 71;

// Bounds: a cluster longer than this stays text (no emoji sequence is), a
// document turns at most this many clusters into objects, and at most this
// many shapes are kept for reuse.
constexpr qsizetype kMaxClusterLength = 32;
constexpr std::size_t kMaxClusters = 200'000;
constexpr std::size_t kMaxShapes = 4'096;
// Colour glyphs are pictures of this many pixels per point: sharp in print.
constexpr double kPictureScale = 4;
// The least type size, in points, of the description drawn in the place of
// a picture that could not be read as its page was drawn.
constexpr double kLeastDescriptionSize = 6;

using platform::isColourFont;

// One line of the cluster in the font, as Qt's own layout would set it.
struct Line {
    std::unique_ptr<QTextLayout> layout;
    QTextLine line;
};

// The glyph runs of a line in the order they stand on it: Qt hands a line's
// runs out per font in an order that changes from one run of the program to
// the next, and the PDF of one document would differ with it.
QList<QGlyphRun> runsInPlace(const QTextLayout& layout) {
    QList<QGlyphRun> runs = layout.glyphRuns();
    const auto key = [](const QGlyphRun& run) {
        const QList<QPointF> positions = run.positions();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QRawFont raw = run.rawFont();
        return std::make_tuple(positions.isEmpty() ? 0.0 : positions.front().x(),
                               positions.isEmpty() ? 0.0 : positions.front().y(), raw.familyName(), raw.styleName(),
                               raw.pixelSize(), glyphs.isEmpty() ? 0u : glyphs.front());
    };
    std::stable_sort(runs.begin(), runs.end(), [&](const QGlyphRun& a, const QGlyphRun& b) { return key(a) < key(b); });
    return runs;
}

Line lineOf(const QString& text, const QFont& font, QPaintDevice* device) {
    Line out{std::make_unique<QTextLayout>(text, font, device), {}};
    out.layout->beginLayout();
    out.line = out.layout->createLine();
    out.layout->endLayout();
    return out;
}

// Whether the PDF writer would lose the cluster: characters beyond the Basic
// Multilingual Plane have no place in its text layer, emoji are drawn by
// colour fonts it leaves blank, and a character no font has is drawn as an
// empty box it cannot name.
bool needsObject(QStringView cluster, const QFont& font, const QString& fontKey, platform::GlyphCoverage& coverage) {
    if (cluster.size() > kMaxClusterLength) return false;
    const QList<uint> characters = cluster.toUcs4();
    for (const char32_t c : characters) {
        if (c > 0xFFFF || c == 0xFE0F || c == 0x20E3 || u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION))
            return true;
    }
    return !coverage.covers(characters, font, fontKey);
}

}  // namespace

struct PdfPageObjects::Shape {
    double width = 0;
    double ascent = 0;
    double fontSize = 0;
    // Outline glyphs, from the top-left corner of the cluster's line.
    QPainterPath outline;
    // Colour glyphs, and where they go from that corner.
    QImage picture;
    QRectF pictureArea;
};

PdfPageObjects::PdfPageObjects(QColor textColor) : textColor_(textColor) {}

void PdfPageObjects::replaceClusters(QTextDocument& document) {
    struct Cluster {
        int position;
        int length;
        QTextCharFormat format;
        QString text;
    };
    std::vector<Cluster> clusters;
    // Measured as the layout will measure: the document has no paint device,
    // nor has the process's coverage, which has judged the characters of the
    // faces given before.
    platform::GlyphCoverage& coverage = platform::GlyphCoverage::shared();
    // By the index of a run's format, its font's key: the document's runs
    // share a few formats, and the key costs as much as judging a run whose
    // characters are known.
    std::map<int, QString> fontKeys;
    platform::GlyphCoverage::forEachRunBeyondAscii(document, [&](const platform::GlyphCoverage::Run& run) {
        auto key = fontKeys.find(run.fragment.charFormatIndex());
        if (key == fontKeys.end())
            key = fontKeys.emplace(run.fragment.charFormatIndex(), platform::GlyphCoverage::keyOf(run.font)).first;
        const QString& fontKey = key->second;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, run.text);
        qsizetype start = 0;
        for (qsizetype end = finder.toNextBoundary(); end > start && clusters.size() < kMaxClusters;
             start = end, end = finder.toNextBoundary()) {
            const QStringView cluster = QStringView(run.text).mid(start, end - start);
            if (needsObject(cluster, run.font, fontKey, coverage))
                clusters.push_back(
                    {run.fragment.position() + int(start), int(end - start), run.format, cluster.toString()});
        }
        return clusters.size() < kMaxClusters;
    });
    // From the end, so the positions before each change stay as found. All
    // in one edit: a cursor places itself on its line after each edit of its
    // own, which lays out its whole paragraph each time, unless the edit is
    // part of a larger one.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (auto it = clusters.rbegin(); it != clusters.rend(); ++it) {
        QTextCharFormat format = it->format;
        format.setObjectType(kClusterObject);
        format.setProperty(kClusterText, it->text);
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    }
    cursor.endEditBlock();
}

void PdfPageObjects::install(QTextDocument& document, Pictures pictures) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    qtPictures_ = layout->handlerForObject(QTextFormat::ImageObject);
    pictures_ = std::move(pictures);
    layout->registerHandler(QTextFormat::ImageObject, this);
    layout->registerHandler(kClusterObject, this);
}

const PdfPageObjects::Shape& PdfPageObjects::shape(QTextDocument* document, const QTextFormat& format) {
    const QString text = format.property(kClusterText).toString();
    QFont font = format.toCharFormat().font().resolve(document->defaultFont());
    // The cluster's own shaping: emoji sequences may rely on ligatures.
    font.setLetterSpacing(QFont::PercentageSpacing, 0);
    // Every family: QFont::key names the first alone.
    const auto key = std::make_tuple(text, font.key() + font.families().join(u'\n'));
    if (const auto found = shapes_.find(key); found != shapes_.end()) return *found->second;

    auto made = std::make_shared<Shape>();
    QPaintDevice* device = document->documentLayout()->paintDevice();
    Line line = lineOf(text, font, device);
    // An emoji asked for in colour is drawn in colour whatever fallback
    // font Qt would take it from, as on the screen.
    if (const std::optional<QFont> coloured = platform::ColourEmoji::colouredFont(text, font))
        line = lineOf(text, *coloured, device);
    made->width = line.line.isValid() ? line.line.naturalTextWidth() : 0;
    made->ascent = line.line.isValid() ? line.line.ascent() : 0;
    const double descent = line.line.isValid() ? line.line.descent() : 0;
    std::vector<QGlyphRun> colour;
    for (const QGlyphRun& run : runsInPlace(*line.layout)) {
        const QRawFont raw = run.rawFont();
        made->fontSize = std::max(made->fontSize, raw.pixelSize());
        if (isColourFont(raw)) {
            colour.push_back(run);
            continue;
        }
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
            made->outline.addPath(raw.pathForGlyph(glyphs[i]).translated(positions[i]));
    }
    if (!colour.empty()) {
        // A little room around the line: colour glyphs may reach past their
        // advance.
        const double pad = 0.2 * (made->ascent + descent);
        made->pictureArea = QRectF(-pad, -pad, made->width + 2 * pad, made->ascent + descent + 2 * pad);
        const QSize pixels(std::max(1, int(std::ceil(made->pictureArea.width() * kPictureScale))),
                           std::max(1, int(std::ceil(made->pictureArea.height() * kPictureScale))));
        QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(kPictureScale, kPictureScale);
        painter.translate(pad, pad);
        for (const QGlyphRun& run : colour) painter.drawGlyphRun(QPointF(0, 0), run);
        painter.end();
        made->picture = std::move(picture);
    }
    if (shapes_.size() >= kMaxShapes) shapes_.clear();
    return *shapes_.emplace(key, std::move(made)).first->second;
}

QSizeF PdfPageObjects::intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) {
    if (format.objectType() == QTextFormat::ImageObject) {
        const QTextImageFormat picture = format.toImageFormat();
        if (picture.hasProperty(QTextFormat::ImageWidth) && picture.hasProperty(QTextFormat::ImageHeight))
            return QSizeF(picture.width(), picture.height());
        return qtPictures_ ? qtPictures_->intrinsicSize(document, position, format) : QSizeF();
    }
    // Standing on the baseline, as high as the font's ascent: the line keeps
    // the height its text gives it.
    const Shape& cluster = shape(document, format);
    return QSizeF(cluster.width, cluster.ascent);
}

void PdfPageObjects::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int /*position*/,
                                const QTextFormat& format) {
    if (format.objectType() == QTextFormat::ImageObject) {
        // Drawn on the page that shows it only: the PDF would hold it again
        // for each page whose clip it merely touches.
        if (!shown_.intersects(rect)) return;
        const QImage picture = pictures_ ? pictures_(format.toImageFormat().name()) : QImage();
        if (!picture.isNull())
            painter->drawImage(rect, picture);
        else
            drawDescription(painter, rect, document, format);
        noteLink(painter, rect.intersected(shown_), format);
        return;
    }
    if (!shown_.contains(rect.center())) return;
    const Shape& cluster = shape(document, format);
    const QBrush foreground = format.foreground();
    const QColor color = foreground.style() == Qt::NoBrush ? textColor_ : foreground.color();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!cluster.outline.isEmpty()) painter->fillPath(cluster.outline.translated(rect.topLeft()), color);
    if (!cluster.picture.isNull()) painter->drawImage(cluster.pictureArea.translated(rect.topLeft()), cluster.picture);
    painter->restore();

    const QTransform& toPage = painter->transform();
    const double scale = std::sqrt(std::abs(toPage.determinant()));
    texts_.push_back({page_, toPage.mapRect(rect), cluster.fontSize * scale, format.property(kClusterText).toString()});
    noteLink(painter, rect, format);
}

void PdfPageObjects::drawDescription(QPainter* painter, const QRectF& rect, QTextDocument* document,
                                     const QTextFormat& format) {
    const QString text = QLatin1Char('[') + format.stringProperty(QTextFormat::ImageAltText) + QLatin1Char(']');
    QFont font = format.toCharFormat().font().resolve(document->defaultFont());
    // In the text's own size, or smaller until it fits the picture's place
    // (no smaller than a floor); what still does not fit is clipped there,
    // its words all in the text layer.
    constexpr int flags = Qt::AlignCenter | Qt::TextWordWrap;
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    for (double scaled = size; scaled >= kLeastDescriptionSize; scaled -= 1) {
        font.setPixelSize(std::max(1, int(std::lround(scaled))));
        const QRectF needed = QFontMetricsF(font, painter->device()).boundingRect(rect, flags, text);
        if (needed.width() <= rect.width() + 0.5 && needed.height() <= rect.height() + 0.5) break;
    }
    const QBrush foreground = format.foreground();
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setFont(font);
    painter->setPen(foreground.style() == Qt::NoBrush ? textColor_ : foreground.color());
    painter->drawText(rect, flags, text);
    painter->restore();
    // Clickable, as the description of a picture that could not be read
    // before the layout is: it opens the picture's file, unless the picture
    // is a link of its own.
    const QTextCharFormat character = format.toCharFormat();
    if (!character.isAnchor() || character.anchorHref().isEmpty())
        links_.push_back(
            {page_, painter->transform().mapRect(rect.intersected(shown_)), format.toImageFormat().name()});
}

void PdfPageObjects::noteLink(QPainter* painter, const QRectF& rect, const QTextFormat& format) {
    const QTextCharFormat character = format.toCharFormat();
    if (!character.isAnchor() || character.anchorHref().isEmpty()) return;
    links_.push_back({page_, painter->transform().mapRect(rect), character.anchorHref()});
}

}  // namespace folivo
