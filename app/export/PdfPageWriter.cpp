// Qt's PDF engine behind an engine of ours that holds back text off the page.
#include "app/export/PdfPageWriter.h"

#include <QPaintEngine>
#include <QTextItem>

namespace folivo {

namespace {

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
        pdf_->drawTextItem(at, item);
        ++written_;
    }

    void drawRects(const QRect* rects, int count) override {
        lend();
        pdf_->drawRects(rects, count);
    }
    void drawRects(const QRectF* rects, int count) override {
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
        lend();
        pdf_->drawPolygon(points, count, mode);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        lend();
        pdf_->drawPolygon(points, count, mode);
    }
    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override {
        lend();
        pdf_->drawPixmap(rect, pixmap, source);
    }
    void drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF& offset) override {
        lend();
        pdf_->drawTiledPixmap(rect, pixmap, offset);
    }
    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override {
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

    QPaintEngine* pdf_;
    long long written_ = 0;
    double top_ = 0;
    double bottom_ = 0;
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

QPaintEngine* PdfPageWriter::paintEngine() const {
    return engine_.get();
}

}  // namespace folivo
