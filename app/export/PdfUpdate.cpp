// Reading the few objects of Qt's PDF that the export changes, and writing
// the file anew with the changes.
#include "app/export/PdfUpdate.h"

#include "base/Unicode.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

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

void appendHex4(std::string& out, unsigned value) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    const char made[4] = {digits[(value >> 12) & 15], digits[(value >> 8) & 15], digits[(value >> 4) & 15],
                          digits[value & 15]};
    out.append(made, 4);
}

std::string hex4(unsigned value) {
    std::string out;
    appendHex4(out, value);
    return out;
}

// A stream object's body; `filter` names its encoding ("/FlateDecode").
std::string stream(const std::string& content, std::string_view filter = {}) {
    const std::string filtered = filter.empty() ? std::string() : "\n/Filter " + std::string(filter);
    return "<<\n/Length " + std::to_string(content.size()) + filtered + "\n>>\nstream\n" + content + "\nendstream";
}

// The most a page's content may inflate to: far beyond any page Qt writes.
constexpr std::size_t kMaxContent = std::size_t(256) * 1024 * 1024;

// Qt's page content inflates to some fifteen times its size; the room made
// for it grows until it holds it all.
std::optional<std::string> inflated(std::string_view bytes) {
    const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> decompressor(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!decompressor) return std::nullopt;
    std::size_t room = std::min(kMaxContent, std::max<std::size_t>(64 * 1024, bytes.size() * 32));
    for (;;) {
        std::string out(room, '\0');
        std::size_t made = 0;
        switch (
            libdeflate_zlib_decompress(decompressor.get(), bytes.data(), bytes.size(), out.data(), out.size(), &made)) {
            case LIBDEFLATE_SUCCESS:
                out.resize(made);
                return out;
            case LIBDEFLATE_INSUFFICIENT_SPACE:
                if (room == kMaxContent) return std::nullopt;
                room = std::min(kMaxContent, room * 4);
                break;
            default:
                return std::nullopt;
        }
    }
}

// Compressed at least as small as Qt compresses its pages' content (zlib's
// default level) in about two thirds of the time: a page's marked content is
// written in place of Qt's, at no more than the cost of its marks, and a long
// right-to-left or Indic document has every page marked.
std::optional<std::string> deflated(const std::string& bytes) {
    constexpr int kLevel = 7;
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(kLevel), &libdeflate_free_compressor);
    if (!compressor) return std::nullopt;
    std::string out(libdeflate_zlib_compress_bound(compressor.get(), bytes.size()), '\0');
    const std::size_t size =
        libdeflate_zlib_compress(compressor.get(), bytes.data(), bytes.size(), out.data(), out.size());
    if (size == 0) return std::nullopt;
    out.resize(size);
    return out;
}

// A stream object's body holding the content, compressed where it can be.
std::string packed(const std::string& content) {
    if (const auto bytes = deflated(content)) return stream(*bytes, "/FlateDecode");
    return stream(content);
}

// Calls job(i) for every i below count, on up to four threads beside
// this one (no more than the machine has cores); each call must touch only
// what is its own. A failure is raised once every thread has stopped, the
// calls not yet begun left undone; where the system gives no more threads,
// those there are do the work.
void onThreads(std::size_t count, const std::function<void(std::size_t)>& job) {
    // A few threads are plenty, each holding one page at a time.
    constexpr unsigned kMostThreads = 4;
    const unsigned threads =
        unsigned(std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), kMostThreads, count}));
    std::atomic<std::size_t> next = 0;
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto some = [&] {
        try {
            for (std::size_t i = next++; i < count; i = next++) job(i);
        } catch (...) {
            const std::lock_guard lock(failureLock);
            if (!failure) failure = std::current_exception();
            next = count;
        }
    };
    {
        std::vector<std::jthread> helpers;
        try {
            for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(some);
        } catch (const std::system_error&) {
        }
        some();
    }
    if (failure) std::rethrow_exception(failure);
}

std::optional<double> numberIn(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The numbers before an operator, as many as a text matrix has at most;
// read for each glyph Qt writes, so kept off the heap.
struct Operands {
    std::array<double, 6> values{};
    std::size_t count = 0;
    std::size_t size() const { return count; }
    double operator[](std::size_t i) const { return values[i]; }
};

// The numbers of a line of content before its operator, which must be
// `op`: "1 0 0 -1 0 0 Tm" gives six. None for more than six.
std::optional<Operands> operands(std::string_view line, std::string_view op) {
    if (!line.ends_with(op) || line.size() == op.size() || line[line.size() - op.size() - 1] != ' ')
        return std::nullopt;
    line.remove_suffix(op.size() + 1);
    Operands numbers;
    while (!line.empty()) {
        const std::size_t space = std::min(line.find(' '), line.size());
        const auto number = numberIn(line.substr(0, space));
        if (!number || numbers.count == numbers.values.size()) return std::nullopt;
        numbers.values[numbers.count++] = *number;
        line.remove_prefix(std::min(line.size(), space + 1));
    }
    return numbers;
}

// A glyph as Qt's writer writes one: "dx dy Td <code> Tj", its move.
// Read for each glyph of a run looked for, so its two numbers are read in
// place.
std::optional<QPointF> glyphMove(std::string_view line) {
    if (!line.ends_with("> Tj")) return std::nullopt;
    const char* const end = line.data() + line.size();
    double dx = 0, dy = 0;
    const auto first = std::from_chars(line.data(), end, dx);
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != ' ') return std::nullopt;
    const auto second = std::from_chars(first.ptr + 1, end, dy);
    if (second.ec != std::errc() || !std::string_view(second.ptr, std::size_t(end - second.ptr)).starts_with(" Td <"))
        return std::nullopt;
    return QPointF(dx, dy);
}

// Whether the moves Qt wrote for a run's glyphs are those of the run: as
// many, each (but the first, from wherever the run starts) the step from
// the glyph before, which Qt's writer slants and stretches with the run's
// text matrix and writes upwards.
bool sameRun(const PdfGlyphText::Run& run, const std::vector<QPointF>& moves, double stretch, double slant) {
    constexpr double kTolerance = 0.02;
    if (run.positions.size() != moves.size() || stretch == 0) return false;
    // Its advances are kept where a cluster is drawn from the left, which
    // reads them.
    const bool fromTheLeft = std::any_of(run.clusters.begin(), run.clusters.end(),
                                         [](const PdfGlyphText::Cluster& cluster) { return cluster.fromTheLeft; });
    if ((fromTheLeft || !run.advances.empty()) && run.advances.size() != moves.size()) return false;
    for (std::size_t i = 1; i < moves.size(); ++i) {
        const QPointF& from = run.positions[i - 1];
        const QPointF& to = run.positions[i];
        const double dx = ((to.x() + slant * to.y()) - (from.x() + slant * from.y())) / stretch;
        const double dy = from.y() - to.y();
        if (std::abs(moves[i].x() - dx) > kTolerance || std::abs(moves[i].y() - dy) > kTolerance) return false;
    }
    return true;
}

// The start of marked content that reads as the text (as nothing, for no
// text).
std::string actualText(const QString& text) {
    if (text.isEmpty()) return "/Span <</ActualText <>>> BDC\n";
    constexpr std::string_view start = "/Span <</ActualText <FEFF", end = ">>> BDC\n";
    std::string out;
    out.reserve(start.size() + 4 * std::size_t(text.size()) + end.size());
    out += start;
    for (const QChar unit : text) appendHex4(out, unit.unicode());
    out += end;
    return out;
}

// A glyph as Qt's writer wrote it ("dx dy Td <code> Tj", its move from the
// glyph before), and its place from the text object's start.
struct WrittenGlyph {
    std::string_view line;
    QPointF place;
};

// The glyph lines of a run, each cluster's characters marked on its
// carriers and its other glyphs marked as no text, so that their own names
// are not read beside them. A cluster drawn from the left has its glyphs
// drawn from its leftmost to its rightmost, each still in its place: a
// glyph drawn after another than the one Qt wrote before it has its move
// written anew (as precise as Qt writes one, in 64ths of a unit, so the
// places add up exactly).
std::string markedGlyphs(const PdfGlyphText::Run& run, const std::vector<WrittenGlyph>& glyphs) {
    std::string out;
    std::optional<std::size_t> drawn;
    const auto draw = [&](std::size_t glyph) {
        if (glyph == 0 ? !drawn : drawn == glyph - 1) {
            out.append(glyphs[glyph].line);
        } else {
            const QPointF from = drawn ? glyphs[*drawn].place : QPointF();
            const QPointF move = glyphs[glyph].place - from;
            std::array<char, 64> digits{};
            for (const double value : {move.x(), move.y()}) {
                const auto end =
                    std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, 6).ptr;
                out.append(digits.data(), end);
                out += ' ';
            }
            const std::string_view line = glyphs[glyph].line;
            out.append(line.substr(line.find("Td ")));
        }
        out += '\n';
        drawn = glyph;
    };
    std::size_t glyph = 0;
    const auto mark = [&](const QString& text, int count) {
        if (count <= 0) return;
        out += actualText(text);
        for (int i = 0; i < count && glyph < glyphs.size(); ++i) draw(glyph++);
        out += "EMC\n";
    };
    for (const PdfGlyphText::Cluster& cluster : run.clusters) {
        if (cluster.named) {
            for (int i = 0; i < cluster.glyphs && glyph < glyphs.size(); ++i) draw(glyph++);
            continue;
        }
        if (!cluster.fromTheLeft) {
            mark({}, cluster.firstCarrier);
            mark(cluster.text, cluster.carriers);
            mark({}, cluster.glyphs - cluster.firstCarrier - cluster.carriers);
            continue;
        }
        const std::size_t start = glyph, end = std::min(glyphs.size(), glyph + std::size_t(cluster.glyphs));
        std::size_t left = start, right = start;
        for (std::size_t i = start; i < end; ++i) {
            if (glyphs[i].place.x() < glyphs[left].place.x()) left = i;
            if (glyphs[i].place.x() + run.advances[i] > glyphs[right].place.x() + run.advances[right]) right = i;
        }
        out += actualText(cluster.text);
        if (start < end) draw(left);
        for (std::size_t i = start; i < end; ++i)
            if (i != left && i != right) draw(i);
        if (right != left) draw(right);
        out += "EMC\n";
        glyph = end;
    }
    return out;
}

// Qt's content of a page with the glyphs of each run it wrote there marked,
// cluster by cluster, with their characters; `found` counts the runs found.
// Qt writes each run of text as a text object of its own: "BT", its font and
// text matrix ("/F8 16 Tf 1 0 0 -1 0 0 Tm"), one glyph a line, then (for a
// face it emboldens itself) the glyphs again without text, and "ET".
std::string marked(std::string_view content, const std::vector<const PdfGlyphText::Run*>& runs, int& found) {
    // How far ahead of the next run a text object is looked for among the
    // runs: a run Qt did not write after all leaves the others found.
    constexpr std::size_t kLookAhead = 4;
    std::string out;
    out.reserve(content.size() + content.size() / 2);
    const auto lineAt = [&](std::size_t from) {
        const std::size_t end = std::min(content.find('\n', from), content.size());
        return content.substr(from, end - from);
    };
    std::size_t next = 0;
    // Content up to `at` is in `out`.
    std::size_t at = 0;
    for (std::size_t begin = content.find("BT\n"); begin != std::string_view::npos && next < runs.size();
         begin = content.find("BT\n", begin + 1)) {
        if (begin > 0 && content[begin - 1] != '\n') continue;
        // The font and text matrix: its stretch and slant.
        const std::size_t fontAt = begin + 3;
        const std::string_view font = lineAt(fontAt);
        const std::size_t size = font.find(" Tf ");
        const auto matrix = size == std::string_view::npos ? std::nullopt : operands(font.substr(size + 4), "Tm");
        if (!matrix || matrix->size() != 6) continue;
        const std::size_t glyphsAt = std::min(content.size(), fontAt + font.size() + 1);
        std::vector<std::string_view> lines;
        std::size_t end = glyphsAt;
        for (std::string_view glyph = lineAt(end); glyph.ends_with("> Tj"); glyph = lineAt(end)) {
            lines.push_back(glyph);
            end = std::min(content.size(), end + glyph.size() + 1);
        }
        // The glyphs' moves are read only for a text object of as many
        // glyphs as a run looked for: most are of runs Qt names itself.
        const std::size_t last = std::min(runs.size(), next + kLookAhead);
        if (std::none_of(runs.begin() + std::ptrdiff_t(next), runs.begin() + std::ptrdiff_t(last),
                         [&](const PdfGlyphText::Run* run) { return run->positions.size() == lines.size(); }))
            continue;
        std::vector<WrittenGlyph> glyphs;
        std::vector<QPointF> moves;
        QPointF place;
        for (const std::string_view line : lines) {
            const auto move = glyphMove(line);
            if (!move) break;
            place += *move;
            glyphs.push_back({line, place});
            moves.push_back(*move);
        }
        if (glyphs.size() != lines.size()) continue;
        const PdfGlyphText::Run* run = nullptr;
        for (std::size_t j = next; j < last && !run; ++j) {
            if (sameRun(*runs[j], moves, (*matrix)[0], (*matrix)[2])) {
                run = runs[j];
                next = j + 1;
            }
        }
        if (!run) continue;
        ++found;
        out.append(content.substr(at, glyphsAt - at));
        out += markedGlyphs(*run, glyphs);
        at = end;
    }
    out.append(content.substr(at));
    return out;
}

// A stream object's bytes as they stand in `data`, its body (the
// dictionary) starting at `bodyStart`: "/Length 1234", or "/Length 14 0 R"
// for an object that holds it, which `lengthIn(object, where the bytes
// start)` reads. Only what Qt writes: deflated or not encoded at all.
struct StoredStream {
    bool deflated = false;
    std::string_view bytes;
};
std::optional<StoredStream> storedStream(std::string_view data, std::size_t bodyStart,
                                         const std::function<std::optional<long>(int, std::size_t)>& lengthIn) {
    constexpr std::string_view kStart = ">>\nstream\n";
    const std::size_t dictionaryEnd = data.find(kStart, bodyStart);
    // Qt's stream dictionaries are a few lines.
    if (dictionaryEnd == std::string_view::npos || dictionaryEnd - bodyStart > 256) return std::nullopt;
    const std::string_view dictionary = data.substr(bodyStart, dictionaryEnd - bodyStart);
    const std::size_t lengthAt = dictionary.find("/Length ");
    if (lengthAt == std::string_view::npos) return std::nullopt;
    const std::size_t contentStart = dictionaryEnd + kStart.size();
    std::optional<long> length = integerAt(dictionary, lengthAt + 8);
    const std::string_view afterLength = dictionary.substr(lengthAt + 8);
    if (length && afterLength.find(" 0 R") < afterLength.find('\n')) length = lengthIn(int(*length), contentStart);
    if (!length || *length < 0 || std::size_t(*length) > data.size() - contentStart) return std::nullopt;
    const bool deflated = dictionary.find("/Filter /FlateDecode") != std::string_view::npos;
    if (!deflated && dictionary.find("/Filter") != std::string_view::npos) return std::nullopt;
    return StoredStream{deflated, data.substr(contentStart, std::size_t(*length))};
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
    xref_ = std::size_t(*xref);
    std::size_t at = xref_ + 5;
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

std::optional<PdfUpdate::WrittenContent> PdfUpdate::pageContent(int page) const {
    const auto number = reference(pages_[std::size_t(page)].body, "/Contents");
    if (!number || std::size_t(*number) >= offsets_.size() || offsets_[std::size_t(*number)] == 0) return std::nullopt;
    const std::size_t start = offsets_[std::size_t(*number)];
    const std::string header = std::to_string(*number) + " 0 obj\n";
    if (!data_.substr(start).starts_with(header)) return std::nullopt;
    const auto stored = storedStream(data_, start + header.size(), [&](int object, std::size_t) {
        const auto value = this->object(object);
        return value ? integerAt(base::trimWhitespaceAndNewlinesView(*value), 0) : std::nullopt;
    });
    if (!stored) return std::nullopt;
    return WrittenContent{*number, stored->deflated, std::string(stored->bytes)};
}

std::optional<PdfUpdate::WrittenContent> PdfUpdate::writtenContent(std::string_view written) {
    // The page object, then its content object, the content's length in
    // an object of its own right after it.
    const std::size_t page = written.find("obj\n<<\n/Type /Page\n");
    if (page == std::string_view::npos) return std::nullopt;
    const std::size_t pageEnd = written.find("endobj\n", page);
    if (pageEnd == std::string_view::npos) return std::nullopt;
    const auto number = reference(written.substr(page, pageEnd - page), "/Contents");
    if (!number) return std::nullopt;
    const std::string header = '\n' + std::to_string(*number) + " 0 obj\n";
    const std::size_t start = written.find(header, pageEnd);
    if (start == std::string_view::npos) return std::nullopt;
    const auto stored =
        storedStream(written, start + header.size(), [&](int object, std::size_t contentStart) -> std::optional<long> {
            const std::string end = "\nendstream\nendobj\n" + std::to_string(object) + " 0 obj\n";
            const std::size_t at = written.find(end, contentStart);
            const auto length = at == std::string_view::npos ? std::nullopt : integerAt(written, at + end.size());
            // The length read must end the bytes where the stream ends.
            if (!length || std::size_t(*length) != at - contentStart) return std::nullopt;
            return length;
        });
    if (!stored) return std::nullopt;
    return WrittenContent{*number, stored->deflated, std::string(stored->bytes)};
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

void PdfUpdate::addTexts(const PageTexts& pages) {
    constexpr std::string_view kFonts = "/Font <<\n";
    struct Work {
        int page = 0;
        int contents = 0, resources = 0;  // the page's objects
        const std::vector<Text>* texts = nullptr;
        std::vector<int> codes;  // 0 for a piece left out
        std::string content;
    };
    std::vector<Work> work;
    // Each distinct text gets its code in the order of pages and pieces.
    for (const auto& [page, texts] : pages) {
        if (!valid_ || page < 0 || page >= pageCount() || texts.empty()) continue;
        const Page& target = pages_[std::size_t(page)];
        const auto contents = reference(target.body, "/Contents");
        const auto resources = reference(target.body, "/Resources");
        const auto dictionary = resources ? object(*resources) : std::nullopt;
        if (!contents || !dictionary || dictionary->find(kFonts) == std::string::npos) continue;
        Work& next = work.emplace_back(Work{page, *contents, *resources, &texts, {}, {}});
        next.codes.reserve(texts.size());
        for (const Text& text : texts) {
            int given = 0;
            if (!text.text.isEmpty() && text.fontSize > 0) {
                auto [code, added] = codes_.try_emplace(text.text, int(codes_.size()) + 1);
                if (added && code->second > kMaxTextCodes)
                    codes_.erase(code);
                else
                    given = code->second;
            }
            next.codes.push_back(given);
        }
    }

    // Invisible (render mode 3) and drawn before Qt's content, while the
    // page's coordinates are still its own: one code per piece of text,
    // stretched to the width the page draws it at. Each page's is written
    // and compressed alone, several at once.
    onThreads(work.size(), [&](std::size_t i) {
        Work& page = work[i];
        std::string content = "q\nBT\n3 Tr\n" + std::string(kTextFontName) + " 1 Tf\n";
        for (std::size_t k = 0; k < page.texts->size(); ++k) {
            if (page.codes[k] == 0) continue;
            const Text& text = (*page.texts)[k];
            content += number(std::max(0.01, text.box.width())) + " 0 0 " + number(text.fontSize) + ' ' +
                       number(text.box.left()) + ' ' + number(paperHeight_ - text.box.bottom()) + " Tm <" +
                       hex4(unsigned(page.codes[k])) + "> Tj\n";
        }
        content += "ET\nQ\n";
        page.content = packed(content);
    });

    for (Work& page : work) {
        Page& target = pages_[std::size_t(page.page)];
        // Read again: an earlier page may share the dictionary and have
        // named the font in it already.
        std::string dictionary = *object(page.resources);
        const int font = textFont();
        if (dictionary.find(kTextFontName) == std::string::npos) {
            dictionary.insert(dictionary.find(kFonts) + kFonts.size(),
                              std::string(kTextFontName) + ' ' + std::to_string(font) + " 0 R\n");
            replace(page.resources, std::move(dictionary));
        }
        const int added = add(std::move(page.content));
        std::string body = target.body;
        const std::string old = "/Contents " + std::to_string(page.contents) + " 0 R";
        const std::size_t at = body.find(old);
        if (at == std::string::npos) continue;
        body.replace(at, old.size(),
                     "/Contents [" + std::to_string(added) + " 0 R " + std::to_string(page.contents) + " 0 R]");
        replace(target.object, std::move(body));
    }
}

std::optional<std::string> PdfUpdate::markedContent(const WrittenContent& content,
                                                    const std::vector<const PdfGlyphText::Run*>& runs) {
    if (runs.empty()) return std::nullopt;
    const auto decoded = content.deflated ? inflated(content.bytes) : std::optional(content.bytes);
    if (!decoded) return std::nullopt;
    int found = 0;
    const std::string marks = marked(*decoded, runs, found);
    const auto packed = found > 0 ? deflated(marks) : std::nullopt;
    if (!packed) return std::nullopt;
    return stream(*packed, "/FlateDecode");
}

std::optional<PdfUpdate::MarkedContent> PdfUpdate::markedContent(
    int page, const std::vector<const PdfGlyphText::Run*>& runs) const {
    if (!valid_ || page < 0 || page >= pageCount() || runs.empty()) return std::nullopt;
    const auto content = pageContent(page);
    auto body = content ? markedContent(*content, runs) : std::nullopt;
    if (!body) return std::nullopt;
    return MarkedContent{content->object, std::move(*body)};
}

bool PdfUpdate::holdsContent(int page, const WrittenContent& content) const {
    if (!valid_ || page < 0 || page >= pageCount()) return false;
    const auto stands = pageContent(page);
    return stands && stands->object == content.object && stands->deflated == content.deflated &&
           stands->bytes == content.bytes;
}

bool PdfUpdate::replaceContent(int page, const WrittenContent& content, std::string body) {
    if (!holdsContent(page, content) || written_.contains(content.object)) return false;
    replace(content.object, std::move(body));
    return true;
}

void PdfUpdate::markGlyphTexts(const PageRuns& pages) {
    std::vector<const PageRuns::value_type*> work;
    for (const auto& entry : pages) work.push_back(&entry);
    // Each page is marked alone and nothing is written until all are.
    std::vector<std::optional<MarkedContent>> done(work.size());
    onThreads(work.size(), [&](std::size_t i) { done[i] = markedContent(work[i]->first, work[i]->second); });
    for (auto& content : done)
        if (content) replace(content->object, std::move(content->body));
}

void PdfUpdate::writeInto(QByteArray& pdf) {
    if (!valid_ || written_.empty() || std::size_t(pdf.size()) != data_.size() ||
        std::string_view(pdf.constData(), data_.size()).data() != data_.data())
        return;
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
                for (qsizetype unit = 0; unit < text.size(); ++unit) appendHex4(map, text[unit].unicode());
                map += ">\n";
            }
            map += "endbfchar\n";
        }
        map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
        written_[textFontUnicode_] = packed(map);
    }

    // Qt's objects in the order they stand in the file, each up to the next
    // (the last up to the cross-reference table); each must be where the
    // table says, or the file is left as it is.
    std::vector<std::pair<std::size_t, int>> byPlace;
    for (std::size_t number = 1; number < offsets_.size(); ++number)
        if (offsets_[number] != 0) byPlace.emplace_back(offsets_[number], int(number));
    std::sort(byPlace.begin(), byPlace.end());
    if (byPlace.empty() || byPlace.back().first >= xref_) return;
    for (std::size_t i = 0; i < byPlace.size(); ++i) {
        const auto [from, number] = byPlace[i];
        const std::size_t end = i + 1 < byPlace.size() ? byPlace[i + 1].first : xref_;
        const std::string_view bytes = data_.substr(from, end - from);
        if (!bytes.starts_with(std::to_string(number) + " 0 obj\n") || !bytes.ends_with("endobj\n")) return;
    }

    // In place: an object never moves past where it was, so none is
    // overwritten before it moved.
    std::vector<std::size_t> placeOf(std::size_t(nextObject_), 0);
    char* const bytes = pdf.data();
    std::size_t to = byPlace.front().first;  // the header stays
    for (std::size_t i = 0; i < byPlace.size(); ++i) {
        const auto [from, number] = byPlace[i];
        if (written_.contains(number)) continue;
        const std::size_t end = i + 1 < byPlace.size() ? byPlace[i + 1].first : xref_;
        std::memmove(bytes + to, bytes + from, end - from);
        placeOf[std::size_t(number)] = to;
        to += end - from;
    }
    data_ = {};
    valid_ = false;
    pdf.truncate(qsizetype(to));
    for (auto& [number, body] : written_) {
        placeOf[std::size_t(number)] = std::size_t(pdf.size());
        pdf.append(std::to_string(number) + " 0 obj\n");
        pdf.append(body.data(), qsizetype(body.size()));
        pdf.append("\nendobj\n");
        std::string().swap(body);
    }
    written_.clear();

    const std::size_t xref = std::size_t(pdf.size());
    std::string table = "xref\n0 " + std::to_string(nextObject_) + "\n0000000000 65535 f \n";
    table.reserve(table.size() + 20 * std::size_t(nextObject_) + 128);
    for (std::size_t number = 1; number < placeOf.size(); ++number) {
        if (placeOf[number] == 0) {
            table += "0000000000 65535 f \n";
            continue;
        }
        const std::string digits = std::to_string(placeOf[number]);
        table += std::string(10 - std::min<std::size_t>(10, digits.size()), '0') + digits + " 00000 n \n";
    }
    table += "trailer\n<<\n/Size " + std::to_string(nextObject_) + "\n/Root " + root_ + " 0 R\n" +
             (info_.empty() ? "" : "/Info " + info_ + " 0 R\n") + ">>\nstartxref\n" + std::to_string(xref) +
             "\n%%EOF\n";
    pdf.append(table.data(), qsizetype(table.size()));
}

}  // namespace folivo
