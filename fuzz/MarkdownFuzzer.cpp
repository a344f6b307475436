// File bytes through the whole document road: decoding, title and table of
// contents, front matter, the content parser, video tags, the block parser
// and the inline parser and picture scan of every block's text, and finding
// blocks again in a changed text. Besides not crashing, each result must hold
// what its callers rely on.
#include "app/document/DocumentSummary.h"
#include "app/document/FrontMatter.h"
#include "app/document/HTMLVideoParser.h"
#include "app/document/InlineImages.h"
#include "app/document/InlineTextParser.h"
#include "app/document/MarkdownBlockParser.h"
#include "app/document/MarkdownContentParser.h"
#include "app/document/MarkdownDocument.h"
#include "app/document/MarkdownText.h"
#include "app/document/RevisedBlock.h"
#include "base/Unicode.h"
#include "fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

using namespace folivo;

namespace {

// The destination scanner the screen runs on UTF-16 text finds, from every
// ASCII character on, the ")" its UTF-8 form finds in the same (valid
// UTF-8) text; an address the exports write is ASCII and encoding it again
// changes nothing.
void checkLinkAddresses(const std::string& text) {
    const std::string encoded = markdown::encodedAddress(text);
    fuzz::check(markdown::encodedAddress(encoded) == encoded, "encoding an address twice changed it");
    for (const char c : encoded) fuzz::check(c > 0x20 && c < 0x7F, "an encoded address holds more than ASCII");

    const std::u16string units = base::toUtf16(text);
    // The UTF-16 index of each character's first byte.
    std::vector<std::size_t> unitAt(text.size() + 1, std::string::npos);
    std::size_t unit = 0;
    for (std::size_t i = 0; i < text.size();) {
        unitAt[i] = unit;
        unit += base::nextCodePoint(text, i) > 0xFFFF ? 2 : 1;
    }
    unitAt[text.size()] = unit;
    fuzz::check(unit == units.size(), "UTF-16 length differs from the code points");
    const markdown::DestinationEnds bytes(text), utf16(units);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) continue;
        const std::size_t end = bytes.after(i), endUnit = utf16.after(unitAt[i]);
        const std::size_t expected = end == std::string::npos ? end : unitAt[end];
        fuzz::check(endUnit == expected, "the UTF-8 and UTF-16 destination scanners disagree", text.substr(i, 40));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MarkdownDocument document(MarkdownDocument::decodeText(bytes), "/fuzz/input.md");
    fuzz::check(fuzz::isValidUtf8(document.content), "decoded text is not UTF-8");
    // Decoding UTF-8 gives it back unchanged, but for one leading mark (a
    // second one is text, U+FEFF, and stays) and text with zero bytes, which
    // may be UTF-16 or UTF-32 written without a mark.
    if (!document.content.starts_with("\xEF\xBB\xBF") && document.content.find('\0') == std::string::npos) {
        fuzz::check(MarkdownDocument::decodeText(document.content) == document.content, "decoding changed UTF-8");
    }
    // The text check reads any bytes; NULs after UTF-8 text that holds none
    // are no part of it.
    const bool isText = MarkdownDocument::looksLikeText(bytes);
    if (!bytes.empty() && bytes.find('\0') == std::string::npos && fuzz::isValidUtf8(bytes)) {
        fuzz::check(MarkdownDocument::looksLikeText(bytes + std::string(8, '\0')) == isText,
                    "a NUL tail changed the text check");
    }

    checkLinkAddresses(document.content);

    (void)document.displayTitle();
    std::int64_t lastHeading = -1;
    for (const TableOfContentsItem& item : document.tableOfContents()) {
        fuzz::check(item.lineNumber > lastHeading, "headings out of line order");
        fuzz::check(!item.title.empty(), "heading without a title");
        fuzz::check(item.level >= 1 && item.level <= 6, "heading level outside 1 to 6");
        lastHeading = item.lineNumber;
    }
    (void)documentSummary(document);

    FrontMatterParser::Result split = FrontMatterParser::parse(document.content);
    if (split.frontMatter) {
        for (const std::string& key : split.frontMatter->sortedKeys()) {
            fuzz::check(split.frontMatter->value(key).has_value(), "listed front-matter key has no value", key);
            (void)split.frontMatter->value(key)->displayText();
        }
        (void)split.frontMatter->title();
        (void)split.frontMatter->date();
        (void)split.frontMatter->tags();
    } else {
        fuzz::check(split.body == document.content, "text without front matter changed");
    }

    const ParsedContent parsed = MarkdownContentParser{split.body, std::nullopt}.parse();
    fuzz::check(parsed.processedContent == split.body, "content parser changed the text");
    (void)HTMLVideoParser::extractVideos(split.body);

    // The text with its first third moved to its end, as a changed file.
    const std::string& body = split.body;
    const std::string revised = body.substr(body.size() / 3) + body.substr(0, body.size() / 3);
    const auto revisedLines = std::int64_t(base::splitLines(revised).size());
    int located = 0;
    std::int64_t lastLine = -1;
    for (const MarkdownBlock& block : MarkdownBlockParser::parse(split.body)) {
        if (located++ < 8) {
            const RevisedBlock same = RevisedBlock::locate(body, body, block.lineNumber, 3);
            fuzz::check(same == RevisedBlock{block.lineNumber, true, false}, "a block not found in its own text");
            const RevisedBlock moved = RevisedBlock::locate(body, revised, block.lineNumber, 3);
            fuzz::check(moved.line >= 0 && moved.line < revisedLines, "a block found outside the changed text");
        }
        fuzz::check(block.lineNumber > lastLine, "blocks out of line order");
        lastLine = block.lineNumber;
        (void)block.id();
        if (const auto* heading = block.as<MarkdownBlock::Heading>()) {
            fuzz::check(heading->level >= 1 && heading->level <= 6, "block heading level outside 1 to 6");
        }
        std::visit(
            [](const auto& b) {
                if constexpr (requires { b.text; }) {
                    (void)InlineTextParser::parse(b.text);
                    for (const InlineImages::Piece& piece : InlineImages::split(b.text)) {
                        if (const auto* text = std::get_if<InlineImages::Text>(&piece))
                            fuzz::check(!text->text.empty(), "empty text between pictures");
                        else
                            fuzz::check(std::get<InlineImages::Image>(piece).url.size() < b.text.size(),
                                        "picture address longer than its line");
                    }
                }
            },
            block.value);
    }
    return 0;
}
