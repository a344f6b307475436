// Character references as Markdown reads them in link destinations and
// titles: "&amp;", "&#38;" and "&#x26;" are all "&".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace folivo::markdown {

// The reference that starts at the "&" at `at`: a name of HTML's list, or
// a decimal (1 to 7 digits) or hexadecimal (1 to 6 digits) number, closed by
// ";". Appends what it stands for to `out` (U+FFFD for the number 0, a
// surrogate or one beyond U+10FFFF) and gives its length; 0, and nothing
// appended, when no reference starts there. Reads at most 34 bytes.
std::size_t characterReference(std::string_view text, std::size_t at, std::string& out);

}  // namespace folivo::markdown
