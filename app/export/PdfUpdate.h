// Changes to a PDF that QPdfWriter wrote: objects replaced and added, the
// file then written anew with one version of each object, Qt's own objects
// that stay as they are byte for byte. What the export adds to Qt's pages
// goes through here: links that jump to headings, links over pictures, the
// addresses of Qt's own links written as valid strings, and the text of what
// Qt's writer cannot carry into the text layer.
//
// The file is written anew rather than updated (objects appended after Qt's,
// the PDF's own way to change a finished file): a page whose glyphs are
// marked gets its content again, and an update would keep Qt's content
// beside it, the file half as large again or more.
//
// Only the plain objects Qt writes are read (the cross-reference table, the
// page tree, pages, their annotation arrays and resource dictionaries, and
// the content of a page whose glyphs are marked with their characters);
// anything unexpected leaves the file as it is.
#pragma once

#include "app/export/PdfGlyphText.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folivo {

class PdfUpdate {
public:
    // Where a link leads: a page (from 0) and a height in points below the
    // paper's top edge.
    struct Jump {
        int page = 0;
        double top = 0;
    };

    // A piece of text laid invisibly over what the page draws for it, so
    // that search, copy and text extraction find it: its box on the page in
    // points from the top-left corner (the bottom edge is the baseline), its
    // font size in points and its characters.
    struct Text {
        QRectF box;
        double fontSize = 0;
        QString text;
    };

    // Reads the file's cross-reference table and page tree; an update of a
    // file it cannot read changes nothing.
    explicit PdfUpdate(const QByteArray& pdf);

    int pageCount() const { return int(pages_.size()); }

    // The link annotations Qt wrote on a page: object number, rectangle (as
    // written) and the address it opens.
    struct Link {
        int object = 0;
        std::string rect;
        std::string address;
    };
    std::vector<Link> links(int page) const;

    // Makes an annotation jump instead of opening its address.
    void replaceLink(const Link& link, const Jump& to);
    // Qt writes a link's address into the file as it is: a parenthesis that
    // does not pair up inside it ends the string early or never, and the
    // rest of the file reads as broken. Every link Qt wrote that opens an
    // address gets it written as a valid string instead, the same address.
    void escapeAddresses();
    // A new link over an area of a page (points from its top-left corner).
    void addLink(int page, const QRectF& area, const Jump& to);
    void addLink(int page, const QRectF& area, const QByteArray& address);

    // Lays the texts over their pages (by page number), in an invisible
    // font of the file's own whose characters are whatever the texts hold.
    // Each page's texts are written and compressed on their own, several
    // pages at once, and set into the file in the order of pages.
    using PageTexts = std::map<int, std::vector<Text>>;
    void addTexts(const PageTexts& pages);

    // Marks the glyphs of each run, cluster by cluster, with the characters
    // they stand for (marked content with an /ActualText, which text
    // extraction and copy read instead of the glyphs' own names). The runs
    // are those Qt wrote on each page (by page number), in the order it
    // wrote them; each is found among the page's text by its glyphs' number
    // and places, and one not found is left as Qt wrote it. Each page's
    // content is read, marked and compressed on its own, several pages at
    // once on a machine of several cores (a long right-to-left or Indic
    // document has every line of every page marked, and the export waits on
    // it); the pages' new content is the same whatever the order they
    // finish in. Call before addTexts.
    using PageRuns = std::map<int, std::vector<const PdfGlyphText::Run*>>;
    void markGlyphTexts(const PageRuns& pages);

    // A page's content as Qt's writer wrote it: its object and the stream's
    // bytes as they stand in the file (Qt deflates them).
    struct WrittenContent {
        int object = 0;
        bool deflated = false;
        std::string bytes;
    };
    // The content of the page among the bytes Qt's writer wrote for it
    // alone: it writes a page's objects (the page, its resources and its
    // content) once the next page begins, or the file ends. None where they
    // do not read as it writes them. Reads only its argument, so the page
    // can be marked while the writer goes on (see PdfPageMarks).
    static std::optional<WrittenContent> writtenContent(std::string_view written);
    // The body of a content object that holds the content with the runs
    // marked, as markGlyphTexts marks them; none when no run is found or
    // the content is not read. Touches nothing shared.
    static std::optional<std::string> markedContent(const WrittenContent& content,
                                                    const std::vector<const PdfGlyphText::Run*>& runs);
    // Whether a page's content is that object with those very bytes.
    bool holdsContent(int page, const WrittenContent& content) const;
    // Sets a page's content marked while the file was being written in
    // place of Qt's, where the page holds that content (and it was not
    // replaced yet); whether it was set. Call before addTexts.
    bool replaceContent(int page, const WrittenContent& content, std::string body);

    // Writes the file it was read from anew with the changes, in its own
    // bytes: Qt's objects that stay move up over those replaced, the
    // changed and added objects follow them, and one cross-reference table
    // names them all. `pdf` must hold the bytes it was read from (moved out
    // of the device Qt wrote into, so no copy shares them and the file is
    // never held twice). Nothing when nothing changed or the file could not
    // be read; the update reads nothing more afterwards.
    void writeInto(QByteArray& pdf);

private:
    struct Page {
        int object = 0;
        std::string body;
    };

    std::optional<std::string> object(int number) const;
    // The content object of a page, with its stream's bytes as they stand;
    // none for another kind of object or encoding.
    std::optional<WrittenContent> pageContent(int page) const;
    // A page's content object and that content with the runs marked, as
    // its new body; none when no run is found or the content is not read.
    // Reads only, so several pages can be marked at once.
    struct MarkedContent {
        int object = 0;
        std::string body;
    };
    std::optional<MarkedContent> markedContent(int page, const std::vector<const PdfGlyphText::Run*>& runs) const;
    int add(std::string body);
    void replace(int number, std::string body);
    // The page's annotation array, with the annotations added.
    void addAnnotation(int page, std::string body);
    std::string destination(const Jump& to) const;
    int textFont();

    std::string_view data_;
    bool valid_ = false;
    std::vector<std::size_t> offsets_;  // by object number; 0 when free
    std::string root_, info_;
    std::size_t xref_ = 0;
    std::vector<Page> pages_;
    double paperHeight_ = 0;

    int nextObject_ = 0;
    std::map<int, std::string> written_;
    // The invisible font: each distinct text gets a code of its own.
    int textFont_ = 0;
    int textFontUnicode_ = 0;
    std::map<QString, int> codes_;
};

}  // namespace folivo
