// A PDF writer whose pages take text only where they show it, and learn
// what characters the glyphs they write stand for.
//
// Qt's text layout, asked to draw the part of a paragraph that one page
// shows, draws the line above that part as well: the last line of the page
// before, hidden by the clip above the page's top edge, yet written into this
// page's text layer, where search and copy find it twice. This writer's
// painter passes every drawing to Qt's PDF engine as it comes, but for text
// whose middle lies outside the band of the paper the page shows: a line
// across the band's edge belongs to the one page that holds most of it.
//
// Of the text it writes, it notes the runs whose glyphs Qt's writer names
// otherwise than as their characters (see PdfGlyphText), for their clusters
// to be marked with their characters once the file is written (see
// PdfUpdate), and the text of runs drawn as outlines, which have no
// characters at all, to be laid over them: those Qt draws without a font
// (its writer draws them as outlines itself, and links them), and those
// whose glyphs cannot be told apart, which it draws so here (their links
// then made by the export).
#pragma once

#include "app/export/PdfGlyphText.h"

#include <QPdfWriter>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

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

    // A run of glyphs written on a page (from 0) whose clusters are to be
    // marked with their characters.
    struct GlyphText {
        int page = 0;
        PdfGlyphText::Run run;
    };
    // Handed over once the pages are written: a long document's runs take
    // much memory, which is not held twice.
    std::vector<GlyphText> takeGlyphTexts();
    // The text of a run drawn as outlines: its box on the page in points
    // from the top-left corner (the bottom edge on the baseline), its font
    // size in points and its characters, a word at a time.
    struct Text {
        int page = 0;
        QRectF box;
        double fontSize = 0;
        QString text;
    };
    const std::vector<Text>& outlinedTexts() const;
    // A run it drew as outlines itself, of glyphs whose characters could not
    // be told, where Qt's writer would have made it a link had it drawn it
    // (only Qt's writer knows the run's format): its area on its page in
    // points from the top-left corner, its place in the painter's own
    // coordinates (the document's) and its characters.
    struct OutlinedRun {
        int page = 0;
        QRectF area;
        QRectF place;
        QString text;
    };
    const std::vector<OutlinedRun>& runsOutlinedHere() const;

    bool newPage() override;

protected:
    QPaintEngine* paintEngine() const override;

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace folivo
