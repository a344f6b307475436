// Mermaid source through the parser dispatcher (every diagram kind) and the
// text-art renderer with options drawn from the input's last bytes. Bad
// source must end in the module's own errors, never in a crash, a hang or
// another exception; text art of valid UTF-8 source is valid UTF-8.
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/ParseError.h"
#include "diagrams/textart/ErDiagram.h"
#include "diagrams/textart/Index.h"
#include "fuzz/FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace dravix;
using namespace dravix::ascii::index;

namespace {

std::int64_t padding(FuzzedDataProvider& in) {
    // Mostly small, sometimes up to past the limit of 100.
    if (in.ConsumeBool()) return in.ConsumeIntegralInRange<std::int64_t>(-110, 110);
    return in.ConsumeIntegralInRange<std::int64_t>(-2, 8);
}

AsciiRenderOptions options(FuzzedDataProvider& in) {
    AsciiRenderOptions options;
    const auto flags = in.ConsumeIntegral<std::uint8_t>();
    if (flags & 0x01) options.useAscii = (flags & 0x02) != 0;
    if (flags & 0x04) options.paddingX = padding(in);
    if (flags & 0x08) options.paddingY = padding(in);
    if (flags & 0x10) options.boxBorderPadding = padding(in);
    if (flags & 0x20) {
        if (in.ConsumeBool()) {
            options.colorMode = AutoColorMode{};
        } else {
            options.colorMode = ExplicitColorMode{static_cast<AsciiThemeColorMode>(in.ConsumeIntegralInRange(0, 4))};
        }
    }
    if (flags & 0x40) {
        static const char* const roles[] = {"fg", "border", "line", "arrow", "corner", "junction", "accent", "bg", "x"};
        static const char* const values[] = {"#abc", "#A1B2C3", "red", "", "#12345", "#ggg", "\x1b[0m", "</span>"};
        AsciiTheme theme;
        const int entries = in.ConsumeIntegralInRange(1, 4);
        for (int i = 0; i < entries; ++i) {
            theme.values[roles[in.ConsumeIntegralInRange<std::size_t>(0, std::size(roles) - 1)]] =
                values[in.ConsumeIntegralInRange<std::size_t>(0, std::size(values) - 1)];
        }
        options.theme = theme;
    }
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // The options come from the end of the input, the source is the rest, so
    // a seed that is plain Mermaid source stays mostly intact.
    const AsciiRenderOptions renderOptions = options(in);
    const std::string source = in.ConsumeRemainingBytesAsString();

    try {
        const MermaidGraph graph = MermaidParser::parse(source);
        (void)graph.typedPayload();
    } catch (const ParseError&) {
    } catch (const LimitError&) {
    }

    try {
        const std::string art = renderDiagramText(source, renderOptions);
        if (fuzz::isValidUtf8(source)) fuzz::check(fuzz::isValidUtf8(art), "text art of UTF-8 source is not UTF-8");
    } catch (const ParseError&) {
    } catch (const LimitError&) {
    } catch (const ascii::AsciiErRenderError&) {
    }
    return 0;
}
