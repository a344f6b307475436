// Every diagram kind from source to SVG text through the SVG entry (parser,
// layout and writer), with colours, font, transparency and interactivity
// drawn from the input's last bytes. Source without a header gets one of the
// six kinds', so every input reaches a writer. The SVG must be well-formed XML
// whatever the labels, colours and numbers; bad source gets the parser's or
// the limits' error, nothing else (and a diagram within the limits at most
// the layout's own deadline).
#include "base/Unicode.h"
#include "diagrams/api/SvgEntry.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/ParseError.h"
#include "diagrams/model/Theme.h"
#include "fuzz/FuzzCheck.h"
#include "layout/core/Errors.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
    const theme::DiagramColors c = colours(in);
    index::RenderOptions options{c.bg, c.fg, c.line, c.accent, c.muted, c.surface, c.border};
    if (in.ConsumeBool()) options.bg.reset();
    static const char* const fonts[] = {"Inter", "JetBrains Mono", "", "x'); }", "Noto Sans CJK"};
    if (in.ConsumeBool()) options.font = fonts[in.ConsumeIntegralInRange<std::size_t>(0, std::size(fonts) - 1)];
    if (in.ConsumeBool()) options.transparent = in.ConsumeBool();
    if (in.ConsumeBool()) options.interactive = in.ConsumeBool();
    static const char* const headers[] = {"flowchart TD\n", "stateDiagram-v2\n", "sequenceDiagram\n",
                                          "classDiagram\n", "erDiagram\n",       "xychart-beta\n"};
    const char* header = headers[in.ConsumeIntegralInRange<std::size_t>(0, std::size(headers) - 1)];
    std::string source = in.ConsumeRemainingBytesAsString();

    // A source that already starts like a header keeps it.
    const std::vector<std::string> lines = MermaidParser::prepareLines(MermaidParser::decodeEntities(source));
    const std::string first = lines.empty() ? std::string() : base::toLower(lines.front());
    bool hasHeader = false;
    for (const char* word :
         {"graph", "flowchart", "statediagram", "sequencediagram", "classdiagram", "erdiagram", "xychart"}) {
        hasHeader = hasHeader || first.starts_with(word);
    }
    if (!hasHeader) source = header + source;

    try {
        checkWellFormed(index::renderDiagramSvg(source, options));
    } catch (const ParseError&) {
    } catch (const LimitError&) {
    } catch (const kavel::VazError& error) {
        // The layout's deadline is the one error of the engine a diagram
        // within the limits may meet (a dense graph under the sanitizers);
        // any other means the road built a graph the engine refuses.
        if (error.kind() != kavel::VazError::Kind::timedOut) throw;
    }
    return 0;
}
