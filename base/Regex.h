// ICU regular expressions over UTF-16, compiled once and shared read-only
// between threads. A pattern that fails to compile matches nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace base {

class Regex {
public:
    enum Flags : std::uint32_t {
        None = 0,
        CaseInsensitive = 1u << 0,
        Multiline = 1u << 1,  // ^ and $ at line ends
        DotAll = 1u << 2,     // . matches line ends too
    };

    // One match: the range of the whole match and of each group, in UTF-16
    // units of the input; a group that took no part is {-1, -1}.
    struct Match {
        std::vector<std::pair<std::int32_t, std::int32_t>> ranges;  // [0] is the whole match

        std::int32_t start() const { return ranges[0].first; }
        std::int32_t end() const { return ranges[0].second; }
        bool hasGroup(std::size_t i) const { return i < ranges.size() && ranges[i].first >= 0; }
        // The text of group i; empty when it took no part.
        std::u16string group(std::u16string_view input, std::size_t i) const;
        std::optional<std::u16string> optionalGroup(std::u16string_view input, std::size_t i) const;
    };

    Regex() = default;
    explicit Regex(std::u16string_view pattern, std::uint32_t flags = None);
    explicit Regex(std::string_view utf8Pattern, std::uint32_t flags = None);
    explicit Regex(const char* utf8Pattern, std::uint32_t flags = None) : Regex(std::string_view(utf8Pattern), flags) {}

    bool isValid() const { return pattern_ != nullptr; }

    // The first match at or after `from`.
    std::optional<Match> firstMatch(std::u16string_view input, std::int32_t from = 0) const;
    // Every non-overlapping match in order.
    std::vector<Match> allMatches(std::u16string_view input) const;
    // True when some part of the input matches.
    bool contains(std::u16string_view input) const { return firstMatch(input).has_value(); }
    // True when the whole input matches.
    bool matchesWhole(std::u16string_view input) const;
    // The groups of the first match (index 0 is the whole match), each absent
    // when it took no part; no value when nothing matches.
    std::optional<std::vector<std::optional<std::u16string>>> matchGroups(std::u16string_view input) const;
    // The diagram parsers' rule: the first match's texts, one per capture
    // range (index 0 the whole match), a group that took no part giving the
    // empty text; no value when nothing matches or the pattern is invalid.
    std::optional<std::vector<std::u16string>> matchTexts(std::u16string_view input) const;
    // Replaces every match; "$1" in the replacement names a group.
    std::u16string replaceAll(std::u16string_view input, std::u16string_view replacement) const;

    // UTF-8 conveniences (converted to UTF-16 first).
    bool contains(std::string_view utf8) const;
    bool matchesWhole(std::string_view utf8) const;
    std::optional<std::vector<std::optional<std::string>>> matchGroups(std::string_view utf8) const;
    std::optional<std::vector<std::string>> matchTexts(std::string_view utf8) const;
    std::string replaceAll(std::string_view utf8, std::string_view replacement) const;

private:
    std::shared_ptr<const icu::RegexPattern> pattern_;
};

}  // namespace base
