// Shared line and character rules of the Markdown scanners.
#include "app/document/MarkdownText.h"

#include "base/Unicode.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace folivo::markdown {

std::vector<std::string_view> splitLines(std::string_view text) {
    return base::splitLines(text, true);
}

std::string_view trimmed(std::string_view text) {
    return base::trimWhitespaceView(text);
}

bool continuesCharacter(char32_t c) {
    if (c < 0x300) return false;
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK)) {
        case U_GCB_EXTEND:
        case U_GCB_ZWJ:
        case U_GCB_SPACING_MARK:
            return true;
        default:
            return false;
    }
}

namespace {

bool markFollows(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || static_cast<unsigned char>(text[pos]) < 0x80) return false;
    return continuesCharacter(base::nextCodePoint(text, pos));
}

bool prefixPrecedes(std::string_view text, std::size_t pos) {
    if (pos == 0 || static_cast<unsigned char>(text[pos - 1]) < 0x80) return false;
    std::size_t start = pos - 1;
    while (start > 0 && pos - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t probe = start;
    char32_t c = base::nextCodePoint(text, probe);
    return probe == pos &&
           u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_PREPEND;
}

}  // namespace

bool isMarkerAt(std::string_view text, std::size_t pos) {
    return pos < text.size() && !markFollows(text, pos + 1) && !prefixPrecedes(text, pos);
}

bool startsWithMarker(std::string_view text, std::string_view marker) {
    return text.substr(0, marker.size()) == marker && !markFollows(text, marker.size());
}

std::size_t leadingMarkerCount(std::string_view text, char c) {
    std::size_t n = 0;
    while (n < text.size() && text[n] == c) ++n;
    if (n > 0 && markFollows(text, n)) --n;
    return n;
}

namespace {

// The parentheses of a text in UTF-8 or UTF-16 units (both ASCII).
template <typename Char>
void findPartners(std::basic_string_view<Char> text, std::vector<std::size_t>& opens,
                  std::vector<std::size_t>& partners, std::vector<std::size_t>& closes) {
    // The "(" still waiting for its ")", as indices into `opens`: an explicit
    // stack, as deep as the text nests.
    std::vector<std::size_t> waiting;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == Char('(')) {
            waiting.push_back(opens.size());
            opens.push_back(i);
            partners.push_back(std::string_view::npos);
        } else if (text[i] == Char(')')) {
            closes.push_back(i);
            if (!waiting.empty()) {
                partners[waiting.back()] = i;
                waiting.pop_back();
            }
        }
    }
}

}  // namespace

DestinationEnds::DestinationEnds(std::string_view text) {
    findPartners(text, opens_, partners_, closes_);
}

DestinationEnds::DestinationEnds(std::u16string_view text) {
    findPartners(text, opens_, partners_, closes_);
}

std::size_t DestinationEnds::after(std::size_t open) const {
    const auto at = std::lower_bound(opens_.begin(), opens_.end(), open);
    if (at != opens_.end() && *at == open) {
        const std::size_t partner = partners_[std::size_t(at - opens_.begin())];
        if (partner != std::string_view::npos) return partner;
    }
    const auto close = std::upper_bound(closes_.begin(), closes_.end(), open);
    return close == closes_.end() ? std::string_view::npos : *close;
}

bool FenceTracker::isCode(std::string_view line) {
    if (isFenceLine(trimmed(line))) {
        open_ = !open_;
        return true;
    }
    return open_;
}

}  // namespace folivo::markdown
