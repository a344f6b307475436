// Reading, decoding and the heading scans of a Markdown document.
#include "app/document/MarkdownDocument.h"

#include "app/document/MarkdownText.h"
#include "app/document/TextEncoding.h"
#include "base/Unicode.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace folivo {

namespace {

std::string errnoText(int error) {
    return std::generic_category().message(error);
}

// The text of bytes already judged; valid UTF-8 that is taken over becomes
// the text without a copy.
std::string decodeJudged(std::string&& bytes, const encoding::Encoding& judged) {
    if (judged.form != encoding::Form::utf8 || !judged.clean) return encoding::decode(bytes, judged);
    bytes.resize(encoding::text(bytes, judged).size() + judged.markBytes);
    bytes.erase(0, judged.markBytes);
    return std::move(bytes);
}

}  // namespace

std::string MarkdownDocument::decodeText(std::string_view bytes) {
    return encoding::decode(bytes, encoding::judge(bytes));
}

bool MarkdownDocument::looksLikeText(std::string_view bytes) {
    return encoding::isText(bytes, encoding::judge(bytes));
}

std::string MarkdownDocument::decodeOwnedBytes(std::string&& bytes) {
    const encoding::Encoding judged = encoding::judge(bytes);
    return decodeJudged(std::move(bytes), judged);
}

MarkdownDocument MarkdownDocument::read(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        throw ReadError(ReadError::Code::fileReadNoSuchFile, "no such file");
    if (error) throw ReadError(ReadError::Code::fileReadUnknown, error.message());
    if (status.type() != std::filesystem::file_type::regular)
        throw ReadError(ReadError::Code::fileReadCorruptFile, "not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > maximumFileBytes) throw ReadError(ReadError::Code::fileTooLarge, "larger than 128 MiB");

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        int code = errno;
        throw ReadError(
            code == EACCES || code == EPERM ? ReadError::Code::fileReadNoPermission : ReadError::Code::fileReadUnknown,
            errnoText(code));
    }
    // Read into one string of the file's size, not a growing one; a file
    // that grows past the limit while it is read is refused all the same.
    std::string bytes;
    if (!error) bytes.reserve(std::size_t(size));
    std::array<char, 1 << 16> buffer;
    for (;;) {
        std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get());
        bytes.append(buffer.data(), n);
        if (bytes.size() > maximumFileBytes) throw ReadError(ReadError::Code::fileTooLarge, "larger than 128 MiB");
        if (n < buffer.size()) break;
    }
    if (std::ferror(file.get())) {
        int code = errno;
        // Reading a folder opened as a file fails here on some systems.
        throw ReadError(code == EISDIR ? ReadError::Code::fileReadCorruptFile : ReadError::Code::fileReadUnknown,
                        errnoText(code));
    }
    // A program or a picture named ".md" would open as a page of garbage.
    // The bytes are judged once, for the check and for the decoding.
    const encoding::Encoding judged = encoding::judge(bytes);
    if (!encoding::isText(bytes, judged))
        throw ReadError(ReadError::Code::fileReadNotText, "not a Markdown or plain-text file");
    return MarkdownDocument(decodeJudged(std::move(bytes), judged));
}

std::span<const std::string_view> MarkdownDocument::readableContentTypes() {
    // Markdown, the older name some systems give ".md" files, plain text.
    static constexpr std::array<std::string_view, 3> types{"text/markdown", "text/x-markdown", "text/plain"};
    return types;
}

std::string MarkdownDocument::displayTitle() const {
    markdown::FenceTracker fences;
    markdown::Lines lines(content);
    std::string_view line;
    for (std::size_t index; lines.next(line, index);) {
        if (fences.isCode(line)) continue;
        if (!markdown::startsWithMarker(line, "#")) continue;
        // "^#\s+(.+)$": one hash, a blank, and at least one character after
        // that blank; the captured rest is trimmed.
        std::size_t i = 1;
        if (i < line.size() && base::isWhitespace(base::nextCodePoint(line, i)) && i < line.size())
            return std::string(markdown::trimmed(line.substr(i)));
        break;
    }
    if (fileURL) {
        std::string stem = fileURL->stem().string();
        if (!stem.empty()) return stem;
    }
    return "Untitled";
}

std::vector<TableOfContentsItem> MarkdownDocument::tableOfContents() const {
    return tableOfContents(content);
}

std::vector<TableOfContentsItem> MarkdownDocument::tableOfContents(std::string_view text) {
    std::vector<TableOfContentsItem> items;
    markdown::FenceTracker fences;
    markdown::Lines lines(text);
    std::string_view line;
    for (std::size_t index; lines.next(line, index);) {
        std::int64_t lineNumber = static_cast<std::int64_t>(index);
        if (fences.isCode(line)) continue;
        if (!markdown::startsWithMarker(line, "#")) continue;
        std::string_view text = markdown::trimmed(line);
        std::size_t level = markdown::leadingMarkerCount(text, '#');
        std::string_view title = markdown::trimmed(text.substr(level));
        if (title.empty()) continue;
        items.push_back({std::string(title), static_cast<int>(std::min<std::size_t>(level, 6)), lineNumber});
    }
    // A long text's list is held as long as its window.
    items.shrink_to_fit();
    return items;
}

}  // namespace folivo
