// Qt's PDF engine behind an engine of ours that holds back text off the page.
#include "app/export/PdfPageWriter.h"

#include <QFontInfo>
#include <QPaintEngine>
#include <QTextItem>

#include <algorithm>
#include <cmath>
#include <utility>

namespace folivo {

namespace {

// An ordinary blank, as wide as most text faces draw one, in ems.
constexpr double kBlankWidth = 0.3;

// The members a painter sets on the engine it paints with: its state, which
// the PDF engine reads as its own, and the engine's features, which decide
// how the painter talks to it.
struct EngineMembers : QPaintEngine {
    static QPaintEngineState* QPaintEngine::*painterState() { return &EngineMembers::state; }
    static PaintEngineFeatures QPaintEngine::*featureFlags() { return &EngineMembers::gccaps; }
};

}  // namespace

// Passes every call on to the PDF engine, with the painter's state, so the
// painter drives it exactly as it would on its own.
class PdfPageWriter::Engine final : public QPaintEngine {
public:
    explicit Engine(QPaintEngine* pdf) : QPaintEngine(pdf->*EngineMembers::featureFlags()), pdf_(pdf) {}

    long long written() const { return written_; }
    std::vector<GlyphText> takeGlyphTexts() { return std::exchange(glyphTexts_, {}); }
    const std::vector<Text>& outlinedTexts() const { return outlinedTexts_; }
    const std::vector<OutlinedRun>& runsOutlinedHere() const { return runsOutlinedHere_; }
    void nextPage() { ++page_; }

    void setBand(double top, double bottom) {
        top_ = top;
        bottom_ = bottom;
    }

    bool begin(QPaintDevice* device) override {
        lend();
        pdf_->setPaintDevice(device);
        const bool begun = pdf_->begin(device);
        pdf_->setActive(begun);
        return begun;
    }
    bool end() override {
        lend();
        const bool ended = pdf_->end();
        pdf_->setActive(false);
        return ended;
    }
    void updateState(const QPaintEngineState& changed) override {
        lend();
        pdf_->updateState(changed);
    }

    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        if (top_ < bottom_) {
            const QRectF box = state->transform().mapRect(
                QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
            const double middle = box.center().y();
            if (middle < top_ || middle >= bottom_) return;
        }
        lend();
        const bool rightToLeft = item.renderFlags().testFlag(QTextItem::RightToLeft);
        const QString text = item.text();
        PdfGlyphText::Judgement judged = glyphText_.judge(text, item.font(), rightToLeft, item.width());
        if (!judged.named && !judged.run && !judged.withoutFont) {
            // Glyphs whose characters cannot be told: outlines without
            // text of their own, the run's text laid over them.
            QPaintEngine::drawTextItem(at, item);
            noteOutlinedText(at, item, text, rightToLeft);
            const QRectF place(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            runsOutlinedHere_.push_back({page_, state->transform().mapRect(place), place, text});
            ++written_;
            return;
        }
        // Qt's writer draws a run without a font as outlines itself, and
        // makes it a link where it is one.
        outlined_ = false;
        insideText_ = true;
        pdf_->drawTextItem(at, item);
        insideText_ = false;
        if (judged.run)
            glyphTexts_.push_back({page_, std::move(*judged.run)});
        else if (judged.withoutFont || (outlined_ && PdfGlyphText::drawnWithoutFont(text, item.font(), rightToLeft)))
            noteOutlinedText(at, item, text, rightToLeft);
        ++written_;
    }

    void drawRects(const QRect* rects, int count) override {
        lend();
        pdf_->drawRects(rects, count);
    }
    void drawRects(const QRectF* rects, int count) override {
        outlined_ = outlined_ || insideText_;
        lend();
        pdf_->drawRects(rects, count);
    }
    void drawLines(const QLine* lines, int count) override {
        lend();
        pdf_->drawLines(lines, count);
    }
    void drawLines(const QLineF* lines, int count) override {
        lend();
        pdf_->drawLines(lines, count);
    }
    void drawEllipse(const QRectF& rect) override {
        lend();
        pdf_->drawEllipse(rect);
    }
    void drawEllipse(const QRect& rect) override {
        lend();
        pdf_->drawEllipse(rect);
    }
    void drawPath(const QPainterPath& path) override {
        outlined_ = outlined_ || insideText_;
        lend();
        pdf_->drawPath(path);
    }
    void drawPoints(const QPointF* points, int count) override {
        lend();
        pdf_->drawPoints(points, count);
    }
    void drawPoints(const QPoint* points, int count) override {
        lend();
        pdf_->drawPoints(points, count);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        outlined_ = outlined_ || insideText_;
        lend();
        pdf_->drawPolygon(points, count, mode);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        lend();
        pdf_->drawPolygon(points, count, mode);
    }
    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override {
        outlined_ = outlined_ || insideText_;
        lend();
        pdf_->drawPixmap(rect, pixmap, source);
    }
    void drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF& offset) override {
        lend();
        pdf_->drawTiledPixmap(rect, pixmap, offset);
    }
    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override {
        outlined_ = outlined_ || insideText_;
        lend();
        pdf_->drawImage(rect, image, source, flags);
    }

    QPoint coordinateOffset() const override { return pdf_->coordinateOffset(); }
    Type type() const override { return pdf_->type(); }
    QPixmap createPixmap(QSize size) override { return pdf_->createPixmap(size); }
    QPixmap createPixmapFromImage(QImage image, Qt::ImageConversionFlags flags) override {
        return pdf_->createPixmapFromImage(std::move(image), flags);
    }

private:
    // The painter sets its state on this engine alone, and sets it anew
    // whenever it saves or restores.
    void lend() { pdf_->*EngineMembers::painterState() = state; }

    // The text of a run drawn as outlines, word by word over the run's box,
    // each word the share of its width its characters have (from the right
    // in a run that reads from right to left): Qt draws a box for each
    // character it has no font for, all as wide, a blank's too. A gap of a
    // box's width between two words is one readers take for the gap between
    // two columns (poppler read each word on a line of its own, and the
    // words of the lines below among them): each word reaches over the
    // blanks beside it, but for the width of an ordinary blank between two
    // words (half each) and at the run's ends, so the line reads as one.
    void noteOutlinedText(const QPointF& at, const QTextItem& item, const QString& text, bool rightToLeft) {
        const QTransform& toPage = state->transform();
        const QRectF box = toPage.mapRect(QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent()));
        const double fontSize = QFontInfo(item.font()).pixelSize() * std::sqrt(std::abs(toPage.determinant()));
        const QList<uint> characters = text.toUcs4();
        const qsizetype count = characters.size();
        const double share = box.width() / double(std::max<qsizetype>(1, count));
        const double gap = kBlankWidth * fontSize;
        const auto blank = [&](qsizetype i) { return QChar::isSpace(characters[i]); };
        // The room a word takes of the blanks on one side: all of them but
        // the gap at the run's end, half of them but half the gap between
        // two words.
        const auto reach = [&](qsizetype blanks, bool between) {
            return std::max(0.0, between ? (double(blanks) * share - gap) / 2 : double(blanks) * share - gap);
        };
        qsizetype previousEnd = -1;  // none yet: the run's start
        for (qsizetype start = 0; start < count;) {
            if (blank(start)) {
                ++start;
                continue;
            }
            qsizetype end = start;
            while (end < count && !blank(end)) ++end;
            qsizetype next = end;
            while (next < count && blank(next)) ++next;
            const double before = reach(start - std::max<qsizetype>(0, previousEnd), previousEnd >= 0);
            const double after = reach(next - end, next < count);
            const double offset = share * double(rightToLeft ? count - end : start);
            QRectF word(box.left() + offset, box.top(), share * double(end - start), box.height());
            word.adjust(rightToLeft ? -after : -before, 0, rightToLeft ? before : after, 0);
            outlinedTexts_.push_back(
                {page_, word, fontSize,
                 QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData() + start), end - start)});
            previousEnd = end;
            start = next;
        }
    }

    QPaintEngine* pdf_;
    long long written_ = 0;
    double top_ = 0;
    double bottom_ = 0;
    int page_ = 0;
    PdfGlyphText glyphText_;
    std::vector<GlyphText> glyphTexts_;
    std::vector<Text> outlinedTexts_;
    std::vector<OutlinedRun> runsOutlinedHere_;
    // Whether Qt's engine is writing a run of text, and whether it drew
    // anything but text meanwhile: outlines of glyphs it does not write as
    // text.
    bool insideText_ = false;
    bool outlined_ = false;
};

PdfPageWriter::PdfPageWriter(QIODevice* device)
    : QPdfWriter(device), engine_(std::make_unique<Engine>(QPdfWriter::paintEngine())) {}

PdfPageWriter::~PdfPageWriter() = default;

void PdfPageWriter::setShownBand(double top, double bottom) {
    engine_->setBand(top, bottom);
}

long long PdfPageWriter::textItemsWritten() const {
    return engine_->written();
}

std::vector<PdfPageWriter::GlyphText> PdfPageWriter::takeGlyphTexts() {
    return engine_->takeGlyphTexts();
}

const std::vector<PdfPageWriter::Text>& PdfPageWriter::outlinedTexts() const {
    return engine_->outlinedTexts();
}

const std::vector<PdfPageWriter::OutlinedRun>& PdfPageWriter::runsOutlinedHere() const {
    return engine_->runsOutlinedHere();
}

bool PdfPageWriter::newPage() {
    if (!QPdfWriter::newPage()) return false;
    engine_->nextPage();
    return true;
}

QPaintEngine* PdfPageWriter::paintEngine() const {
    return engine_.get();
}

}  // namespace folivo
