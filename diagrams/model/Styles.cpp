#include "diagrams/model/Styles.h"

#include "diagrams/text/Unicode.h"

namespace dravix::styles {

double estimateMonoTextWidth(std::string_view text, double fontSize) {
    return static_cast<double>(text::graphemeCount(text)) * fontSize * 0.6;
}

}  // namespace dravix::styles
