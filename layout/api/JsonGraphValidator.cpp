// One walk over the tree (an explicit stack: a tree may nest deeper than the
// call stack allows), then the edges once every id is known. Elements record
// where they sit, so a path is spelled out only for the error message.
#include "layout/api/JsonGraphValidator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <vector>
#include "layout/api/IdIndex.h"
#include "layout/api/JsonFields.h"

#include "base/NumberText.h"
#include "layout/core/Cancellation.h"
#include "layout/core/Errors.h"
#include "layout/core/Spacing.h"
#include "layout/core/TextScan.h"
#include "layout/engine/LayoutMetaDataService.h"

namespace kavel {

namespace {

using nlohmann::json;

// A numeric text as the import reads it: whole, without leading blanks.
std::optional<double> numberText(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char first = text.front();
    if (first == ' ' || first == '\t' || first == '\n' || first == '\v' || first == '\f' || first == '\r') {
        return std::nullopt;
    }
    return text::parseCDouble(text);
}

std::optional<double> numberOf(const json& value) {
    if (value.is_number_float()) return value.get<double>();
    if (value.is_number_integer()) return static_cast<double>(value.get<std::int64_t>());
    if (value.is_number_unsigned()) return static_cast<double>(value.get<std::uint64_t>());
    if (value.is_string()) return numberText(value.get<std::string>());
    return std::nullopt;
}

// How deep lists and maps nest in the value (a scalar is 0), counted no
// further than past the limit: an explicit stack, as a value may nest
// deeper than the call stack allows.
std::size_t nesting(const json& value, std::size_t limit) {
    std::size_t deepest = 0;
    std::vector<std::pair<const json*, std::size_t>> pending{{&value, 0}};
    while (!pending.empty()) {
        auto [item, depth] = pending.back();
        pending.pop_back();
        if (!item->is_array() && !item->is_object()) continue;
        deepest = std::max(deepest, depth + 1);
        if (deepest > limit) return deepest;
        for (const json& member : *item) pending.emplace_back(&member, depth + 1);
    }
    return deepest;
}

// The value as the message shows it: JSON text, NaN and infinities by name,
// a deep list or map by its kind, a long text cut short.
std::string shown(const json& value) {
    constexpr std::size_t kLongest = 80;
    if (value.is_number_float() && !std::isfinite(value.get<double>())) return base::formatDouble(value.get<double>());
    if (nesting(value, 8) > 8) return value.is_array() ? "a list" : "an object";
    std::string text = value.dump();
    if (text.size() > kLongest) text = text.substr(0, kLongest - 3) + "...";
    return text;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Where an element sits: its parent's place, the list and the index.
struct Place {
    std::ptrdiff_t parent;
    const char* list;
    std::size_t index;
    const char* kind;
    const json* map;
};

class Walk {
public:
    explicit Walk(JsonGraphValidator::Reader* reader = nullptr) : reader_(reader) {}

    void graph(const json& root) {
        if (!root.is_object()) throw VazError::runtimeError("the graph is not a JSON object but " + kindOf(root));
        places_.push_back({-1, nullptr, 0, "graph", &root});
        // A flat graph's lists are the root's: room for them at once.
        const JsonFields rootFields(root);
        const std::size_t children = listSize(rootFields.children);
        const std::size_t edges = listSize(rootFields.edges);
        places_.reserve(1 + children + edges);
        shapeIds_.reserve(1 + children);
        edgeIds_.reserve(edges);
        edges_.reserve(edges);
        std::vector<std::size_t> pending{0};
        while (!pending.empty()) {
            cancellationPoint();
            const std::size_t node = pending.back();
            pending.pop_back();
            const JsonFields fields(*places_[node].map);
            shape(node, fields);
            const std::size_t firstPort = places_.size();
            for (std::size_t port : members(node, fields.ports, "ports", "port")) {
                const JsonFields portFields(*places_[port].map);
                shape(port, portFields);
                labels(port, portFields.labels);
            }
            labels(node, fields.labels);
            if (reader_) reader_->node(node, places_[node].parent, fields, firstPort);
            const std::vector<std::size_t> children = members(node, fields.children, "children", "node");
            for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
            for (std::size_t edge : members(node, fields.edges, "edges", "edge")) edges_.push_back(edge);
        }
        if (reader_ && !edges_.empty()) {
            const std::ptrdiff_t container = places_[edges_.front()].parent;
            reader_->edgesFollow(edges_.size(), std::all_of(edges_.begin(), edges_.end(), [&](std::size_t edge) {
                                     return places_[edge].parent == container;
                                 }));
        }
        for (std::size_t edge : edges_) {
            cancellationPoint();
            this->edge(edge);
        }
    }

    void options(const json& map, const std::string& owner) {
        if (!map.is_object()) throw VazError::runtimeError(owner + ": the options are not a JSON object");
        for (auto it = map.begin(); it != map.end(); ++it) option(owner, it.key(), it.value());
    }

private:
    static std::string kindOf(const json& value) {
        switch (value.type()) {
            case json::value_t::null:
                return "null";
            case json::value_t::array:
                return "a list";
            case json::value_t::string:
                return "a text";
            case json::value_t::boolean:
                return "a boolean";
            case json::value_t::object:
                return "an object";
            default:
                return "a number";
        }
    }

    std::string path(std::size_t place) const {
        std::vector<std::size_t> chain;
        for (std::ptrdiff_t p = static_cast<std::ptrdiff_t>(place); p > 0;
             p = places_[static_cast<std::size_t>(p)].parent) {
            chain.push_back(static_cast<std::size_t>(p));
        }
        std::string text;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (!text.empty()) text += '.';
            text += std::string(places_[*it].list) + "[" + std::to_string(places_[*it].index) + "]";
        }
        return text;
    }

    // `node "a"`, or `node at children[2]` for an element without an id.
    std::string name(std::size_t place) const {
        const Place& p = places_[place];
        const json* id = member(*p.map, "id");
        if (id && id->is_string() && !id->get<std::string>().empty()) {
            return std::string(p.kind) + " " + json(id->get<std::string>()).dump();
        }
        if (place == 0) return "the graph";
        return std::string(p.kind) + " at " + path(place);
    }

    [[noreturn]] void fail(std::size_t place, const std::string& what) const {
        throw VazError::runtimeError(name(place) + ": " + what);
    }

    // The message is spelled out only for a value that fails: checking
    // every coordinate of a large tree should not build one each time.
    [[noreturn]] void refuseValue(std::size_t place, const char* key, const char* what, const json& value) const {
        fail(place, "\"" + std::string(key) + "\" " + what + shown(value));
    }

    static const json* member(const json& map, const char* key) {
        auto it = map.find(key);
        if (it == map.end() || it->is_null()) return nullptr;
        return &*it;
    }

    static std::size_t listSize(const json* value) { return value && value->is_array() ? value->size() : 0; }

    // A member as found in the element's fields; null counts as absent.
    static const json* present(const json* value) { return value && !value->is_null() ? value : nullptr; }

    // The places of the list's members, each of which must be an object.
    std::vector<std::size_t> members(std::size_t owner, const json* found, const char* key, const char* kind) {
        std::vector<std::size_t> result;
        const json* list = present(found);
        if (!list) return result;
        if (!list->is_array()) fail(owner, "\"" + std::string(key) + "\" is not a list but " + kindOf(*list));
        result.reserve(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            cancellationPoint();
            const json& item = (*list)[i];
            if (!item.is_object()) {
                fail(owner,
                     "\"" + std::string(key) + "\"[" + std::to_string(i) + "] is not an object but " + kindOf(item));
            }
            places_.push_back({static_cast<std::ptrdiff_t>(owner), key, i, kind, &item});
            result.push_back(places_.size() - 1);
        }
        return result;
    }

    // A view into the tree, which outlives the walk: ids are looked up and
    // kept by view, not copied once per element.
    std::optional<std::string_view> text(std::size_t place, const json* found, const char* key) const {
        const json* value = present(found);
        if (!value) return std::nullopt;
        if (!value->is_string()) fail(place, "\"" + std::string(key) + "\" is not a text but " + kindOf(*value));
        return std::string_view(value->get_ref<const std::string&>());
    }

    void coordinate(std::size_t place, const json* found, const char* key, bool isSize) const {
        const json* value = present(found);
        if (!value) return;
        std::optional<double> number = numberOf(*value);
        if (!number) refuseValue(place, key, "is not a number: ", *value);
        if (!std::isfinite(*number)) refuseValue(place, key, "is not finite: ", *value);
        if (isSize && *number < 0) refuseValue(place, key, "is negative: ", *value);
        if (std::fabs(*number) > JsonGraphValidator::kLargest) refuseValue(place, key, "is too large: ", *value);
    }

    void geometry(std::size_t place, const JsonFields& fields) const {
        coordinate(place, fields.x, "x", false);
        coordinate(place, fields.y, "y", false);
        coordinate(place, fields.width, "width", true);
        coordinate(place, fields.height, "height", true);
    }

    void optionMap(std::size_t place, const json* found, const char* key) const {
        const json* map = present(found);
        if (!map) return;
        if (!map->is_object()) fail(place, "\"" + std::string(key) + "\" is not an object but " + kindOf(*map));
        for (auto it = map->begin(); it != map->end(); ++it) option(name(place), it.key(), it.value());
    }

    static void option(const std::string& owner, const std::string& given, const json& value) {
        const std::string key = fullOptionId(given);
        const std::string k = "option \"" + given + "\"";
        auto refuse = [&](const std::string& what) { throw VazError::runtimeError(owner + ": " + k + " " + what); };
        // Copying or printing a value recurses once per level: a deep one
        // would overflow the stack on its way into the graph.
        if (nesting(value, JsonGraphValidator::kDeepestOptionValue) > JsonGraphValidator::kDeepestOptionValue) {
            refuse("nests lists or maps deeper than " + std::to_string(JsonGraphValidator::kDeepestOptionValue) +
                   " levels");
        }
        if (std::optional<double> number = numberOf(value)) {
            if (!std::isfinite(*number)) refuse("is not finite: " + shown(value));
            const bool spacing = key.find(".spacing.") != std::string::npos || endsWith(key, "Spacing");
            if (spacing && *number < 0) refuse("is negative: " + shown(value));
            if (spacing && *number > JsonGraphValidator::kLargest) refuse("is too large: " + shown(value));
            return;
        }
        const bool padding = endsWith(key, ".padding") || endsWith(key, "portsSurrounding");
        const bool margins = endsWith(key, ".margins");
        if ((padding || margins) && value.is_string() && value.get<std::string>().starts_with("[")) {
            VazPadding sides;
            sides.parseText(value.get<std::string>());
            for (double side : {sides.top, sides.right, sides.bottom, sides.left}) {
                if (!std::isfinite(side)) refuse("has a side that is not finite: " + shown(value));
                if (padding && side < 0) refuse("has a negative side: " + shown(value));
                if (std::fabs(side) > JsonGraphValidator::kLargest) refuse("has a side too large: " + shown(value));
            }
        }
    }

    // A node or port: its id (one per node or port), geometry and options.
    void shape(std::size_t place, const JsonFields& fields) {
        if (std::optional<std::string_view> id = text(place, fields.id, "id")) {
            auto [at, fresh] = shapeIds_.emplace(*id, place);
            if (!fresh) {
                const std::string other = *at == 0 ? "the graph" : places_[*at].kind + std::string(" at ") + path(*at);
                const std::string where = place == 0 ? "the graph" : std::string("at ") + path(place);
                throw VazError::runtimeError(std::string(places_[place].kind) + " " + json(std::string(*id)).dump() +
                                             " " + where + ": the id is already used by the " + other);
            }
        }
        geometry(place, fields);
        optionMap(place, fields.layoutOptions, "layoutOptions");
        optionMap(place, fields.properties, "properties");
    }

    void labels(std::size_t owner, const json* list) {
        for (std::size_t label : members(owner, list, "labels", "label")) {
            const JsonFields fields(*places_[label].map);
            text(label, fields.id, "id");
            text(label, fields.text, "text");
            geometry(label, fields);
            optionMap(label, fields.layoutOptions, "layoutOptions");
        }
    }

    // Checks the list of ends and tells whether every end in it is the root
    // or one of the root's ports (each end is looked up once for both).
    bool ends(std::size_t edge, const json* found, const char* key, std::vector<std::size_t>& named) const {
        const json* list = present(found);
        auto quoted = [key] { return "\"" + std::string(key) + "\""; };
        if (!list) fail(edge, quoted() + " is missing");
        if (!list->is_array()) fail(edge, quoted() + " is not a list but " + kindOf(*list));
        if (list->empty()) fail(edge, quoted() + " is empty");
        bool onlyRoot = true;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json& end = (*list)[i];
            if (!end.is_string()) {
                fail(edge, quoted() + "[" + std::to_string(i) + "] is not a text but " + kindOf(end));
            }
            const std::size_t* shape = shapeIds_.find(std::string_view(end.get_ref<const std::string&>()));
            if (!shape) fail(edge, quoted() + " names no node or port: " + end.dump());
            if (reader_) named.push_back(*shape);
            if (onlyRoot && *shape != 0) {
                const Place& place = places_[*shape];
                onlyRoot = place.parent == 0 && std::string_view(place.kind) == "port";
            }
        }
        return onlyRoot;
    }

    void edge(std::size_t place) {
        const JsonFields fields(*places_[place].map);
        if (std::optional<std::string_view> id = text(place, fields.id, "id")) {
            auto [at, fresh] = edgeIds_.emplace(*id, place);
            if (!fresh) {
                throw VazError::runtimeError("edge " + json(std::string(*id)).dump() + " at " + path(place) +
                                             ": the id is already used by the edge at " + path(*at));
            }
        }
        sourcePlaces_.clear();
        targetPlaces_.clear();
        const bool rootSources = ends(place, fields.sources, "sources", sourcePlaces_);
        const bool rootTargets = ends(place, fields.targets, "targets", targetPlaces_);
        // A loop is drawn around its node, at the level that holds the
        // node: the root has none.
        if (rootSources && rootTargets) {
            fail(place, "a loop on the root of the graph cannot be drawn: nothing holds the root");
        }
        labels(place, fields.labels);
        optionMap(place, fields.layoutOptions, "layoutOptions");
        optionMap(place, fields.properties, "properties");
        if (reader_) {
            reader_->edge(*places_[place].map, fields, static_cast<std::size_t>(places_[place].parent), sourcePlaces_,
                          targetPlaces_);
        }
    }

    JsonGraphValidator::Reader* reader_;
    // The places the edge at hand names, for the reader.
    std::vector<std::size_t> sourcePlaces_;
    std::vector<std::size_t> targetPlaces_;
    std::vector<Place> places_;
    std::vector<std::size_t> edges_;
    // Membership only: their order never shows. The keys view the tree's
    // own texts.
    IdIndex<std::size_t> shapeIds_;
    IdIndex<std::size_t> edgeIds_;
};

}  // namespace

void JsonGraphValidator::validate(const json& graph) {
    Walk().graph(graph);
}

void JsonGraphValidator::validate(const json& graph, Reader& reader) {
    Walk(&reader).graph(graph);
}

void JsonGraphValidator::validateOptions(const json& options) {
    Walk().options(options, "options");
}

}  // namespace kavel
