// A stable sort over a buffer the caller keeps between calls, so that the
// sweeps sort every layer without allocating. It stays inside the arrays
// whatever the comparison answers, which matters for the comparisons that
// learn while they sort.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace kavel::layered::p3order {

template <class T, class Less>
void stableSort(std::vector<T>& items, std::vector<T>& buffer, Less less) {
    const std::size_t n = items.size();
    if (n < 2) return;
    constexpr std::size_t run = 16;
    for (std::size_t lo = 0; lo < n; lo += run) {
        const std::size_t hi = std::min(n, lo + run);
        for (std::size_t i = lo + 1; i < hi; ++i) {
            T value = std::move(items[i]);
            std::size_t j = i;
            while (j > lo && less(value, items[j - 1])) {
                items[j] = std::move(items[j - 1]);
                --j;
            }
            items[j] = std::move(value);
        }
    }
    if (n <= run) return;
    buffer.resize(n);
    T* src = items.data();
    T* dst = buffer.data();
    for (std::size_t width = run; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(n, lo + width);
            const std::size_t hi = std::min(n, lo + 2 * width);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) dst[k++] = less(src[j], src[i]) ? std::move(src[j++]) : std::move(src[i++]);
            while (i < mid) dst[k++] = std::move(src[i++]);
            while (j < hi) dst[k++] = std::move(src[j++]);
        }
        std::swap(src, dst);
    }
    if (src != items.data()) std::move(src, src + n, items.data());
}

template <class T, class Less>
void stableSort(std::vector<T>& items, Less less) {
    std::vector<T> buffer;
    stableSort(items, buffer, less);
}

}  // namespace kavel::layered::p3order
