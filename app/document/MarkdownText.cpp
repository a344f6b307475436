// Shared line and character rules of the Markdown scanners.
#include "app/document/MarkdownText.h"

#include "app/document/CharacterReferences.h"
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

constexpr std::size_t kNone = std::string_view::npos;

template <typename Char>
bool asciiPunctuation(Char c) {
    return (c >= Char('!') && c <= Char('/')) || (c >= Char(':') && c <= Char('@')) ||
           (c >= Char('[') && c <= Char('`')) || (c >= Char('{') && c <= Char('~'));
}

// A backslash that makes the ASCII punctuation after it a plain character.
template <typename Char>
bool escapeAt(std::basic_string_view<Char> text, std::size_t i) {
    return text[i] == Char('\\') && i + 1 < text.size() && asciiPunctuation(text[i + 1]);
}

template <typename Char>
std::size_t afterBlanks(std::basic_string_view<Char> text, std::size_t i) {
    while (i < text.size() && (text[i] == Char(' ') || text[i] == Char('\t'))) ++i;
    return i;
}

// The ">" that closes the "<" at `open`, on its line, with no "<" between
// them that a backslash does not escape; none when there is no such ">".
// A scan stops at the next "<", so scans from different "<" never overlap.
template <typename Char>
std::size_t angleClose(std::basic_string_view<Char> text, std::size_t open) {
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (escapeAt(text, i)) {
            ++i;
        } else if (text[i] == Char('>')) {
            return i;
        } else if (text[i] == Char('<') || text[i] == Char('\n') || text[i] == Char('\r')) {
            break;
        }
    }
    return kNone;
}

// The parentheses and quotes of a text in UTF-8 or UTF-16 units (all
// ASCII) that no backslash escapes, and the ")" ending each destination
// written in angle brackets.
template <typename Char>
void findEnds(std::basic_string_view<Char> text, std::vector<std::size_t>& opens, std::vector<std::size_t>& partners,
              std::vector<std::size_t>& closes, std::vector<std::size_t>& angleEnds) {
    // The "(" still waiting for its ")", as indices into `opens`: an explicit
    // stack, as deep as the text nests.
    std::vector<std::size_t> waiting;
    std::vector<std::size_t> doubleQuotes, singleQuotes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (escapeAt(text, i)) {
            ++i;
        } else if (text[i] == Char('(')) {
            waiting.push_back(opens.size());
            opens.push_back(i);
            partners.push_back(kNone);
        } else if (text[i] == Char(')')) {
            closes.push_back(i);
            if (!waiting.empty()) {
                partners[waiting.back()] = i;
                waiting.pop_back();
            }
        } else if (text[i] == Char('"')) {
            doubleQuotes.push_back(i);
        } else if (text[i] == Char('\'')) {
            singleQuotes.push_back(i);
        }
    }

    // "(<destination>)" and "(<destination> "title")": the ")" after the
    // ">" and the title. Each open's scans cover text no other open's do,
    // but for the blanks after a title's closing quote that several titles
    // share: those are skipped once.
    angleEnds.assign(opens.size(), kNone);
    std::size_t sharedQuote = kNone, afterSharedQuote = kNone;
    const auto endAt = [&](std::size_t i) { return i < text.size() && text[i] == Char(')') ? i : kNone; };
    for (std::size_t k = 0; k < opens.size(); ++k) {
        const std::size_t angle = afterBlanks(text, opens[k] + 1);
        if (angle >= text.size() || text[angle] != Char('<')) continue;
        const std::size_t close = angleClose(text, angle);
        if (close == kNone) continue;
        const std::size_t next = afterBlanks(text, close + 1);
        if (next >= text.size()) continue;
        if (text[next] == Char(')')) {
            angleEnds[k] = next;
        } else if (text[next] == Char('"') || text[next] == Char('\'')) {
            const std::vector<std::size_t>& quotes = text[next] == Char('"') ? doubleQuotes : singleQuotes;
            const auto quote = std::upper_bound(quotes.begin(), quotes.end(), next);
            if (quote == quotes.end()) continue;
            if (*quote != sharedQuote) {
                sharedQuote = *quote;
                afterSharedQuote = afterBlanks(text, *quote + 1);
            }
            angleEnds[k] = endAt(afterSharedQuote);
        } else if (text[next] == Char('(')) {
            const auto title = std::lower_bound(opens.begin(), opens.end(), next);
            const std::size_t partner = partners[std::size_t(title - opens.begin())];
            if (partner != kNone) angleEnds[k] = endAt(afterBlanks(text, partner + 1));
        }
    }
}

// The text with its backslash escapes and character references read, in
// one pass: "a\(x" is "a(x", "&amp;" is "&", "\&amp;" stays "&amp;".
std::string decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (escapeAt(text, i)) {
            out += text[i + 1];
            i += 2;
        } else if (const std::size_t length = characterReference(text, i, out)) {
            i += length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Whether an odd run of backslashes stands right before `i`: the character
// there is escaped.
bool escapedAt(std::string_view text, std::size_t i) {
    std::size_t backslashes = 0;
    while (backslashes < i && text[i - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 1;
}

// The start of the title that ends the trimmed target, or none: a quoted
// text whose closing quote no backslash escapes and which holds no other
// quote of its kind that none escapes ("say \"hi\""), or with
// `parentheses`, a parenthesised text that holds no parenthesis that none
// escapes. Blanks or a line break stand before it, and text before them.
// Linear: a backslash run is counted for the one character after it.
std::size_t titleStart(std::string_view target, bool parentheses) {
    if (target.size() < 2) return kNone;
    const char last = target.back();
    const bool paren = parentheses && last == ')';
    if ((last != '"' && last != '\'' && !paren) || escapedAt(target, target.size() - 1)) return kNone;
    const char open = paren ? '(' : last;
    std::size_t at = target.size() - 1;
    for (;;) {
        if (at == 0) return kNone;
        --at;
        const char c = target[at];
        if ((c == open || (paren && c == ')')) && !escapedAt(target, at)) break;
    }
    if (target[at] != open || at == 0) return kNone;
    // The title stands after a blank or a line break.
    std::size_t before = at - 1;
    while (before > 0 && (static_cast<unsigned char>(target[before]) & 0xC0) == 0x80) --before;
    std::size_t probe = before;
    if (!base::isWhitespaceOrNewline(base::nextCodePoint(target, probe))) return kNone;
    return at;
}

// The target without a title in quotes or parentheses after it.
std::string_view withoutAnyTitle(std::string_view target) {
    target = base::trimWhitespaceAndNewlinesView(target);
    const std::size_t title = titleStart(target, true);
    return title == kNone ? target : base::trimWhitespaceAndNewlinesView(target.substr(0, title));
}

}  // namespace

DestinationEnds::DestinationEnds(std::string_view text) {
    findEnds(text, opens_, partners_, closes_, angleEnds_);
}

DestinationEnds::DestinationEnds(std::u16string_view text) {
    findEnds(text, opens_, partners_, closes_, angleEnds_);
}

std::size_t DestinationEnds::after(std::size_t open) const {
    const auto at = std::lower_bound(opens_.begin(), opens_.end(), open);
    if (at != opens_.end() && *at == open) {
        const std::size_t k = std::size_t(at - opens_.begin());
        if (angleEnds_[k] != kNone) return angleEnds_[k];
        if (partners_[k] != kNone) return partners_[k];
    }
    const auto close = std::upper_bound(closes_.begin(), closes_.end(), open);
    return close == closes_.end() ? kNone : *close;
}

std::string_view withoutTitle(std::string_view target) {
    target = base::trimWhitespaceAndNewlinesView(target);
    const std::size_t title = titleStart(target, false);
    return title == kNone ? target : base::trimWhitespaceAndNewlinesView(target.substr(0, title));
}

namespace {

// Whether the text from `i` on is blanks, or a title and blanks: a quoted
// text closed by the next quote of its kind, or a parenthesised one closed
// by its balancing ")", as DestinationEnds reads a title after "<...>".
bool onlyTitleAfter(std::string_view text, std::size_t i) {
    i = afterBlanks(text, i);
    if (i == text.size()) return true;
    const char open = text[i];
    if (open != '"' && open != '\'' && open != '(') return false;
    const char close = open == '(' ? ')' : open;
    std::size_t depth = 0;
    for (std::size_t k = i + 1; k < text.size(); ++k) {
        if (escapeAt(text, k)) {
            ++k;
        } else if (text[k] == close && depth == 0) {
            return afterBlanks(text, k + 1) == text.size();
        } else if (open == '(' && text[k] == '(') {
            ++depth;
        } else if (open == '(' && text[k] == ')') {
            --depth;
        }
    }
    return false;
}

}  // namespace

std::string destination(std::string_view written) {
    const std::size_t angle = afterBlanks(written, 0);
    if (angle < written.size() && written[angle] == '<') {
        const std::size_t close = angleClose(written, angle);
        if (close != kNone && onlyTitleAfter(written, close + 1))
            return decoded(written.substr(angle + 1, close - angle - 1));
    }
    return decoded(withoutAnyTitle(written));
}

std::string encodedAddress(std::string_view address) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    const auto isHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    std::string out;
    out.reserve(address.size());
    for (std::size_t i = 0; i < address.size(); ++i) {
        const auto byte = static_cast<unsigned char>(address[i]);
        const bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= '0' && byte <= '9') ||
                          std::string_view("-._~:/?#[]@!$&'()*+,;=").find(char(byte)) != std::string_view::npos ||
                          (byte == '%' && i + 2 < address.size() && isHex(address[i + 1]) && isHex(address[i + 2]));
        if (kept) {
            out += char(byte);
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

std::string decodedAnchor(std::string_view name) {
    const auto digit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                      : -1;
    };
    std::string out;
    out.reserve(name.size());
    bool escaped = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%' && i + 2 < name.size() && digit(name[i + 1]) >= 0 && digit(name[i + 2]) >= 0) {
            out += char(digit(name[i + 1]) * 16 + digit(name[i + 2]));
            i += 2;
            escaped = true;
        } else {
            out += name[i];
        }
    }
    if (!escaped) return out;
    for (std::size_t i = 0; i < out.size();) {
        const std::size_t length = static_cast<unsigned char>(out[i]) < 0x80 ? 1 : base::utf8SequenceLength(out, i);
        if (length == 0) return std::string(name);
        i += length;
    }
    return out;
}

bool FenceTracker::isCode(std::string_view line) {
    if (isFenceLine(trimmed(line))) {
        open_ = !open_;
        return true;
    }
    return open_;
}

}  // namespace folivo::markdown
