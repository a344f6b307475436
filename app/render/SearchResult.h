// One hit of the line search of SearchableView: the line, where the query
// first stands in it (letter case ignored) and how often it stands there in
// its own letter case.
#pragma once

#include <QString>

#include <cstdint>

namespace folivo {

struct SearchResult {
    // A range of UTF-16 positions in the line.
    struct Range {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Range&) const = default;
    };

    // A serial of the process: every result is another, even for the same line.
    std::uint64_t id = 0;
    std::int64_t lineNumber = 0;
    QString lineContent;
    Range matchRange;
    // Occurrences with the query's own letter case, counted without overlap;
    // 0 when the line holds it only in another case.
    std::int64_t matchesInLine = 0;

    // A result with the next serial.
    static SearchResult make(std::int64_t lineNumber, QString lineContent, Range matchRange,
                             std::int64_t matchesInLine);

    // Two results are the same only when they are the same result.
    bool operator==(const SearchResult& other) const { return id == other.id; }
};

}  // namespace folivo
