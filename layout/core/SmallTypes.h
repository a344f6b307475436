// Small generic value and utility types of the layout module: pairs, triples,
// quadruples, an optional box, graph features, a list filled with defaults
// and the module's version.
#pragma once

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/NumberText.h"
#include "layout/core/Enum.h"

namespace kavel {

namespace detail {
// The text form of a component: numbers locale-free, enumeration cases by
// name, objects by their toString().
template <class T>
std::string textOf(const T& v) {
    // The order of the tests matters. A bool is also an integral type, so it has to be caught
    // first or true would go to the integer formatter.
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        return base::formatInteger(static_cast<std::int64_t>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        return base::formatDouble(static_cast<double>(v));
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        // Comes before the pointer test so that a C string gives its characters, not its address.
        return std::string(std::string_view(v));
    } else if constexpr (KavelEnum<T>) {
        return std::string(enumName(v));
    } else if constexpr (requires { v.toString(); }) {
        return v.toString();
    } else if constexpr (requires { v->toString(); }) {
        // Smart and raw pointers whose target has toString() end here; a null one reads "nil" and
        // is not dereferenced.
        return v ? v->toString() : "nil";
    } else if constexpr (std::is_pointer_v<T>) {
        // Other pointers give their address, so the text tells identity and changes from run to
        // run.
        std::ostringstream out;
        out << static_cast<const void*>(v);
        return out.str();
    } else {
        return "?";
    }
}
}  // namespace detail

// Two components that can each be absent. The two-value constructor fills both; clear() and next()
// empty them, and the public fields can be reset one by one.
template <class F, class S>
class Pair {
public:
    std::optional<F> first;
    std::optional<S> second;

    Pair() = default;
    Pair(F f, S s) : first(std::move(f)), second(std::move(s)) {}
    static Pair create(F f, S s) { return Pair(std::move(f), std::move(s)); }
    template <class Map>
    static std::vector<Pair> fromMap(const Map& map) {
        // The pairs are copies in the map's own iteration order; the map stays unchanged.
        std::vector<Pair> out;
        for (const auto& [k, v] : map) out.emplace_back(k, v);
        return out;
    }
    void clear() {
        first.reset();
        second.reset();
    }
    // Equal when both components print alike (absent equals absent). A pair
    // of other component types never equals this one: the type system says so.
    bool isEqual(const Pair& other) const { return same(first, other.first) && same(second, other.second); }
    // For a pair of the same component types the non-template overload is the better match, so
    // this one is chosen only when F2 or S2 differs.
    template <class F2, class S2>
    bool isEqual(const Pair<F2, S2>&) const {
        return false;
    }
    // Iterating takes the present components, first before second, and
    // leaves the pair empty.
    std::optional<std::variant<F, S>> next() {
        if (first) {
            // The variant is built by index because F and S may be the same type. Pair<int,
            // int>(1, 2) yields index 0 holding 1, then index 1 holding 2, then nothing.
            std::variant<F, S> v(std::in_place_index<0>, std::move(*first));
            // An optional that was moved from still counts as filled; without the reset the next
            // call would return the first component again.
            first.reset();
            return v;
        }
        if (second) {
            std::variant<F, S> v(std::in_place_index<1>, std::move(*second));
            second.reset();
            return v;
        }
        return std::nullopt;
    }

    // Compares only whether the component is there, not its value: two pairs with different first
    // values are equal to it.
    struct FirstComparator {
        int compare(const Pair& a, const Pair& b) const { return presence(a.first.has_value(), b.first.has_value()); }
    };
    struct SecondComparator {
        int compare(const Pair& a, const Pair& b) const { return presence(a.second.has_value(), b.second.has_value()); }
    };

private:
    // Absent sorts before present: a filled and b empty gives 1, the reverse -1, both alike 0.
    static int presence(bool a, bool b) { return a == b ? 0 : (a ? 1 : -1); }
    template <class T>
    static bool same(const std::optional<T>& a, const std::optional<T>& b) {
        // After this test both are present or both absent, so checking a alone below is enough
        // before either is dereferenced.
        if (a.has_value() != b.has_value()) return false;
        return !a || detail::textOf(*a) == detail::textOf(*b);
    }
};

// Equality compares the members with their own ==, not their text as Pair does. The text of {1,
// true, "a"} is "(1, true, a)".
template <class A, class B, class C>
struct Triple {
    A first;
    B second;
    C third;
    std::string toString() const {
        return "(" + detail::textOf(first) + ", " + detail::textOf(second) + ", " + detail::textOf(third) + ")";
    }
    friend bool operator==(const Triple&, const Triple&) = default;
};

template <class A, class B, class C, class D>
struct Quadruple {
    A first;
    B second;
    C third;
    D fourth;
    friend bool operator==(const Quadruple&, const Quadruple&) = default;
};

// A box for at most one value that, unlike a bare optional, has a text form. The non-const
// object() hands out the optional itself, so callers can fill or empty the box through it.
template <class T>
class Maybe {
public:
    Maybe() = default;
    explicit Maybe(T value) : object_(std::move(value)) {}
    static Maybe create() { return Maybe(); }
    void set(T value) { object_ = std::move(value); }
    const std::optional<T>& object() const { return object_; }
    std::optional<T>& object() { return object_; }
    bool isPresent() const { return object_.has_value(); }
    bool isEmpty() const { return !object_.has_value(); }
    // Hands the value over and leaves the box empty in one step; a second take() gives none.
    std::optional<T> take() { return std::exchange(object_, std::nullopt); }
    void clear() { object_.reset(); }
    std::string toString() const { return object_ ? "maybe(" + detail::textOf(*object_) + ")" : "maybe(nil)"; }
    // Two empty boxes are equal; an empty and a filled one are not.
    friend bool operator==(const Maybe&, const Maybe&) = default;

private:
    std::optional<T> object_;
};

// The order of the cases counts: the name list given to KAVEL_ENUM below carries no case
// identifiers, so it must keep the same order and length.
enum class GraphFeature { selfLoops, insideSelfLoops, multiEdges, edgeLabels, ports, compound, clusters, disconnected };

std::string_view featureDescription(GraphFeature feature);
// The case for its text in any letter case ("Self_Loops", "selfloops").
std::optional<GraphFeature> featureFromText(std::string_view text);

// A list grown on demand with a default value of the subclass's choice.
template <class T>
class AbstractRandomListAccessor {
public:
    virtual ~AbstractRandomListAccessor() = default;
    std::vector<T>& list() { return list_; }
    const std::vector<T>& list() const { return list_; }
    void setList(std::vector<T> list) { list_ = std::move(list); }
    void resetList() { list_.clear(); }
    // Only ever lengthens the list and leaves existing entries alone. With 2 entries, growList(5)
    // asks for three defaults, one call per new entry, and growList(1) does nothing.
    void growList(std::size_t n) {
        while (list_.size() < n) list_.push_back(provideDefault());
    }

protected:
    // Called while growing, not from a constructor, so the subclass is complete by then and its
    // override is the one that runs.
    virtual T provideDefault() = 0;

private:
    std::vector<T> list_;
};

struct Kavel {
    static constexpr std::string_view version = "1.0.0";
};

}  // namespace kavel

KAVEL_ENUM(kavel::GraphFeature, "selfLoops", "insideSelfLoops", "multiEdges", "edgeLabels", "ports", "compound",
           "clusters", "disconnected");

// Lets the feature key unordered containers. The hash is the case's number, so distinct features
// have distinct hashes.
template <>
struct std::hash<kavel::GraphFeature> {
    std::size_t operator()(kavel::GraphFeature f) const noexcept { return static_cast<std::size_t>(f); }
};
