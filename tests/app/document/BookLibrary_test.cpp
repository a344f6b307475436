// Books: which files become chapters, their reading order, group paths and
// titles.
#include "app/document/BookLibrary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace folivo {
namespace {

namespace fs = std::filesystem;

// Owns one folder on disk for the length of a test: made on construction, filled through write(),
// gone with everything in it on destruction. Paths it hands out are dead once the object leaves
// scope, so keep it alive as long as a library's files are read.
class BookFolder {
public:
    BookFolder() {
        std::random_device device;
        // The random number keeps folders of test processes running side by side apart, so none
        // lists or deletes another's files.
        root_ = fs::temp_directory_path() / ("folivo-book-" + std::to_string(device()));
        fs::create_directories(root_);
    }
    ~BookFolder() {
        // The overloads taking an error code report failure instead of throwing, as an exception
        // leaving a destructor would end the whole test program.
        std::error_code error;
        // One test takes all rights from "locked"; without them back, remove_all could not list
        // that folder and would leave it behind. In the other tests it does not exist and the
        // error is ignored.
        fs::permissions(root_ / "locked", fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(root_, error);
    }
    const fs::path& root() const { return root_; }

    fs::path write(const std::string& relative, const std::string& bytes = "text\n") const {
        fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is returned. Binary mode keeps line breaks and NUL bytes as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    fs::path root_;
};

// Gives the chapters in library order, relative to the library's own root, so that expected lists
// need not know the random folder name.
std::vector<std::string> relativeOrder(const BookLibrary& library) {
    std::vector<std::string> out;
    for (const BookChapter& chapter : library.chapters)
        out.push_back(BookLibrary::relativePath(chapter.url, library.rootURL));
    return out;
}

TEST(BookLibrary, ReadingOrderAndGroups) {
    BookFolder book;
    // Written out of reading order on purpose: "index.md" must pass "a.md", and "INDEX.md" must
    // lead its folder in spite of its capitals.
    for (const char* name : {"b.md", "index.md", "a.md", "sub/x.md", "sub/INDEX.md"}) book.write(name);
    BookLibrary library(book.root());
    EXPECT_EQ(relativeOrder(library),
              (std::vector<std::string>{"index.md", "a.md", "b.md", "sub/INDEX.md", "sub/x.md"}));
    std::vector<std::string> groups;
    for (const BookChapter& chapter : library.chapters) groups.push_back(chapter.groupPath);
    EXPECT_EQ(groups, (std::vector<std::string>{"", "", "", "sub", "sub"}));
    EXPECT_EQ(library.rootURL, book.root());
}

TEST(BookLibrary, NamesCompareLikeAFileBrowser) {
    BookFolder book;
    // Numbers count by value, so "chapter2" precedes "chapter10", and a folder's files come before
    // its subfolders, so "a/x.md" precedes "a/b/y.md". The three spellings of "readme" are three
    // files only where the file system tells case apart.
    for (const char* name : {"chapter10.md", "chapter2.md", "beta.md", "Alpha.md", "c/z.md", "a/b/y.md", "a/x.md",
                             "README.md", "readme.md", "ReadMe.MD", "sub/Summary.md", "sub/a.md"})
        book.write(name);
    // Landing files lead among themselves by name, every folder has its own.
    EXPECT_EQ(relativeOrder(BookLibrary(book.root())),
              (std::vector<std::string>{"readme.md", "ReadMe.MD", "README.md", "Alpha.md", "beta.md", "chapter2.md",
                                        "chapter10.md", "a/x.md", "a/b/y.md", "c/z.md", "sub/Summary.md", "sub/a.md"}));
}

TEST(BookLibrary, WhatCountsAsAChapter) {
    BookFolder book;
    for (const char* name : {"notes.Md", "readme.markdown", "notes.mdown", "plain.txt", "NOEXT", ".hidden.md",
                             ".private/x.md", "notes.md/inner.md"})
        book.write(name);
    fs::create_symlink(book.root() / "notes.Md", book.root() / "link.md");
    BookLibrary library(book.root());
    // A folder named like a chapter is one (its title falls back to its name),
    // and its files are chapters too; a link is listed as itself.
    EXPECT_EQ(relativeOrder(library),
              (std::vector<std::string>{"link.md", "notes.md", "notes.Md", "notes.md/inner.md"}));
    // Index 1 is the folder "notes.md", after "link.md" at 0.
    EXPECT_EQ(library.chapters[1].title, "notes");
}

TEST(BookLibrary, IdsAreUniqueFullPaths) {
    BookFolder book;
    book.write("a/intro.md");
    book.write("b/intro.md");
    // The "/./" at the end must not show up in the ids compared below.
    BookLibrary library(book.root().string() + "/./");
    ASSERT_EQ(library.chapters.size(), 2u);
    EXPECT_EQ(library.chapters[0].id, (book.root() / "a/intro.md").generic_string());
    EXPECT_EQ(library.chapters[1].id, (book.root() / "b/intro.md").generic_string());
    EXPECT_EQ(library.chapters[0].groupPath, "a");
}

TEST(BookLibrary, EmptyMissingAndUnreadableFolders) {
    BookFolder book;
    EXPECT_TRUE(BookLibrary(book.root()).chapters.empty());
    book.write("only.txt");
    EXPECT_TRUE(BookLibrary(book.root()).chapters.empty());
    EXPECT_TRUE(BookLibrary(book.root() / "missing").chapters.empty());
    // A regular file given as the root yields no chapters either. It stays in the folder, so the
    // listing further down holds "file.md" too.
    EXPECT_TRUE(BookLibrary(book.write("file.md")).chapters.empty());

    book.write("locked/secret.md");
    book.write("open/visible.md");
    // Rights go only after both files are written, since write() could not enter the folder
    // afterwards.
    fs::permissions(book.root() / "locked", fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all,
                    fs::perm_options::remove);
    // Root reads every folder; elsewhere the locked one is passed over.
    std::vector<std::string> order = relativeOrder(BookLibrary(book.root()));
    // Looks for one entry instead of comparing the whole list, which differs with the rights of
    // the user running the test.
    EXPECT_NE(std::find(order.begin(), order.end(), "open/visible.md"), order.end());
}

TEST(BookLibrary, RelativePathFallsBackToTheName) {
    EXPECT_EQ(BookLibrary::relativePath("/books/a/guide/intro.md", "/books/a/"), "guide/intro.md");
    EXPECT_EQ(BookLibrary::relativePath("/books/a/x/../intro.md", "/books/a"), "intro.md");
    // "/books/ab" begins with the characters of "/books/a" but is another folder; a bare prefix
    // comparison would give "b/intro.md".
    EXPECT_EQ(BookLibrary::relativePath("/books/ab/intro.md", "/books/a"), "intro.md");
    EXPECT_EQ(BookLibrary::relativePath("/elsewhere/deep/intro.md", "/books/a"), "intro.md");
    // Files precede subfolders, so "z.md" wins over "a/a.md" although "a" sorts before "z". The
    // reverse question must answer false for the order to be usable in a sort.
    EXPECT_TRUE(BookLibrary::chapterPrecedes("/r/z.md", "/r/a/a.md", "/r"));
    EXPECT_FALSE(BookLibrary::chapterPrecedes("/r/a/a.md", "/r/z.md", "/r"));
}

TEST(BookLibrary, ChapterTitles) {
    BookFolder book;
    struct Case {
        const char* file;
        std::string bytes;
        const char* title;
    };
    // The first heading with text wins, whatever its level and even over a front matter title;
    // without one the file name less its last extension is used, hence "part.one". The UTF-16
    // bytes need their length of 10 spelled out, because the string would otherwise end at the
    // first NUL.
    const std::vector<Case> cases{
        {"front.md", "---\ntitle: Front title\n---\n# Real title\n", "Real title"},
        {"level3.md", "intro text\n### Setup\n# Later\n", "Setup"},
        {"spaced.md", "   ##   Spaced out   \n", "Spaced out"},
        {"bare.md", "#\n# Next\n", "Next"},
        {"closing.md", "# Title #\n", "Title #"},
        {"tag.md", "#tag\n", "tag"},
        {"none.md", "no heading here\n", "none"},
        {"part.one.md", "", "part.one"},
        // Not UTF-8: decoded as documents are, heading still found.
        {"latin1.md", "# Caf\xE9\n", "Caf\u00E9"},
        {"utf16.md", std::string("\xFF\xFE#\0 \0H\0i\0", 10), "Hi"},
        {"crlf.md", "\r\n\r\n## Windows\r\n", "Windows"},
    };
    for (const Case& c : cases) EXPECT_EQ(BookLibrary::chapterTitle(book.write(c.file, c.bytes)), c.title) << c.file;

    // Ten bytes of heading plus the limit make the file ten bytes too long, so its name is used
    // although the heading stands at the very start.
    std::string large = "# Too far\n" + std::string(BookLibrary::titleReadLimitBytes, 'x');
    EXPECT_EQ(BookLibrary::chapterTitle(book.write("large.md", large)), "large");
    std::string limit = "# Just fits\n";
    // Pads the file to exactly the limit, which is still read.
    limit.resize(BookLibrary::titleReadLimitBytes, 'x');
    EXPECT_EQ(BookLibrary::chapterTitle(book.write("limit.md", limit)), "Just fits");
    EXPECT_EQ(BookLibrary::chapterTitle(book.root() / "missing.md"), "missing");
}

}  // namespace
}  // namespace folivo
