// The folder scan, reading order and chapter titles of a book.
#include "app/document/BookLibrary.h"

#include "app/document/FrontMatter.h"
#include "app/document/MarkdownDocument.h"
#include "base/Unicode.h"

#include <sys/stat.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

namespace folivo {

namespace fs = std::filesystem;

namespace {

// The ordering of names in a file browser: case-insensitive first, digit runs
// by value, in the user's locale. Made once; ICU allows concurrent compares on
// a collator nobody changes.
const icu::Collator* fileNameCollator() {
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        // The C locale maps to ICU's POSIX collation, which orders by code
        // point and so by letter case: use the root order there.
        icu::Locale locale = icu::Locale::getDefault();
        if (std::string_view(locale.getVariant()) == "POSIX" || std::string_view(locale.getLanguage()).empty())
            locale = icu::Locale::getRoot();
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status) || !made) {
            status = U_ZERO_ERROR;
            made.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
            if (U_FAILURE(status)) made.reset();
        }
        if (made) {
            status = U_ZERO_ERROR;
            made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
            made->setStrength(icu::Collator::TERTIARY);
        }
        return made;
    }();
    return collator.get();
}

// Negative, zero or positive. Texts that the collator holds equal but that
// differ are told apart by their bytes, so the order is total and the sort
// stays well defined.
int compareNames(const std::string& a, const std::string& b) {
    if (a == b) return 0;
    if (const icu::Collator* collator = fileNameCollator()) {
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult result =
            collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                  icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status) && result != UCOL_EQUAL) return result == UCOL_LESS ? -1 : 1;
    }
    return a < b ? -1 : 1;
}

fs::path standardized(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) absolute = path;
    absolute = absolute.lexically_normal();
    // "/a/b/" normalises to "/a/b/" (an empty last element): drop it.
    if (!absolute.has_filename() && absolute.has_parent_path() && absolute != absolute.root_path())
        absolute = absolute.parent_path();
    return absolute;
}

std::string lastComponent(const std::string& relative) {
    std::size_t slash = relative.rfind('/');
    return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

std::string folderPart(const std::string& relative) {
    std::size_t slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

bool isLandingName(const std::string& name) {
    std::string lower = base::toLower(name);
    return lower == "index.md" || lower == "readme.md" || lower == "summary.md";
}

bool hasMarkdownExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    if (extension.size() != 3) return false;
    return base::toLower(extension) == ".md";
}

// What the reading order compares of one file.
struct OrderKey {
    std::string folder;
    std::string name;
    bool landing = false;
};

OrderKey orderKey(const std::string& relative) {
    OrderKey key{folderPart(relative), lastComponent(relative), false};
    key.landing = isLandingName(key.name);
    return key;
}

bool precedes(const OrderKey& a, const OrderKey& b) {
    if (a.folder == b.folder) {
        if (a.landing != b.landing) return a.landing;
        return compareNames(a.name, b.name) < 0;
    }
    return compareNames(a.folder, b.folder) < 0;
}

// Every item of the tree with a ".md" extension (files, folders and links
// alike), hidden items and everything below hidden folders left out. Walks
// with an explicit list of folders; a folder already seen (a bind mount
// looping back) is not entered twice.
std::vector<fs::path> markdownItems(const fs::path& root) {
    std::vector<fs::path> found;
    std::error_code error;
    if (!fs::is_directory(root, error)) return found;

    std::set<std::pair<dev_t, ino_t>> seen;
    std::vector<fs::path> pending{root};
    while (!pending.empty()) {
        fs::path folder = std::move(pending.back());
        pending.pop_back();
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0 || !seen.insert({info.st_dev, info.st_ino}).second) continue;

        std::vector<fs::directory_entry> entries;
        fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
        if (error) continue;
        for (; it != fs::directory_iterator(); it.increment(error)) {
            if (error) break;
            entries.push_back(*it);
        }
        error.clear();
        // Listing order differs between file systems; names make it stable.
        std::sort(entries.begin(), entries.end(),
                  [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
        std::vector<fs::path> subfolders;
        for (const fs::directory_entry& entry : entries) {
            const std::string name = entry.path().filename().string();
            if (name.empty() || name.front() == '.') continue;
            if (hasMarkdownExtension(entry.path())) found.push_back(entry.path());
            std::error_code typeError;
            if (entry.is_directory(typeError) && !entry.is_symlink(typeError)) subfolders.push_back(entry.path());
        }
        // Depth first, in name order.
        for (auto sub = subfolders.rbegin(); sub != subfolders.rend(); ++sub) pending.push_back(std::move(*sub));
    }
    return found;
}

}  // namespace

std::string BookLibrary::relativePath(const fs::path& file, const fs::path& folder) {
    const std::string folderPath = standardized(folder).generic_string();
    const std::string filePath = standardized(file).generic_string();
    const std::string prefix = folderPath == "/" ? folderPath : folderPath + "/";
    if (filePath.size() > prefix.size() && filePath.compare(0, prefix.size(), prefix) == 0)
        return filePath.substr(prefix.size());
    return file.filename().string();
}

bool BookLibrary::chapterPrecedes(const fs::path& a, const fs::path& b, const fs::path& folder) {
    return precedes(orderKey(relativePath(a, folder)), orderKey(relativePath(b, folder)));
}

std::string BookLibrary::chapterTitle(const fs::path& file) {
    const std::string fallback = file.stem().string();

    // The size decides before anything is read, so a huge file costs nothing.
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return fallback;
    std::uintmax_t size = fs::file_size(file, error);
    if (error || size > titleReadLimitBytes) return fallback;

    std::ifstream stream(file, std::ios::binary);
    if (!stream) return fallback;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    // A file that grew past the limit since its size was taken.
    if (stream && stream.peek() != std::char_traits<char>::eof()) return fallback;

    const std::string text = MarkdownDocument::decodeText(bytes);
    const std::string body = FrontMatterParser::parse(text).body;
    base::LineReader lines(body, false);
    std::string_view line;
    while (lines.next(line)) {
        std::string_view trimmed = base::trimWhitespaceView(line);
        if (trimmed.empty() || trimmed.front() != '#') continue;
        trimmed.remove_prefix(std::min(trimmed.find_first_not_of('#'), trimmed.size()));
        trimmed = base::trimWhitespaceView(trimmed);
        if (!trimmed.empty()) return std::string(trimmed);
    }
    return fallback;
}

BookLibrary::BookLibrary(fs::path root) : rootURL(std::move(root)) {
    std::vector<fs::path> items = markdownItems(rootURL);
    struct Entry {
        fs::path url;
        std::string relative;
        OrderKey key;
    };
    std::vector<Entry> entries;
    entries.reserve(items.size());
    for (fs::path& item : items) {
        std::string relative = relativePath(item, rootURL);
        OrderKey key = orderKey(relative);
        entries.push_back({std::move(item), std::move(relative), std::move(key)});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return precedes(a.key, b.key); });
    chapters.reserve(entries.size());
    for (Entry& entry : entries) {
        BookChapter chapter;
        chapter.id = standardized(entry.url).generic_string();
        chapter.title = chapterTitle(entry.url);
        chapter.groupPath = entry.key.folder;
        chapter.url = std::move(entry.url);
        chapters.push_back(std::move(chapter));
    }
}

}  // namespace folivo
