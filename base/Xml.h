// XML escaping, for SVG and other XML output.
#pragma once

#include <string>
#include <string_view>

namespace base {

// Replaces "&", "<", ">", the double quote and the apostrophe by their
// entities (ampersand first, so nothing is escaped twice) and drops the
// characters XML 1.0 cannot carry at all: U+0000-U+0008, U+000B, U+000C,
// U+000E-U+001F, U+FFFE and U+FFFF. A byte sequence that is no valid UTF-8
// becomes U+FFFD, so the result is always well-formed XML text. Serves text
// content and attribute values.
std::string escapeXml(std::string_view utf8);

// The same, but the apostrophe stays as it is: for values written between
// double quotes, where SVG writers keep it readable.
std::string escapeXmlAttribute(std::string_view utf8);

}  // namespace base
