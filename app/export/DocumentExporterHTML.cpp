// The exported HTML document: one fixed template with the theme's colours as
// CSS custom properties, and one fixed markup form for every block and inline
// run the Markdown parsers give. Everything computed is escaped, so nothing
// in the document can become markup, and link targets are limited to schemes
// that run nothing.
#include "app/document/FrontMatter.h"
#include "app/document/InlineImages.h"
#include "app/document/InlineTextParser.h"
#include "app/document/MarkdownBlockParser.h"
#include "app/document/MarkdownDocument.h"
#include "app/document/MarkdownText.h"
#include "app/export/DocumentExporter.h"
#include "app/export/ThemePalette.h"
#include "app/render/HeadingExtractor.h"
#include "base/Overloaded.h"
#include "base/Xml.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace folivo {

namespace {

// The rules after the custom properties; they are the same for every theme.
// Code blocks take their text colour from the code theme beside its
// background, so dark code on a light page stays as readable as light code on
// a dark one.
constexpr std::string_view kStyleRules = R"(        body {
            font-family: -apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif;
            font-size: var(--fs);
            max-width: 800px;
            margin: 24px auto;
            padding: 20px;
            line-height: 1.65;
            background: var(--bg);
            color: var(--fg);
        }
        h1, h2, h3, h4, h5, h6 { margin: 20px 0 12px; line-height: 1.3; font-weight: 600; }
        h1 { font-size: var(--h1); border-bottom: 1px solid var(--border); padding-bottom: 8px; }
        h2 { font-size: var(--h2); border-bottom: 1px solid var(--border); padding-bottom: 6px; }
        h3 { font-size: var(--h3); }
        h4 { font-size: var(--h4); }
        h5 { font-size: var(--h5); }
        h6 { font-size: var(--h6); color: var(--muted); }
        p { margin: 0 0 12px; }
        hr { border: none; border-top: 1px solid var(--border); margin: 20px 0; }
        .spacer { height: 10px; }
        a { color: var(--link); text-decoration: none; }
        a:hover { text-decoration: underline; }
        code {
            background: var(--inline-code-bg);
            padding: 2px 6px;
            border-radius: 4px;
            font-family: "SFMono-Regular", Menlo, Consolas, monospace;
            font-size: var(--inline-code-fs);
        }
        pre {
            background: var(--code-bg);
            color: var(--code-fg);
            padding: 14px;
            border-radius: 8px;
            overflow: auto;
            margin-bottom: 12px;
        }
        pre code {
            background: transparent;
            padding: 0;
            font-size: var(--code-fs);
        }
        ul { margin: 8px 0 12px 1.4em; padding-left: 1.4em; }
        li { margin-bottom: 4px; }
        li::marker { content: "• "; font-size: var(--fs); }
        .table-wrap {
            background: var(--table-bg);
            border: 0.5px solid var(--table-border);
            border-radius: 10px;
            padding: 12px;
            margin: 12px 0;
            overflow-x: auto;
        }
        table { border-collapse: collapse; width: 100%; }
        th, td {
            border: none;
            padding: 12px 16px;
            text-align: left;
            vertical-align: top;
            font-size: var(--code-fs);
            border-bottom: 0.5px solid var(--table-border);
            border-right: 0.5px solid var(--table-border);
        }
        th { background: var(--table-header-bg); font-weight: 600; }
        tr th:last-child, tr td:last-child { border-right: none; }
        tr:last-child th, tr:last-child td { border-bottom: none; }
        img { max-width: 100%; height: auto; border-radius: 6px; }
        video { max-width: 100%; border-radius: 6px; }
        .muted { color: var(--muted); })";

// A table that reads from right to left starts each cell's text at the
// cell's right and draws its separators on the cells' left. Written only
// for a document that holds such a table.
constexpr std::string_view kRightToLeftTableRules =
    R"(        table[dir="rtl"] th, table[dir="rtl"] td { text-align: right; border-right: none; border-left: 0.5px solid var(--table-border); }
        table[dir="rtl"] tr th:last-child, table[dir="rtl"] tr td:last-child { border-left: none; })";

// A list that reads from right to left has its indent and bullets on the
// right; an item that reads against its list's direction (the only item that
// says its own) has its bullet inside its first line, on its own side.
// Its alignment is said too: older browser engines (Chromium 102, in Qt
// 6.4's web view) give an item its list's alignment, and set an Arabic item
// of an English list at the left, inside the list's indent.
// Written only for a document that holds such a list or item. Qt's HTML
// reader, which lays out the PDF, matches each rule against every element:
// a rule of child selectors and a negation made it read a right-to-left
// document two and a half times as slowly.
constexpr std::string_view kRightToLeftListRules =
    R"(        ul[dir="rtl"] { margin: 8px 1.4em 12px 0; padding-left: 0; padding-right: 1.4em; }
        li[dir] { list-style-position: inside; text-align: start; })";

// The type sizes: the font size times a factor, rounded half away from zero.
constexpr std::pair<std::string_view, double> kTypeSizes[] = {
    {"--fs", 1.0}, {"--h1", 2.0},      {"--h2", 1.8},
    {"--h3", 1.6}, {"--h4", 1.4},      {"--h5", 1.2},
    {"--h6", 1.0}, {"--code-fs", 0.9}, {"--inline-code-fs", 0.92},
};

constexpr double kDefaultFontSize = 16.0;
// Far above any size the settings offer, and small enough that every type
// size stays an exact integer.
constexpr double kLargestFontSize = 1000.0;

std::string pixels(double fontSize, double factor) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::lround(fontSize * factor));
    (void)error;
    return std::string(buffer, end) + "px";
}

// `attributes`, when given, with the blank before them (` dir="rtl"`).
void appendElement(std::string& out, std::string_view name, std::string_view content,
                   std::string_view attributes = {}) {
    out += '<';
    out += name;
    out += attributes;
    out += '>';
    out += content;
    out += "</";
    out += name;
    out += '>';
}

std::string element(std::string_view name, std::string_view content) {
    std::string out;
    appendElement(out, name, content);
    return out;
}

// A link, image or video target as an escaped attribute value.
std::string attributeTarget(std::string_view target, const std::optional<QUrl>& baseURL) {
    return DocumentExporter::escaped(DocumentExporter::resolvedLink(target, baseURL));
}

// Every run the inline parser makes, each in its element; no pictures.
void appendRuns(std::string& out, std::string_view text, const std::optional<QUrl>& baseURL) {
    for (const InlineTextSegment& segment : InlineTextParser::parse(text)) {
        std::visit(base::Overloaded{
                       [&](const InlineTextSegment::Plain& s) { out += DocumentExporter::escaped(s.text); },
                       [&](const InlineTextSegment::InlineCode& s) {
                           appendElement(out, "code", DocumentExporter::escaped(s.text));
                       },
                       [&](const InlineTextSegment::Link& s) {
                           out += R"(<a href=")" + attributeTarget(s.url, baseURL) + R"(">)";
                           out += DocumentExporter::escaped(s.text);
                           out += "</a>";
                       },
                       [&](const InlineTextSegment::Bold& s) {
                           appendElement(out, "strong", DocumentExporter::escaped(s.text));
                       },
                       [&](const InlineTextSegment::Italic& s) {
                           appendElement(out, "em", DocumentExporter::escaped(s.text));
                       },
                       [&](const InlineTextSegment::BoldItalic& s) {
                           appendElement(out, "strong", element("em", DocumentExporter::escaped(s.text)));
                       },
                   },
                   segment.value);
    }
}

std::string imageElement(std::string_view url, std::string_view alt, const std::optional<QUrl>& baseURL) {
    return R"(<img src=")" + attributeTarget(url, baseURL) + R"(" alt=")" + DocumentExporter::escaped(alt) + R"(">)";
}

// The direction of the text a cell's markup shows, as a browser finds it:
// the text between its tags (a picture's description is no part of it),
// character references aside (they stand for signs alone here).
// Every block of an export asks, so the text is read only up to its first
// such letter.
std::optional<bool> shownDirection(std::string_view html) {
    for (std::size_t at = 0; at < html.size();) {
        const std::size_t markup = html.find_first_of("<&", at);
        if (const auto direction = MarkdownBlock::Table::directionOf(html.substr(at, markup - at))) return direction;
        if (markup == std::string_view::npos) break;
        at = html.find(html[markup] == '<' ? '>' : ';', markup);
        if (at != std::string_view::npos) ++at;
    }
    return std::nullopt;
}

// The attribute that gives a block the direction its text reads in: by the
// rule a table's cells follow, as on the screen, " dir=\"rtl\"" for a block
// whose first letter that has a direction is of a right-to-left script;
// nothing for any other, so that left-to-right text stays as it was.
std::string_view blockDirection(std::string_view content) {
    const std::optional<bool> own = shownDirection(content);
    return own && *own ? R"( dir="rtl")" : "";
}

std::string tablePiece(const MarkdownBlock::Table& table, const std::optional<QUrl>& baseURL) {
    const auto& rows = table.rows;
    if (rows.empty()) return R"(<div class="table-wrap"></div>)";
    const bool rightToLeft = table.isRightToLeft();
    // A cell whose text reads against the table's direction says its own, so
    // that its words and signs keep their order inside its column; its text
    // still starts where the table's cells do.
    auto row = [&](const std::vector<std::string>& cells, std::string_view cell) {
        std::string out;
        for (const std::string& text : cells) {
            const std::string content = DocumentExporter::inlineHTML(text, baseURL);
            const std::optional<bool> own = shownDirection(content);
            const std::string_view direction = !own || *own == rightToLeft ? ""
                                               : *own                      ? R"( dir="rtl")"
                                                                           : R"( dir="ltr")";
            appendElement(out, cell, content, direction);
        }
        return element("tr", out);
    };
    std::string body;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (i > 1) body += '\n';
        body += row(rows[i], "td");
    }
    const std::string content = element("thead", row(rows.front(), "th")) + element("tbody", body);
    // Its columns in the table's direction, as the screen shows them.
    if (rightToLeft) return R"(<div class="table-wrap"><table dir="rtl">)" + content + "</table></div>";
    return R"(<div class="table-wrap">)" + element("table", content) + "</div>";
}

// `ids` are the heading's anchor names: the first is the heading's id, the
// others mark its start.
std::string blockPiece(const MarkdownBlock& block, const std::optional<QUrl>& baseURL,
                       const std::vector<std::string>& ids) {
    const auto inlineOf = [&](const std::string& text) { return DocumentExporter::inlineHTML(text, baseURL); };
    if (const auto* heading = block.as<MarkdownBlock::Heading>()) {
        // As on the screen, a heading shows no pictures.
        const std::string name = "h" + std::to_string(heading->level);
        std::string runs;
        appendRuns(runs, heading->text, baseURL);
        std::string out = "<" + name;
        if (!ids.empty()) out += R"( id=")" + DocumentExporter::escaped(ids.front()) + '"';
        out += blockDirection(runs);
        out += '>';
        for (std::size_t i = 1; i < ids.size(); ++i)
            out += R"(<a id=")" + DocumentExporter::escaped(ids[i]) + R"("></a>)";
        return out + runs + "</" + name + '>';
    }
    const auto paragraphOf = [&](const std::string& text) {
        const std::string content = inlineOf(text);
        std::string out;
        appendElement(out, "p", content, blockDirection(content));
        return out;
    };
    if (const auto* paragraph = block.as<MarkdownBlock::Paragraph>()) return paragraphOf(paragraph->text);
    if (const auto* raw = block.as<MarkdownBlock::RawLine>()) return paragraphOf(raw->text);
    if (const auto* table = block.as<MarkdownBlock::Table>()) return tablePiece(*table, baseURL);
    if (const auto* code = block.as<MarkdownBlock::CodeBlock>()) {
        std::string open = "<code";
        if (code->lang && !code->lang->empty())
            open += R"( class="language-)" + DocumentExporter::escaped(*code->lang) + '"';
        return "<pre>" + open + '>' + DocumentExporter::escaped(code->code) + "</code></pre>";
    }
    if (const auto* image = block.as<MarkdownBlock::Image>())
        return element("p", imageElement(image->url, image->alt, baseURL));
    if (const auto* link = block.as<MarkdownBlock::Link>()) {
        const std::string text = DocumentExporter::escaped(link->text);
        return "<p" + std::string(blockDirection(text)) + R"(><a href=")" + attributeTarget(link->url, baseURL) +
               R"(">)" + text + "</a></p>";
    }
    if (const auto* video = block.as<MarkdownBlock::Video>()) {
        return R"(<p><video controls src=")" + attributeTarget(video->src, baseURL) +
               R"(" style="max-width:100%;"></video></p>)";
    }
    if (block.is<MarkdownBlock::HorizontalRule>()) return "<hr>";
    return R"(<div class="spacer"></div>)";
}

// The anchor names of the body's headings by line, for the headings of the
// screen's table of contents: each leads where the screen's anchor would.
std::vector<std::pair<std::int64_t, std::vector<std::string>>> headingIDs(std::string_view markdown) {
    std::vector<std::pair<std::int64_t, std::vector<std::string>>> ids;
    const std::vector<TableOfContentsItem> items = MarkdownDocument(std::string(markdown)).tableOfContents();
    const std::vector<QStringList> names = HeadingExtractor::anchorNames(items);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (names[i].isEmpty()) continue;
        std::vector<std::string> own;
        for (const QString& name : names[i]) own.push_back(name.toStdString());
        ids.emplace_back(items[i].lineNumber, std::move(own));
    }
    return ids;
}

// What the body holds that needs rules of its own.
struct BodyNeeds {
    bool rightToLeftTables = false;
    bool rightToLeftLists = false;
};

// Appends the body's pieces joined by line feeds, consecutive list items
// inside one list. A list reads in the direction of its first letter that has
// one, as a table does; an item that reads otherwise says its own.
BodyNeeds appendBody(std::string& out, std::string_view markdown, const std::optional<QUrl>& baseURL) {
    const std::vector<std::pair<std::int64_t, std::vector<std::string>>> ids = headingIDs(markdown);
    const std::vector<std::string> none;
    std::size_t nextID = 0;
    bool first = true;
    const auto add = [&](std::string_view piece) {
        if (!first) out += '\n';
        out += piece;
        first = false;
    };
    BodyNeeds needs;
    // The items of the list being read: their content and own direction.
    std::vector<std::pair<std::string, std::optional<bool>>> items;
    const auto endList = [&] {
        if (items.empty()) return;
        std::optional<bool> list;
        for (const auto& [content, own] : items) {
            if (own) {
                list = own;
                break;
            }
        }
        const bool rightToLeft = list.value_or(false);
        add(rightToLeft ? R"(<ul dir="rtl">)" : "<ul>");
        for (const auto& [content, own] : items) {
            const std::string_view direction = !own || *own == rightToLeft ? ""
                                               : *own                      ? R"( dir="rtl")"
                                                                           : R"( dir="ltr")";
            needs.rightToLeftLists = needs.rightToLeftLists || rightToLeft || !direction.empty();
            std::string item;
            appendElement(item, "li", content, direction);
            add(item);
        }
        add("</ul>");
        items.clear();
    };
    for (const MarkdownBlock& block : MarkdownBlockParser::parse(markdown)) {
        if (const auto* item = block.as<MarkdownBlock::ListItem>()) {
            std::string content = DocumentExporter::inlineHTML(item->text, baseURL);
            const std::optional<bool> own = shownDirection(content);
            items.emplace_back(std::move(content), own);
            continue;
        }
        endList();
        if (const auto* table = block.as<MarkdownBlock::Table>())
            needs.rightToLeftTables = needs.rightToLeftTables || table->isRightToLeft();
        const std::vector<std::string>* id = &none;
        if (block.is<MarkdownBlock::Heading>()) {
            while (nextID < ids.size() && ids[nextID].first < block.lineNumber) ++nextID;
            if (nextID < ids.size() && ids[nextID].first == block.lineNumber) id = &ids[nextID].second;
        }
        add(blockPiece(block, baseURL, *id));
    }
    endList();
    return needs;
}

// The scheme a browser reads at the start of a target, in lower case, or none
// for a relative target. Browsers drop control characters and spaces at both
// ends and tabs and line breaks anywhere before they look, so this does too.
std::optional<std::string> schemeOf(std::string_view target) {
    std::string scheme;
    std::size_t i = 0;
    while (i < target.size() && static_cast<unsigned char>(target[i]) <= 0x20) ++i;
    for (; i < target.size(); ++i) {
        const char c = target[i];
        if (c == '\t' || c == '\n' || c == '\r') continue;
        if (c == ':') break;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(other && !scheme.empty())) return std::nullopt;
        scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (i == target.size() || scheme.empty()) return std::nullopt;
    return scheme;
}

bool isAllowedScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https" || scheme == "file" || scheme == "mailto";
}

}  // namespace

std::string DocumentExporter::escaped(std::string_view text) {
    return base::escapeXml(text);
}

std::string DocumentExporter::resolvedLink(std::string_view target, const std::optional<QUrl>& baseURL) {
    if (const auto scheme = schemeOf(target); scheme && !isAllowedScheme(*scheme)) return "#";
    if (target.starts_with("#")) return std::string(target);
    // What an address may not hold as it is (blanks, "<", letters beyond
    // ASCII...) is percent-encoded; the escapes it was written with stay, so
    // that a browser asks for what the screen opens.
    const std::string encoded = markdown::encodedAddress(target);
    if (!baseURL || schemeOf(target)) return encoded;
    const QUrl relative(QString::fromLatin1(encoded.data(), qsizetype(encoded.size())));
    if (!relative.isValid()) return encoded;
    // The base names a folder: its last name is kept even when the URL lacks
    // the trailing slash that would say so.
    QUrl folder = *baseURL;
    if (!folder.path().endsWith(QLatin1Char('/'))) folder.setPath(folder.path() + QLatin1Char('/'));
    const QUrl resolved = folder.resolved(relative);
    if (!resolved.isValid()) return encoded;
    return markdown::encodedAddress(resolved.toString(QUrl::FullyEncoded).toStdString());
}

std::string DocumentExporter::inlineHTML(std::string_view text, const std::optional<QUrl>& baseURL) {
    std::string out;
    // Pictures first, as the screen finds them; the inline parser alone would
    // make each an exclamation mark and a link.
    for (const InlineImages::Piece& piece : InlineImages::split(text)) {
        if (const auto* plain = std::get_if<InlineImages::Text>(&piece)) {
            appendRuns(out, plain->text, baseURL);
            continue;
        }
        const auto& image = std::get<InlineImages::Image>(piece);
        if (image.link) {
            out += R"(<a href=")" + attributeTarget(*image.link, baseURL) + R"(">)" +
                   imageElement(image.url, image.alt, baseURL) + "</a>";
        } else {
            out += imageElement(image.url, image.alt, baseURL);
        }
    }
    return out;
}

std::string DocumentExporter::htmlDocument(std::string_view markdown, std::string_view title,
                                           const std::optional<QUrl>& baseURL, MarkdownTheme theme, double fontSize,
                                           std::string_view codeTheme) {
    if (!std::isfinite(fontSize) || fontSize <= 0) fontSize = kDefaultFontSize;
    fontSize = std::min(fontSize, kLargestFontSize);
    const ThemePalette& palette = ThemePalette::forTheme(theme);
    const std::optional<CodeBlockColors> code = codeThemeColors(codeTheme);

    const std::string body = FrontMatterParser::parse(markdown).body;
    std::string pieces;
    // Markup and escapes make the body about a third longer than its text.
    pieces.reserve(body.size() + body.size() / 2);
    const BodyNeeds needs = appendBody(pieces, body, baseURL);
    std::string out;
    out.reserve(kStyleRules.size() + kRightToLeftTableRules.size() + kRightToLeftListRules.size() + 2048 +
                pieces.size());
    const auto line = [&out](int indent, std::string_view text) {
        if (!out.empty()) out += '\n';
        out.append(std::size_t(indent), ' ');
        out += text;
    };
    const auto variable = [&line](std::string_view name, std::string_view value) {
        line(12, std::string(name) + ": " + std::string(value) + ';');
    };

    line(0, "<!DOCTYPE html>");
    line(0, R"(<html lang="en">)");
    line(0, "<head>");
    line(4, R"(<meta charset="UTF-8">)");
    line(4, R"(<meta name="viewport" content="width=device-width, initial-scale=1.0">)");
    line(4, "<title>" + escaped(title) + "</title>");
    line(4, "<style>");
    line(8, ":root {");
    variable("--bg", palette.bg);
    variable("--fg", palette.fg);
    variable("--muted", palette.muted);
    variable("--code-bg", code ? code->background : palette.codeBg);
    variable("--code-fg", code ? code->text : palette.fg);
    variable("--inline-code-bg", inlineCodeBackground(theme));
    variable("--border", palette.border);
    variable("--link", exportLinkColor);
    variable("--table-header-bg", palette.tableHeaderBg);
    variable("--table-bg", palette.tableBg);
    variable("--table-border", palette.tableBorder);
    for (const auto& [name, factor] : kTypeSizes) variable(name, pixels(fontSize, factor));
    line(8, "}");
    line(0, kStyleRules);
    if (needs.rightToLeftTables) line(0, kRightToLeftTableRules);
    if (needs.rightToLeftLists) line(0, kRightToLeftListRules);
    line(4, "</style>");
    line(0, "</head>");
    line(0, "<body>");
    line(4, "");
    out += pieces;
    line(0, "</body>");
    line(0, "</html>");
    return out;
}

}  // namespace folivo
