// Export of a Markdown document to one standalone HTML file coloured after
// the document theme, or to a PDF of A4 pages laid out from that HTML. The
// document screen's toolbar calls exportHTML and exportPDF; each shows a save
// panel, writes the chosen file atomically and reports a failure in an alert,
// as it does the pictures a PDF was saved without.
// Stateless: every operation takes what it needs. Main thread only.
//
// The HTML operations live in DocumentExporterHTML.cpp, the PDF ones in
// DocumentExporterPDF.cpp.
#pragma once

#include "app/shell/AppearanceTypes.h"
#include "platform/SavePanel.h"

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace folivo {

class DocumentExporter {
public:
    // A PDF could not be made; what() is the description the alert shows.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The text of a failed print, as the alert shows it.
    static constexpr const char* printFailedDescription = "PDF print operation failed.";

    // The six arguments of every export:
    //   markdown   the document's whole text, front matter included (UTF-8);
    //   title      its display title: the HTML title and the proposed file name;
    //   baseURL    the folder relative link, image and video targets resolve
    //              against; none when the document has no folder;
    //   theme      the document theme;
    //   fontSize   the reading font size in points (14 to 24 from the settings;
    //              a size that is not finite and positive counts as 16, one
    //              above 1000 as 1000);
    //   codeTheme  the code-highlighting theme's name ("atom-one-dark").
    //
    // Both entries return at once; the panel opens on a later turn of the event
    // loop, in the folder this document was last exported to, else in the
    // document's folder, else where the last export went, else in the home
    // folder. Cancelling the panel does nothing; a failure shows one alert,
    // and so does a PDF saved without some of its pictures.
    static void exportHTML(std::string_view markdown, std::string_view title, const std::optional<QUrl>& baseURL,
                           MarkdownTheme theme, double fontSize, std::string_view codeTheme);
    static void exportPDF(std::string_view markdown, std::string_view title, const std::optional<QUrl>& baseURL,
                          MarkdownTheme theme, double fontSize, std::string_view codeTheme);

    // The complete HTML document (UTF-8) of the text after its front matter.
    // Headings carry the anchor names the screen follows ("#getting-started"
    // for "Getting Started!"), each name on the first heading that has it.
    static std::string htmlDocument(std::string_view markdown, std::string_view title,
                                    const std::optional<QUrl>& baseURL, MarkdownTheme theme, double fontSize,
                                    std::string_view codeTheme);
    // The HTML of one line of inline Markdown: its pictures as "img"
    // elements (inside an "a" for a picture that is a link), as the screen
    // shows them, and every run of the inline parser in its element.
    static std::string inlineHTML(std::string_view text, const std::optional<QUrl>& baseURL);
    // The target written into an href or src attribute (before escaping):
    // "#" targets as they are, "http://", "https://" and "file://" targets
    // with what an address cannot hold percent-encoded ("a b" is "a%20b"),
    // others resolved against the base folder; a target with any scheme but
    // http, https, file or mailto becomes "#", so no script or foreign scheme
    // can run from the file.
    static std::string resolvedLink(std::string_view target, const std::optional<QUrl>& baseURL);
    // HTML escaping of element content and attribute values: "&", "<", ">",
    // the double quote and the apostrophe become entities; characters HTML
    // cannot carry (C0 controls but tab and line breaks, U+FFFE, U+FFFF) are
    // dropped and broken UTF-8 becomes U+FFFD.
    static std::string escaped(std::string_view text);

    // A picture that a PDF shows as its alternative text, and why.
    struct LeftOutPicture {
        enum class Reason {
            remote,         // on the web: the export downloads nothing
            missing,        // no file of that name
            folder,         // a folder of that name
            notAFile,       // a pipe, a device or a socket
            empty,          // a file of no bytes
            fileTooLarge,   // more bytes than a picture file is read up to
            unreadable,     // not to be opened or read
            noAnswer,       // its disk did not answer in time
            notAPicture,    // bytes no picture format reads
            cutShort,       // a picture whose file ends before the picture does
            tooManyPixels,  // more pixels than are ever decoded
            gone,           // read before the layout, no longer when its page was drawn
        };
        QString source;  // the file's path, or the address as the document gives it
        Reason reason = Reason::missing;
        QSize pixels;  // the picture's own size, for tooManyPixels
        bool operator==(const LeftOutPicture&) const = default;
    };
    // A PDF, and the pictures it shows as their alternative text, each once,
    // in the order the document first shows them.
    struct Pdf {
        QByteArray data;
        std::vector<LeftOutPicture> leftOut;
    };

    // The exported HTML laid out on A4 pages with the theme's page colour;
    // a link to a heading's anchor name jumps to the heading's page, a
    // picture inside a link is clickable, and a picture that cannot be shown
    // is its alternative text in brackets, as on the screen. Each line is in
    // the text layer of the page that shows it, once. The text layer holds
    // every character, drawn or not, and no ligature. Every picture that can
    // be read is in it, however many bytes they take together; more than
    // 2,000 picture files (each file once, only files that are there) are
    // refused before any is read. Throws Error when no PDF could be made.
    static Pdf pdf(const std::string& html, MarkdownTheme theme);
    // The same PDF's bytes alone.
    static QByteArray pdfData(const std::string& html, MarkdownTheme theme);
    // "#rrggbb" (blanks around it and the "#" optional) as an opaque colour;
    // a pair that is no hexadecimal number reads as 0; none for another length.
    static std::optional<QColor> colorFromHex(QStringView text);

    // The modal export failure alert with the given message.
    static void showFailureAlert(const QString& message);

    // The panels the exports show: Qt's unless a test puts a fake in place
    // (none restores Qt's).
    static void setSavePanelProvider(std::shared_ptr<platform::SavePanelProvider> provider);
};

}  // namespace folivo
