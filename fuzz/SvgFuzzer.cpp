// Sequence diagrams and XY charts from source to SVG text, with colours, font,
// transparency and interactivity drawn from the input's last bytes. Source
// without a header of either kind gets one, so every input reaches a writer.
// The SVG must be well-formed XML whatever the labels, colours and numbers.
#include "base/Unicode.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/ParseError.h"
#include "diagrams/model/Theme.h"
#include "diagrams/sequence_xy/SequenceLayout.h"
#include "diagrams/sequence_xy/SequenceRenderer.h"
#include "diagrams/sequence_xy/XYChartLayout.h"
#include "diagrams/sequence_xy/XYChartRenderer.h"
#include "fuzz/FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

using namespace dravix;

namespace {

theme::DiagramColors colours(FuzzedDataProvider& in) {
    const auto& names = theme::themeNames();
    if (in.ConsumeBool()) return theme::themes().at(names[in.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)]);
    static const char* const values[] = {"#fff",      "#12ab34",    "red",
                                         "var(--x)",  "rgb(1,2,3)", "",
                                         "\"/><x>",   "#",          "color-mix(in srgb, red 10%, blue)",
                                         "};</style>"};
    auto pick = [&] { return std::string(values[in.ConsumeIntegralInRange<std::size_t>(0, std::size(values) - 1)]); };
    theme::DiagramColors c;
    c.bg = pick();
    c.fg = pick();
    if (in.ConsumeBool()) c.line = pick();
    if (in.ConsumeBool()) c.accent = pick();
    if (in.ConsumeBool()) c.muted = pick();
    if (in.ConsumeBool()) c.surface = pick();
    if (in.ConsumeBool()) c.border = pick();
    return c;
}

void checkWellFormed(const std::string& svg) {
    xmlDocPtr document = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "out.svg", "UTF-8",
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!document) {
        const xmlError* error = xmlGetLastError();
        fuzz::fail("SVG is not well-formed XML:", error && error->message ? error->message : "");
    }
    xmlFreeDoc(document);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const theme::DiagramColors colors = colours(in);
    static const char* const fonts[] = {"Inter", "JetBrains Mono", "", "x'); }", "Noto Sans CJK"};
    const std::string font = fonts[in.ConsumeIntegralInRange<std::size_t>(0, std::size(fonts) - 1)];
    const bool transparent = in.ConsumeBool();
    const bool interactive = in.ConsumeBool();
    const bool chart = in.ConsumeBool();
    std::string source = in.ConsumeRemainingBytesAsString();

    const std::vector<std::string> lines = MermaidParser::prepareLines(MermaidParser::decodeEntities(source));
    const std::string header = lines.empty() ? std::string() : base::toLower(lines.front());
    if (!header.starts_with("sequencediagram") && !header.starts_with("xychart")) {
        source = (chart ? "xychart-beta\n" : "sequenceDiagram\n") + source;
    }

    try {
        const MermaidGraph graph = MermaidParser::parse(source);
        if (const auto* sequence = std::get_if<SequenceDiagram>(&graph.payload)) {
            checkWellFormed(sequence::renderer::renderSequenceSvg(sequence::layout::layoutSequenceDiagram(*sequence),
                                                                  colors, font, transparent));
        } else if (const auto* xy = std::get_if<XYChart>(&graph.payload)) {
            checkWellFormed(renderXYChartSvg(layoutXYChart(*xy), colors, font, transparent, interactive));
        }
    } catch (const ParseError&) {
    } catch (const LimitError&) {
    }
    return 0;
}
