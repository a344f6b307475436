// Highlighting a document of 200 code blocks through the shared service:
// cold (every block new to the result cache, engine already running), warm
// (a re-render of the same document) and the highlighter's start-up.
#include "app/embeds/CodeSyntaxHighlighter.h"
#include "app/embeds/Vesperin.h"


#include <benchmark/benchmark.h>

#include <vector>

namespace {

// One fenced block as the service receives it. The language is a separate optional, so a block
// that names none is passed as nullopt and not as an empty name.
struct Block {
    QString code;
    std::optional<QString> language;
};

// Builds 200 blocks by cycling through the six samples, so the first two occur 34 times and the
// other four 33 times (200 = 33 * 6 + 2).
std::vector<Block> document() {
    const std::pair<const char*, const char*> samples[] = {
        {"python",
         "import os\n\n@cache\ndef walk(root: str, depth: int = 0) -> list[str]:\n    \"\"\"Every file below "
         "root.\"\"\"\n"
         "    found = []\n    for name in sorted(os.listdir(root)):\n        path = os.path.join(root, name)\n"
         "        if os.path.isdir(path) and depth < 8:\n            found += walk(path, depth + 1)\n"
         "        else:\n            found.append(f\"{path} ({depth})\")\n    return found\n"},
        {"cpp",
         "#include <vector>\n\ntemplate <typename T>\nclass Ring {\npublic:\n    explicit Ring(std::size_t n) : "
         "items_(n) {}\n"
         "    void push(const T& value) {\n        items_[next_++ % items_.size()] = value;  // wraps\n    }\n"
         "    const T& at(std::size_t i) const { return items_.at(i); }\n\nprivate:\n    std::vector<T> items_;\n"
         "    std::size_t next_ = 0;\n};\n"},
        {"javascript",
         "export async function load(url, { retries = 3 } = {}) {\n  for (let i = 0; i < retries; i++) {\n"
         "    const response = await fetch(url);\n    if (response.ok) return response.json();\n"
         "    await new Promise((r) => setTimeout(r, 2 ** i * 100));\n  }\n  throw new Error(`failed: ${url}`);\n}\n"},
        {"json",
         "{\n  \"name\": \"folivo\",\n  \"version\": \"0.1.0\",\n  \"themes\": [\"atom-one-dark\", \"github\"],\n"
         "  \"limits\": { \"size\": 262144, \"ratio\": 0.75, \"strict\": true, \"owner\": null }\n}\n"},
        {"bash",
         "#!/bin/sh\nset -eu\nfor f in \"$@\"; do\n  if [ -f \"$f\" ]; then\n    wc -l \"$f\" | awk '{print $1}'\n"
         "  fi\ndone > counts.txt 2>&1\n"},
        {"",
         "SELECT id, name, COUNT(*) AS n\nFROM books b JOIN chapters c ON c.book_id = b.id\nWHERE b.title LIKE 'A%'\n"
         "GROUP BY id, name\nORDER BY n DESC;\n"},
    };
    std::vector<Block> blocks;
    for (int i = 0; i < 200; ++i) {
        const auto& [language, code] = samples[i % std::size(samples)];
        // The index at the end keeps repeats of a sample distinct: blocks 0 and 6 are both Python,
        // but end in "// 0" and "// 6". Without it, a single pass would already repeat texts. An
        // empty language name, found by its first character being the terminator, becomes nullopt.
        blocks.push_back({QString::fromUtf8(code) + QString("// %1\n").arg(i),
                          *language ? std::optional<QString>(language) : std::nullopt});
    }
    return blocks;
}

// One pass over the document. The suffix goes after each block's code, so the caller decides
// whether a pass repeats the texts of an earlier one or brings new ones.
void highlightAll(folivo::CodeSyntaxHighlighter& service, const std::vector<Block>& blocks, const QString& suffix) {
    for (const Block& block : blocks) {
        benchmark::DoNotOptimize(service.highlight(block.code + suffix, block.language, "atom-one-dark"));
    }
}

void BM_HighlightDocumentCold(benchmark::State& state) {
    folivo::CodeSyntaxHighlighter service;
    const auto blocks = document();
    // Runs before the timed loop, so that the first iteration does not carry the cost of a first
    // request.
    service.highlight("warm up", "python", "atom-one-dark");
    int round = 0;
    // The growing round number ("\n1", "\n2", ...) gives every iteration 200 texts the service has
    // not been given before. With a constant suffix, the second iteration would repeat the first.
    for (auto _ : state) highlightAll(service, blocks, QString("\n%1").arg(++round));
    // Items are blocks, so the reported rate is blocks per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(blocks.size()));
}
BENCHMARK(BM_HighlightDocumentCold)->Unit(benchmark::kMillisecond);

void BM_HighlightDocumentWarm(benchmark::State& state) {
    folivo::CodeSyntaxHighlighter service;
    const auto blocks = document();
    // This untimed pass uses the same suffix as the timed ones, so each timed request repeats one
    // already made. The two suffixes must stay equal.
    highlightAll(service, blocks, QString());
    for (auto _ : state) highlightAll(service, blocks, QString());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(blocks.size()));
}
BENCHMARK(BM_HighlightDocumentWarm)->Unit(benchmark::kMillisecond);

void BM_HighlighterStartUp(benchmark::State& state) {
    // Calls the factory directly, without a service or any code to highlight, so the time is that
    // of creation alone.
    for (auto _ : state) benchmark::DoNotOptimize(folivo::Vesperin::create());
}
BENCHMARK(BM_HighlighterStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
