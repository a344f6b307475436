/*
 * Makes UTF-8 text fit for XML in one pass over its bytes: markup characters become references,
 * ill-formed bytes become U+FFFD, and characters XML forbids are dropped. Both public functions
 * share that pass and differ only in the apostrophe.
 */
#include "base/Xml.h"

#include "base/Unicode.h"

namespace base {

namespace {

std::string escape(std::string_view s, bool apostrophe) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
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
                // Left alone, the apostrophe is copied as plain ASCII below, so such a value
                // belongs between double quotes.
                if (apostrophe) {
                    out += "&#39;";
                    continue;
                }
                break;
            default:
                break;
        }
        // XML 1.0 forbids these control characters even as references.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        const std::size_t length = utf8SequenceLength(s, i);
        if (length == 0) {
            // Only one byte is used up, so a cut sequence such as E2 82 gives two U+FFFD.
            out += "\xEF\xBF\xBD";
            continue;
        }
        // U+FFFE and U+FFFF are EF BF BE / EF BF BF in UTF-8.
        const bool nonCharacter = length == 3 && c == 0xEF && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
                                  (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xBE;
        if (!nonCharacter) out.append(s.substr(i, length));
        // The loop adds the last step itself; a dropped noncharacter is skipped whole too.
        i += length - 1;
    }
    return out;
}

}  // namespace

std::string escapeXml(std::string_view s) {
    return escape(s, true);
}

std::string escapeXmlAttribute(std::string_view s) {
    return escape(s, false);
}

}  // namespace base
