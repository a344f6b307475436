// A plain-text account of a parsed document (title, table of contents, block
// count): what the program prints until the reading window exists.
#pragma once

#include "app/document/MarkdownDocument.h"

#include <filesystem>
#include <iosfwd>
#include <string>

namespace folivo {

// The display title, then "Contents:" with one line per heading indented two
// spaces per level, then "Blocks: N" for the body after the front matter.
std::string documentSummary(const MarkdownDocument& document);

// Reads the file and writes its summary to `out`; a file that cannot be read
// writes the reason to `err`. Returns the process exit code (0 or 1).
int printDocumentSummary(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

}  // namespace folivo
