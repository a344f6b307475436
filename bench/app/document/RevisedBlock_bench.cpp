// Finding the reader's block again after a reload, on texts of 1 MB and
// 48 MiB with the block in the middle: an edit above it (unchanged text
// below places it), edits at both ends (its own lines are looked for), the
// block itself edited (placed by its share of the change), and the file
// emptied.
#include "app/document/RevisedBlock.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

struct Texts {
    std::string before;
    std::int64_t line = 0;  // the block's first line
    std::string editedAbove;
    std::string editedAtBothEnds;
    std::string blockEdited;
};

const Texts& texts(std::int64_t bytes) {
    static std::map<std::int64_t, Texts> cache;
    auto found = cache.find(bytes);
    if (found != cache.end()) return found->second;
    Texts t;
    const auto paragraph = [](std::int64_t n) {
        return "Paragraph " + std::to_string(n) + " of the report, with a few words to wrap.\n\n";
    };
    std::string head = "Stamp: 10:00\n\n";
    std::string body;
    std::int64_t lines = 2;
    for (std::int64_t n = 0; std::int64_t(body.size()) < bytes / 2; ++n, lines += 2) body += paragraph(n);
    t.line = lines;
    const std::string block = "```mermaid\nflowchart TD\n  A --> B\n  B --> C\n```\n";
    std::string tail = "\n";
    for (std::int64_t n = 0; std::int64_t(tail.size()) < bytes / 2; ++n) tail += paragraph(n);
    tail += "Footer: 10:00\n";
    t.before = head + body + block + tail;
    t.editedAbove = head + "A new paragraph.\n\n" + body + block + tail;
    std::string newTail = tail;
    newTail.replace(newTail.rfind("10:00"), 5, "10:05");
    t.editedAtBothEnds = "Stamp: 10:05\n\n" + body + block + newTail;
    t.blockEdited = "Stamp: 10:05\n\n" + body + "```mermaid\nflowchart TD\n  A --> B\n  B --> D\n```\n" + newTail;
    return cache.emplace(bytes, std::move(t)).first->second;
}

void run(benchmark::State& state, const std::string Texts::*after) {
    const Texts& t = texts(state.range(0));
    const std::string empty;
    const std::string& revised = after ? t.*after : empty;
    for (auto _ : state) {
        benchmark::DoNotOptimize(folivo::RevisedBlock::locate(t.before, revised, t.line, 6));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(t.before.size() + revised.size()));
}

void BM_EditedAbove(benchmark::State& state) {
    run(state, &Texts::editedAbove);
}
void BM_EditedAtBothEnds(benchmark::State& state) {
    run(state, &Texts::editedAtBothEnds);
}
void BM_BlockEdited(benchmark::State& state) {
    run(state, &Texts::blockEdited);
}
void BM_Emptied(benchmark::State& state) {
    run(state, nullptr);
}

BENCHMARK(BM_EditedAbove)->Arg(1 << 20)->Arg(48 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditedAtBothEnds)->Arg(1 << 20)->Arg(48 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockEdited)->Arg(1 << 20)->Arg(48 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Emptied)->Arg(1 << 20)->Arg(48 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
