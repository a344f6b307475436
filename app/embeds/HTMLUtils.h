// Decoding of the HTML entities in highlight.js output: the named character
// references of HTML 4.01 plus "&apos;", and numeric references.
#pragma once

#include <QStringView>

#include <optional>

namespace folivo {

class HTMLUtils {
public:
    // One entity text from "&" to ";" to the character it stands for; no
    // value for a name outside the table (compared exactly, case included)
    // or a number that is no Unicode scalar value. "&#0;", and a numeric
    // entity without digits, give U+FFFD rather than a NUL.
    static std::optional<char32_t> decodeEntity(QStringView entity);
    // The number at the start of a text (after "&#" or "&#x"), read as
    // strtoul reads it in the given base (10 or 16).
    static std::optional<char32_t> decodeNumericEntity(QStringView text, int base);
};

}  // namespace folivo
