// The Folivo program. Until the reading window exists it prints a summary of
// the document it is given: title, table of contents and block count.
#include "app/document/DocumentSummary.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cout << "Folivo " << FOLIVO_VERSION << std::endl;
        return 0;
    }
    return folivo::printDocumentSummary(argv[1], std::cout, std::cerr);
}
