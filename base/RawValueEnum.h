// Enumerations with raw values. An enumeration opts in by specialising
// RawValues<E> with a table of every case and its text, in declaration order;
// reading a text back compares it exactly and case-sensitively. Enumerations
// that write their raw values with a function of their own read them back
// with caseWithRawValue.
#pragma once

#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace base {

template <typename E>
struct RawValues;  // static constexpr std::array<std::pair<E, std::string_view>, N> table;

template <typename E>
constexpr std::string_view rawValue(E value) {
    for (const auto& [e, text] : RawValues<E>::table) {
        if (e == value) return text;
    }
    return {};
}

template <typename E>
constexpr std::optional<E> fromRawValue(std::string_view text) {
    for (const auto& [e, raw] : RawValues<E>::table) {
        if (raw == text) return e;
    }
    return std::nullopt;
}

// The first of `cases` whose rawValue(case), found next to the enumeration,
// equals `raw`; no value when none does.
template <typename Cases, typename Raw>
constexpr auto caseWithRawValue(const Cases& cases, const Raw& raw)
    -> std::optional<std::remove_cvref_t<decltype(*std::begin(cases))>> {
    for (const auto& value : cases) {
        if (rawValue(value) == raw) return value;
    }
    return std::nullopt;
}

template <typename E>
constexpr auto allCases() {
    constexpr auto& table = RawValues<E>::table;
    std::array<E, table.size()> cases{};
    for (std::size_t i = 0; i < table.size(); ++i) cases[i] = table[i].first;
    return cases;
}

}  // namespace base
