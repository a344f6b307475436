// A synthetic Hindi document for the benchmarks that export text of a
// script whose syllables are shaped as a whole (conjuncts, vowel signs drawn
// before their consonant).
#pragma once

#include <cstddef>
#include <string>

namespace folivo::bench {

// A document of about `bytes` UTF-8 bytes in Hindi: headings, paragraphs
// with words in bold and in italics, inline code, links to a heading and to
// the web, an English name and numbers, lists, tables with a word in
// italics, code.
inline std::string syntheticHindiDocument(std::size_t bytes) {
    std::string out;
    out.reserve(bytes + 1024);
    int section = 0;
    while (out.size() < bytes) {
        ++section;
        out += "## \u0916\u0923\u094d\u0921 " + std::to_string(section) + "\n\n";
        for (int p = 0; p < 4; ++p) {
            out +=
                "\u092e\u093e\u0930\u094d\u0915\u0921\u093e\u0909\u0928 **\u0926\u0938\u094d\u0924\u093e\u0935\u0947"
                "\u091c\u093c** \u0915\u094b \u090f\u0915 *\u092e\u0942\u0932* \u0916\u093f\u0921\u093c\u0915\u0940 "
                "\u092e\u0947\u0902 `inline code` \u0915\u0947 \u0938\u093e\u0925 [\u092a\u0922\u093c\u0928\u093e]"
                "(#\u0916\u0923\u094d\u0921-1), Folivo 6.4 \u092e\u0947\u0902 "
                "\u0915\u094d\u0937\u092e\u093e, \u0924\u094d\u0930\u093f\u0915\u094b\u0923 \u0914\u0930 "
                "\u0936\u094d\u0930\u092e \u091c\u0948\u0938\u0947 \u0938\u0902\u092f\u0941\u0915\u094d\u0924 "
                "\u0905\u0915\u094d\u0937\u0930 [\u0935\u0947\u092c\u0938\u093e\u0907\u091f](https://example.org/" +
                std::to_string(section) +
                ") \u0915\u0908 \u092a\u0902\u0915\u094d\u0924\u093f\u092f\u094b\u0902 "
                "\u092e\u0947\u0902\u0964\n\n";
        }
        out +=
            "- \u092a\u0939\u0932\u093e \u092c\u093f\u0902\u0926\u0941 **\u092e\u094b\u091f\u093e**\n"
            "- \u0926\u0942\u0938\u0930\u093e \u092c\u093f\u0902\u0926\u0941 [\u0932\u093f\u0902\u0915]"
            "(https://example.org/)\n\n";
        if (section % 3 == 0)
            out +=
                "| \u0928\u093e\u092e | \u092a\u094d\u0930\u0915\u093e\u0930 |\n|---|---|\n| alpha | `one` |\n"
                "| \u092c\u0940\u091f\u093e | *\u0926\u094b* |\n\n";
        if (section % 2 == 0)
            out += "```json\n{ \"name\": \"folivo\", \"n\": " + std::to_string(section) + " }\n```\n\n";
    }
    return out;
}

}  // namespace folivo::bench
