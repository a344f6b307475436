/*
 * Copies text byte by byte, replacing five markup characters with entities and dropping characters
 * XML cannot carry, so the result fits both element content and quoted attributes.
 */
#include "diagrams/text/Xml.h"

namespace dravix::text {

std::string escapeXml(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Without the cast, UTF-8 bytes from 0x80 on could be negative and be dropped by the
        // control-character test below.
        unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '&':
                out += "&amp;";
                continue;
            case '<':
                out += "&lt;";
                continue;
            case '>':
                out += "&gt;";
                continue;
            case '"':
                out += "&quot;";
                continue;
            case '\'':
                out += "&#39;";
                continue;
            default:
                break;
        }
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
        // U+FFFE and U+FFFF are EF BF BE / EF BF BF in UTF-8.
        if (c == 0xEF && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(s[i + 2]) == 0xBE || static_cast<unsigned char>(s[i + 2]) == 0xBF)) {
            // Skips two bytes; the loop's own increment passes the third.
            i += 2;
            continue;
        }
        out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace dravix::text
