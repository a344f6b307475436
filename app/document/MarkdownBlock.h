// One classified line (or group of lines) of a Markdown body.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace folivo {

struct MarkdownBlock {
    struct Heading {
        int level = 1;  // 1 to 6
        std::string text;
        bool operator==(const Heading&) const = default;
    };
    // Part of the vocabulary of the renderers; the block parser never makes one.
    struct Paragraph {
        std::string text;
        bool operator==(const Paragraph&) const = default;
    };
    struct ListItem {
        std::string text;
        bool operator==(const ListItem&) const = default;
    };
    struct Table {
        std::vector<std::vector<std::string>> rows;  // the header is the first row
        // Whether the table reads from right to left, its first column on the
        // right: the first letter of its text that has a direction (the
        // header's, then the other rows', cell by cell) is of a right-to-left
        // script. Every row takes the table's direction, whatever script its
        // own cells begin with; a table without such a letter reads from
        // left to right.
        bool isRightToLeft() const { return isRightToLeft(rows); }
        static bool isRightToLeft(const std::vector<std::vector<std::string>>& rows);
        // A cell's own direction, by the rule Unicode gives a paragraph: that
        // of the first letter of its text that has one, text inside isolates
        // left out (true for right to left). None for a text without such a
        // letter (digits, signs, nothing): that cell reads in the table's.
        // Inside its column, a cell's text reads in its own direction.
        static std::optional<bool> directionOf(std::string_view utf8);
        static std::optional<bool> directionOf(std::u16string_view utf16);
        bool operator==(const Table&) const = default;
    };
    struct CodeBlock {
        std::optional<std::string> lang;
        std::string code;
        bool operator==(const CodeBlock&) const = default;
    };
    struct Image {
        std::string alt;
        std::string url;
        bool operator==(const Image&) const = default;
    };
    struct Link {
        std::string text;
        std::string url;
        bool operator==(const Link&) const = default;
    };
    struct Video {
        std::string src;
        bool operator==(const Video&) const = default;
    };
    struct HorizontalRule {
        bool operator==(const HorizontalRule&) const = default;
    };
    struct Empty {
        bool operator==(const Empty&) const = default;
    };
    struct RawLine {
        std::string text;  // the line as written, untrimmed
        bool operator==(const RawLine&) const = default;
    };
    using Value = std::variant<Heading, Paragraph, ListItem, Table, CodeBlock, Image, Link, Video, HorizontalRule,
                               Empty, RawLine>;

    Value value;
    // 0-based index of the block's first line.
    std::int64_t lineNumber = 0;

    template <typename T>
    const T* as() const {
        return std::get_if<T>(&value);
    }
    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(value);
    }

    // The identity renderers keep per block: a kind prefix, the line number and,
    // for most kinds, the first characters of the block's text ("code-3-print(1)").
    std::string id() const;

    bool operator==(const MarkdownBlock&) const = default;
};

}  // namespace folivo
