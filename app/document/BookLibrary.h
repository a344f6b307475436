// A folder read as a book: every Markdown file of its tree, in reading order,
// each with a display title and the subfolder that holds it. A library is a
// snapshot taken when it is made; it never scans again by itself (the book
// window takes a chapter's title anew when it reads that chapter again).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace folivo {

struct BookChapter {
    // The file's path, absolute and lexically normalised (symbolic links kept
    // as the folder listing gave them), so two chapters never share an id.
    std::string id;
    // The file as the folder listing delivered it.
    std::filesystem::path url;
    std::string title;
    // The relative path of the folder that holds the file ("" for the book
    // folder itself, "guide/advanced" deeper down), never with a leading or
    // trailing "/".
    std::string groupPath;

    bool operator==(const BookChapter&) const = default;
};

struct BookLibrary {
    std::filesystem::path rootURL;
    // Reading order: the book folder's own files first, a folder's files
    // before those of its subfolders, landing files (index, readme, summary)
    // first in every folder, names compared as a file browser does.
    std::vector<BookChapter> chapters;

    // Scans the folder tree below rootURL, hidden items skipped, symbolic
    // links not followed. A missing, unreadable or Markdown-free folder gives
    // no chapters; an unreadable subfolder is passed over. Never throws.
    explicit BookLibrary(std::filesystem::path rootURL);

    // The file's path below the folder ("guide/intro.md"); the file name
    // alone when the file does not lie below the folder.
    static std::string relativePath(const std::filesystem::path& file, const std::filesystem::path& folder);

    // True when a comes before b in reading order.
    static bool chapterPrecedes(const std::filesystem::path& a, const std::filesystem::path& b,
                                const std::filesystem::path& folder);

    // The first heading of any level in the file's body (front matter left
    // out), else the file name without its last extension. Files over
    // titleReadLimitBytes are not read.
    static std::string chapterTitle(const std::filesystem::path& file);

    static constexpr std::uintmax_t titleReadLimitBytes = 512 * 1024;

    bool operator==(const BookLibrary&) const = default;
};

}  // namespace folivo
