#include "app/document/DocumentSummary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace folivo {
namespace {

TEST(DocumentSummary, TitleContentsAndBlocks) {
    MarkdownDocument doc("---\ntitle: T\n---\n# Top\ntext\n## Sub\n", "/x/file.md");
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
}

}  // namespace
}  // namespace folivo
