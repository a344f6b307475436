// What graphs of shapes a user can easily write cost: long chains, wide stars
// (also around a hub taller than its leaves), a complete bipartite graph,
// random flowcharts (also at the most thorough), deep nesting, and the
// breadth-first model-order layering. Each reports wall time and the peak
// heap memory of one layout (counted by the allocation functions below,
// over-aligned blocks too), also per node and edge; dot lays out the same
// graphs (its peak resident size), and is stopped when it takes longer than
// two minutes.
// Three more show how soon a layout that misses its time-out stops, and one
// what the first layout of a fresh process costs beside the ones after it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "BenchGraphs.h"
#include "layout/kavel.h"

// The replaced allocation functions pair malloc with free; the compiler
// cannot see that they belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Counting costs every allocation and free a few calls and atomic updates,
// which would show in the times: only the one layout of a row that measures
// its peak runs counted. A block counted in and freed uncounted (or the other
// way) only shifts the level, never the rise a counted layout measures from
// its start, since nothing lives across rows but the cached graphs.
std::atomic<bool> gCounting{false};
std::atomic<std::int64_t> gLive{0};
std::atomic<std::int64_t> gPeak{0};

void count(void* p) {
    if (!gCounting.load(std::memory_order_relaxed)) return;
    const auto size = static_cast<std::int64_t>(malloc_usable_size(p));
    const std::int64_t live = gLive.fetch_add(size, std::memory_order_relaxed) + size;
    if (live > gPeak.load(std::memory_order_relaxed)) gPeak.store(live, std::memory_order_relaxed);
}

void* allocate(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    count(p);
    return p;
}

// Over-aligned blocks count too: a type may ask for its alignment.
void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    void* p = std::aligned_alloc(align, (std::max<std::size_t>(size, 1) + align - 1) / align * align);
    if (!p) throw std::bad_alloc();
    count(p);
    return p;
}

void release(void* p) {
    if (!p) return;
    if (gCounting.load(std::memory_order_relaxed))
        gLive.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void operator delete(void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}

namespace {

using kavel::bench::BenchGraph;
using nlohmann::json;

enum class Shape { chain, star, starTallHub, bipartite, flowchart, nesting };

BenchGraph& cached(Shape shape, int size) {
    static std::map<std::pair<Shape, int>, BenchGraph> graphs;
    auto key = std::make_pair(shape, size);
    auto it = graphs.find(key);
    if (it != graphs.end()) return it->second;
    BenchGraph g;
    switch (shape) {
        case Shape::chain:
            g = kavel::bench::chain(size);
            break;
        case Shape::star:
            g = kavel::bench::star(size);
            break;
        case Shape::starTallHub:
            g = kavel::bench::star(size, 40);
            break;
        case Shape::bipartite:
            g = kavel::bench::completeBipartite(size);
            break;
        case Shape::flowchart:
            g = kavel::bench::flowchart(size);
            break;
        case Shape::nesting:
            g = kavel::bench::nesting(size);
            break;
    }
    return graphs.emplace(key, std::move(g)).first->second;
}

void runKavel(benchmark::State& state, Shape shape, json options) {
    BenchGraph& g = cached(shape, static_cast<int>(state.range(0)));
    // Set on the cached tree and taken off again: a copy of a deep tree
    // would recurse as deep as the tree.
    json& graph = g.graph;
    if (!options.empty()) graph["layoutOptions"] = options;
    kavel::VAZ vaz;
    // A graph past one of the engine's limits is refused: what that costs is
    // measured the same way, and the label says why.
    auto layOut = [&] {
        try {
            json out = vaz.layout(graph, std::nullopt, std::numeric_limits<double>::quiet_NaN());
            benchmark::DoNotOptimize(out);
        } catch (const kavel::VAZ::Error& e) {
            state.SetLabel(e.errorDescription());
        }
    };
    // The peak of one counted layout per row and process (one input gives
    // one run, so one is enough), then the timed ones uncounted.
    static std::map<std::string, std::int64_t> peaks;
    const std::string row =
        std::to_string(static_cast<int>(shape)) + "/" + std::to_string(state.range(0)) + "/" + options.dump();
    auto measured = peaks.find(row);
    if (measured == peaks.end()) {
        gCounting.store(true);
        const std::int64_t before = gLive.load();
        gPeak.store(before);
        layOut();
        measured = peaks.emplace(row, gPeak.load() - before).first;
        gCounting.store(false);
    }
    const std::int64_t peak = measured->second;
    for (auto _ : state) layOut();
    graph.erase("layoutOptions");
    state.counters["nodes"] = g.nodes;
    state.counters["edges"] = g.edges;
    state.counters["peakMB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["bytesPerElement"] = static_cast<double>(peak) / std::max(1, g.nodes + g.edges);
}

void BM_KavelChain(benchmark::State& state) {
    runKavel(state, Shape::chain, {});
}
void BM_KavelStar(benchmark::State& state) {
    runKavel(state, Shape::star, {});
}
// The same star with a hub twice as tall as a leaf: it should cost no more.
void BM_KavelStarTallHub(benchmark::State& state) {
    runKavel(state, Shape::starTallHub, {});
}
void BM_KavelStarTallHubSplines(benchmark::State& state) {
    runKavel(state, Shape::starTallHub, {{"vaz.edgeRouting", "SPLINES"}});
}
void BM_KavelBipartite(benchmark::State& state) {
    runKavel(state, Shape::bipartite, {});
}
void BM_KavelBipartitePolyline(benchmark::State& state) {
    runKavel(state, Shape::bipartite, {{"vaz.edgeRouting", "POLYLINE"}});
}
void BM_KavelFlowchart(benchmark::State& state) {
    runKavel(state, Shape::flowchart, {});
}
void BM_KavelFlowchartBfModelOrder(benchmark::State& state) {
    runKavel(state, Shape::flowchart, {{"vaz.layered.layering.strategy", "BF_MODEL_ORDER"}});
}
void BM_KavelFlowchartThoroughness(benchmark::State& state) {
    runKavel(state, Shape::flowchart, {{"vaz.layered.thoroughness", state.range(1)}});
}
void BM_KavelNesting(benchmark::State& state) {
    runKavel(state, Shape::nesting, {});
}
void BM_KavelNestingIncluded(benchmark::State& state) {
    runKavel(state, Shape::nesting, {{"vaz.hierarchyHandling", "INCLUDE_CHILDREN"}});
}

// A layout with a time-out of 50 ms that it cannot meet: how long after the
// deadline the time-out error arrives. The deadline counts from the call,
// whose first step reads the clock: the check and the import of a large tree
// count against it. The label names an error other than the time-out that
// came first.
void runTimeout(benchmark::State& state, Shape shape) {
    BenchGraph& g = cached(shape, static_cast<int>(state.range(0)));
    double first = -1;
    kavel::VAZ vaz([&first] {
        const double now = kavel::systemWallClock();
        if (first < 0) first = now;
        return now;
    });
    constexpr double timeout = 0.05;
    double worst = 0;
    for (auto _ : state) {
        first = -1;
        try {
            json out = vaz.layout(g.graph, std::nullopt, timeout);
            benchmark::DoNotOptimize(out);
            state.SkipWithError("finished within the time-out");
            break;
        } catch (const kavel::VAZ::Error& e) {
            if (e.kind() != kavel::VAZ::Error::Kind::timedOut) state.SetLabel(e.errorDescription());
        }
        worst = std::max(worst, kavel::systemWallClock() - (first + timeout));
    }
    state.counters["overshootMs"] = worst * 1000;
}

void BM_KavelTimeoutChain(benchmark::State& state) {
    runTimeout(state, Shape::chain);
}
void BM_KavelTimeoutFlowchart(benchmark::State& state) {
    runTimeout(state, Shape::flowchart);
}
void BM_KavelTimeoutStar(benchmark::State& state) {
    runTimeout(state, Shape::star);
}

// The first layout of a fresh process beside the ones after it. The bench
// runs itself again, only this benchmark, with KAVEL_BENCH_FIRST_LAYOUT_FD
// naming a pipe; that child lays a flowchart out once cold and five times
// warm (each through a new facade, as a caller would) and writes the cold
// time and the median warm time to the pipe.
void firstLayoutChild(int size, int fd) {
    const BenchGraph& g = cached(Shape::flowchart, size);
    auto once = [&g] {
        const auto start = std::chrono::steady_clock::now();
        kavel::VAZ vaz;
        json out = vaz.layout(g.graph, std::nullopt, std::numeric_limits<double>::quiet_NaN());
        benchmark::DoNotOptimize(out);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double times[2];
    times[0] = once();
    std::vector<double> warm;
    for (int i = 0; i < 5; ++i) warm.push_back(once());
    std::sort(warm.begin(), warm.end());
    times[1] = warm[2];
    if (write(fd, times, sizeof times) != static_cast<ssize_t>(sizeof times)) _exit(1);
    _exit(0);
}

void BM_KavelFirstLayout(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    if (const char* fd = std::getenv("KAVEL_BENCH_FIRST_LAYOUT_FD")) firstLayoutChild(size, std::atoi(fd));
    // Per fresh process: the cold time and the median warm one. A busy
    // machine slows single runs at random, so the medians are reported.
    std::vector<double> first;
    std::vector<double> warm;
    std::vector<double> ratio;
    for (auto _ : state) {
        int ends[2];
        if (pipe(ends) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const std::string filter = "--benchmark_filter=^BM_KavelFirstLayout/" + std::to_string(size) + "/";
        pid_t child = fork();
        if (child == 0) {
            close(ends[0]);
            // Only the pipe speaks; the child's own report goes nowhere.
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            setenv("KAVEL_BENCH_FIRST_LAYOUT_FD", std::to_string(ends[1]).c_str(), 1);
            execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        double times[2] = {0, 0};
        const bool read = child > 0 && ::read(ends[0], times, sizeof times) == static_cast<ssize_t>(sizeof times);
        close(ends[0]);
        int status = 0;
        if (child > 0) waitpid(child, &status, 0);
        if (!read) {
            state.SkipWithError("the child process gave no times");
            break;
        }
        state.SetIterationTime(times[0]);
        first.push_back(times[0]);
        warm.push_back(times[1]);
        ratio.push_back(times[0] / times[1]);
    }
    if (first.empty()) return;
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["firstMs"] = median(first) * 1000;
    state.counters["warmMs"] = median(warm) * 1000;
    state.counters["firstToWarm"] = median(ratio);
}

// dot runs under /usr/bin/time, which reports dot's own peak resident size:
// the bench's own child would count the bench's pages until it execs. dot is
// stopped after two minutes.
void runDot(benchmark::State& state, Shape shape) {
    if (!kavel::bench::dotInstalled()) {
        state.SkipWithError("dot is not installed");
        return;
    }
    if (access("/usr/bin/time", X_OK) != 0) {
        state.SkipWithError("/usr/bin/time is not installed");
        return;
    }
    const std::string path = kavel::bench::writeDotFile(cached(shape, static_cast<int>(state.range(0))).dot);
    const std::string report = kavel::bench::writeDotFile("");
    if (path.empty() || report.empty()) {
        state.SkipWithError("no temporary file");
        return;
    }
    long peakKb = 0;
    for (auto _ : state) {
        pid_t child = fork();
        if (child == 0) {
            setpgid(0, 0);
            execl("/usr/bin/time", "time", "-f", "%M", "-o", report.c_str(), "dot", "-Tplain", "-o", "/dev/null",
                  path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (child < 0) {
            state.SkipWithError("dot did not start");
            break;
        }
        setpgid(child, child);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        int status = 0;
        bool finished = false;
        while (true) {
            const pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child) {
                finished = true;
                break;
            }
            if (done < 0) break;
            if (std::chrono::steady_clock::now() > deadline) {
                kill(-child, SIGKILL);
                waitpid(child, &status, 0);
                break;
            }
            usleep(2000);
        }
        if (!finished) {
            state.SkipWithError("dot did not finish within 120 s");
            break;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("dot failed");
            break;
        }
        // The last line holds the peak in KB.
        std::ifstream in(report);
        std::string line;
        long kb = 0;
        while (std::getline(in, line)) {
            if (!line.empty()) kb = std::atol(line.c_str());
        }
        peakKb = std::max(peakKb, kb);
    }
    state.counters["peakMB"] = static_cast<double>(peakKb) / 1024;
    std::remove(path.c_str());
    std::remove(report.c_str());
}

void BM_DotChain(benchmark::State& state) {
    runDot(state, Shape::chain);
}
void BM_DotStar(benchmark::State& state) {
    runDot(state, Shape::star);
}
void BM_DotBipartite(benchmark::State& state) {
    runDot(state, Shape::bipartite);
}
void BM_DotFlowchart(benchmark::State& state) {
    runDot(state, Shape::flowchart);
}
void BM_DotNesting(benchmark::State& state) {
    runDot(state, Shape::nesting);
}

}  // namespace

#define KAVEL_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()
#define DOT_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)

KAVEL_BENCH(BM_KavelChain)->Arg(10000)->Arg(100000);
KAVEL_BENCH(BM_KavelStar)->Arg(4000)->Arg(5600)->Arg(20000);
KAVEL_BENCH(BM_KavelStarTallHub)->Arg(4000)->Arg(5600)->Arg(20000);
KAVEL_BENCH(BM_KavelStarTallHubSplines)->Arg(4000);
KAVEL_BENCH(BM_KavelBipartite)->Arg(40);
KAVEL_BENCH(BM_KavelBipartitePolyline)->Arg(40);
KAVEL_BENCH(BM_KavelFlowchart)->Arg(1000)->Arg(3000)->Arg(10000);
KAVEL_BENCH(BM_KavelFlowchartBfModelOrder)->Arg(1000);
// Past its bound thoroughness costs no more: the largest value once ran for
// weeks on 300 nodes.
KAVEL_BENCH(BM_KavelFlowchartThoroughness)->Args({300, 7})->Args({300, 100})->Args({300, 2147483647});
KAVEL_BENCH(BM_KavelNesting)->Arg(5000)->Arg(10000)->Arg(50000);
KAVEL_BENCH(BM_KavelNestingIncluded)->Arg(5000)->Arg(10000)->Arg(50000);
// The chain's check and import alone once took 1.8 s past a 50 ms time-out,
// and the first touch of their id tables, made at once, 0.2-0.3 s.
KAVEL_BENCH(BM_KavelTimeoutChain)->Arg(200000);
KAVEL_BENCH(BM_KavelTimeoutFlowchart)->Arg(10000);
KAVEL_BENCH(BM_KavelTimeoutStar)->Arg(20000);
BENCHMARK(BM_KavelFirstLayout)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
DOT_BENCH(BM_DotChain)->Arg(10000)->Arg(100000);
DOT_BENCH(BM_DotStar)->Arg(4000)->Arg(5600)->Arg(20000);
DOT_BENCH(BM_DotBipartite)->Arg(40);
DOT_BENCH(BM_DotFlowchart)->Arg(1000)->Arg(3000)->Arg(10000);
DOT_BENCH(BM_DotNesting)->Arg(5000)->Arg(10000)->Arg(50000);
