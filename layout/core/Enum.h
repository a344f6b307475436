// Run-time descriptions of the layout module's enumerations, and the bit set
// over them. Option values keep an enumeration case together with its type's
// description, so two types with a same-named case never mix, and option
// texts ("NETWORK_SIMPLEX") read back by case name.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavel {

struct EnumInfo {
    std::string_view typeName;
    // Text form of each case, by ordinal.
    std::vector<std::string_view> names;
    // Further accepted texts: (text, ordinal), e.g. upper-case aliases of
    // lower-camel case names.
    std::vector<std::pair<std::string_view, int>> aliases = {};
    // Option texts of this type may take any letter case: only the edge
    // label placement and side selection, whose JSON texts are compared in
    // upper case.
    bool anyLetterCase = false;

    // Exact, case-sensitive match of a case name only.
    std::optional<int> ordinalOfExact(std::string_view text) const;
    // An option text: a case name, an alias, or the upper-snake form of a
    // lower-camel name ("fixedSide" as "FIXED_SIDE"), each exactly as
    // written ("down" is no Direction); any letter case only for the types
    // marked anyLetterCase ("smart_down").
    std::optional<int> ordinalOf(std::string_view text) const;
    std::string_view nameOf(int ordinal) const;
    int count() const { return static_cast<int>(names.size()); }
    // "[A, B]"-style texts: pieces split at '[', ']', ' ' and ','; no value
    // when a piece names no case. Bits are 1 << ordinal.
    std::optional<std::uint64_t> parseSet(std::string_view text) const;
    std::string formatSet(std::uint64_t bits) const;
};

// Specialised for every option enumeration (see KAVEL_ENUM below).
template <class E>
struct EnumTraits;

template <class E>
concept KavelEnum = std::is_enum_v<E> && requires {
    { EnumTraits<E>::info() } -> std::same_as<const EnumInfo&>;
};

template <KavelEnum E>
std::string_view enumName(E value) {
    return EnumTraits<E>::info().nameOf(static_cast<int>(value));
}

template <KavelEnum E>
std::optional<E> enumFromName(std::string_view text) {
    if (auto ordinal = EnumTraits<E>::info().ordinalOf(text)) return static_cast<E>(*ordinal);
    return std::nullopt;
}

template <KavelEnum E>
constexpr int enumCount() {
    return static_cast<int>(EnumTraits<E>::info().names.size());
}

// A set of cases of one enumeration, one bit per ordinal (at most 64 cases).
template <KavelEnum E>
class EnumSet {
public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<E> cases) {
        for (E e : cases) add(e);
    }
    static EnumSet noneOf() { return {}; }
    static EnumSet allOf() {
        EnumSet s;
        int n = EnumTraits<E>::info().count();
        s.bits_ = n >= 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << n) - 1);
        return s;
    }
    static constexpr EnumSet fromBits(std::uint64_t bits) {
        EnumSet s;
        s.bits_ = bits;
        return s;
    }

    constexpr EnumSet& add(E e) {
        bits_ |= bit(e);
        return *this;
    }
    constexpr EnumSet& remove(E e) {
        bits_ &= ~bit(e);
        return *this;
    }
    EnumSet& addAll(EnumSet o) {
        bits_ |= o.bits_;
        return *this;
    }
    EnumSet& removeAll(EnumSet o) {
        bits_ &= ~o.bits_;
        return *this;
    }
    EnumSet& retainAll(EnumSet o) {
        bits_ &= o.bits_;
        return *this;
    }
    void clear() { bits_ = 0; }
    constexpr bool contains(E e) const { return (bits_ & bit(e)) != 0; }
    bool containsAll(EnumSet o) const { return (bits_ & o.bits_) == o.bits_; }
    bool containsAny(EnumSet o) const { return (bits_ & o.bits_) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    bool isEmpty() const { return bits_ == 0; }
    int size() const { return std::popcount(bits_); }
    constexpr std::uint64_t bits() const { return bits_; }
    std::vector<E> toVector() const {
        std::vector<E> out;
        for (std::uint64_t b = bits_; b; b &= b - 1) out.push_back(static_cast<E>(std::countr_zero(b)));
        return out;
    }
    // "[A, B]" in ordinal order.
    std::string toString() const { return EnumTraits<E>::info().formatSet(bits_); }

    friend bool operator==(EnumSet a, EnumSet b) { return a.bits_ == b.bits_; }

private:
    static constexpr std::uint64_t bit(E e) { return std::uint64_t{1} << static_cast<unsigned>(e); }
    std::uint64_t bits_ = 0;
};

template <class T>
struct IsEnumSet : std::false_type {};
template <class E>
struct IsEnumSet<EnumSet<E>> : std::true_type {
    using Element = E;
};

}  // namespace kavel

// Declares the description of an enumeration at namespace scope (outside
// any namespace): KAVEL_ENUM(kavel::Direction, "UNDEFINED", "RIGHT", ...).
#define KAVEL_ENUM(E, ...)                                            \
    template <>                                                       \
    struct kavel::EnumTraits<E> {                                     \
        static const kavel::EnumInfo& info() {                        \
            static const kavel::EnumInfo instance{#E, {__VA_ARGS__}}; \
            return instance;                                          \
        }                                                             \
    }

// The same for a type whose option texts may take any letter case.
#define KAVEL_ENUM_ANY_LETTER_CASE(E, ...)                                      \
    template <>                                                                 \
    struct kavel::EnumTraits<E> {                                               \
        static const kavel::EnumInfo& info() {                                  \
            static const kavel::EnumInfo instance{#E, {__VA_ARGS__}, {}, true}; \
            return instance;                                                    \
        }                                                                       \
    }

// The same with aliases: KAVEL_ENUM_ALIASED(E, ({"a", "b"}), ({{"A", 0}})).
#define KAVEL_ENUM_ALIASED(E, NAMES, ALIASES)                                                             \
    template <>                                                                                           \
    struct kavel::EnumTraits<E> {                                                                         \
        static const kavel::EnumInfo& info() {                                                            \
            static const kavel::EnumInfo instance{#E, std::vector<std::string_view> NAMES,                \
                                                  std::vector<std::pair<std::string_view, int>> ALIASES}; \
            return instance;                                                                              \
        }                                                                                                 \
    }
