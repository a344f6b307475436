// The Folivo program: `folivo [files or folders…]` opens the named documents
// (folders as books), or the welcome window when none is named.
// `folivo --summary <file>` prints a document's title, contents and block
// count without opening a window; it and `--version` need nothing of Qt, so
// the windows live in a library (libfolivo_reader.so) that is loaded only
// when a window opens.
#include "app/document/DocumentSummary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

void printUsage(std::ostream& out) {
    out << "usage: folivo [files or folders...]\n"
           "       folivo --summary <file>\n"
           "       folivo --version"
        << std::endl;
}

std::filesystem::path programFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// The reader library: beside the program (the build tree), else in the
// library folder of an installation.
void* openReaderLibrary(std::string& reasons) {
    const std::filesystem::path folder = programFolder();
    const std::vector<std::filesystem::path> candidates{folder / "libfolivo_reader.so",
                                                        folder / ".." / FOLIVO_LIBRARY_SUBDIR / "libfolivo_reader.so"};
    for (const std::filesystem::path& candidate : candidates) {
        if (void* library = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
        if (const char* reason = ::dlerror()) reasons += std::string("\n  ") + reason;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--summary") == 0) {
        if (argc != 3) {
            printUsage(std::cerr);
            return 2;
        }
        return folivo::printDocumentSummary(argv[2], std::cout, std::cerr);
    }
    if (argc >= 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        if (std::strcmp(argv[1], "--help") == 0) {
            printUsage(std::cout);
        } else {
            std::cout << "Folivo " << FOLIVO_VERSION << std::endl;
        }
        return 0;
    }

    std::string reasons;
    void* library = openReaderLibrary(reasons);
    using ReaderMain = int (*)(int, char**);
    const auto readerMain = library ? reinterpret_cast<ReaderMain>(::dlsym(library, "folivo_reader_main")) : nullptr;
    if (!readerMain) {
        std::cerr << "folivo: cannot load the reader library libfolivo_reader.so:" << reasons << std::endl;
        return 1;
    }
    return readerMain(argc, argv);
}
