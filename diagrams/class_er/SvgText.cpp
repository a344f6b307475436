// Shared text helpers of the class and ER SVG writers.
#include "diagrams/class_er/SvgText.h"

#include "base/NumberText.h"
#include "base/Xml.h"

namespace dravix::class_er {

// Only the value is escaped; the name goes out as given, so callers must pass one that is already
// a valid XML name.
std::string attribute(std::string_view name, std::string_view text) {
    return std::string(name) + "=\"" + base::escapeXmlAttribute(text) + "\"";
}

std::string numberAttribute(std::string_view name, double value) {
    return std::string(name) + "=\"" + base::formatDoubleOrZero(value) + "\"";
}

// Line feeds go only between pieces, so "a" and "b" give "a\nb" with none at the end.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

}  // namespace dravix::class_er
