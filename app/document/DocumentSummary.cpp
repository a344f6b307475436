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
    std::string body = FrontMatterParser::parse(document.content).body;
    out += "Blocks: " + base::formatInteger(std::int64_t(MarkdownBlockParser::parse(body).size())) + "\n";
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
