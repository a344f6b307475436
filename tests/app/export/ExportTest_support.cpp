/*
 * Turns exported HTML and PDF back into plain values a test can assert on: addresses, words,
 * links, glyphs, images, page pictures and contrast. The HTML goes through libxml2. Most PDF
 * helpers write the bytes to a temporary folder, run a poppler or qpdf command line tool on them
 * and parse its output, while pdfLinkAreas matches patterns against the PDF bytes themselves. The
 * helpers that need single objects first have qpdf rewrite the file and then follow object numbers
 * with regular expressions. Tool failures are mostly reported as GoogleTest expectations, so a
 * helper still returns whatever it could read. The last helper differs: it runs an action that
 * blocks in a message box and answers the box from a timer.
 */
#include "tests/app/export/ExportTestSupport.h"

#include "app/shell/Alerts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace folivo::testing {

// Gives the href of each a element and the src of each img and video, in document order. An
// element without the attribute adds nothing. Unparsable input is a test failure and gives an
// empty list.
std::vector<HtmlAddress> htmlAddresses(const std::string& html) {
    std::vector<HtmlAddress> addresses;
    const htmlDocPtr document = htmlReadMemory(html.data(), int(html.size()), nullptr, "UTF-8",
                                               HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!document) {
        ADD_FAILURE() << "the HTML could not be parsed";
        return addresses;
    }
    // Depth first, in document order, with an explicit stack.
    std::vector<xmlNodePtr> stack{xmlDocGetRootElement(document)};
    while (!stack.empty()) {
        const xmlNodePtr node = stack.back();
        stack.pop_back();
        // The root element is null for a document without one, and it goes onto the stack
        // unchecked.
        if (!node) continue;
        if (node->type == XML_ELEMENT_NODE) {
            const std::string name = reinterpret_cast<const char*>(node->name);
            const char* attribute = name == "a" ? "href" : (name == "img" || name == "video") ? "src" : nullptr;
            if (attribute) {
                // xmlGetProp returns a copy the caller owns, hence the xmlFree once the text is in
                // a std::string.
                if (xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(attribute))) {
                    addresses.push_back({name, reinterpret_cast<const char*>(value)});
                    xmlFree(value);
                }
            }
        }
        std::vector<xmlNodePtr> children;
        for (xmlNodePtr child = node->children; child; child = child->next) children.push_back(child);
        // Pushed last to first, so the first child is popped next and its whole subtree is walked
        // before its siblings. For children p1 and p2 the stack ends in p2, p1, and p1 comes off
        // first.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    xmlFreeDoc(document);
    return addresses;
}

// Compares the text with a golden file byte for byte and reports only the first differing line.
// The ASSERT leaves just this function, so a calling test goes on after a missing file.
void expectExportGolden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(FOLIVO_TEST_DATA) + "/export/" + name;
    // The variable only has to be set, whatever its value. The golden file is then overwritten and
    // nothing is compared, so such a run cannot fail here.
    if (std::getenv("FOLIVO_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    // Binary on reading and writing, so that line endings are compared as they are and not
    // translated.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden file " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    if (expected.str() == actual) return;
    std::istringstream a(expected.str()), b(actual);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) break;
        // Comparing the texts alone is not enough: a getline that fails at the end of input may
        // leave the previous line in place. For "x" against "x\nx" both strings still hold "x" in
        // the second round, and only moreA and moreB differ.
        if (lineA != lineB || moreA != moreB) {
            ADD_FAILURE() << name << " differs at line " << line << "\nexpected: " << (moreA ? lineA : "<end>")
                          << "\nactual:   " << (moreB ? lineB : "<end>");
            return;
        }
    }
    // Reached when the lines all agree but the bytes do not, as with "a" against "a\n", where only
    // the closing newline differs.
    ADD_FAILURE() << name << " differs at its end";
}

namespace {

// Writes the PDF into the folder as in.pdf and gives its path.
QString writtenPdf(const QTemporaryDir& folder, const QByteArray& pdf) {
    QFile file(folder.filePath("in.pdf"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    // The file is closed as it goes out of scope here, which puts the bytes on disk before a
    // caller starts a tool on the path. The folder belongs to the caller and must outlive that
    // tool. pdfLinks depends on the name in.pdf.
    return file.fileName();
}

struct ToolRun {
    int exitCode = -1;  // -1 when the tool crashed or did not run
    QByteArray output;
    QByteArray complaints;
};

// Runs a tool on the PDF (written to a file of its own), the file's path
// after `arguments` and before `after`.
ToolRun runOnPdf(const QByteArray& pdf, const QString& program, QStringList arguments, const QStringList& after = {}) {
    // Removed with its contents on return, so only what the tool prints survives. A tool run
    // through here has to write to standard output.
    QTemporaryDir folder;
    arguments << writtenPdf(folder, pdf) << after;
    QProcess tool;
    tool.start(program, arguments);
    // The limit is in milliseconds, one minute. A failed expectation does not stop the function,
    // and the result is still filled in.
    EXPECT_TRUE(tool.waitForFinished(60000)) << program.toStdString() << " did not run";
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, tool.readAllStandardOutput(),
            tool.readAllStandardError()};
}

}  // namespace

// Renders each page at the given resolution; the first page is at index 0. This does not go
// through runOnPdf because the pictures have to be loaded while the folder still exists.
std::vector<QImage> pdfPages(const QByteArray& pdf, int dpi) {
    QTemporaryDir folder;
    const QString file = writtenPdf(folder, pdf);
    QProcess poppler;
    poppler.start("pdftoppm", {"-r", QString::number(dpi), "-png", file, folder.filePath("page")});
    EXPECT_TRUE(poppler.waitForFinished(60000)) << "pdftoppm (poppler-utils) did not run";
    EXPECT_EQ(poppler.exitCode(), 0) << poppler.readAllStandardError().toStdString();
    std::vector<QImage> pages;
    // pdftoppm numbers pages with as many digits as the last one needs.
    const QStringList names = QDir(folder.path()).entryList({"page-*.png"}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        pages.push_back(QImage(folder.filePath(name)).convertToFormat(QImage::Format_RGB32));
    return pages;
}

namespace {

// Whether the row has a pixel of another colour than the paper.
bool inkIn(const QImage& page, int y, QRgb paper) {
    // Antialiasing leaves a line of a fraction of a pixel as a faint tint.
    constexpr int kTint = 6;
    const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    for (int x = 0; x < page.width(); ++x) {
        if (std::abs(qRed(row[x]) - qRed(paper)) > kTint || std::abs(qGreen(row[x]) - qGreen(paper)) > kTint ||
            std::abs(qBlue(row[x]) - qBlue(paper)) > kTint)
            return true;
    }
    return false;
}

// Walks from row y in the direction of step (1 down, -1 up) and gives the first inked row that
// comes after a blank one. Ink touching the starting row belongs to the expected content and is
// passed over. With ink in rows 10 to 12 and 20, a start at 11 going down passes 11 and 12, finds
// 13 blank and returns 20.
std::optional<int> strayInk(const QImage& page, int y, int step) {
    // Has to come before the clamp, whose upper bound would be -1 for an image without rows.
    if (page.isNull()) return std::nullopt;
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    // The top left pixel stands for the paper, so the page must have no ink in that corner.
    const QRgb paper = rgb.pixel(0, 0);
    bool parted = false;
    // A start outside the page is moved to its nearest edge row, so a y past the foot begins at
    // the last row.
    for (y = std::clamp(y, 0, rgb.height() - 1); y >= 0 && y < rgb.height(); y += step) {
        if (!inkIn(rgb, y, paper))
            parted = true;
        else if (parted)
            return y;
    }
    return std::nullopt;
}

}  // namespace

// Ink means any difference from the top left pixel, so a page filled evenly with one colour counts
// as empty. A null image has none.
bool hasInk(const QImage& page) {
    if (page.isNull()) return false;
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        if (inkIn(rgb, y, rgb.pixel(0, 0))) return true;
    return false;
}

std::optional<int> strayInkBelow(const QImage& page, int y) {
    return strayInk(page, y, 1);
}

std::optional<int> strayInkAbove(const QImage& page, int y) {
    return strayInk(page, y, -1);
}

namespace {

// Runs a poppler tool on the PDF (written to a file) and gives its output.
QByteArray popplerOutput(const QByteArray& pdf, const QString& program, const QStringList& arguments) {
    // pdftotext writes to a file beside its input unless "-" follows the path. The other tools are
    // told by their own arguments to print.
    const ToolRun run = runOnPdf(pdf, program, arguments, program == "pdftotext" ? QStringList{"-"} : QStringList{});
    EXPECT_EQ(run.exitCode, 0) << program.toStdString() << " (poppler-utils): " << run.complaints.toStdString();
    return run.output;
}

// A link's /Rect (its corners' x and y in the match's first four captures,
// from the page's foot up) as an area from the page's top-left corner.
QRectF linkArea(const QRegularExpressionMatch& rect, double paperHeight) {
    const double x1 = rect.captured(1).toDouble(), y1 = rect.captured(2).toDouble();
    const double x2 = rect.captured(3).toDouble(), y2 = rect.captured(4).toDouble();
    return QRectF(QPointF(std::min(x1, x2), paperHeight - std::max(y1, y2)),
                  QPointF(std::max(x1, x2), paperHeight - std::min(y1, y2)));
}

}  // namespace

std::vector<PdfWord> pdfWords(const QByteArray& pdf) {
    // Columns: level, page, paragraph, block, line, word, left, top, width,
    // height, confidence, text; level 5 rows are words.
    std::vector<PdfWord> words;
    const QList<QByteArray> rows = popplerOutput(pdf, "pdftotext", {"-tsv"}).split('\n');
    for (const QByteArray& row : rows) {
        const QList<QByteArray> fields = row.split('\t');
        // Drops the heading row, the rows of pages, blocks and lines, and the empty piece after
        // the last newline.
        if (fields.size() < 12 || fields[0] != "5") continue;
        words.push_back({QString::fromUtf8(fields[11]), fields[1].toInt(), fields[6].toDouble(), fields[7].toDouble(),
                         fields[8].toDouble(), fields[9].toDouble()});
    }
    return words;
}

// Each link is either a jump, with its page number and an empty address, or an outside address,
// with page 0. "in.html#5" gives page 5. The text is taken as the XML has it, with entities such
// as &amp; left in place.
std::vector<PdfLink> pdfLinks(const QByteArray& pdf) {
    // A jump within the file is written as a link to the page of an HTML
    // file named like the PDF: "in.html#5".
    static const QRegularExpression link(R"re(<a href="([^"]*)">([^<]*)</a>)re");
    // The file name here must be the one writtenPdf uses. Otherwise jumps would be taken for
    // addresses.
    static const QRegularExpression page(R"re(^in\.html#(\d+)$)re");
    std::vector<PdfLink> links;
    const QString xml = QString::fromUtf8(popplerOutput(pdf, "pdftohtml", {"-xml", "-i", "-stdout", "-q"}));
    for (auto it = link.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString text = match.captured(2).trimmed();
        // Links whose text is only white space are left out.
        if (text.isEmpty()) continue;
        const QRegularExpressionMatch jump = page.match(match.captured(1));
        links.push_back(
            {text, jump.hasMatch() ? jump.captured(1).toInt() : 0, jump.hasMatch() ? QString() : match.captured(1)});
    }
    return links;
}

namespace {

// A PDF literal string's body as it reads: a backslash escapes the character
// after it.
QString unescapedLiteral(const QString& body) {
    static const QRegularExpression escape(R"re(\\(.))re");
    // The replacement is the captured character alone, so "a\(b\)" becomes "a(b)".
    return QString(body).replace(escape, "\\1");
}

}  // namespace

QString pdfText(const QByteArray& pdf) {
    return QString::fromUtf8(popplerOutput(pdf, "pdftotext", {"-enc", "UTF-8"}));
}

// Searches the PDF's own bytes, without qpdf, so it finds link annotations only where they stand
// uncompressed and laid out exactly as the pattern has them. An annotation without a /Rect is
// skipped, and one without a /URI gets an empty address.
std::vector<PdfLinkArea> pdfLinkAreas(const QByteArray& pdf, double paperHeight) {
    static const QRegularExpression object(R"re((?:^|\n)(\d+) 0 obj\n<<\n/Type /Annot\n/Subtype /Link\n(.*?)endobj)re",
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression rect(R"re(/Rect \[([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+)\])re");
    // A literal string: a backslash escapes the character after it.
    static const QRegularExpression address(R"re(/URI \(((?:\\.|[^\\)])*)\))re");
    // Keyed by object number, which puts the links in that order and not in the order they stand
    // in the file.
    std::map<int, PdfLinkArea> byObject;
    // Latin-1 turns each byte into one character, so binary streams cannot upset the decoding.
    const QString text = QString::fromLatin1(pdf);
    for (auto it = object.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString body = match.captured(2);
        const QRegularExpressionMatch box = rect.match(body);
        if (!box.hasMatch()) continue;
        byObject[match.captured(1).toInt()] = {linkArea(box, paperHeight),
                                               unescapedLiteral(address.match(body).captured(1))};
    }
    std::vector<PdfLinkArea> links;
    for (const auto& [number, link] : byObject) links.push_back(link);
    return links;
}

namespace {

// The PDF as qpdf rewrites it (--qdf, no object streams): its whole text,
// every stream uncompressed, and its objects by number.
struct QdfFile {
    QString text;
    std::map<int, QString> objects;
};

// Makes the file searchable as text: with streams uncompressed and no object streams, each object
// can be matched directly. The bodies kept in the map exclude the "N 0 obj" and "endobj" lines.
QdfFile qdfFile(const QByteArray& pdf) {
    // Written to standard output ("-").
    const ToolRun qpdf = runOnPdf(pdf, "qpdf", {"--qdf", "--object-streams=disable"}, {"-"});
    // 3 is qpdf's "done, with warnings".
    EXPECT_TRUE(qpdf.exitCode == 0 || qpdf.exitCode == 3) << qpdf.complaints.toStdString();
    QdfFile file{QString::fromLatin1(qpdf.output), {}};
    // qpdf's QDF form: every object on lines of its own.
    static const QRegularExpression objectPattern(R"re((?:^|\n)(\d+) 0 obj\n(.*?)\nendobj)re",
                                                  QRegularExpression::DotMatchesEverythingOption);
    for (auto it = objectPattern.globalMatch(file.text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        file.objects[match.captured(1).toInt()] = match.captured(2);
    }
    return file;
}

// The page objects of the file by number, and their pages (from 1): each
// comes after a "%% Page N" comment.
std::map<int, int> pageObjects(const QdfFile& file) {
    // Further "%%" comment lines may stand between the page comment and its object. "%% Page 3",
    // another comment and then "7 0 obj" maps object 7 to page 3.
    static const QRegularExpression pagePattern(R"re(%% Page (\d+)\n(?:%%[^\n]*\n)*(\d+) 0 obj)re");
    std::map<int, int> pageOfObject;
    for (auto it = pagePattern.globalMatch(file.text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        pageOfObject[match.captured(2).toInt()] = match.captured(1).toInt();
    }
    return pageOfObject;
}

}  // namespace

// Follows each page's /Annots to its link annotations and tells where each leads: to a page and a
// height on it, or to an address. Links come by the number of their page object, then in the order
// of the page's list.
std::vector<PdfLinkTarget> pdfLinkTargets(const QByteArray& pdf, double paperHeight) {
    const QdfFile file = qdfFile(pdf);
    static const QRegularExpression reference(R"re((\d+) 0 R)re");
    static const QRegularExpression annots(R"re(/Annots\s*(?:\[([^\]]*)\]|(\d+) 0 R))re");
    static const QRegularExpression rect(R"re(/Rect\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])re");
    static const QRegularExpression dest(R"re(/Dest\s*\[\s*(\d+) 0 R\s*/XYZ\s+([-\d.]+|null)\s+([-\d.]+|null))re");
    // A literal string: a backslash escapes the character after it.
    static const QRegularExpression uri(R"re(/URI\s*\(((?:\\.|[^\\)])*)\))re");
    // A copy that can be changed, because looking up an absent number with [] adds an empty body.
    // The patterns then simply find nothing in it.
    std::map<int, QString> objects = file.objects;
    const std::map<int, int> pageOfObject = pageObjects(file);
    std::vector<PdfLinkTarget> links;
    for (const auto& [object, page] : pageOfObject) {
        const QRegularExpressionMatch list = annots.match(objects[object]);
        if (!list.hasMatch()) continue;
        // The list is either written in place or a reference to an object holding it. A null
        // capture means the first alternative took no part, while an empty list in place is empty
        // but not null.
        const QString items = list.captured(1).isNull() ? objects[list.captured(2).toInt()] : list.captured(1);
        for (auto it = reference.globalMatch(items); it.hasNext();) {
            const QString body = objects[it.next().captured(1).toInt()];
            // A page's list may hold other kinds of annotation too.
            if (!body.contains("/Subtype /Link")) continue;
            PdfLinkTarget link;
            link.page = page;
            if (const QRegularExpressionMatch box = rect.match(body); box.hasMatch())
                link.area = linkArea(box, paperHeight);
            if (const QRegularExpressionMatch jump = dest.match(body); jump.hasMatch()) {
                const auto target = pageOfObject.find(jump.captured(1).toInt());
                // -1 marks a jump to an object that is not a page of this file.
                link.jumpPage = target == pageOfObject.end() ? -1 : target->second;
                // Converted to a distance from the top as in linkArea: on paper 842 high, a target
                // at 700 gives 142. A null height is taken as the top of the page.
                link.jumpTop = jump.captured(3) == "null" ? 0 : paperHeight - jump.captured(3).toDouble();
            } else {
                link.address = unescapedLiteral(uri.match(body).captured(1));
            }
            links.push_back(link);
        }
    }
    return links;
}

namespace {

// The stream of an object: what stands between "stream" and "endstream".
QString streamOf(const QString& object) {
    const qsizetype start = object.indexOf(QLatin1String("stream\n"));
    const qsizetype end = object.lastIndexOf(QLatin1String("endstream"));
    if (start < 0 || end < start) return {};
    return object.mid(start + 7, end - start - 7);
}

// The characters a font's ToUnicode map gives its codes (two bytes each, as
// Qt's writer and the export's text layer write them).
std::map<uint, QString> toUnicode(const QString& cmap) {
    static const QRegularExpression hex(R"re(<([0-9A-Fa-f]*)>)re");
    const auto number = [](const QString& digits) { return digits.toUInt(nullptr, 16); };
    const auto characters = [](const QString& digits) {
        QString out;
        // Four hexadecimal digits are one UTF-16 unit, so a glyph may stand for several
        // characters: "00660069" gives "fi".
        for (qsizetype i = 0; i + 4 <= digits.size(); i += 4)
            out += QChar(char16_t(digits.mid(i, 4).toUInt(nullptr, 16)));
        return out;
    };
    std::map<uint, QString> map;
    // The back reference makes a section end with the keyword of its own kind.
    static const QRegularExpression section(R"re(begin(bfchar|bfrange)(.*?)end\1)re",
                                            QRegularExpression::DotMatchesEverythingOption);
    for (auto it = section.globalMatch(cmap); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const bool range = match.captured(1) == QLatin1String("bfrange");
        // Each entry is expected on a line of its own.
        for (const QString& line : match.captured(2).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QStringList values;
            for (auto v = hex.globalMatch(line); v.hasNext();) values << v.next().captured(1);
            // A single code and its text: "<0003> <0041>" maps 3 to "A".
            if (!range && values.size() == 2) map[number(values[0])] = characters(values[1]);
            if (!range || values.size() < 3) continue;
            const uint first = number(values[0]), last = number(values[1]);
            const bool list = line.contains(QLatin1Char('['));
            // A range has two forms. "<0005> <0007> <0061>" counts up from one text, giving 5, 6
            // and 7 the letters a, b and c. With a bracketed list each code has its own text,
            // starting at values[2], and codes past the end of the list stay unmapped.
            for (uint code = first; code <= last; ++code) {
                if (list) {
                    if (qsizetype(code - first) + 2 < values.size()) map[code] = characters(values[2 + (code - first)]);
                } else {
                    QString start = characters(values[2]);
                    // Only the last unit counts up; the characters before it are the same for the
                    // whole range.
                    if (!start.isEmpty()) start.back() = QChar(char16_t(start.back().unicode() + (code - first)));
                    map[code] = start;
                }
            }
        }
    }
    return map;
}

}  // namespace

// Replays the pages' content streams to collect the text that visible glyphs stand for, in all and
// by font, and counts glyphs that show as a box or have no known character. It keeps only the
// state this needs: font, rendering mode and marked content.
PdfDrawnGlyphs pdfDrawnGlyphs(const QByteArray& pdf) {
    const QdfFile file = qdfFile(pdf);
    static const QRegularExpression reference(R"re((\d+) 0 R)re");
    static const QRegularExpression fonts(R"re(/Font\s*<<(.*?)>>)re", QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression fontEntry(R"re(/([^\s/<>\[\]()]+)\s+(\d+) 0 R)re");
    static const QRegularExpression unicodeEntry(R"re(/ToUnicode\s+(\d+) 0 R)re");
    // The optional part drops a subset prefix, so "ABCDEF+Name" and "Name" are the same font.
    static const QRegularExpression baseFont(R"re(/BaseFont\s*/(?:[A-Z]{6}\+)?([^\s/<>\[\]()]+))re");
    static const QRegularExpression contents(R"re(/Contents\s*(\[[^\]]*\]|\d+ 0 R))re");
    // Operands and operators of a content stream, as Qt and the export
    // write them: names, numbers, hexadecimal strings, arrays, operators.
    static const QRegularExpression token(
        R"re(<([0-9A-Fa-f\s]*)>|/([^\s/<>\[\]()]+)|([-+]?[\d.]+)|([A-Za-z'"*]+)|\(((?:\\.|[^\\)])*)\))re");

    // Each font's map and name by the names pages give it.
    std::map<QString, std::map<uint, QString>> maps;
    std::map<QString, QString> names;
    for (const auto& [number, object] : file.objects) {
        for (auto dictionary = fonts.globalMatch(object); dictionary.hasNext();) {
            const QString entries = dictionary.next().captured(1);
            for (auto entry = fontEntry.globalMatch(entries); entry.hasNext();) {
                const QRegularExpressionMatch font = entry.next();
                const auto found = file.objects.find(font.captured(2).toInt());
                if (found == file.objects.end()) continue;
                names[font.captured(1)] = baseFont.match(found->second).captured(1);
                const QRegularExpressionMatch map = unicodeEntry.match(found->second);
                if (!map.hasMatch()) continue;
                const auto cmap = file.objects.find(map.captured(1).toInt());
                if (cmap != file.objects.end()) maps[font.captured(1)] = toUnicode(streamOf(cmap->second));
            }
        }
    }

    PdfDrawnGlyphs drawn;
    for (const auto& [object, page] : pageObjects(file)) {
        const QRegularExpressionMatch list = contents.match(file.objects.at(object));
        if (!list.hasMatch()) continue;
        for (auto part = reference.globalMatch(list.captured(1)); part.hasNext();) {
            const auto stream = file.objects.find(part.next().captured(1).toInt());
            if (stream == file.objects.end()) continue;
            QString font;
            // The text rendering mode, saved and restored with the graphics
            // state; 3 draws nothing (the text layer over drawn clusters).
            std::vector<int> modes{0};
            // The marked content the glyphs stand in, innermost last: the
            // text it gives its glyphs in place of their own names, if any.
            std::vector<std::optional<QString>> marked;
            // The innermost text wins, and marked content without one inherits from what surrounds
            // it. The pointer is good only until marked changes.
            const auto actualText = [&]() -> const std::optional<QString>* {
                for (auto it = marked.rbegin(); it != marked.rend(); ++it)
                    if (*it) return &*it;
                return nullptr;
            };
            QStringList operands;
            for (auto it = token.globalMatch(streamOf(stream->second)); it.hasNext();) {
                const QRegularExpressionMatch t = it.next();
                if (t.captured(4).isEmpty()) {
                    // Kept with its delimiters, because the first character later tells a name, a
                    // hexadecimal string and a literal string apart.
                    operands << t.captured(0);
                    continue;
                }
                const QString op = t.captured(4);
                if (op == QLatin1String("q")) {
                    modes.push_back(modes.back());
                } else if (op == QLatin1String("Q")) {
                    // The bottom entry stays, so modes.back() is valid even after an unmatched Q.
                    if (modes.size() > 1) modes.pop_back();
                } else if (op == QLatin1String("Tf") && operands.size() >= 2) {
                    // Tf takes a name and a size, so the name is second from the end; mid(1) drops
                    // its slash.
                    font = operands[operands.size() - 2].mid(1);
                } else if (op == QLatin1String("Tr") && !operands.isEmpty()) {
                    modes.back() = operands.back().toInt();
                } else if (op == QLatin1String("BDC") || op == QLatin1String("BMC")) {
                    // "/Span <</ActualText <FEFF…>>> BDC": the glyphs up to
                    // its EMC read as those characters, once. Qt writes the
                    // text as a literal string: "()" over the second pass of
                    // a bold it makes by drawing a face twice.
                    const qsizetype name = operands.indexOf(QLatin1String("/ActualText"));
                    // Unset means the marked content gives no text. Set but empty means its glyphs
                    // read as nothing, yet still count as named.
                    std::optional<QString> text;
                    const QString given = name >= 0 && name + 1 < operands.size() ? operands[name + 1] : QString();
                    if (given.startsWith(QLatin1Char('<')) || given.startsWith(QLatin1Char('('))) {
                        const QByteArray bytes = given.startsWith(QLatin1Char('<'))
                                                     ? QByteArray::fromHex(given.mid(1).chopped(1).toLatin1())
                                                     : unescapedLiteral(given.mid(1).chopped(1)).toLatin1();
                        QString decoded;
                        // Two bytes make one UTF-16 unit, high byte first. <FEFF00660069> becomes
                        // the byte order mark, "f" and "i", and the mark is then removed.
                        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                            decoded += QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1])));
                        if (decoded.startsWith(QChar(0xFEFF))) decoded.remove(0, 1);
                        text = decoded;
                        // Added once here and not for each glyph, so the glyphs inside must not
                        // add their own characters to the text as well.
                        if (modes.back() != 3) drawn.text += decoded;
                    }
                    // Pushed even when there is no text, so that each EMC removes the entry of its
                    // own opening operator.
                    marked.push_back(text);
                } else if (op == QLatin1String("EMC")) {
                    if (!marked.empty()) marked.pop_back();
                } else if ((op == QLatin1String("Tj") || op == QLatin1String("TJ")) && modes.back() != 3) {
                    // A font without a ToUnicode map gets an empty one here, so each of its glyphs
                    // without marked text counts as an empty box.
                    const std::map<uint, QString>& map = maps[font];
                    const bool named = actualText() != nullptr;
                    QString& byFont = drawn.byFont[names[font]];
                    // The whole marked text is credited to the current font at each Tj or TJ
                    // inside it, unlike drawn.text, which got it at the opening operator.
                    if (named) byFont += **actualText();
                    for (const QString& operand : operands) {
                        // Passes over the spacing numbers of a TJ array. From "[<00030004> -20
                        // <0005>] TJ" the codes 3, 4 and 5 are read.
                        if (!operand.startsWith(QLatin1Char('<'))) continue;
                        const QString digits = operand.mid(1, operand.size() - 2).remove(QRegularExpression("\\s"));
                        for (qsizetype i = 0; i + 4 <= digits.size(); i += 4) {
                            const uint code = digits.mid(i, 4).toUInt(nullptr, 16);
                            const auto character = map.find(code);
                            // A glyph its marked content names needs no name
                            // of its own; the font's first glyph is its box.
                            if (code == 0 || (!named && (character == map.end() || character->second.isEmpty() ||
                                                         character->second == QString(QChar(0)))))
                                ++drawn.emptyBoxes;
                            else if (!named) {
                                drawn.text += character->second;
                                byFont += character->second;
                            }
                        }
                    }
                }
                // Operands belong to the one operator that follows them, including operators not
                // handled here.
                operands.clear();
            }
        }
    }
    return drawn;
}

// Gives the first word whose text is exactly this one, case included.
std::optional<PdfWord> pdfWord(const std::vector<PdfWord>& words, const QString& text) {
    for (const PdfWord& word : words)
        if (word.text == text) return word;
    return std::nullopt;
}

// Words share a line when they overlap by more than half the height of the lower one, which allows
// for mixed font sizes. Tops 100 and 104 with heights 12 and 10 overlap by 8, more than 5, so they
// do.
bool onOneLine(const PdfWord& a, const PdfWord& b) {
    const double overlap = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
    return a.page == b.page && overlap > 0.5 * std::min(a.height, b.height);
}

// Each word joins the first line in which any word so far is level with it, or else starts a new
// line. Within a line the words keep the order they were given in; nothing sorts them from left to
// right.
std::vector<std::vector<PdfWord>> pdfLines(const std::vector<PdfWord>& words) {
    std::vector<std::vector<PdfWord>> lines;
    for (const PdfWord& word : words) {
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::vector<PdfWord>& pieces) {
            return std::any_of(pieces.begin(), pieces.end(),
                               [&](const PdfWord& piece) { return onOneLine(piece, word); });
        });
        if (line != lines.end())
            line->push_back(word);
        else
            lines.push_back({word});
    }
    // From the top: by each line's highest word.
    const auto top = [](const std::vector<PdfWord>& line) {
        // A line is created with a word in it, so front() is valid.
        double highest = line.front().top;
        for (const PdfWord& word : line) highest = std::min(highest, word.top);
        // The page comes first in the pair, so heights are compared only within a page.
        return std::pair(line.front().page, highest);
    };
    std::stable_sort(lines.begin(), lines.end(), [&](const auto& a, const auto& b) { return top(a) < top(b); });
    return lines;
}

int pdfImageCount(const QByteArray& pdf) {
    // Two lines of heading, then one line per picture.
    const QList<QByteArray> lines = popplerOutput(pdf, "pdfimages", {"-list"}).trimmed().split('\n');
    // Empty output still splits into one piece, which would give -1 without the lower bound.
    return std::max(0, int(lines.size()) - 2);
}

std::vector<QSize> pdfImageSizes(const QByteArray& pdf) {
    // "page num type width height ...", after two lines of heading.
    std::vector<QSize> sizes;
    const QList<QByteArray> lines = popplerOutput(pdf, "pdfimages", {"-list"}).trimmed().split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // The columns are padded with runs of spaces; simplified() reduces them to one, so that
        // each field has a fixed index.
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() >= 5) sizes.emplace_back(fields[3].toInt(), fields[4].toInt());
    }
    return sizes;
}

// Expects nothing of the exit code itself and leaves the verdict to the test, with both output
// streams as the explanation.
QpdfCheck qpdfCheck(const QByteArray& pdf) {
    const ToolRun run = runOnPdf(pdf, "qpdf", {"--check"});
    return {run.exitCode, QString::fromUtf8(run.output + run.complaints)};
}

// Has pdftotext read the whole document only for what it prints to standard error. The extracted
// text is dropped, and the exit code is not checked.
QString popplerComplaints(const QByteArray& pdf) {
    return QString::fromUtf8(runOnPdf(pdf, "pdftotext", {}, {"-"}).complaints);
}

namespace {

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted by how
// bright it looks. Black gives 0 and white 1.
double luminance(const QColor& color) {
    auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

}  // namespace

// The lighter colour goes on top, so the order of the arguments does not matter. Black and white
// give 1.05 / 0.05 = 21, and equal colours give 1.
double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double highestContrast(const QImage& page, const QRect& area, const QColor& against) {
    // 1 is the lowest ratio there is, and also the answer when the area lies wholly outside the
    // page.
    double highest = 1;
    // Keeps pixelColor within the image.
    const QRect inside = area.intersected(page.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            highest = std::max(highest, contrastRatio(page.pixelColor(x, y), against));
        }
    }
    return highest;
}

// Runs an action that is expected to block in a modal message box, and returns what the box
// showed, or nothing if none came up. The timer fires inside the box's own event loop, reads the
// box and presses its first button so that the action can return. If several boxes appear, the
// last one read is returned.
std::optional<AlertTexts> alertShownBy(const std::function<void()>& action) {
    std::optional<AlertTexts> seen;
    QTimer poll;
    poll.setInterval(5);
    int waited = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        // Gives the window time to become active, for up to 100 polls of 5 ms, about half a
        // second. After that the box is read anyway, so a platform that never activates it cannot
        // hang the test, and the result records whether it was active.
        if (!box->isActiveWindow() && ++waited < 100) return;
        AlertTexts texts{box->text(),           box->informativeText(),   {}, box->icon() == QMessageBox::Warning,
                         box->isActiveWindow(), Alerts::raisesOnShow(box)};
        for (QAbstractButton* button : box->buttons()) texts.buttons << button->text();
        // Stored before the click, which may close the box and let the action go on.
        seen = texts;
        if (!box->buttons().isEmpty()) box->buttons().front()->click();
    });
    poll.start();
    action();
    poll.stop();
    return seen;
}

}  // namespace folivo::testing
