// The document every Markdown file is read into, with the two things the
// reading screens take straight from its text: the table of contents and the
// display title. Documents are only read, never written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// One heading of a document.
struct TableOfContentsItem {
    std::string title;  // trimmed, never empty
    int level = 1;      // leading "#" count, at most 6
    // 0-based index of the heading's line (lines split as the block parser does).
    std::int64_t lineNumber = 0;

    std::int64_t id() const { return lineNumber; }
    bool operator==(const TableOfContentsItem&) const = default;
};

struct MarkdownDocument {
    // Why a read failed; the names follow the platform's file errors.
    class ReadError : public std::runtime_error {
    public:
        enum class Code {
            fileReadCorruptFile,
            fileReadNoSuchFile,
            fileReadNoPermission,
            fileReadUnknown,
            fileTooLarge,
            // The bytes are no text (a program, a picture, an archive...).
            fileReadNotText
        };
        ReadError(Code code, const std::string& reason) : std::runtime_error(reason), code_(code) {}
        Code code() const { return code_; }

    private:
        Code code_;
    };

    std::string content;
    // The file the text came from, where its creator knows it.
    std::optional<std::filesystem::path> fileURL;

    MarkdownDocument() = default;
    explicit MarkdownDocument(std::string content, std::optional<std::filesystem::path> fileURL = std::nullopt)
        : content(std::move(content)), fileURL(std::move(fileURL)) {}

    // The largest file the reader reads: its text and what is made of it
    // take several times its size in memory.
    static constexpr std::uintmax_t maximumFileBytes = std::uintmax_t(128) << 20;

    // Reads a regular file (symbolic links followed) and decodes it. The
    // document's fileURL stays empty: the caller knows where it came from.
    // Throws ReadError for a folder or other non-regular file (code
    // fileReadCorruptFile), a missing or unreadable file, a file of more
    // than maximumFileBytes (code fileTooLarge), before reading it, and
    // content that is not text whatever the file's name (code
    // fileReadNotText, see looksLikeText).
    static MarkdownDocument read(const std::filesystem::path& path);

    // Whether file bytes are text: their first 64 KiB, decoded where
    // decodeText reads UTF-16 or UTF-32, hold no NUL, and at most one byte
    // in twenty is a control character other than tab, line feed, form feed,
    // carriage return and escape. Bytes that are not UTF-8 never make a file
    // binary: a note in Windows-1251 or Shift-JIS is text; a program, a
    // picture, random bytes or 16-bit numbers are not. NUL bytes after a
    // text that holds none (what a crash leaves) are no part of it.
    static bool looksLikeText(std::string_view bytes);

    // Decodes file bytes (see encoding::judge): the encoding a byte-order
    // mark names; UTF-16 or UTF-32 whose zero bytes show them; valid UTF-8;
    // UTF-8 with a few damaged bytes, each bad sequence becoming U+FFFD;
    // else the legacy charset its words read in (Windows-1251, KOI8-R, GBK,
    // Shift-JIS...). A leading byte-order mark and NUL bytes after such a
    // text are dropped. Never fails.
    static std::string decodeText(std::string_view bytes);
    // The same, taking the bytes over: valid UTF-8 becomes the text without
    // a copy.
    static std::string decodeOwnedBytes(std::string&& bytes);

    // Content types the reader opens, as MIME types, in preference order; it
    // writes none.
    static std::span<const std::string_view> readableContentTypes();
    static std::span<const std::string_view> writableContentTypes() { return {}; }

    // The text of the first "# " heading, else the file name without its
    // extension, else "Untitled". Lines inside fenced code are no headings.
    std::string displayTitle() const;

    // Every line that begins with "#" and has a title after its marks, in
    // line order; lines inside fenced code are skipped.
    std::vector<TableOfContentsItem> tableOfContents() const;
    // The same for any text.
    static std::vector<TableOfContentsItem> tableOfContents(std::string_view text);

    bool operator==(const MarkdownDocument&) const = default;
};

}  // namespace folivo

template <>
struct std::hash<folivo::TableOfContentsItem> {
    std::size_t operator()(const folivo::TableOfContentsItem& item) const noexcept {
        std::size_t h = std::hash<std::string>()(item.title);
        h = h * 31 + std::hash<int>()(item.level);
        return h * 31 + std::hash<std::int64_t>()(item.lineNumber);
    }
};
