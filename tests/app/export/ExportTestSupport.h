// Shared pieces of the export tests: golden files, PDF pages as pictures
// (through poppler's pdftoppm), colour contrast, and the texts of a modal
// alert that an action shows.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace folivo::testing {

// Compares with tests/data/export/<name> byte for byte. With the environment
// variable FOLIVO_UPDATE_GOLDEN set, writes the file instead.
void expectExportGolden(const std::string& name, const std::string& actual);

// An address an exported HTML file holds, as a browser's HTML parser reads
// it: the element ("a", "img", "video") and its href or src attribute, its
// character references read.
struct HtmlAddress {
    std::string element;
    std::string address;
};

// Every link's and picture's address in the HTML, in the order of the text.
std::vector<HtmlAddress> htmlAddresses(const std::string& html);

// Every page of the PDF drawn at the given resolution, first page first.
std::vector<QImage> pdfPages(const QByteArray& pdf, int dpi);

// Whether anything is drawn on the page: a pixel of another colour than
// the paper's (that of its top-left corner, in the margin).
bool hasInk(const QImage& page);

// The first row of ink below (or above) row `y` of the page that a row
// without ink parts from row y: ink that hangs together with row y (a
// code box's background, a table's border reaching down from a row) is of
// what stands there; none when there is no such ink.
std::optional<int> strayInkBelow(const QImage& page, int y);
std::optional<int> strayInkAbove(const QImage& page, int y);

// A word poppler reads from a PDF, with its box in points on its page.
struct PdfWord {
    QString text;
    int page = 0;
    double left = 0, top = 0, width = 0, height = 0;
};

// The words of every page in reading order (through pdftotext).
std::vector<PdfWord> pdfWords(const QByteArray& pdf);

// The first word with that text; none when the PDF has no such word.
std::optional<PdfWord> pdfWord(const std::vector<PdfWord>& words, const QString& text);

// Whether two words stand on one line of one page: their boxes overlap from
// top to bottom by more than half the lower box's height. Pieces of one
// line drawn in different fonts (a Latin name among Arabic letters) have
// boxes of their fonts' own heights, at other tops.
bool onOneLine(const PdfWord& a, const PdfWord& b);

// The words in lines (see onOneLine), the lines from the top of the first
// page down, each line's words in reading order.
std::vector<std::vector<PdfWord>> pdfLines(const std::vector<PdfWord>& words);

// A link poppler reads from a PDF: the linked text, and either the page it
// jumps to (from 1) or the address it opens.
struct PdfLink {
    QString text;
    int page = 0;
    QString address;
};

// The links of every page in reading order, one per piece of linked text
// (through pdftohtml).
std::vector<PdfLink> pdfLinks(const QByteArray& pdf);

// The whole text layer of the PDF (through pdftotext), pages in order.
QString pdfText(const QByteArray& pdf);

// A link annotation as the file holds it: its area on its page in points
// from the page's top-left corner, and the address it opens (empty for a
// jump inside the file). Read from the file's bytes, the last version of
// each annotation object counting, as PDF viewers read an updated file.
struct PdfLinkArea {
    QRectF area;
    QString address;
};
std::vector<PdfLinkArea> pdfLinkAreas(const QByteArray& pdf, double paperHeight = 842);

// A link annotation as qpdf reads it (rewritten with --qdf, no object
// streams): its page (from 1), its area in points from that page's top-left
// corner, and either the page it jumps to (from 1) with the height it
// shows at the window's top, in points from that page's top, or the address
// it opens (an action's /URI). `jumpPage` is 0 for a link that opens an
// address.
struct PdfLinkTarget {
    int page = 0;
    QRectF area;
    int jumpPage = 0;
    double jumpTop = 0;
    QString address;
};
std::vector<PdfLinkTarget> pdfLinkTargets(const QByteArray& pdf, double paperHeight = 842);

// The glyphs the PDF's pages draw as text (the text layer the export lays
// invisibly over clusters it draws itself aside), read from the file: their
// characters by their fonts' ToUnicode maps, or by the marked content's
// ActualText they are drawn in (once for all its glyphs), in the order they
// are drawn, also by the font that draws them, and how many are no glyph of
// their font (glyph 0, the empty box, or a code the font does not name that
// no ActualText names).
struct PdfDrawnGlyphs {
    QString text;
    int emptyBoxes = 0;
    // The characters each font draws, by the font's name (its PostScript
    // name, "NotoKufiArabic-Bold", without the tag of its subset).
    std::map<QString, QString> byFont;
};
PdfDrawnGlyphs pdfDrawnGlyphs(const QByteArray& pdf);

// How many pictures the PDF draws (through pdfimages).
int pdfImageCount(const QByteArray& pdf);
// The size in pixels of each picture the PDF holds, in the order of the file
// (through pdfimages).
std::vector<QSize> pdfImageSizes(const QByteArray& pdf);

// What qpdf's structural check says of the PDF: its exit status (0 when the
// file is sound, 2 for errors, 3 for warnings) and its report.
struct QpdfCheck {
    int exitCode = -1;
    QString report;
};
QpdfCheck qpdfCheck(const QByteArray& pdf);

// What poppler complains of while reading the PDF's text (syntax errors and
// the like, through pdftotext); empty for a sound file.
QString popplerComplaints(const QByteArray& pdf);

// The WCAG contrast ratio of two colours, from 1 (equal) to 21.
double contrastRatio(const QColor& a, const QColor& b);

// The highest contrast any pixel of the area has against the colour.
double highestContrast(const QImage& page, const QRect& area, const QColor& against);

struct AlertTexts {
    QString text;
    QString informativeText;
    QStringList buttons;
    bool warning = false;
    // Whether it became the active window (given a moment to), and whether
    // it came through the one way alerts are shown.
    bool active = false;
    bool raised = false;
};

// Runs the action; a message box it shows modally is read and closed with its
// first button. None when no alert appeared.
std::optional<AlertTexts> alertShownBy(const std::function<void()>& action);

}  // namespace folivo::testing
