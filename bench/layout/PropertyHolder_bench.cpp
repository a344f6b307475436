// Option reads and stores on many holders: the cost every layout phase pays
// for each option it looks at.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/kavel.h"

namespace {

// Measures typed property reads and stores on 10,000 holders that each carry 20 stored doubles.
// The keys are built once and shared, and makeHolders fills the holders before timing starts. Both
// benchmarks then pick a holder and an option from a running generator whose state carries over
// between iterations, so later iterations touch other entries in another order.
enum class Mode { A, B, C };
}  // namespace
KAVEL_ENUM(Mode, "A", "B", "C");

namespace {

using namespace kavel;

constexpr int kHolders = 10'000;
constexpr int kOptions = 20;

struct Keys {
    std::vector<Property<double>> doubles;
    std::vector<Property<Mode>> modes;
    std::vector<Property<double>> unset;  // never stored: default reads
    Keys() {
        for (int i = 0; i < kOptions; ++i) {
            doubles.emplace_back("bench.double." + std::to_string(i), 1.0);
            // Sharing the id with the double key makes a read through this key meet an entry that
            // holds a double, not a Mode.
            modes.emplace_back("bench.double." + std::to_string(i), Mode::B);  // same ids: wrong type reads
            unset.emplace_back("bench.unset." + std::to_string(i), 2.0);
        }
    }
};

// The keys are built on the first call, which makeHolders makes before the timed loops.
const Keys& keys() {
    static const Keys k;
    return k;
}

std::vector<std::unique_ptr<MapPropertyHolder>> makeHolders() {
    std::vector<std::unique_ptr<MapPropertyHolder>> holders;
    holders.reserve(kHolders);
    for (int h = 0; h < kHolders; ++h) {
        auto holder = std::make_unique<MapPropertyHolder>();
        // Holder 3 stores 7.0 under option 4. The unset keys are left out, so reading them finds
        // no entry.
        for (int i = 0; i < kOptions; ++i) holder->storeProperty(keys().doubles[i], static_cast<double>(h + i));
        holders.push_back(std::move(holder));
    }
    return holders;
}

// 10 million reads over the holders: hits, defaults and wrong-typed entries.
void BM_MixedReads(benchmark::State& state) {
    auto holders = makeHolders();
    const Keys& k = keys();
    std::uint64_t lcg = 12345;
    for (auto _ : state) {
        double sum = 0;
        for (int n = 0; n < 10'000'000; ++n) {
            lcg = lcg * 6364136223846793005ULL + 1442695040888963407ULL;
            // The low bits of such a generator repeat after short periods, so both picks shift
            // them away first.
            const MapPropertyHolder& h = *holders[(lcg >> 33) % kHolders];
            int option = static_cast<int>((lcg >> 20) % kOptions);
            // Cycling through the three kinds of read gives each a third of the total.
            switch (n % 3) {
                case 0:
                    sum += h.getProperty(k.doubles[option]);
                    break;
                case 1:
                    sum += h.getProperty(k.unset[option]);
                    break;
                default:
                    // Adding the result to the sum keeps this read from being optimised away.
                    sum += static_cast<int>(h.getProperty(k.modes[option]));
                    break;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10'000'000);
}
BENCHMARK(BM_MixedReads)->Unit(benchmark::kMillisecond);

// One million stores that replace existing entries.
void BM_Stores(benchmark::State& state) {
    auto holders = makeHolders();
    const Keys& k = keys();
    std::uint64_t lcg = 987;
    for (auto _ : state) {
        for (int n = 0; n < 1'000'000; ++n) {
            lcg = lcg * 6364136223846793005ULL + 1442695040888963407ULL;
            MapPropertyHolder& h = *holders[(lcg >> 33) % kHolders];
            // makeHolders has already stored all of these keys, so the holders gain no new entries
            // while being timed.
            h.storeProperty(k.doubles[(lcg >> 20) % kOptions], static_cast<double>(n));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_Stores)->Unit(benchmark::kMillisecond);

}  // namespace
