/*
 * Tries the typed integer vectors first and a JSON array last, widening to 64 bits. JSON members
 * are converted one by one, and a single failure rejects the whole list.
 */
#include "layout/layered/options/IntegerListOption.h"

#include <nlohmann/json.hpp>

namespace kavel::layered::options {

namespace {

// Floats and strings are wrapped in a Value so that its conversion rule decides; booleans, nulls
// and nested values give nothing.
std::optional<std::int64_t> integerMember(const nlohmann::json& member) {
    switch (member.type()) {
        case nlohmann::json::value_t::number_integer:
            return member.get<std::int64_t>();
        case nlohmann::json::value_t::number_unsigned: {
            const auto u = member.get<std::uint64_t>();
            // Without this check the cast below would turn 9223372036854775808 into a negative
            // number.
            if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
            return static_cast<std::int64_t>(u);
        }
        case nlohmann::json::value_t::number_float:
            return Value::real(member.get<double>()).as<std::int64_t>();
        case nlohmann::json::value_t::string:
            return Value::text(member.get<std::string>()).as<std::int64_t>();
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<std::vector<std::int64_t>> integerListValue(const Value& value) {
    if (auto ints = value.as<std::vector<int>>()) return std::vector<std::int64_t>(ints->begin(), ints->end());
    if (auto longs = value.as<std::vector<std::int64_t>>()) return longs;
    // An empty array passes and gives an empty list, which differs from nullopt.
    if (auto list = value.as<nlohmann::json>(); list && list->is_array()) {
        std::vector<std::int64_t> result;
        for (const nlohmann::json& member : *list) {
            auto integer = integerMember(member);
            if (!integer) return std::nullopt;
            result.push_back(*integer);
        }
        return result;
    }
    return std::nullopt;
}

}  // namespace kavel::layered::options
