// The document summary of the command line.
#include "app/document/DocumentSummary.h"

#include "app/document/FrontMatter.h"
#include "app/document/MarkdownBlockParser.h"
#include "base/NumberText.h"

#include <ostream>

namespace folivo {

std::string documentSummary(const MarkdownDocument& document) {
    std::string out = document.displayTitle() + "\n";
    std::vector<TableOfContentsItem> contents = document.tableOfContents();
    if (!contents.empty()) {
        out += "Contents:\n";
        for (const TableOfContentsItem& item : contents)
            out += std::string(2 * static_cast<std::size_t>(item.level), ' ') + item.title + "\n";
    }
    // The body is the text itself unless front matter is cut off, and the
    // blocks are counted one at a time: a long file takes little more
    // memory than its text.
    const FrontMatterParser::Split split = FrontMatterParser::split(document.content);
    const std::string_view body = split.body ? std::string_view(*split.body) : std::string_view(document.content);
    out += "Blocks: " + base::formatInteger(std::int64_t(MarkdownBlockParser::countBlocks(body))) + "\n";
    return out;
}

int printDocumentSummary(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    try {
        MarkdownDocument document = MarkdownDocument::read(file);
        document.fileURL = file;
        out << documentSummary(document) << std::flush;
        return 0;
    } catch (const MarkdownDocument::ReadError& error) {
        err << "Cannot read " << file.string() << ": " << error.what() << std::endl;
        return 1;
    }
}

}  // namespace folivo
