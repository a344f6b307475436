// Results of the line search.
#include "app/render/SearchResult.h"

#include <atomic>

namespace folivo {

SearchResult SearchResult::make(std::int64_t lineNumber, QString lineContent, Range matchRange,
                                std::int64_t matchesInLine) {
    // Results are made on worker threads too.
    static std::atomic<std::uint64_t> serial{0};
    return {++serial, lineNumber, std::move(lineContent), matchRange, matchesInLine};
}

}  // namespace folivo
