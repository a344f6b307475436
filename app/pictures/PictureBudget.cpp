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
    std::map<std::uint64_t, int> seen;
    for (const Held& place : held) {
        if (seen[place.key]++ == 0) bytes += place.sharedBytes;
        bytes += place.ownBytes;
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
