// ICU regex wrapper: the compiled pattern is immutable and shared; every call
// makes its own matcher, so one Regex may be used from many threads.
#include "base/Regex.h"

#include "base/Unicode.h"

#include <unicode/regex.h>
#include <unicode/utext.h>

namespace base {

namespace {

// Regex has its own flag bits, so each is mapped by hand: CaseInsensitive is 1 here but 2 in ICU.
// A bit without a line here is silently dropped, so a new flag needs one too.
std::uint32_t icuFlags(std::uint32_t flags) {
    std::uint32_t out = 0;
    if (flags & Regex::CaseInsensitive) out |= UREGEX_CASE_INSENSITIVE;
    if (flags & Regex::Multiline) out |= UREGEX_MULTILINE;
    if (flags & Regex::DotAll) out |= UREGEX_DOTALL;
    return out;
}

// A matcher over a view of the caller's text; the UText must outlive it.
struct Matching {
    UText text = UTEXT_INITIALIZER;
    std::unique_ptr<icu::RegexMatcher> matcher;

    Matching(const icu::RegexPattern& pattern, std::u16string_view input) {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUChars(&text, input.data(), static_cast<int64_t>(input.size()), &status);
        // The matcher starts without input and gets the text through reset below. If opening the
        // text failed, status already holds the error and ICU creates nothing, so the single check
        // that follows covers both steps.
        matcher.reset(pattern.matcher(status));
        if (U_FAILURE(status)) {
            // A null matcher is how failure reaches the callers, which must test it before use.
            matcher.reset();
            return;
        }
        matcher->reset(&text);
    }
    ~Matching() {
        // Members are destroyed only after this body, so without the explicit reset the matcher
        // would still exist when its text is closed.
        matcher.reset();
        utext_close(&text);
    }
    // A copied UText would be closed by two destructors, so the object stays where it was built.
    Matching(const Matching&) = delete;
    Matching& operator=(const Matching&) = delete;

    // Call only after a successful find or matches. The result has groupCount() + 1 ranges
    // whatever took part, so a pattern with two groups gives three.
    Regex::Match current() const {
        Regex::Match m;
        UErrorCode status = U_ZERO_ERROR;
        int32_t groups = matcher->groupCount();
        m.ranges.resize(static_cast<std::size_t>(groups) + 1);
        for (int32_t g = 0; g <= groups; ++g) {
            // ICU calls do nothing once status holds an error; without this reset one failing
            // group would turn the later ones into {-1, -1} as well.
            status = U_ZERO_ERROR;
            int64_t s = matcher->start64(g, status);
            int64_t e = matcher->end64(g, status);
            if (U_FAILURE(status) || s < 0)
                m.ranges[static_cast<std::size_t>(g)] = {-1, -1};
            else
                m.ranges[static_cast<std::size_t>(g)] = {static_cast<int32_t>(s), static_cast<int32_t>(e)};
        }
        return m;
    }
};

}  // namespace

// The ranges are mere offsets, so `input` must be the text that was matched: {2, 5} takes three
// units from unit 2.
std::u16string Regex::Match::group(std::u16string_view input, std::size_t i) const {
    if (!hasGroup(i)) return {};
    auto [s, e] = ranges[i];
    return std::u16string(input.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s)));
}

// Tells an empty match from a group that took no part: for (a)|(b) on "b", group 1 has no value
// here, while group() gives the empty text.
std::optional<std::u16string> Regex::Match::optionalGroup(std::u16string_view input, std::size_t i) const {
    if (!hasGroup(i)) return std::nullopt;
    return group(input, i);
}

Regex::Regex(std::u16string_view pattern, std::uint32_t flags) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    // The first argument false makes this a read-only alias of the caller's units, which need no
    // terminating null.
    icu::UnicodeString source(false, pattern.data(), static_cast<int32_t>(pattern.size()));
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(source, icuFlags(flags), parseError, status));
    // On failure pattern_ stays null, which the matching methods check before making a matcher.
    if (U_SUCCESS(status) && compiled) pattern_ = std::shared_ptr<const icu::RegexPattern>(compiled.release());
}

Regex::Regex(std::string_view utf8Pattern, std::uint32_t flags)
    : Regex(std::u16string_view(toUtf16(utf8Pattern)), flags) {}

std::optional<Regex::Match> Regex::firstMatch(std::u16string_view input, std::int32_t from) const {
    // A start equal to the size is allowed, since a pattern that can match the empty text may
    // still match at the end.
    if (!pattern_ || from < 0 || static_cast<std::size_t>(from) > input.size()) return std::nullopt;
    Matching m(*pattern_, input);
    if (!m.matcher) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // The search starts at `from`, but the text before it stays in view: without Multiline, ^ does
    // not match at a `from` above 0.
    if (!m.matcher->find(from, status) || U_FAILURE(status)) return std::nullopt;
    return m.current();
}

// One matcher walks the whole input: each find() goes on after the last match and steps past empty
// ones, so a pattern such as "x*" still ends.
std::vector<Regex::Match> Regex::allMatches(std::u16string_view input) const {
    std::vector<Match> out;
    if (!pattern_) return out;
    Matching m(*pattern_, input);
    if (!m.matcher) return out;
    while (m.matcher->find()) out.push_back(m.current());
    return out;
}

bool Regex::matchesWhole(std::u16string_view input) const {
    if (!pattern_) return false;
    Matching m(*pattern_, input);
    if (!m.matcher) return false;
    UErrorCode status = U_ZERO_ERROR;
    // This is not the same as checking the length of the first match: a|ab finds only "a" in "ab",
    // yet matches() tries the other branch and succeeds.
    bool result = m.matcher->matches(status);
    return U_SUCCESS(status) && result;
}

std::optional<std::vector<std::optional<std::u16string>>> Regex::matchGroups(std::u16string_view input) const {
    auto match = firstMatch(input);
    if (!match) return std::nullopt;
    std::vector<std::optional<std::u16string>> groups;
    groups.reserve(match->ranges.size());
    // A group that took no part keeps its slot, so index i is still group i.
    for (std::size_t i = 0; i < match->ranges.size(); ++i) groups.push_back(match->optionalGroup(input, i));
    return groups;
}

std::optional<std::vector<std::u16string>> Regex::matchTexts(std::u16string_view input) const {
    auto match = firstMatch(input);
    if (!match) return std::nullopt;
    std::vector<std::u16string> texts;
    texts.reserve(match->ranges.size());
    for (std::size_t i = 0; i < match->ranges.size(); ++i) texts.push_back(match->group(input, i));
    return texts;
}

std::u16string Regex::replaceAll(std::u16string_view input, std::u16string_view replacement) const {
    if (!pattern_) return std::u16string(input);
    // The matcher refers to this string rather than copying it, so it is declared first and
    // destroyed last.
    icu::UnicodeString source(false, input.data(), static_cast<int32_t>(input.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(source, status));
    if (U_FAILURE(status)) return std::u16string(input);
    icu::UnicodeString with(false, replacement.data(), static_cast<int32_t>(replacement.size()));
    // ICU reads "$" and backslash in the replacement as special. A reference to a group the
    // pattern lacks is an error, and the input then comes back unchanged.
    icu::UnicodeString result = matcher->replaceAll(with, status);
    if (U_FAILURE(status)) return std::u16string(input);
    return std::u16string(result.getBuffer(), static_cast<std::size_t>(result.length()));
}

bool Regex::contains(std::string_view utf8) const {
    return contains(std::u16string_view(toUtf16(utf8)));
}

bool Regex::matchesWhole(std::string_view utf8) const {
    return matchesWhole(std::u16string_view(toUtf16(utf8)));
}

std::optional<std::vector<std::optional<std::string>>> Regex::matchGroups(std::string_view utf8) const {
    std::u16string input = toUtf16(utf8);
    auto groups = matchGroups(std::u16string_view(input));
    if (!groups) return std::nullopt;
    std::vector<std::optional<std::string>> out;
    out.reserve(groups->size());
    for (auto& g : *groups) out.push_back(g ? std::optional<std::string>(toUtf8(*g)) : std::nullopt);
    return out;
}

std::optional<std::vector<std::string>> Regex::matchTexts(std::string_view utf8) const {
    std::u16string input = toUtf16(utf8);
    auto texts = matchTexts(std::u16string_view(input));
    if (!texts) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(texts->size());
    for (auto& t : *texts) out.push_back(toUtf8(t));
    return out;
}

// The text makes a round trip through UTF-16 even when nothing matches, so ill-formed bytes come
// back as U+FFFD.
std::string Regex::replaceAll(std::string_view utf8, std::string_view replacement) const {
    std::u16string input = toUtf16(utf8);
    std::u16string with = toUtf16(replacement);
    return toUtf8(replaceAll(std::u16string_view(input), std::u16string_view(with)));
}

}  // namespace base
