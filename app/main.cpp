// The Folivo program: `folivo [files or folders…]` opens the named documents
// (folders as books), or the welcome window when none is named.
// `folivo --summary <file>` prints a document's title, contents and block
// count without opening a window; it, `--version` (`-v`), `--help` (`-h`)
// and a mistake on the command line (the usage and status 2) need nothing of
// Qt, so the windows live in a library (libfolivo_reader.so) that is loaded
// only when a window opens.
#include "app/document/CommandLine.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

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
    // Options of Qt's own (-platform, -style, ...) are known once its
    // application object has taken them off, in the reader library; every
    // other answer is given here.
    const folivo::CommandLine line = folivo::CommandLine::parse(argc, argv);
    if (line.action != folivo::CommandLine::Action::usageError || !folivo::CommandLine::mayBeQtOption(line.offending)) {
        if (const auto status = line.answerWithoutWindow(FOLIVO_VERSION, std::cout, std::cerr)) return *status;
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
