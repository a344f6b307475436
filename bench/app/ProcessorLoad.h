// Busy threads for the benchmarks that measure the reader "under load".
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace folivo::bench {

// One busy thread per processor, at the caller's own priority, while alive
// (none when `on` is false): a machine that builds or indexes meanwhile.
class ProcessorLoad {
public:
    explicit ProcessorLoad(bool on) {
        if (!on) return;
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
            threads_.emplace_back([this] {
                std::uint64_t spin = 1;
                while (!stop_.load(std::memory_order_relaxed)) spin = spin * 6364136223846793005ull + 1;
                benchmark::DoNotOptimize(spin);
            });
        }
    }
    ~ProcessorLoad() {
        stop_ = true;
        for (std::thread& thread : threads_) thread.join();
    }
    ProcessorLoad(const ProcessorLoad&) = delete;
    ProcessorLoad& operator=(const ProcessorLoad&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

}  // namespace folivo::bench
