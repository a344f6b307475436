// Block identities.
#include "app/document/MarkdownBlock.h"

#include "base/NumberText.h"
#include "base/Overloaded.h"
#include "base/Unicode.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace folivo {

namespace {

// The direction of the first letter that has one, outside isolates, among
// `size` code units; `next(i)` gives the code point at i and moves i past it.
// Text between an isolate's start and its end has no say, as in the
// bidirectional algorithm's choice of a paragraph's direction.
template <typename Next>
std::optional<bool> firstDirection(std::size_t size, Next next) {
    int isolates = 0;
    for (std::size_t i = 0; i < size;) {
        const char32_t point = next(i);
        // Most tables' cells are ASCII: there only letters have a direction.
        if (point < 0x80) {
            if (isolates == 0 && (point | 0x20) >= 'a' && (point | 0x20) <= 'z') return false;
            continue;
        }
        switch (u_charDirection(UChar32(point))) {
            case U_LEFT_TO_RIGHT:
                if (isolates == 0) return false;
                break;
            case U_RIGHT_TO_LEFT:
            case U_RIGHT_TO_LEFT_ARABIC:
                if (isolates == 0) return true;
                break;
            case U_LEFT_TO_RIGHT_ISOLATE:
            case U_RIGHT_TO_LEFT_ISOLATE:
            case U_FIRST_STRONG_ISOLATE:
                ++isolates;
                break;
            case U_POP_DIRECTIONAL_ISOLATE:
                if (isolates > 0) --isolates;
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<bool> MarkdownBlock::Table::directionOf(std::string_view utf8) {
    return firstDirection(utf8.size(), [&](std::size_t& i) { return base::nextCodePoint(utf8, i); });
}

std::optional<bool> MarkdownBlock::Table::directionOf(std::u16string_view utf16) {
    return firstDirection(utf16.size(), [&](std::size_t& i) {
        UChar32 point;
        U16_NEXT(utf16.data(), i, utf16.size(), point);
        return char32_t(point);
    });
}

bool MarkdownBlock::Table::isRightToLeft(const std::vector<std::vector<std::string>>& rows) {
    for (const auto& row : rows) {
        for (const std::string& cell : row) {
            if (const std::optional<bool> direction = directionOf(cell)) return *direction;
        }
    }
    return false;
}

std::string MarkdownBlock::id() const {
    const std::string line = base::formatInteger(lineNumber);
    auto with = [&](const char* prefix, const std::string& text, std::size_t count) {
        return prefix + line + "-" + base::graphemePrefix(text, count);
    };
    return std::visit(
        base::Overloaded{
            [&](const Heading&) { return "heading-" + line; },
            [&](const Paragraph& b) { return with("p-", b.text, 15); },
            [&](const ListItem& b) { return with("li-", b.text, 15); },
            [&](const Table& b) { return "table-" + line + "-" + base::formatInteger(std::int64_t(b.rows.size())); },
            [&](const CodeBlock& b) { return with("code-", b.code, 10); },
            [&](const Image& b) { return with("img-", b.url, 15); },
            [&](const Link& b) { return with("link-", b.text, 15); },
            [&](const Video& b) { return with("video-", b.src, 15); },
            [&](const HorizontalRule&) { return "hr-" + line; },
            [&](const Empty&) { return "empty-" + line; },
            [&](const RawLine& b) { return with("raw-", b.text, 15); },
        },
        value);
}

}  // namespace folivo
