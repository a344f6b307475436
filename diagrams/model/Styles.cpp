/*
 * Sizes monospaced text by grapheme cluster, so a letter with accents counts once.
 */
#include "diagrams/model/Styles.h"

#include "base/Unicode.h"

namespace dravix::styles {

double estimateMonoTextWidth(std::string_view text, double fontSize) {
    return static_cast<double>(base::graphemeCount(text)) * fontSize * 0.6;
}

}  // namespace dravix::styles
