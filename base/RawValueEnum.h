// Enumerations with text raw values. An enumeration opts in by specialising
// RawValues<E> with a table of every case and its text, in declaration order;
// reading a text back compares it exactly and case-sensitively.
#pragma once

#include <array>
#include <optional>
#include <string_view>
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

template <typename E>
constexpr auto allCases() {
    constexpr auto& table = RawValues<E>::table;
    std::array<E, table.size()> cases{};
    for (std::size_t i = 0; i < table.size(); ++i) cases[i] = table[i].first;
    return cases;
}

}  // namespace base
