#include "base/Xml.h"

namespace base {

namespace {

// Length of the valid UTF-8 sequence starting at s[i] (lead byte >= 0x80),
// or 0 when it is malformed, overlong, a surrogate or beyond U+10FFFF.
std::size_t validSequenceLength(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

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
                if (apostrophe) {
                    out += "&#39;";
                    continue;
                }
                break;
            default:
                break;
        }
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        const std::size_t length = validSequenceLength(s, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            continue;
        }
        // U+FFFE and U+FFFF are EF BF BE / EF BF BF in UTF-8.
        const bool nonCharacter = length == 3 && c == 0xEF && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
                                  (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xBE;
        if (!nonCharacter) out.append(s.substr(i, length));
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
