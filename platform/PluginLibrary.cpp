// Loading of the plugin libraries.
#include "platform/PluginLibrary.h"

#include "platform/Log.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace folivo::platform::plugins {

namespace {

// Follows the /proc/self/exe link, so the folder is the program's own and not the working
// directory: /usr/bin/reader gives /usr/bin. The error_code overload keeps an unreadable link from
// throwing.
std::filesystem::path programFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// Where a file of the plugins may lie: beside the program, in an
// installation's library folder, and in the build tree.
std::vector<std::filesystem::path> candidates(const std::string& file) {
    const std::filesystem::path folder = programFolder();
    return {folder / file, folder / ".." / FOLIVO_LIBRARY_SUBDIR / file,
            std::filesystem::path(FOLIVO_PLUGIN_BUILD_DIR) / file};
}

void* load(const std::string& library) {
    const std::string file = "lib" + library + ".so";
    std::string reasons;
    for (const std::filesystem::path& candidate : candidates(file)) {
        std::error_code error;
        // A missing candidate is passed over without a reason, so the log line says "not found"
        // only when no existing file failed to load.
        if (!std::filesystem::exists(candidate, error)) continue;
        // RTLD_NOW makes an unresolved symbol fail here, where it can be logged, and not in a
        // later call. RTLD_LOCAL keeps the symbols out of the global scope, so entry() needs the
        // handle to find them.
        if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        if (const char* reason = ::dlerror()) reasons += std::string(" ") + reason;
    }
    logLine(QStringLiteral("Cannot load %1:%2")
                .arg(QString::fromStdString(file),
                     reasons.empty() ? QStringLiteral(" not found") : QString::fromStdString(reasons)));
    return nullptr;
}

}  // namespace

void* entry(const char* library, const char* symbol) {
    // Linked in directly (tests) or loaded already.
    if (void* found = ::dlsym(RTLD_DEFAULT, symbol)) return found;
    static std::mutex lock;
    static std::map<std::string, void*> handles;
    std::lock_guard<std::mutex> guard(lock);
    // The lock is held through load(), so a second thread waits instead of loading again. A failed
    // load stays in the map as null and is neither retried nor logged again.
    auto [it, added] = handles.try_emplace(library, nullptr);
    if (added) it->second = load(library);
    return it->second ? ::dlsym(it->second, symbol) : nullptr;
}

std::filesystem::path helperProgram(const char* name) {
    for (const std::filesystem::path& candidate : candidates(name)) {
        std::error_code error;
        // The first executable regular file wins; normalising turns /usr/bin/../lib/x into
        // /usr/lib/x.
        if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.lexically_normal();
    }
    return {};
}

}  // namespace folivo::platform::plugins
