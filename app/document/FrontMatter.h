// The metadata block at the top of a Markdown document ("---" lines around
// "key: value" lines), split off the body and read into typed values.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace folivo {

class FrontMatterValue {
public:
    enum class Kind { string, number, boolean, array, object, null };
    using Array = std::vector<FrontMatterValue>;
    using Object = std::map<std::string, FrontMatterValue>;

    FrontMatterValue() = default;  // null
    static FrontMatterValue string(std::string text);
    static FrontMatterValue number(double value);
    static FrontMatterValue boolean(bool value);
    static FrontMatterValue array(Array items);
    static FrontMatterValue object(Object entries);
    static FrontMatterValue null() { return {}; }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    const std::string* asString() const { return std::get_if<std::string>(&value_); }
    std::optional<double> asNumber() const;
    std::optional<bool> asBoolean() const;
    const Array* asArray() const { return std::get_if<Array>(&value_); }
    const Object* asObject() const;

    // The text shown for the value: numbers as "%g" does, booleans as
    // "true"/"false", the string items of a list joined with ", ", "(object)"
    // and "(null)".
    std::string displayText() const;

    // Same kind and equal payloads; strings compare canonically (composed and
    // decomposed accents are equal), NaN equals nothing.
    friend bool operator==(const FrontMatterValue& a, const FrontMatterValue& b);

private:
    std::variant<std::string, double, bool, Array, std::shared_ptr<const Object>, std::monostate> value_{
        std::monostate{}};
};

class FrontMatter {
public:
    // Identity of one parse: unique within the process, so two front matters
    // parsed from the same text are never equal, while a copy is.
    using Id = std::uint64_t;

    explicit FrontMatter(std::map<std::string, FrontMatterValue> metadata = {});

    Id id() const { return id_; }
    // Keys as stored: lower-cased and canonically composed.
    const std::map<std::string, FrontMatterValue>& metadata() const { return metadata_; }

    // Looks the key up lower-cased.
    std::optional<FrontMatterValue> value(std::string_view key) const;
    // Stores under the lower-cased key; no value removes the key.
    void setValue(std::string_view key, std::optional<FrontMatterValue> value);

    // Text fields: a string value as it stands; a value that was read as a
    // number or a boolean gives the text it was written as ("2024", "no").
    std::optional<std::string> title() const { return text("title"); }
    std::optional<std::string> author() const { return text("author"); }
    std::optional<std::string> description() const { return text("description"); }
    // "date" as an internet date-time (2024-01-15T08:00:00Z, ...+01:00); a
    // bare calendar date or any other form gives none.
    std::optional<std::chrono::sys_seconds> date() const;
    // The string items of a "tags" list; none when "tags" is no list.
    std::optional<std::vector<std::string>> tags() const;
    // Every key in ascending order.
    std::vector<std::string> sortedKeys() const;
    bool isEmpty() const { return metadata_.empty(); }

    bool operator==(const FrontMatter& other) const { return id_ == other.id_ && metadata_ == other.metadata_; }

private:
    friend class FrontMatterParser;
    std::optional<std::string> text(const std::string& key) const;

    Id id_;
    std::map<std::string, FrontMatterValue> metadata_;
    // The value texts as written, for keys whose value was typed.
    std::map<std::string, std::string> writtenTexts_;
};

class FrontMatterParser {
public:
    struct Result {
        std::optional<FrontMatter> frontMatter;
        // The text after the closing delimiter (lines joined with LF), or the
        // whole input unchanged when it has no front matter.
        std::string body;
    };

    // Splits a leading "---" ... "---" (or "...") block off the text. A block
    // that is empty or never closed is no front matter.
    static Result parse(std::string_view text);

    // The same without copying the text of a document that has no front
    // matter: `body` is then empty, and the body is the text itself.
    struct Split {
        std::optional<FrontMatter> frontMatter;
        std::optional<std::string> body;
    };
    static Split split(std::string_view text);

    // Reads "key: value" lines; keys are trimmed and lower-cased, a later key
    // replaces an earlier one, lines without a colon or starting with "#" are
    // skipped.
    static std::map<std::string, FrontMatterValue> parseMetadata(std::string_view block);

    // Types one value text: true/yes, false/no, a number as C's strtod reads
    // it, a quoted string, an inline [list] of strings, else the text.
    static FrontMatterValue parseValue(std::string_view text);

private:
    static void read(std::string_view block, FrontMatter& into);
};

}  // namespace folivo
