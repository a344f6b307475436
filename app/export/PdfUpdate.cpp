// Reading the few objects of Qt's PDF that the export changes, and writing
// the changes as one incremental update.
#include "app/export/PdfUpdate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace folivo {

namespace {

// Qt names its own fonts "/F" and a number; this one cannot be taken.
constexpr std::string_view kTextFontName = "/FolivoText";
// Codes of the invisible font: two bytes each, 0 left for no character.
constexpr int kMaxTextCodes = 0xFFFF;
// A ToUnicode map lists at most this many codes in one section.
constexpr int kCodesPerSection = 100;

std::string number(double value) {
    if (!std::isfinite(value)) value = 0;
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 3);
    return std::string(text.data(), result.ptr);
}

std::optional<long> integerAt(std::string_view text, std::size_t at) {
    long value = 0;
    const auto [end, error] =
        std::from_chars(text.data() + std::min(at, text.size()), text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    return value;
}

// The object number of "key N 0 R" in a dictionary body.
std::optional<int> reference(std::string_view body, std::string_view key) {
    const std::size_t at = body.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t from = at + key.size();
    while (from < body.size() && body[from] == ' ') ++from;
    const auto value = integerAt(body, from);
    if (!value || *value <= 0) return std::nullopt;
    return int(*value);
}

// Every "N 0 R" in an array body, in order.
std::vector<int> references(std::string_view array) {
    std::vector<int> out;
    std::size_t at = 0;
    while ((at = array.find(" 0 R", at)) != std::string_view::npos) {
        std::size_t start = at;
        while (start > 0 && array[start - 1] >= '0' && array[start - 1] <= '9') --start;
        if (const auto value = integerAt(array, start); value && start < at) out.push_back(int(*value));
        at += 4;
    }
    return out;
}

// A PDF literal string of the bytes: parentheses and backslashes escaped,
// anything outside printable ASCII as an octal escape.
std::string literal(const QByteArray& bytes) {
    std::string out = "(";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte > 0x7e) {
            out += '\\';
            out += char('0' + (byte >> 6));
            out += char('0' + ((byte >> 3) & 7));
            out += char('0' + (byte & 7));
        } else {
            out += c;
        }
    }
    return out + ")";
}

std::string hex4(unsigned value) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string out(4, '0');
    for (int i = 3; i >= 0; --i, value >>= 4) out[std::size_t(i)] = digits[value & 15];
    return out;
}

std::string stream(const std::string& content) {
    return "<<\n/Length " + std::to_string(content.size()) + "\n>>\nstream\n" + content + "\nendstream";
}

}  // namespace

PdfUpdate::PdfUpdate(const QByteArray& pdf) : data_(pdf.constData(), std::size_t(pdf.size())) {
    // The cross-reference table that the last "startxref" names.
    const std::size_t startxref = data_.rfind("startxref\n");
    if (startxref == std::string_view::npos) return;
    const auto xref = integerAt(data_, startxref + std::string_view("startxref\n").size());
    if (!xref || *xref <= 0 || std::size_t(*xref) >= startxref ||
        !data_.substr(std::size_t(*xref)).starts_with("xref\n"))
        return;
    previousXref_ = std::size_t(*xref);
    std::size_t at = previousXref_ + 5;
    // Subsections: "first count", then 20-byte entries, until the trailer.
    for (int sections = 0; sections < 1'000'000 && !data_.substr(at).starts_with("trailer"); ++sections) {
        const auto first = integerAt(data_, at);
        const std::size_t space = data_.find(' ', at);
        if (!first || space == std::string_view::npos) return;
        const auto count = integerAt(data_, space + 1);
        const std::size_t line = data_.find('\n', space);
        if (!count || *first < 0 || *count < 0 || line == std::string_view::npos) return;
        at = line + 1;
        if (std::size_t(*count) > (data_.size() - at) / 20 || std::size_t(*first) > data_.size()) return;
        if (offsets_.size() < std::size_t(*first + *count)) offsets_.resize(std::size_t(*first + *count), 0);
        for (long i = 0; i < *count; ++i, at += 20) {
            const std::string_view entry = data_.substr(at, 20);
            if (entry.size() < 18) return;
            if (entry[17] == 'n') {
                const auto offset = integerAt(entry, 0);
                if (!offset || *offset <= 0 || std::size_t(*offset) >= data_.size()) return;
                offsets_[std::size_t(*first + i)] = std::size_t(*offset);
            }
        }
    }
    const std::size_t trailerStart = at;
    const std::string_view trailer = data_.substr(trailerStart, startxref - trailerStart);
    const auto size = reference(trailer, "/Size");
    const auto root = reference(trailer, "/Root");
    const auto info = reference(trailer, "/Info");
    if (!size || !root) return;
    root_ = std::to_string(*root);
    if (info) info_ = std::to_string(*info);
    nextObject_ = std::max(*size, int(offsets_.size()));

    // The page tree: one node whose kids are the pages, in order.
    const auto catalog = object(*root);
    const auto pagesNumber = catalog ? reference(*catalog, "/Pages") : std::nullopt;
    const auto pageTree = pagesNumber ? object(*pagesNumber) : std::nullopt;
    if (!pageTree) return;
    const std::size_t kids = pageTree->find("/Kids");
    const std::size_t open = kids == std::string::npos ? kids : pageTree->find('[', kids);
    const std::size_t close = open == std::string::npos ? open : pageTree->find(']', open);
    if (close == std::string::npos) return;
    for (const int number : references(std::string_view(*pageTree).substr(open, close - open))) {
        auto body = object(number);
        if (!body || !body->starts_with("<<\n/Type /Page\n")) return;
        pages_.push_back({number, std::move(*body)});
    }
    if (pages_.empty()) return;
    const std::size_t box = pages_.front().body.find("/MediaBox [");
    if (box == std::string::npos) return;
    // "/MediaBox [0 0 width height]": the fourth number.
    std::string_view numbers = std::string_view(pages_.front().body).substr(box + 11);
    for (int skip = 0; skip < 3; ++skip) numbers.remove_prefix(std::min(numbers.size(), numbers.find(' ') + 1));
    double height = 0;
    const auto [end, error] = std::from_chars(numbers.data(), numbers.data() + numbers.size(), height);
    if (error != std::errc() || !(height > 0)) return;
    paperHeight_ = height;
    valid_ = true;
}

std::optional<std::string> PdfUpdate::object(int number) const {
    if (const auto written = written_.find(number); written != written_.end()) return written->second;
    if (number <= 0 || std::size_t(number) >= offsets_.size() || offsets_[std::size_t(number)] == 0)
        return std::nullopt;
    const std::size_t start = offsets_[std::size_t(number)];
    const std::string header = std::to_string(number) + " 0 obj\n";
    if (!data_.substr(start).starts_with(header)) return std::nullopt;
    // Dictionaries and arrays only: a stream's bytes are never read.
    const std::size_t bodyStart = start + header.size();
    const std::size_t end = data_.find("endobj", bodyStart);
    if (end == std::string_view::npos) return std::nullopt;
    std::string body(data_.substr(bodyStart, end - bodyStart));
    if (body.find("\nstream") != std::string::npos) return std::nullopt;
    return body;
}

int PdfUpdate::add(std::string body) {
    const int number = nextObject_++;
    written_[number] = std::move(body);
    return number;
}

void PdfUpdate::replace(int number, std::string body) {
    written_[number] = std::move(body);
    for (Page& page : pages_)
        if (page.object == number) page.body = written_[number];
}

std::vector<PdfUpdate::Link> PdfUpdate::links(int page) const {
    std::vector<Link> out;
    if (!valid_ || page < 0 || page >= pageCount()) return out;
    const auto annots = reference(pages_[std::size_t(page)].body, "/Annots");
    const auto array = annots ? object(*annots) : std::nullopt;
    if (!array) return out;
    for (const int number : references(*array)) {
        const auto body = object(number);
        if (!body || !body->starts_with("<<\n/Type /Annot\n/Subtype /Link\n")) continue;
        constexpr std::string_view kRect = "/Rect [", kAddress = "/URI (";
        const std::size_t rect = body->find(kRect), address = body->find(kAddress);
        if (rect == std::string::npos || address == std::string::npos) continue;
        const std::size_t rectEnd = body->find(']', rect);
        // Qt escapes no parenthesis in an address: it runs to the line's end.
        const std::size_t addressEnd = body->find(")\n", address);
        if (rectEnd == std::string::npos || addressEnd == std::string::npos) continue;
        out.push_back({number, body->substr(rect, rectEnd + 1 - rect),
                       body->substr(address + kAddress.size(), addressEnd - address - kAddress.size())});
    }
    return out;
}

std::string PdfUpdate::destination(const Jump& to) const {
    return "/Dest [" + std::to_string(pages_[std::size_t(to.page)].object) + " 0 R /XYZ 0 " +
           number(paperHeight_ - to.top) + " null]";
}

void PdfUpdate::replaceLink(const Link& link, const Jump& to) {
    if (!valid_ || to.page < 0 || to.page >= pageCount()) return;
    replace(link.object,
            "<<\n/Type /Annot\n/Subtype /Link\n" + link.rect + "\n/Border [0 0 0]\n" + destination(to) + "\n>>\n");
}

void PdfUpdate::escapeAddresses() {
    constexpr std::string_view kAddress = "/URI (";
    for (int page = 0; page < pageCount(); ++page) {
        for (const Link& link : links(page)) {
            const std::string written = literal(QByteArray::fromStdString(link.address));
            if (written.size() == link.address.size() + 2) continue;  // nothing needed escaping
            std::string body = *object(link.object);
            const std::size_t at = body.find(kAddress);
            body.replace(at + kAddress.size() - 1, link.address.size() + 2, written);
            replace(link.object, std::move(body));
        }
    }
}

void PdfUpdate::addAnnotation(int page, std::string body) {
    const auto annots = reference(pages_[std::size_t(page)].body, "/Annots");
    auto array = annots ? object(*annots) : std::nullopt;
    const std::size_t close = array ? array->rfind(']') : std::string::npos;
    if (close == std::string::npos) return;
    const int annotation = add(std::move(body));
    array->insert(close, std::to_string(annotation) + " 0 R ");
    replace(*annots, std::move(*array));
}

void PdfUpdate::addLink(int page, const QRectF& area, const Jump& to) {
    if (!valid_ || page < 0 || page >= pageCount() || to.page < 0 || to.page >= pageCount()) return;
    addAnnotation(page, "<<\n/Type /Annot\n/Subtype /Link\n/Rect [" + number(area.left()) + ' ' +
                            number(paperHeight_ - area.bottom()) + ' ' + number(area.right()) + ' ' +
                            number(paperHeight_ - area.top()) + "]\n/Border [0 0 0]\n" + destination(to) + "\n>>\n");
}

void PdfUpdate::addLink(int page, const QRectF& area, const QByteArray& address) {
    if (!valid_ || page < 0 || page >= pageCount() || address.isEmpty()) return;
    addAnnotation(page, "<<\n/Type /Annot\n/Subtype /Link\n/Rect [" + number(area.left()) + ' ' +
                            number(paperHeight_ - area.bottom()) + ' ' + number(area.right()) + ' ' +
                            number(paperHeight_ - area.top()) +
                            "]\n/Border [0 0 0]\n/A <<\n/Type /Action\n/S /URI\n/URI " + literal(address) +
                            "\n>>\n>>\n");
}

int PdfUpdate::textFont() {
    if (textFont_ == 0) {
        textFont_ = add({});  // written once every code is known
        textFontUnicode_ = add({});
    }
    return textFont_;
}

void PdfUpdate::addTexts(int page, const std::vector<Text>& texts) {
    if (!valid_ || page < 0 || page >= pageCount() || texts.empty()) return;
    Page& target = pages_[std::size_t(page)];
    const auto contents = reference(target.body, "/Contents");
    const auto resources = reference(target.body, "/Resources");
    auto dictionary = resources ? object(*resources) : std::nullopt;
    constexpr std::string_view kFonts = "/Font <<\n";
    const std::size_t fonts = dictionary ? dictionary->find(kFonts) : std::string::npos;
    if (!contents || fonts == std::string::npos) return;

    // Invisible (render mode 3) and drawn before Qt's content, while the
    // page's coordinates are still its own: one code per piece of text,
    // stretched to the width the page draws it at.
    std::string content = "q\nBT\n3 Tr\n" + std::string(kTextFontName) + " 1 Tf\n";
    for (const Text& text : texts) {
        if (text.text.isEmpty() || !(text.fontSize > 0)) continue;
        auto [code, added] = codes_.try_emplace(text.text, int(codes_.size()) + 1);
        if (added && code->second > kMaxTextCodes) {
            codes_.erase(code);
            continue;
        }
        content += number(std::max(0.01, text.box.width())) + " 0 0 " + number(text.fontSize) + ' ' +
                   number(text.box.left()) + ' ' + number(paperHeight_ - text.box.bottom()) + " Tm <" +
                   hex4(unsigned(code->second)) + "> Tj\n";
    }
    content += "ET\nQ\n";

    const int font = textFont();
    if (dictionary->find(kTextFontName) == std::string::npos) {
        dictionary->insert(fonts + kFonts.size(), std::string(kTextFontName) + ' ' + std::to_string(font) + " 0 R\n");
        replace(*resources, std::move(*dictionary));
    }
    const int added = add(stream(content));
    std::string body = target.body;
    const std::string old = "/Contents " + std::to_string(*contents) + " 0 R";
    const std::size_t at = body.find(old);
    if (at == std::string::npos) return;
    body.replace(at, old.size(), "/Contents [" + std::to_string(added) + " 0 R " + std::to_string(*contents) + " 0 R]");
    replace(target.object, std::move(body));
}

void PdfUpdate::appendTo(QByteArray& pdf) {
    if (!valid_ || written_.empty()) return;
    if (textFont_ != 0) {
        // A font of empty glyphs a thousandth of the size wide: the text
        // matrix of each piece stretches its one code to the piece's width.
        const int descriptor =
            add("<<\n/Type /FontDescriptor\n/FontName /FolivoText\n/Flags 4\n/FontBBox [0 -200 1000 800]\n"
                "/ItalicAngle 0\n/Ascent 800\n/Descent -200\n/CapHeight 700\n/StemV 80\n>>\n");
        const int descendant =
            add("<<\n/Type /Font\n/Subtype /CIDFontType2\n/BaseFont /FolivoText\n"
                "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>\n"
                "/FontDescriptor " +
                std::to_string(descriptor) + " 0 R\n/DW 1000\n/CIDToGIDMap /Identity\n>>\n");
        written_[textFont_] =
            "<<\n/Type /Font\n/Subtype /Type0\n/BaseFont /FolivoText\n/Encoding /Identity-H\n"
            "/DescendantFonts [" +
            std::to_string(descendant) + " 0 R]\n/ToUnicode " + std::to_string(textFontUnicode_) + " 0 R\n>>\n";
        std::vector<std::pair<int, const QString*>> byCode;
        for (const auto& [text, code] : codes_) byCode.emplace_back(code, &text);
        std::sort(byCode.begin(), byCode.end());
        std::string map =
            "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\n"
            "endcodespacerange\n";
        for (std::size_t first = 0; first < byCode.size(); first += kCodesPerSection) {
            const std::size_t last = std::min(byCode.size(), first + kCodesPerSection);
            map += std::to_string(last - first) + " beginbfchar\n";
            for (std::size_t i = first; i < last; ++i) {
                map += '<' + hex4(unsigned(byCode[i].first)) + "> <";
                const QString& text = *byCode[i].second;
                for (qsizetype unit = 0; unit < text.size(); ++unit) map += hex4(text[unit].unicode());
                map += ">\n";
            }
            map += "endbfchar\n";
        }
        map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
        written_[textFontUnicode_] = stream(map);
    }

    std::string update = "\n";
    std::vector<std::pair<int, std::size_t>> offsets;
    for (const auto& [number, body] : written_) {
        offsets.emplace_back(number, std::size_t(pdf.size()) + update.size());
        update += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const std::size_t xref = std::size_t(pdf.size()) + update.size();
    update += "xref\n0 1\n0000000000 65535 f \n";
    for (const auto& [number, offset] : offsets) {
        const std::string digits = std::to_string(offset);
        update += std::to_string(number) + " 1\n" + std::string(10 - std::min<std::size_t>(10, digits.size()), '0') +
                  digits + " 00000 n \n";
    }
    update += "trailer\n<<\n/Size " + std::to_string(nextObject_) + "\n/Root " + root_ + " 0 R\n" +
              (info_.empty() ? "" : "/Info " + info_ + " 0 R\n") + "/Prev " + std::to_string(previousXref_) +
              "\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    data_ = {};
    written_.clear();
    valid_ = false;
    pdf.append(update.data(), qsizetype(update.size()));
}

}  // namespace folivo
