// Damaged and hostile input through the whole document road: every result is
// well-formed and nothing crashes or hangs.
#include "app/document/FrontMatter.h"
#include "app/document/HTMLVideoParser.h"
#include "app/document/InlineTextParser.h"
#include "app/document/MarkdownBlockParser.h"
#include "app/document/MarkdownContentParser.h"
#include "app/document/MarkdownDocument.h"

#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <random>

namespace folivo {
namespace {

bool isValidUtf8(const std::string& s) {
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(s.size());) {
        UChar32 c;
        U8_NEXT(s.data(), i, static_cast<std::int32_t>(s.size()), c);
        if (c < 0) return false;
    }
    return true;
}

// Reads the bytes as a file would be read and runs every parser over them.
void readThrough(const std::string& bytes) {
    MarkdownDocument doc(MarkdownDocument::decodeText(bytes), "/tmp/x.md");
    ASSERT_TRUE(isValidUtf8(doc.content));
    (void)doc.displayTitle();
    std::int64_t lastHeading = -1;
    for (const TableOfContentsItem& item : doc.tableOfContents()) {
        EXPECT_GT(item.lineNumber, lastHeading);
        EXPECT_FALSE(item.title.empty());
        EXPECT_TRUE(item.level >= 1 && item.level <= 6);
        lastHeading = item.lineNumber;
    }
    FrontMatterParser::Result split = FrontMatterParser::parse(doc.content);
    if (split.frontMatter) {
        for (const std::string& key : split.frontMatter->sortedKeys())
            (void)split.frontMatter->value(key)->displayText();
        (void)split.frontMatter->date();
    }
    ParsedContent parsed = MarkdownContentParser{split.body, std::nullopt}.parse();
    EXPECT_EQ(parsed.processedContent, split.body);
    (void)HTMLVideoParser::extractVideos(split.body);
    std::int64_t lastLine = -1;
    for (const MarkdownBlock& block : MarkdownBlockParser::parse(split.body)) {
        EXPECT_GT(block.lineNumber, lastLine);
        lastLine = block.lineNumber;
        (void)block.id();
        std::visit(
            [](const auto& b) {
                if constexpr (requires { b.text; }) (void)InlineTextParser::parse(b.text);
            },
            block.value);
    }
}

TEST(BadInput, RandomBytes) {
    std::mt19937 random(424242);
    const std::string fragments[] = {
        "---\n", "```", "```mermaid\n", "$",    "$$", "|",    "#",        "*",  "**",       "`", "[",
        "](",    ")",   "<video src='", "\r\n", "\n", "\xFF", "\xE2\x80", "\0", "\xCC\x81", " ", "a"};
    for (int round = 0; round < 400; ++round) {
        std::string bytes;
        int length = static_cast<int>(random() % 300);
        for (int k = 0; k < length; ++k) {
            if (random() % 2)
                bytes += static_cast<char>(random() & 0xFF);
            else
                bytes += fragments[random() % std::size(fragments)];
        }
        readThrough(bytes);
        if (HasFatalFailure()) return;
    }
}

// Each byte alone, where a reading makes a sign of it that the guess
// weighs by what stands before it ("¥" of Mac OS Roman's 0xB4 opening the
// text), and a run of it opening a heading.
TEST(BadInput, EveryByteOpeningTheText) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        readThrough(one);
        readThrough(std::string(100, static_cast<char>(byte)) + "# Caf\xE9\n");
        if (HasFatalFailure()) return;
    }
}

TEST(BadInput, UnterminatedAndGigantic) {
    std::string line(3 << 20, 'x');
    for (std::string text :
         {std::string("---\ntitle: x\n") + line, "```\n" + line, "```mermaid\n" + line, "$$" + line, "| " + line,
          "# " + line, std::string(1 << 18, '*'), std::string(1 << 18, '['), std::string(1 << 18, '`'),
          std::string(1 << 18, '$'), std::string(1 << 18, '\r'), std::string(1 << 18, '\0')}) {
        readThrough(text);
    }
    // A binary file: decodes to text and gives blocks.
    std::string binary;
    for (int i = 0; i < 65536; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
    readThrough(binary);
}

}  // namespace
}  // namespace folivo
