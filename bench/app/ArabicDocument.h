// A synthetic Arabic document for the benchmarks that build or export
// right-to-left text.
#pragma once

#include <cstddef>
#include <string>

namespace folivo::bench {

// A document of about `bytes` UTF-8 bytes in Arabic: headings, paragraphs
// with words in bold and in italics, inline code, links, an English name and
// numbers, lists, tables with a word in italics, code; every paragraph,
// heading and list reads from right to left.
inline std::string syntheticArabicDocument(std::size_t bytes) {
    std::string out;
    out.reserve(bytes + 1024);
    int section = 0;
    while (out.size() < bytes) {
        ++section;
        out += "## \u0627\u0644\u0642\u0633\u0645 " + std::to_string(section) + "\n\n";
        for (int p = 0; p < 4; ++p) {
            out +=
                "\u0642\u0631\u0627\u0621\u0629 **\u0645\u0627\u0631\u0643\u062f\u0627\u0648\u0646** "
                "\u0641\u064a \u0646\u0627\u0641\u0630\u0629 *\u0623\u0635\u064a\u0644\u0629* \u0645\u0639 "
                "`inline code` \u0648[\u0631\u0627\u0628\u0637](notes/" +
                std::to_string(section) +
                ".md) \u0641\u064a Folivo 6.4 \u0648<\u0623\u0642\u0648\u0627\u0633> "
                "\u062a\u062d\u062a\u0627\u062c \u0625\u0644\u0649 \u062a\u0647\u0631\u064a\u0628 "
                "\u0639\u0644\u0649 \u0623\u0633\u0637\u0631 \u0639\u062f\u0629.\n\n";
        }
        out +=
            "- \u0627\u0644\u0628\u0646\u062f \u0627\u0644\u0623\u0648\u0644 **\u0639\u0631\u064a\u0636**\n"
            "- \u0627\u0644\u0628\u0646\u062f \u0627\u0644\u062b\u0627\u0646\u064a "
            "[\u0631\u0627\u0628\u0637](https://example.org/)\n\n";
        if (section % 3 == 0)
            out +=
                "| \u0627\u0644\u0627\u0633\u0645 | \u0627\u0644\u0646\u0648\u0639 |\n|---|---|\n| alpha | `one` "
                "|\n| \u0628\u064a\u062a\u0627 | *\u0627\u062b\u0646\u0627\u0646* |\n\n";
        if (section % 2 == 0)
            out += "```json\n{ \"name\": \"folivo\", \"n\": " + std::to_string(section) + " }\n```\n\n";
    }
    return out;
}

}  // namespace folivo::bench
