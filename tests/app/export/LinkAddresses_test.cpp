// One address, three readers: what a link's destination names is what the
// exported HTML's href holds, what the exported PDF's link opens and what a
// click in the window hands on, for destinations holding percent escapes,
// blanks, character references, escapes and titles.
#include "app/export/DocumentExporter.h"
#include "app/render/MarkdownReaderViewUnified.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "platform/FakeDesktopServices.h"
#include "platform/text/ChunkedDocument.h"
#include "platform/text/RichTextView.h"
#include "tests/app/export/ExportTestSupport.h"
#include "tests/app/render/RenderTestSupport.h"
#include "tests/app/shell/ShellFixture.h"

#include <QImage>
#include <QUrl>

#include <algorithm>

#include <gtest/gtest.h>

namespace folivo {
namespace {

class LinkAddresses : public ::testing::Test {
protected:
    LinkAddresses() { platform::DesktopServices::setShared(desktop); }
    ~LinkAddresses() override { platform::DesktopServices::setShared(nullptr); }

    // What the window hands on when the link whose text is `word` is
    // clicked: the address given to the desktop or the file opened as a
    // document, as an encoded URL; empty when nothing or more than one.
    QString clicked(MarkdownReaderViewUnified& screen, const QString& word) {
        platform::RichTextView* view = screen.textView()->textView();
        const platform::ChunkedDocument& shown = view->document();
        const qsizetype at = shown.plainText(0, shown.characterCount()).indexOf(word);
        if (at < 0) return "no word " + word;
        const std::size_t opened = desktop->opened.size();
        const qsizetype calls = scope.environment.calls.size();
        view->activateLink(shown.charFormatAt(at + 1).anchorHref());
        QStringList handed;
        for (std::size_t i = opened; i < desktop->opened.size(); ++i)
            handed << desktop->opened[i].toString(QUrl::FullyEncoded);
        for (qsizetype i = calls; i < scope.environment.calls.size(); ++i) {
            const QString& call = scope.environment.calls[i];
            if (call.startsWith("document ")) handed << QUrl::fromLocalFile(call.mid(9)).toString(QUrl::FullyEncoded);
        }
        return handed.size() == 1 ? handed.front() : handed.join(" + ");
    }

    std::unique_ptr<ThemeManager> settings = testing::makeThemeManager();
    testing::EnvironmentScope scope;
    std::shared_ptr<platform::FakeDesktopServices> desktop = std::make_shared<platform::FakeDesktopServices>();
};

TEST_F(LinkAddresses, TheExportsAndTheWindowAgreeOnEveryAddress) {
    testing::Folder folder;
    const QString self = folder.write("index.md", "x");
    for (const char* name : {"My Notes.md", "a b.md", "100%.md", "a b.txt"}) folder.write(name, "# File\n");
    const std::string here = folder.url().toString(QUrl::FullyEncoded).toStdString();
    struct Case {
        std::string written;   // between the link's parentheses
        std::string expected;  // the address, encoded; "{}" is the folder's URL
    };
    const std::vector<Case> cases = {
        {"https://example.com/a%20b", "https://example.com/a%20b"},
        {"https://github.com/o/r/issues?q=is%3Aissue", "https://github.com/o/r/issues?q=is%3Aissue"},
        {"https://example.com/caf%C3%A9", "https://example.com/caf%C3%A9"},
        {"https://example.com/caf\u00e9", "https://example.com/caf%C3%A9"},
        {"<https://example.com/a b(c)>", "https://example.com/a%20b(c)"},
        {"https://example.com/a\\(x", "https://example.com/a(x"},
        {"https://example.com/c (note)", "https://example.com/c"},
        {"https://example.com/d \"say \\\"hi\\\"\"", "https://example.com/d"},
        {"https://example.com/?a=1&amp;b=2", "https://example.com/?a=1&b=2"},
        {"https://example.com/?a=1&#38;b=2&#x26;c=3", "https://example.com/?a=1&b=2&c=3"},
        // An escaped ampersand starts no reference.
        {"https://example.com/?n=\\&amp;", "https://example.com/?n=&amp;"},
        {"mailto:ann@example.org?subject=Hi%20there", "mailto:ann@example.org?subject=Hi%20there"},
        {"My%20Notes.md", "{}/My%20Notes.md"},
        {"<My Notes.md>", "{}/My%20Notes.md"},
        {"<a b.md> (A title)", "{}/a%20b.md"},
        {"{}/a%20b.md", "{}/a%20b.md"},
        {"a%20b.txt", "{}/a%20b.txt"},
        {"100%25.md", "{}/100%25.md"},
    };
    const auto filled = [&](std::string text) {
        if (const std::size_t at = text.find("{}"); at != std::string::npos) text.replace(at, 2, here);
        return text;
    };
    // Each destination twice: a line that is only a link, and a link inside
    // a sentence.
    std::string markdown;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const char letter = char('a' + k);
        markdown += "[L" + std::string(1, letter) + "](" + filled(cases[k].written) + ")\n\n";
        markdown += "Go [M" + std::string(1, letter) + "](" + filled(cases[k].written) + ") now.\n\n";
    }

    const std::string html =
        DocumentExporter::htmlDocument(markdown, "Links", folder.url(), MarkdownTheme::githubLight, 16, "github");
    const std::vector<testing::HtmlAddress> hrefs = testing::htmlAddresses(html);
    const QByteArray pdf = DocumentExporter::pdfData(html, MarkdownTheme::githubLight);
    EXPECT_EQ(testing::qpdfCheck(pdf).exitCode, 0);
    const std::vector<testing::PdfLinkArea> links = testing::pdfLinkAreas(pdf);
    ASSERT_EQ(hrefs.size(), 2 * cases.size());
    ASSERT_EQ(links.size(), 2 * cases.size());

    auto screen =
        std::make_unique<MarkdownReaderViewUnified>(MarkdownDocument(markdown), *settings, QUrl::fromLocalFile(self));
    screen->resize(700, 400);
    screen->show();
    ASSERT_TRUE(testing::waitUntil([&] { return screen->isTextShown(); }));

    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].written);
        const std::string expected = filled(cases[k].expected);
        for (std::size_t form = 0; form < 2; ++form) {
            SCOPED_TRACE(form == 0 ? "a line of its own" : "inside a sentence");
            EXPECT_EQ(hrefs[2 * k + form].address, expected);
            EXPECT_EQ(links[2 * k + form].address.toStdString(), expected);
            const QString word = QString(form == 0 ? 'L' : 'M') + QChar('a' + int(k));
            EXPECT_EQ(clicked(*screen, word).toStdString(), expected);
        }
    }
}

// A link to a heading may write its name with percent escapes, as tools
// that make contents lists write names in other scripts: the escapes are
// read before the name is matched, by our slug and then the web's, so the
// PDF (read back with qpdf) holds a jump to the heading's page, not an
// address, and a click in the window scrolls to it. The HTML keeps the
// name as written beside the heading's plain id, which a browser decodes.
// Escapes that spell nothing, or a name no heading carries, lead nowhere
// and stay the address they were written as.
TEST_F(LinkAddresses, EscapedHeadingNamesLeadToTheirHeadings) {
    const std::vector<std::string> headings = {
        "Caf\u00e9 \u00dcberblick", "\u041e\u0431\u0437\u043e\u0440 \u0441\u0438\u0441\u0442\u0435\u043c\u044b",
        "\u65e5\u672c\u8a9e\u306e\u898b\u51fa\u3057", "Gr\u00fc\u00dfe & Co.", "100% done"};
    struct Case {
        std::string written;  // after the "#"
        int heading;          // the heading it leads to; -1 for none
        std::string address;  // the PDF's address when it leads nowhere
    };
    const std::vector<Case> cases = {
        {"caf%C3%A9-%C3%BCberblick", 0, ""},
        {"caf%c3%a9-%c3%bcberblick", 0, ""},
        {"caf\u00e9-\u00fcberblick", 0, ""},
        {"caf%C3%A9%2D%C3%BCberblick", 0, ""},
        {"%D0%BE%D0%B1%D0%B7%D0%BE%D1%80-%D1%81%D0%B8%D1%81%D1%82%D0%B5%D0%BC%D1%8B", 1, ""},
        {"%E6%97%A5%E6%9C%AC%E8%AA%9E%E3%81%AE%E8%A6%8B%E5%87%BA%E3%81%97", 2, ""},
        // The web's slug: "&" dropped, each blank a hyphen.
        {"gr%C3%BC%C3%9Fe--co", 3, ""},
        {"gr%C3%BC%C3%9Fe-co", 3, ""},
        // "%" is no letter: neither slug holds it.
        {"100-done", 4, ""},
        {"100%25-done", -1, "#100%25-done"},
        {"100%", -1, "#100%25"},
        // No slug holds a blank.
        {"caf%C3%A9%20%C3%BCberblick", -1, "#caf%C3%A9%20%C3%BCberblick"},
        {"%zz", -1, "#%25zz"},
        {"caf%C3%28", -1, "#caf%C3%28"},
        {"%FF%FE", -1, "#%FF%FE"},
        {"caf%C3%A9-%C3%BCberblick-2", -1, "#caf%C3%A9-%C3%BCberblick-2"},
    };
    std::string markdown;
    std::int64_t line = 0;
    const auto add = [&](const std::string& paragraph) {
        markdown += paragraph + "\n\n";
        line += 2;
    };
    for (std::size_t k = 0; k < cases.size(); ++k)
        add("[K" + std::string(1, char('a' + k)) + "](#" + cases[k].written + ")");
    // Each heading on a page of its own, with room below it to reach the
    // window's top.
    std::vector<std::int64_t> headingLines;
    for (std::size_t h = 0; h < headings.size(); ++h) {
        for (int i = 0; i < 40; ++i) add("Filler " + std::to_string(h) + "." + std::to_string(i));
        headingLines.push_back(line);
        add("## " + headings[h]);
        add("Under" + std::to_string(h));
    }
    for (int i = 0; i < 40; ++i) add("Tail " + std::to_string(i));

    const std::string html =
        DocumentExporter::htmlDocument(markdown, "Names", std::nullopt, MarkdownTheme::githubLight, 16, "github");
    const std::vector<testing::HtmlAddress> hrefs = testing::htmlAddresses(html);
    ASSERT_GE(hrefs.size(), cases.size());
    const QByteArray pdf = DocumentExporter::pdfData(html, MarkdownTheme::githubLight);
    const testing::QpdfCheck check = testing::qpdfCheck(pdf);
    EXPECT_EQ(check.exitCode, 0) << check.report.toStdString();
    const std::vector<testing::PdfWord> words = testing::pdfWords(pdf);
    const std::vector<testing::PdfLinkTarget> links = testing::pdfLinkTargets(pdf);

    auto screen = std::make_unique<MarkdownReaderViewUnified>(MarkdownDocument(markdown), *settings, std::nullopt);
    screen->resize(700, 400);
    screen->show();
    ASSERT_TRUE(testing::waitUntil([&] { return screen->isTextShown(); }));

    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.written);
        const QString word = QString("K") + QChar('a' + int(k));
        // The HTML: the name as written, and the heading's id it decodes to.
        EXPECT_EQ(hrefs[k].address, "#" + c.written);
        const std::optional<testing::PdfWord> under =
            c.heading >= 0 ? testing::pdfWord(words, "Under" + QString::number(c.heading)) : std::nullopt;
        if (c.heading >= 0) {
            const std::string id = QUrl::fromPercentEncoding(QByteArray::fromStdString(c.written)).toStdString();
            EXPECT_NE(html.find("id=\"" + id + "\""), std::string::npos) << id;
            ASSERT_TRUE(under);
        }

        // The PDF: the link over the word, a jump to the heading, just above
        // the line under it, or the address it was written as.
        const std::optional<testing::PdfWord> text = testing::pdfWord(words, word);
        ASSERT_TRUE(text) << word.toStdString();
        const QPointF centre(text->left + text->width / 2, text->top + text->height / 2);
        const auto link = std::find_if(links.begin(), links.end(), [&](const testing::PdfLinkTarget& l) {
            return l.page == text->page && l.area.contains(centre);
        });
        ASSERT_NE(link, links.end()) << "no link over " << word.toStdString();
        if (c.heading >= 0) {
            EXPECT_EQ(link->address, "") << "a jump, not an address";
            EXPECT_EQ(link->jumpPage, under->page);
            EXPECT_LT(link->jumpTop, under->top);
            EXPECT_GT(link->jumpTop, under->top - 80);
        } else {
            EXPECT_EQ(link->jumpPage, 0);
            EXPECT_EQ(link->address.toStdString(), c.address);
        }

        // The window: a click scrolls the heading to the top, or leaves the
        // text where it was; nothing goes to the desktop.
        screen->scrollToLine(0);
        ASSERT_EQ(screen->firstVisibleLine(), 0);
        EXPECT_EQ(clicked(*screen, word), "");
        EXPECT_EQ(screen->firstVisibleLine(), c.heading >= 0 ? headingLines[std::size_t(c.heading)] : 0);
    }
}

// A picture's address reaches the HTML's src as the links' do, and a local
// picture named with an escape is the file the PDF draws.
TEST_F(LinkAddresses, PicturesAreFoundByTheSameAddresses) {
    testing::Folder folder;
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.file("a b.png")));
    const std::string here = folder.url().toString(QUrl::FullyEncoded).toStdString();
    const std::string markdown =
        "![web](https://example.com/a%20b.png)\n\n![local](a%20b.png)\n\n![angle](<a b.png>)\n\n"
        "Inline ![ref](https://example.com/p.png?w=1&amp;h=2 \"T\") too.\n";
    const std::string html =
        DocumentExporter::htmlDocument(markdown, "Pictures", folder.url(), MarkdownTheme::githubLight, 16, "github");
    std::vector<std::string> sources;
    for (const testing::HtmlAddress& address : testing::htmlAddresses(html))
        if (address.element == "img") sources.push_back(address.address);
    EXPECT_EQ(sources, (std::vector<std::string>{"https://example.com/a%20b.png", here + "/a%20b.png",
                                                 here + "/a%20b.png", "https://example.com/p.png?w=1&h=2"}));
    const QByteArray pdf = DocumentExporter::pdfData(html, MarkdownTheme::githubLight);
    EXPECT_EQ(testing::pdfImageCount(pdf), 2) << "both local pictures are drawn";
}

}  // namespace
}  // namespace folivo
