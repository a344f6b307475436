// Block identities.
#include "app/document/MarkdownBlock.h"

#include "base/NumberText.h"
#include "base/Overloaded.h"
#include "base/Unicode.h"

namespace folivo {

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
