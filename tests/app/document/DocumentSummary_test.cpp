/*
 * Checks the plain-text summary of a document: its title, an indented list of headings and a count
 * of blocks. The first test fixes the exact text for documents in memory, the second goes through
 * files and checks exit status and error messages, and the third holds the count against the block
 * parser's own result.
 */
#include "app/document/DocumentSummary.h"

#include "app/document/FrontMatter.h"
#include "app/document/MarkdownBlockParser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace folivo {
namespace {

TEST(DocumentSummary, TitleContentsAndBlocks) {
    MarkdownDocument doc("---\ntitle: T\n---\n# Top\ntext\n## Sub\n", "/x/file.md");
    // The heading "Top" beats the front matter's "T", and each heading level indents by two more
    // blanks. Three lines of body give four blocks because the final line break opens one more,
    // empty line; "plain" below has none and counts 1.
    EXPECT_EQ(documentSummary(doc), "Top\nContents:\n  Top\n    Sub\nBlocks: 4\n");
    EXPECT_EQ(documentSummary(MarkdownDocument("plain", "/x/notes.md")), "notes\nBlocks: 1\n");
}

TEST(DocumentSummary, PrintsOrExplains) {
    std::filesystem::path dir = std::filesystem::path(FOLIVO_TEST_OUTPUT) / "document-summary";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "a.md") << "text only\n";
    std::ostringstream out, err;
    EXPECT_EQ(printDocumentSummary(dir / "a.md", out, err), 0);
    EXPECT_EQ(out.str(), "a\nBlocks: 2\n");
    EXPECT_EQ(printDocumentSummary(dir, out, err), 1);
    EXPECT_EQ(err.str(), "Cannot read " + dir.string() + ": not a regular file\n");
    // A program (this test's own) is no document, whatever its name says.
    err.str("");
    EXPECT_EQ(printDocumentSummary("/proc/self/exe", out, err), 1);
    EXPECT_EQ(err.str(), "Cannot read /proc/self/exe: not a Markdown or plain-text file\n");
}

// The summary counts the blocks the block parser gives, front matter or not,
// without holding them.
TEST(DocumentSummary, CountsTheBlocksOfTheBody) {
    for (const std::string text : {"", "a\n\n| x |\n|---|\n```\ncode\n\n```\n- item\n", "---\nk: v\n---\nbody\n\n",
                                   "---\nunclosed\n# T\n", "\r\n\r\n---\n"}) {
        SCOPED_TRACE(text);
        const std::string body = FrontMatterParser::parse(text).body;
        EXPECT_EQ(MarkdownBlockParser::countBlocks(body), MarkdownBlockParser::parse(body).size());
        const std::string summary = documentSummary(MarkdownDocument(text));
        // The line break in the searched text keeps a count of 1 from matching the start of
        // "Blocks: 12".
        EXPECT_NE(summary.find("Blocks: " + std::to_string(MarkdownBlockParser::parse(body).size()) + "\n"),
                  std::string::npos);
        // Without front matter the split hands no copy of the body.
        const FrontMatterParser::Split split = FrontMatterParser::split(text);
        EXPECT_EQ(split.body.has_value(), split.frontMatter.has_value());
        EXPECT_EQ(split.body.value_or(text), body);
    }
}

}  // namespace
}  // namespace folivo
