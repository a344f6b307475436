// What the PDF export draws itself inside Qt's text document, and what it
// learns while the pages are painted.
//
// Qt's PDF writer knows the characters of a glyph only through the Basic
// Multilingual Plane and draws no colour glyphs: an emoji or a mathematical
// letter beyond it (😀, 𝐀) would reach no text layer, and a colour emoji or
// flag would be blank. Such clusters become inline objects that draw their
// glyphs as outlines, or as pictures for colour fonts, and note their text
// and place so that the PDF's text layer can carry it.
//
// Pictures are drawn by this handler too, each as its page is painted and
// from the pictures the export gives it, so no picture need be held for the
// whole document (one that can no longer be read is its description); a
// picture inside a link notes its area, which Qt's writer would leave
// unclickable.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QTextObjectInterface>

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

class QTextDocument;

namespace folivo {

class PdfPageObjects : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // A cluster's text on a page: its box in points from the page's top-left
    // corner (the bottom edge on the baseline) and its font size in points.
    struct Text {
        int page = 0;
        QRectF box;
        double fontSize = 0;
        QString text;
    };
    // A linked area of a page, and the link's target as the document has it.
    struct Link {
        int page = 0;
        QRectF area;
        QString href;
    };

    // Glyphs of `textColor` where a cluster's format sets no colour of its
    // own.
    explicit PdfPageObjects(QColor textColor);

    // Turns every cluster the PDF writer cannot carry into one of this
    // handler's objects, which keeps the cluster's format. The document's
    // layout must know this handler (`install`) before it lays them out;
    // the document must have no paint device of its own.
    static void replaceClusters(QTextDocument& document);
    // A picture by the name its format gives; null for none.
    using Pictures = std::function<QImage(const QString& name)>;

    // Handles the clusters and the pictures of the document. Every picture's
    // format must give its size.
    void install(QTextDocument& document, Pictures pictures);

    // The page (from 0) that the painting now under way is for, and the part
    // of the document it shows: what lies outside is drawn clipped away and
    // noted for the page that shows it.
    void setPage(int page, const QRectF& shown) {
        page_ = page;
        shown_ = shown;
    }

    const std::vector<Text>& texts() const { return texts_; }
    const std::vector<Link>& links() const { return links_; }

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    struct Shape;
    const Shape& shape(QTextDocument* document, const QTextFormat& format);
    void noteLink(QPainter* painter, const QRectF& rect, const QTextFormat& format);
    // The picture's description in its place, for a picture lost since the
    // layout was made.
    void drawDescription(QPainter* painter, const QRectF& rect, QTextDocument* document, const QTextFormat& format);

    QColor textColor_;
    int page_ = 0;
    QRectF shown_;
    std::vector<Text> texts_;
    std::vector<Link> links_;
    // Qt's picture handler, for a picture whose format gives no size.
    QTextObjectInterface* qtPictures_ = nullptr;
    Pictures pictures_;
    std::map<std::tuple<QString, QString>, std::shared_ptr<Shape>> shapes_;
};

}  // namespace folivo
