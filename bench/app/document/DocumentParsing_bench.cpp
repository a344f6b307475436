// Throughput of the document road on synthetic Markdown of 100 KB, 1 MB and
// 12 MiB: decoding, the content scan, the block classifier, the inline parser
// over every block's text, and all of them together; and the judgement of
// a file's encoding with its decoding on files up to the 128 MiB the reader
// opens: a legacy charset, UTF-8 with a few stray bytes, UTF-16 without a
// byte-order mark; and the judgement alone on files of 20 MB in the legacy
// charsets the guess weighs most, and on a sample's worth of letters joined
// by apostrophes.
#include "app/document/FrontMatter.h"
#include "app/document/InlineImages.h"
#include "app/document/InlineTextParser.h"
#include "app/document/MarkdownBlockParser.h"
#include "app/document/MarkdownContentParser.h"
#include "app/document/MarkdownDocument.h"
#include "app/document/MarkdownText.h"
#include "app/document/TextEncoding.h"
#include "base/Unicode.h"

#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <map>
#include <string>
#include <utility>

namespace {

// A document made of a repeating mix of headings, prose with inline styles,
// lists, tables, code, links, images, math and a diagram.
std::string makeDocument(std::size_t bytes) {
    std::string text = "---\ntitle: Benchmark\ntags: [a, b]\n---\n";
    for (int section = 0; text.size() < bytes; ++section) {
        std::string n = std::to_string(section);
        text += "# Chapter " + n + "\n\n";
        text += "Some **bold** words, *italic* ones, `code spans`, and a [link](https://example.org/" + n +
                ") in a longer line of prose that wraps, with caf\u00E9 and na\u00EFve text.\n";
        text += "Prices of $5 and $10 sit next to inline math such as $e^{i\\pi}+1=0$.\n\n";
        text += "## Lists\n\n- first item with `x`\n- second **item**\n* third [a](b)\n\n";
        text += "| Name | Value | Note |\n|---|:---:|--:|\n| a | 1 | *x* |\n| b | | `y` |\n\n";
        text += "```cpp\nint main() {\n    return " + n + "; // $not math$\n}\n```\n\n";
        text += "$$\n\\int_0^1 x\\,dx\n$$\n\n![figure](img/" + n + ".png)\n[Next](chapter" + n + ".md)\n\n";
        if (section % 8 == 0) text += "```mermaid\ngraph TD\nA-->B\n```\n<video controls src=\"v.mp4\"></video>\n";
        text += "---\n\n";
    }
    return text;
}

const std::string& document(std::int64_t bytes) {
    static std::map<std::int64_t, std::string> cache;
    auto it = cache.find(bytes);
    if (it == cache.end()) it = cache.emplace(bytes, makeDocument(static_cast<std::size_t>(bytes))).first;
    return it->second;
}

void inlineOverBlocks(const std::vector<folivo::MarkdownBlock>& blocks) {
    using B = folivo::MarkdownBlock;
    for (const B& block : blocks) {
        if (auto* h = block.as<B::Heading>()) benchmark::DoNotOptimize(folivo::InlineTextParser::parse(h->text));
        if (auto* l = block.as<B::ListItem>()) benchmark::DoNotOptimize(folivo::InlineTextParser::parse(l->text));
        if (auto* r = block.as<B::RawLine>()) benchmark::DoNotOptimize(folivo::InlineTextParser::parse(r->text));
        if (auto* t = block.as<B::Table>())
            for (const auto& row : t->rows)
                for (const auto& cell : row) benchmark::DoNotOptimize(folivo::InlineTextParser::parse(cell));
    }
}

void BM_Decode(benchmark::State& state) {
    const std::string& text = document(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(folivo::MarkdownDocument::decodeText(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// Russian notes written in Windows-1251, where the letters А to я are the
// bytes 0xC0 to 0xFF.
std::string windows1251Document(std::size_t bytes) {
    const std::string_view section =
        "# Отчёт за неделю\n\nНа совещании обсудили план работ на следующий квартал. Отдел продаж "
        "представил результаты за прошлый месяц, а бухгалтерия подготовила смету расходов.\n\n"
        "- первый пункт с `кодом`\n- второй **пункт**\n\n| Имя | Значение |\n|---|---|\n| а | 1 |\n\n";
    std::string text;
    while (text.size() < bytes) {
        for (std::size_t i = 0; i < section.size();) {
            const char32_t c = base::nextCodePoint(section, i);
            text += c == U'ё' ? '\xB8' : c >= U'А' && c <= U'я' ? char(0xC0 + (c - U'А')) : char(c);
        }
    }
    return text;
}

// Czech notes written in Windows-1250, whose bytes ISO-8859-2 reads as the
// same words but for "š", "ť" and "ž".
std::string windows1250Document(std::size_t bytes) {
    const std::string_view section =
        "# Zápis z porady\n\nNa poradě jsme probrali plán prací na příští čtvrtletí. Obchodní oddělení "
        "představilo výsledky za minulý měsíc a účtárna připravila rozpočet výdajů.\n\n"
        "- první bod s `kódem`\n- druhý **bod**\n\n| Jméno | Hodnota |\n|---|---|\n| ž | 1 |\n\n";
    constexpr std::pair<char32_t, char> kLetters[] = {{U'á', '\xE1'}, {U'č', '\xE8'}, {U'ě', '\xEC'}, {U'é', '\xE9'},
                                                      {U'í', '\xED'}, {U'ó', '\xF3'}, {U'ř', '\xF8'}, {U'š', '\x9A'},
                                                      {U'ú', '\xFA'}, {U'ů', '\xF9'}, {U'ý', '\xFD'}, {U'ž', '\x9E'}};
    std::string text;
    while (text.size() < bytes) {
        for (std::size_t i = 0; i < section.size();) {
            const char32_t c = base::nextCodePoint(section, i);
            char byte = char(c);
            for (const auto& [letter, code] : kLetters)
                if (letter == c) byte = code;
            text += byte;
        }
    }
    return text;
}

// The synthetic document with a line of Windows-1252 quotes at its end.
std::string utf8WithStrayBytes(std::size_t bytes) {
    return makeDocument(bytes) +
           "\nShe said \x93hello\x94 and \x93"
           "bye\x94.\n";
}

// The synthetic document as UTF-16LE without a byte-order mark.
std::string utf16WithoutMark(std::size_t bytes) {
    const std::u16string units = base::toUtf16(makeDocument(bytes / 2));
    std::string out;
    out.reserve(units.size() * 2);
    for (const char16_t u : units) {
        out += char(u & 0xFF);
        out += char(u >> 8);
    }
    return out;
}

// Notes in a charset of one byte a character, through ICU's converter:
// the section repeated up to the size.
std::string legacyDocument(const char* charset, std::u16string_view section, std::size_t bytes) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(charset, &status);
    std::string piece(section.size() * 2, '\0');
    piece.resize(std::size_t(ucnv_fromUChars(converter, piece.data(), std::int32_t(piece.size()),
                                             reinterpret_cast<const UChar*>(section.data()),
                                             std::int32_t(section.size()), &status)));
    ucnv_close(converter);
    std::string text;
    while (U_SUCCESS(status) && text.size() < bytes) text += piece;
    return text;
}

std::string windows1252Document(std::size_t bytes) {
    return legacyDocument("windows-1252",
                          u"# Notizen für Jürgen\n\nSøren sent his Résumé to Müller's office. Die Übergabe der "
                          u"Schlüssel ist am Dienstag, danach gehen wir ins Café.\n\n",
                          bytes);
}

// Notes a word processor saved as "ANSI": curly apostrophes and quotes, a
// dash and an ellipsis the only bytes beyond ASCII, which Mac OS Roman reads
// as letters.
std::string windows1252QuotesDocument(std::size_t bytes) {
    return legacyDocument("windows-1252",
                          u"# Mum\u2019s notes\n\nDon\u2019t forget the milk \u2014 we\u2019ll need it for "
                          u"Saturday\u2019s \u201Cbig\u201D breakfast\u2026 The kids\u2019 bikes are in the shed.\n\n",
                          bytes);
}

std::string windows1254Document(std::size_t bytes) {
    return legacyDocument("windows-1254",
                          u"# İş planı ve bütçe\n\nToplantı perşembe günü saat üçte. Şirketin yıllık "
                          u"giderlerini ve öğle yemeğini konuşacağız.\n\n",
                          bytes);
}

std::string latin9Document(std::size_t bytes) {
    return legacyDocument("ISO-8859-15",
                          u"# Õhtune koosolek\n\nŠeffi kiri jõudis eile õhtul. Žürii otsustas, et võistlus "
                          u"jätkub järgmisel nädalal õues.\n\n",
                          bytes);
}

// Letters joined by curly apostrophes in Windows-1252 (0x92, Mac OS Roman's
// "í"), a run as long as the sample the guess weighs: each apostrophe is
// judged by the few letters around it, so the run costs its length.
std::string apostropheRun(std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += {'\x92', 'a'};
    text.resize(bytes);
    return text;
}

std::string rockAndRollRun(std::size_t bytes) {
    std::string text = "rock";
    while (text.size() < bytes) text += "\x92n\x92roll";
    text.resize(bytes);
    return text;
}

// The judgement alone, on files of 20 MB.
template <std::string (*make)(std::size_t)>
void BM_JudgeEncoding(benchmark::State& state) {
    static std::string bytes;
    if (bytes.empty()) bytes = make(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(folivo::encoding::judge(bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

template <std::string (*make)(std::size_t)>
void BM_DecodeEncoding(benchmark::State& state) {
    static std::map<std::int64_t, std::string> cache;
    std::string& bytes = cache[state.range(0)];
    if (bytes.empty()) bytes = make(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(folivo::MarkdownDocument::decodeText(bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_ContentParser(benchmark::State& state) {
    const std::string& text = document(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(folivo::MarkdownContentParser{text, std::nullopt}.parse());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_BlockParser(benchmark::State& state) {
    const std::string& text = document(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(folivo::MarkdownBlockParser::parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_InlineParser(benchmark::State& state) {
    const std::string& text = document(state.range(0));
    std::vector<folivo::MarkdownBlock> blocks = folivo::MarkdownBlockParser::parse(text);
    for (auto _ : state) inlineOverBlocks(blocks);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// One long line of pictures, badges and openers that close nothing: the
// picture scan stays linear in the line's length.
void BM_InlineImages(benchmark::State& state) {
    std::string line;
    while (line.size() < std::size_t(state.range(0))) line += "a ![p](x.png) [![b](b.svg)](u) ![ ![a]( ![c]() [d] ";
    for (auto _ : state) benchmark::DoNotOptimize(folivo::InlineImages::split(line));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}

// One long destination of escapes, references, quotes and escaped
// parentheses, ending in a ")" that opens no title: the search for a title
// runs back over all of it. Read and then encoded for an export, it stays
// linear in its length.
void BM_Destination(benchmark::State& state) {
    std::string written;
    while (written.size() < std::size_t(state.range(0))) written += "a\\\\\\\" &amp;&#x26;&bogus; \\(\\)' %20\xC3\xA9 ";
    written += "x)";
    for (auto _ : state)
        benchmark::DoNotOptimize(folivo::markdown::encodedAddress(folivo::markdown::destination(written)));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(written.size()));
}

void BM_WholeDocument(benchmark::State& state) {
    const std::string& text = document(state.range(0));
    for (auto _ : state) {
        folivo::MarkdownDocument doc(folivo::MarkdownDocument::decodeText(text));
        benchmark::DoNotOptimize(doc.tableOfContents());
        folivo::FrontMatterParser::Result split = folivo::FrontMatterParser::parse(doc.content);
        folivo::ParsedContent parsed = folivo::MarkdownContentParser{std::move(split.body), std::nullopt}.parse();
        inlineOverBlocks(folivo::MarkdownBlockParser::parse(parsed.processedContent));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

constexpr std::int64_t kSizes[] = {100 * 1000, 1000 * 1000, 12 * 1024 * 1024};

void sizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t size : kSizes) b->Arg(size);
    b->Unit(benchmark::kMillisecond);
}

// Up to the largest file the reader opens.
void encodingSizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t size : {std::int64_t(1000 * 1000), std::int64_t(12) << 20, std::int64_t(128) << 20}) b->Arg(size);
    b->Unit(benchmark::kMillisecond);
}

// The judgement alone, on files of 20 MB.
void judgedSize(benchmark::internal::Benchmark* b) {
    b->Arg(20 * 1000 * 1000);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Decode)->Apply(sizes);
// Valid UTF-8 of the largest size: what any decoding of it costs in memory.
BENCHMARK(BM_Decode)->Arg(std::int64_t(128) << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEncoding<windows1251Document>)->Name("BM_DecodeWindows1251")->Apply(encodingSizes);
BENCHMARK(BM_DecodeEncoding<windows1250Document>)->Name("BM_DecodeWindows1250")->Apply(encodingSizes);
BENCHMARK(BM_DecodeEncoding<utf8WithStrayBytes>)->Name("BM_DecodeUtf8WithStrayBytes")->Apply(encodingSizes);
BENCHMARK(BM_DecodeEncoding<utf16WithoutMark>)->Name("BM_DecodeUtf16WithoutMark")->Apply(encodingSizes);
BENCHMARK(BM_JudgeEncoding<windows1250Document>)->Name("BM_JudgeWindows1250")->Apply(judgedSize);
BENCHMARK(BM_JudgeEncoding<windows1251Document>)->Name("BM_JudgeWindows1251")->Apply(judgedSize);
BENCHMARK(BM_JudgeEncoding<windows1252Document>)->Name("BM_JudgeWindows1252")->Apply(judgedSize);
BENCHMARK(BM_JudgeEncoding<windows1252QuotesDocument>)->Name("BM_JudgeWindows1252Quotes")->Apply(judgedSize);
BENCHMARK(BM_JudgeEncoding<windows1254Document>)->Name("BM_JudgeWindows1254")->Apply(judgedSize);
BENCHMARK(BM_JudgeEncoding<latin9Document>)->Name("BM_JudgeLatin9")->Apply(judgedSize);
BENCHMARK(BM_JudgeEncoding<utf8WithStrayBytes>)->Name("BM_JudgeUtf8WithStrayBytes")->Apply(judgedSize);
BENCHMARK(BM_JudgeEncoding<apostropheRun>)
    ->Name("BM_JudgeApostropheRun")
    ->Arg(64 * 1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JudgeEncoding<rockAndRollRun>)
    ->Name("BM_JudgeRockAndRollRun")
    ->Arg(48 * 1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentParser)->Apply(sizes);
BENCHMARK(BM_BlockParser)->Apply(sizes);
BENCHMARK(BM_InlineParser)->Apply(sizes);
BENCHMARK(BM_InlineImages)->Apply(sizes);
BENCHMARK(BM_Destination)->Apply(sizes);
BENCHMARK(BM_WholeDocument)->Apply(sizes);

}  // namespace
