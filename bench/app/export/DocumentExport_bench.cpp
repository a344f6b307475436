// Exporting synthetic documents (headings, paragraphs with inline styles and
// links, lists, tables, code, blank lines): the HTML document at 100 KB, 1 MB
// and 12 MiB, and the PDF laid out from it at 100 KB and 1 MB, also with
// emoji, flags, mathematical letters and CJK in every paragraph (drawn by
// the export itself and given a text layer of its own), in Arabic, every
// block right to left, and in Hindi, whose conjuncts and vowel signs Qt's
// writer does not name as their letters (their glyphs marked with their
// text). Both grow linearly with the text; a PDF past the
// export's page bounds is refused before layout. Tables far wider than the
// page grow with their cells.
#include "app/export/DocumentExporter.h"
#include "bench/app/ArabicDocument.h"
#include "bench/app/HindiDocument.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

namespace {

using folivo::DocumentExporter;
using folivo::MarkdownTheme;

std::string syntheticDocument(std::size_t bytes, bool symbols) {
    std::string out;
    out.reserve(bytes + 1024);
    int section = 0;
    while (out.size() < bytes) {
        ++section;
        out += "## Section " + std::to_string(section) + "\n\n";
        for (int p = 0; p < 4; ++p) {
            out +=
                "Reading **Markdown** in a *native* window with `inline code`, a [link](notes/" +
                std::to_string(section) + ".md) & <angle brackets> that want escaping, over several lines" +
                (symbols ? " \U0001F600 \U0001F1E9\U0001F1EA \U0001F3D7\uFE0F \U0001D400\U0001D401 \u65e5\u672c\u8a9e"
                         : "") +
                ".\n\n";
        }
        out += "- First item with **bold**\n- Second item with a [web link](https://example.org/)\n\n";
        if (section % 3 == 0) out += "| Name | Kind |\n|---|---|\n| alpha | `one` |\n| beta | *two* |\n\n";
        if (section % 2 == 0)
            out += "```json\n{ \"name\": \"folivo\", \"n\": " + std::to_string(section) + " }\n```\n\n";
    }
    return out;
}

const std::string& document(std::size_t bytes, bool symbols = false) {
    static std::map<std::pair<std::size_t, bool>, std::string> made;
    auto [it, fresh] = made.try_emplace({bytes, symbols});
    if (fresh) it->second = syntheticDocument(bytes, symbols);
    return it->second;
}

const std::optional<QUrl> kFolder = QUrl::fromLocalFile("/home/reader/notes");

void BM_HtmlDocument(benchmark::State& state) {
    const std::string& text = document(std::size_t(state.range(0)));
    for (auto _ : state) {
        const std::string html =
            DocumentExporter::htmlDocument(text, "Notes", kFolder, MarkdownTheme::githubDark, 16, "atom-one-dark");
        benchmark::DoNotOptimize(html.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HtmlDocument)->Arg(100 * 1000)->Arg(1000 * 1000)->Arg(12 * 1024 * 1024)->Unit(benchmark::kMillisecond);

// The PDF of a document of that many bytes; with symbols, emoji and letters
// beyond the BMP in it too.
void pdfData(benchmark::State& state, bool symbols) {
    const std::string html = DocumentExporter::htmlDocument(document(std::size_t(state.range(0)), symbols), "Notes",
                                                            kFolder, MarkdownTheme::sepia, 16, "atom-one-dark");
    for (auto _ : state) {
        const QByteArray pdf = DocumentExporter::pdfData(html, MarkdownTheme::sepia);
        benchmark::DoNotOptimize(pdf.constData());
        state.counters["pdf_kb"] = double(pdf.size()) / 1024;
    }
}

void BM_PdfData(benchmark::State& state) {
    pdfData(state, false);
}
BENCHMARK(BM_PdfData)->Arg(100 * 1000)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The PDF of an Arabic document of that many bytes (about half as many
// letters as the English one), every block of it right to left.
void BM_PdfDataRightToLeft(benchmark::State& state) {
    const std::string html =
        DocumentExporter::htmlDocument(folivo::bench::syntheticArabicDocument(std::size_t(state.range(0))), "Notes",
                                       kFolder, MarkdownTheme::sepia, 16, "atom-one-dark");
    for (auto _ : state) {
        const QByteArray pdf = DocumentExporter::pdfData(html, MarkdownTheme::sepia);
        benchmark::DoNotOptimize(pdf.constData());
        state.counters["pdf_kb"] = double(pdf.size()) / 1024;
    }
}
BENCHMARK(BM_PdfDataRightToLeft)->Arg(100 * 1000)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The PDF of a Hindi document of that many bytes (about a third as many
// letters as the English one).
void BM_PdfDataIndic(benchmark::State& state) {
    const std::string html =
        DocumentExporter::htmlDocument(folivo::bench::syntheticHindiDocument(std::size_t(state.range(0))), "Notes",
                                       kFolder, MarkdownTheme::sepia, 16, "atom-one-dark");
    for (auto _ : state) {
        const QByteArray pdf = DocumentExporter::pdfData(html, MarkdownTheme::sepia);
        benchmark::DoNotOptimize(pdf.constData());
        state.counters["pdf_kb"] = double(pdf.size()) / 1024;
    }
}
BENCHMARK(BM_PdfDataIndic)->Arg(100 * 1000)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PdfDataWithSymbols(benchmark::State& state) {
    pdfData(state, true);
}
BENCHMARK(BM_PdfDataWithSymbols)->Arg(100 * 1000)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The PDF of the text in the light theme, made once each iteration.
void pdfOf(benchmark::State& state, const std::string& markdown) {
    const std::string html =
        DocumentExporter::htmlDocument(markdown, "Notes", kFolder, MarkdownTheme::githubLight, 16, "github");
    for (auto _ : state) {
        const QByteArray pdf = DocumentExporter::pdfData(html, MarkdownTheme::githubLight);
        benchmark::DoNotOptimize(pdf.constData());
    }
}

// One paragraph of that many emoji clusters (faces, flags, skin tones, a
// sign with its variation selector), each drawn by the export itself; with
// a second argument of 1, each cluster is a link too. The time grows with
// the clusters, not with their square.
void BM_PdfOneParagraphOfEmoji(benchmark::State& state) {
    const char* clusters[] = {"\U0001F600", "\U0001F1E9\U0001F1EA", "\U0001F44D\U0001F3FD", "\u26A0\uFE0F"};
    std::string paragraph;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        const std::string cluster = clusters[i % 4];
        paragraph +=
            state.range(1) ? "[" + cluster + "](https://example.org/" + std::to_string(i) + ") " : cluster + " ";
    }
    pdfOf(state, paragraph);
    state.counters["clusters"] = double(state.range(0));
}
BENCHMARK(BM_PdfOneParagraphOfEmoji)
    ->Args({3000, 0})
    ->Args({9000, 0})
    ->Args({3000, 1})
    ->Args({9000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One table of that many rows and columns, far wider than the page: its
// columns go on slices below it, each cell copied once and the first column
// once for each slice. The time grows with the cells.
void BM_PdfWideTable(benchmark::State& state) {
    std::string markdown = "|";
    for (std::int64_t c = 0; c < state.range(1); ++c) markdown += " head" + std::to_string(c) + " |";
    markdown += "\n|";
    for (std::int64_t c = 0; c < state.range(1); ++c) markdown += "---|";
    markdown += "\n";
    for (std::int64_t r = 0; r < state.range(0); ++r) {
        markdown += "|";
        for (std::int64_t c = 0; c < state.range(1); ++c)
            markdown += " cell" + std::to_string(r) + "x" + std::to_string(c) + " |";
        markdown += "\n";
    }
    pdfOf(state, markdown);
    state.counters["cells"] = double(state.range(0) * state.range(1));
}
BENCHMARK(BM_PdfWideTable)
    ->Args({250, 26})
    ->Args({1000, 26})
    ->Args({3, 1000})
    ->Args({3, 4000})
    ->Args({1, 20000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Sixty photographs of 4000 x 3000 pixels (one PNG under sixty names), each
// a page of its own: every one is in the PDF, at print resolution, with the
// memory of a few of them decoded at a time (run it under /usr/bin/time -v
// to see that).
void BM_PdfSixtyPhotos(benchmark::State& state) {
    QTemporaryDir folder;
    QImage photo(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) line[x] = qRgb(x * 255 / 4000, y * 255 / 3000, 128);
    }
    photo.save(folder.filePath("photo.png"));
    std::string markdown;
    for (int i = 0; i < 60; ++i) {
        const QString name = QStringLiteral("photo%1.png").arg(i);
        QFile::link(folder.filePath("photo.png"), folder.filePath(name));
        markdown += "![photo " + std::to_string(i) + "](" + name.toStdString() + ")\n\n";
    }
    const std::string html = DocumentExporter::htmlDocument(markdown, "Photos", QUrl::fromLocalFile(folder.path()),
                                                            MarkdownTheme::githubLight, 16, "github");
    for (auto _ : state) {
        const QByteArray pdf = DocumentExporter::pdfData(html, MarkdownTheme::githubLight);
        benchmark::DoNotOptimize(pdf.constData());
        state.counters["pdf_mb"] = double(pdf.size()) / (1024 * 1024);
    }
}
BENCHMARK(BM_PdfSixtyPhotos)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
