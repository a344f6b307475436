// The choice of the pictures a text lets go to stay within its budget.
#include "app/pictures/PictureBudget.h"

#include <algorithm>
#include <map>

namespace folivo::PictureBudget {

namespace {

// How many places hold each key.
std::map<std::uint64_t, int> holders(const std::vector<Held>& held) {
    std::map<std::uint64_t, int> count;
    for (const Held& place : held) ++count[place.key];
    return count;
}

}  // namespace

qsizetype bytesHeld(const std::vector<Held>& held) {
    qsizetype bytes = 0;
    std::vector<std::pair<std::uint64_t, qsizetype>> shared;
    shared.reserve(held.size());
    for (const Held& place : held) {
        shared.emplace_back(place.key, place.sharedBytes);
        bytes += place.ownBytes;
    }
    // Each key's pixels once, as its first place holds them. Asked each time
    // the view moves, of every place of a text: one sort, where a map would
    // allocate a node a place.
    std::stable_sort(shared.begin(), shared.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < shared.size(); ++i) {
        if (i == 0 || shared[i].first != shared[i - 1].first) bytes += shared[i].second;
    }
    return bytes;
}

std::vector<std::size_t> toLetGo(const std::vector<Held>& held, qsizetype budget, double keep) {
    qsizetype bytes = bytesHeld(held);
    std::vector<std::size_t> out;
    if (bytes <= budget) return out;
    std::vector<std::size_t> far;
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (held[i].distance > keep) far.push_back(i);
    }
    std::sort(far.begin(), far.end(), [&](std::size_t a, std::size_t b) {
        return held[a].distance != held[b].distance ? held[a].distance > held[b].distance
                                                    : held[a].position > held[b].position;
    });
    std::map<std::uint64_t, int> count = holders(held);
    for (const std::size_t i : far) {
        if (bytes <= budget) break;
        out.push_back(i);
        bytes -= held[i].ownBytes;
        if (--count[held[i].key] == 0) bytes -= held[i].sharedBytes;
    }
    return out;
}

}  // namespace folivo::PictureBudget
