// A PDF writer whose pages take text only where they show it.
//
// Qt's text layout, asked to draw the part of a paragraph that one page
// shows, draws the line above that part as well: the last line of the page
// before, hidden by the clip above the page's top edge, yet written into this
// page's text layer, where search and copy find it twice. This writer's
// painter passes every drawing to Qt's PDF engine as it comes, but for text
// whose middle lies outside the band of the paper the page shows: a line
// across the band's edge belongs to the one page that holds most of it.
#pragma once

#include <QPdfWriter>
#include <QRectF>

#include <memory>

class QIODevice;

namespace folivo {

class PdfPageWriter : public QPdfWriter {
public:
    explicit PdfPageWriter(QIODevice* device);
    ~PdfPageWriter() override;

    // The band of the paper that a page shows, in points from the paper's
    // top edge; text whose middle lies outside it is not written. Nothing is
    // held back while it is empty.
    void setShownBand(double top, double bottom);

    // How many runs of text were written.
    long long textItemsWritten() const;

protected:
    QPaintEngine* paintEngine() const override;

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace folivo
