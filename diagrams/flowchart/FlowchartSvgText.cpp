// The flowchart SVG writer's label text.
#include "diagrams/flowchart/FlowchartSvgText.h"

#include "base/NumberText.h"
#include "diagrams/model/MultilineUtils.h"

namespace dravix::renderer::svg {

// Puts the vertical offset either on the text element or on its tspans, not on both, so shift
// counts once.
std::string labelText(std::string_view label, double x, double y, std::string_view attributes, double shift,
                      double lineHeight, const multiline_utils::TextRoom& room) {
    const std::vector<std::string_view> lines = multiline_utils::splitAtLineFeeds(label);
    // Each tspan repeats this x; without it a line would start where the previous one ended.
    const std::string cx = base::formatDoubleOrZero(x);
    std::string out = "<text x=\"" + cx + "\" y=\"" + base::formatDoubleOrZero(y) + "\" " + std::string(attributes);
    if (lines.size() == 1) {
        return out + " dy=\"" + base::formatDoubleOrZero(shift) + "\"" +
               multiline_utils::textLengthAttributes(lines.front(), room) + ">" +
               multiline_utils::renderFormattedText(lines.front()) + "</text>";
    }
    out += ">";
    // Centres the lines on y + shift: for 3 lines, lineHeight 20 and shift 5 this is -15, putting
    // them at y - 15, y + 5 and y + 25.
    const double first = (static_cast<double>(lines.size() - 1) * -0.5) * lineHeight + shift;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // dy adds up from tspan to tspan, so only the first carries the offset from y.
        out += "<tspan x=\"" + cx + "\" dy=\"" + base::formatDoubleOrZero(i == 0 ? first : lineHeight) + "\"" +
               multiline_utils::textLengthAttributes(lines[i], room) + ">" +
               multiline_utils::renderFormattedText(lines[i]) + "</tspan>";
    }
    return out + "</text>";
}

}  // namespace dravix::renderer::svg
