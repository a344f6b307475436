// Where a block of Markdown lines stands in a later version of its text (the
// file changed on disk), so that a reader keeps their place across a reload
// whatever changed above or below it.
#pragma once

#include <cstdint>
#include <string_view>

namespace folivo {

struct RevisedBlock {
    // The line (0-based) where the block begins in the later text; when its
    // lines are not there unchanged, where it would stand.
    std::int64_t line = 0;
    // The block's lines stand there, unchanged.
    bool unchanged = false;
    // The later text stops before the block's end and was not found to
    // hold it: empty, or only the beginning of the text written so far
    // (but for its last line), or less than half as long.
    bool cutShort = false;

    friend bool operator==(const RevisedBlock&, const RevisedBlock&) = default;

    // Looks for the `lineCount` lines from `firstLine` of `before` in
    // `after` (blank lines at the block's end do not count). Lines are cut
    // as the block parser cuts them (a CR LF pair ends one line). Unchanged
    // lines above or below it place it first; then its lines are looked for
    // anywhere, the copy nearest its old place (by its distance from either
    // end of the text) winning; else it is placed by what is unchanged
    // around it. Linear in the two texts.
    static RevisedBlock locate(std::string_view before, std::string_view after, std::int64_t firstLine,
                               std::int64_t lineCount);
};

}  // namespace folivo
