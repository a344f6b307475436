// Structurally valid graphs through VAZ::layout: nested nodes, ports on any
// side, node, port and edge labels, edges between nodes and ports anywhere in
// the tree (held by the lowest common container, as the JSON format wants),
// self-loops, and options with valid values of their own types on the graph
// and on its elements. Such a graph must lay out without an error, and every
// coordinate of the result must be a finite number.
#include "fuzz/FuzzCheck.h"
#include "layout/api/VAZ.h"
#include "layout/layered/options/LayeredOptions.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

using nlohmann::json;
using namespace kavel;
using kavel::layered::options::LayeredOptions;

namespace {

// One option and the values it may take: case names of an enumeration (or
// sets of them), numbers in a range, or truth values.
struct Option {
    // The kind decides which other fields count: cases for the two enumeration kinds, low and high
    // for real and integer, neither for boolean.
    enum class Kind { enumeration, enumerationSet, real, integer, boolean };
    std::string id;
    Kind kind = Kind::boolean;
    // Borrowed from EnumTraits, never freed here. optionValue dereferences it untested for both
    // enumeration kinds, so those must set it.
    const EnumInfo* cases = nullptr;
    // Both ends can be drawn. Integer bounds are held as doubles too and cast back to int when a
    // value is drawn.
    double low = 0, high = 0;
};

// The overloads read id, kind and cases off the property's type, so a table row names just the
// key, plus a range for numbers.
template <KavelEnum E>
Option option(const Property<E>& key) {
    return {key.id(), Option::Kind::enumeration, &EnumTraits<E>::info()};
}
template <KavelEnum E>
Option option(const Property<EnumSet<E>>& key) {
    return {key.id(), Option::Kind::enumerationSet, &EnumTraits<E>::info()};
}
Option option(const Property<bool>& key) {
    return {key.id(), Option::Kind::boolean};
}
// The key's type, not that of the bounds, chooses between this overload and the integer one;
// bounds written as 0, 100 would fit either.
Option option(const Property<double>& key, double low, double high) {
    return {key.id(), Option::Kind::real, nullptr, low, high};
}
Option option(const Property<int>& key, int low, int high) {
    return {key.id(), Option::Kind::integer, nullptr, static_cast<double>(low), static_cast<double>(high)};
}

using O = LayeredOptions;

// Options of a graph or of a node with children.
const std::vector<Option>& graphOptions() {
    // Built on the first call, so it does not depend on the order in which static objects of other
    // source files are initialised. addOptions picks rows by index: inserting or reordering rows
    // changes which graph a saved input produces.
    static const std::vector<Option> options = {
        option(O::DIRECTION),
        option(O::EDGE_ROUTING),
        option(O::HIERARCHY_HANDLING),
        option(O::CYCLE_BREAKING_STRATEGY),
        option(O::LAYERING_STRATEGY),
        option(O::LAYERING_NODE_PROMOTION_STRATEGY),
        option(O::CROSSING_MINIMIZATION_STRATEGY),
        option(O::CROSSING_MINIMIZATION_GREEDY_SWITCH_TYPE),
        option(O::CROSSING_MINIMIZATION_GREEDY_SWITCH_HIERARCHICAL_TYPE),
        option(O::CROSSING_MINIMIZATION_SEMI_INTERACTIVE),
        option(O::CROSSING_MINIMIZATION_FORCE_NODE_MODEL_ORDER),
        option(O::CONSIDER_MODEL_ORDER_STRATEGY),
        option(O::CONSIDER_MODEL_ORDER_COMPONENTS),
        option(O::CONSIDER_MODEL_ORDER_LONG_EDGE_STRATEGY),
        option(O::CONSIDER_MODEL_ORDER_NO_MODEL_ORDER),
        option(O::NODE_PLACEMENT_STRATEGY),
        option(O::NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES),
        option(O::NODE_PLACEMENT_BK_EDGE_STRAIGHTENING),
        option(O::NODE_PLACEMENT_BK_FIXED_ALIGNMENT),
        option(O::NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY_DEFAULT),
        option(O::EDGE_ROUTING_SELF_LOOP_DISTRIBUTION),
        option(O::EDGE_ROUTING_SELF_LOOP_ORDERING),
        option(O::EDGE_LABELS_SIDE_SELECTION),
        option(O::EDGE_LABELS_CENTER_LABEL_PLACEMENT_STRATEGY),
        option(O::EDGE_LABELS_INLINE),
        option(O::COMPACTION_POST_COMPACTION_STRATEGY),
        option(O::COMPACTION_POST_COMPACTION_CONSTRAINTS),
        option(O::COMPACTION_CONNECTED_COMPONENTS),
        option(O::SEPARATE_CONNECTED_COMPONENTS),
        option(O::HIGH_DEGREE_NODES_TREATMENT),
        option(O::WRAPPING_STRATEGY),
        option(O::LAYER_UNZIPPING_STRATEGY),
        option(O::INTERACTIVE_LAYOUT),
        option(O::PARTITIONING_ACTIVATE),
        option(O::CONTENT_ALIGNMENT),
        option(O::NODE_SIZE_CONSTRAINTS),
        option(O::NODE_SIZE_OPTIONS),
        option(O::SPACING_NODE_NODE, 0, 100),
        option(O::SPACING_EDGE_EDGE, 0, 50),
        option(O::SPACING_EDGE_NODE, 0, 50),
        option(O::SPACING_NODE_NODE_BETWEEN_LAYERS, 0, 100),
        option(O::SPACING_EDGE_NODE_BETWEEN_LAYERS, 0, 50),
        option(O::SPACING_EDGE_EDGE_BETWEEN_LAYERS, 0, 50),
        option(O::SPACING_COMPONENT_COMPONENT, 0, 100),
        option(O::SPACING_PORT_PORT, 0, 30),
        option(O::SPACING_EDGE_LABEL, 0, 20),
        option(O::SPACING_LABEL_NODE, 0, 20),
        option(O::SPACING_NODE_SELF_LOOP, 0, 30),
        option(O::ASPECT_RATIO, 0.2, 5),
        option(O::EDGE_ROUTING_POLYLINE_SLOPED_EDGE_ZONE_WIDTH, 0, 10),
        option(O::RANDOM_SEED, -5, 1000),
        option(O::HIGH_DEGREE_NODES_THRESHOLD, 0, 20),
        option(O::HIGH_DEGREE_NODES_TREE_HEIGHT, 0, 10),
    };
    return options;
}

const std::vector<Option>& nodeOptions() {
    static const std::vector<Option> options = {
        option(O::PORT_CONSTRAINTS),
        option(O::NODE_LABELS_PLACEMENT),
        option(O::PORT_LABELS_PLACEMENT),
        option(O::PORT_ALIGNMENT_DEFAULT),
        option(O::NODE_SIZE_CONSTRAINTS),
        option(O::LAYERING_LAYER_CONSTRAINT),
        option(O::NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY),
        option(O::COMMENT_BOX),
        option(O::HYPERNODE),
        option(O::INSIDE_SELF_LOOPS_ACTIVATE),
        option(O::ALIGNMENT),
        option(O::LAYERING_LAYER_ID, -1, 6),
        option(O::CROSSING_MINIMIZATION_POSITION_ID, -1, 6),
        option(O::LAYERING_LAYER_CHOICE_CONSTRAINT, -1, 6),
        option(O::CROSSING_MINIMIZATION_POSITION_CHOICE_CONSTRAINT, -1, 6),
        option(O::PRIORITY, -3, 10),
    };
    return options;
}

const std::vector<Option>& portOptions() {
    static const std::vector<Option> options = {
        option(O::PORT_SIDE),
        option(O::PORT_INDEX, -1, 8),
        option(O::PORT_BORDER_OFFSET, -10, 10),
    };
    return options;
}

const std::vector<Option>& edgeOptions() {
    static const std::vector<Option> options = {
        option(O::EDGE_LABELS_PLACEMENT),        option(O::EDGE_THICKNESS, 0, 5),
        option(O::PRIORITY_DIRECTION, 0, 10),    option(O::PRIORITY_SHORTNESS, 0, 10),
        option(O::PRIORITY_STRAIGHTNESS, 0, 10),
    };
    return options;
}

// Turns input bytes into a JSON value of the option's own type: a case name, a bracketed list of
// names as text, a number or a truth value. Once the input is used up, the provider yields the low
// end of a range and false.
json optionValue(FuzzedDataProvider& in, const Option& o) {
    switch (o.kind) {
        case Option::Kind::enumeration:
            // The range includes both ends and must not be reversed, so an enumeration in the
            // tables needs at least one case.
            return std::string(o.cases->nameOf(in.ConsumeIntegralInRange(0, o.cases->count() - 1)));
        case Option::Kind::enumerationSet: {
            std::string text = "[";
            // One truth value is drawn per case, up to 64 cases. Picking the first and third of A,
            // B, C gives "[A, C]"; picking none gives "[]".
            for (int i = 0; i < o.cases->count() && i < 64; ++i) {
                if (!in.ConsumeBool()) continue;
                // A length above 1 means a name already follows the opening bracket, so a
                // separator is due.
                if (text.size() > 1) text += ", ";
                text += o.cases->nameOf(i);
            }
            return text + "]";
        }
        case Option::Kind::real:
            return in.ConsumeFloatingPointInRange(o.low, o.high);
        case Option::Kind::integer:
            return in.ConsumeIntegralInRange(static_cast<int>(o.low), static_cast<int>(o.high));
        case Option::Kind::boolean:
            return in.ConsumeBool();
    }
    return nullptr;
}

// Draws up to `most` options from a table that must not be empty, since size() - 1 would wrap. An
// option drawn twice keeps its later value, so fewer may remain than were drawn. With no draw, the
// element gets no "layoutOptions" key.
void addOptions(FuzzedDataProvider& in, json& element, const std::vector<Option>& table, int most) {
    const int count = in.ConsumeIntegralInRange(0, most);
    for (int i = 0; i < count; ++i) {
        const Option& o = table[in.ConsumeIntegralInRange<std::size_t>(0, table.size() - 1)];
        element["layoutOptions"][o.id] = optionValue(in, o);
    }
}

// Zero has a coin toss of its own, so elements without extent turn up far more often than an even
// draw would give. Other sizes are whole numbers from 1 to `largest`, which must be at least 1.
double dimension(FuzzedDataProvider& in, double largest) {
    return in.ConsumeBool() ? 0.0 : static_cast<double>(in.ConsumeIntegralInRange(1, static_cast<int>(largest)));
}

json label(FuzzedDataProvider& in, const std::string& text) {
    return {{"text", text}, {"width", dimension(in, 80)}, {"height", dimension(in, 20)}};
}

// Adds none, one or two labels, numbered from 0, as in "node0" and "node1". Null `options` means
// the labels carry no layout options.
void addLabels(FuzzedDataProvider& in, json& element, const std::string& text, const std::vector<Option>* options) {
    const int count = in.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < count; ++i) {
        json l = label(in, text + std::to_string(i));
        if (options) addOptions(in, l, *options, 1);
        element["labels"].push_back(std::move(l));
    }
}

// Every number of the laid-out tree, walked without recursion; a failure
// names where the number stands.
void checkFinite(const json& tree) {
    // The stack holds pointers into the tree, which stay valid because the tree is not changed
    // during the walk.
    std::vector<std::pair<const json*, std::string>> stack{{&tree, ""}};
    while (!stack.empty()) {
        // Copies the entry, since a reference into the stack would dangle after pop_back.
        auto [value, path] = stack.back();
        stack.pop_back();
        // The test has to run on the tree in memory: written out as text, a non-finite number
        // would become null. Integers need no test.
        if (value->is_number_float()) {
            fuzz::check(std::isfinite(value->get<double>()), "laid-out graph holds a non-finite number at", path);
        } else if (value->is_object()) {
            // Ids go into the path beside the array positions, so a bad x of a top-level node n3
            // reads "[root]/children/0[n3]/x". The contains test comes first because reading a
            // missing key of a const object is undefined.
            const std::string id = value->contains("id") && (*value)["id"].is_string()
                                       ? "[" + (*value)["id"].get<std::string>() + "]"
                                       : std::string();
            for (auto it = value->begin(); it != value->end(); ++it) {
                stack.emplace_back(&it.value(), path + id + "/" + it.key());
            }
        } else if (value->is_array()) {
            for (std::size_t i = 0; i < value->size(); ++i) {
                stack.emplace_back(&(*value)[i], path + "/" + std::to_string(i));
            }
        }
    }
}

}  // namespace

// Builds the graph in stages: nodes with their ports, then edges, then nesting, then the layout
// and its check. The draws follow a fixed order, so the same bytes rebuild the same graph, while
// adding or moving a draw changes what saved inputs mean. Empty input still gives a graph, with
// the single node n0 of size 1 by 1.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int nodeCount = in.ConsumeIntegralInRange(1, 40);

    // Node i hangs below node parent[i] < i, or below the graph (-1).
    std::vector<int> parent(nodeCount, -1);
    std::vector<int> portCount(nodeCount, 0);
    // Nodes stay in this flat list, reachable by number, until their edges are in place; only then
    // are they moved into their parents.
    std::vector<json> nodes(nodeCount);
    for (int i = 0; i < nodeCount; ++i) {
        // Node 0 has no earlier node to hang below. Choosing only smaller numbers rules out
        // cycles, so each climb through parent ends at -1.
        if (i > 0 && in.ConsumeIntegralInRange(0, 3) == 0) parent[i] = in.ConsumeIntegralInRange(0, i - 1);
        json& node = nodes[i];
        // Ids must differ across the whole graph: "n3" for a node, "n3p1" for its port, "e0" for
        // an edge, "root" for the graph.
        node["id"] = "n" + std::to_string(i);
        node["width"] = dimension(in, 120);
        node["height"] = dimension(in, 80);
        // Whether the node will get children is not known yet, so nodes with and without them draw
        // from the same table.
        addOptions(in, node, nodeOptions(), 2);
        addLabels(in, node, "node", nullptr);
        portCount[i] = in.ConsumeIntegralInRange(0, 3);
        for (int p = 0; p < portCount[i]; ++p) {
            json port = {{"id", "n" + std::to_string(i) + "p" + std::to_string(p)},
                         {"width", dimension(in, 10)},
                         {"height", dimension(in, 10)}};
            addOptions(in, port, portOptions(), 2);
            addLabels(in, port, "port", nullptr);
            node["ports"].push_back(std::move(port));
        }
    }

    // Counts the node itself: 1 at top level, 2 for its child, 0 for the graph (-1).
    auto depth = [&](int n) {
        int d = 0;
        for (; n >= 0; n = parent[n]) ++d;
        return d;
    };
    // Lifts the deeper end to the depth of the other, then climbs with both until they meet. With
    // n2 in n1 in n0, an edge between n2 and n1 lifts n2 once and gives n1, so the ancestor holds
    // the edge. Ends under different top-level nodes meet at -1, the graph.
    auto commonContainer = [&](int a, int b) {
        // A self-loop, also one between two ports of a node, belongs to the node's parent. The
        // climb below would return the node itself.
        if (a == b) return parent[a];
        int da = depth(a), db = depth(b);
        for (; da > db; --da) a = parent[a];
        for (; db > da; --db) b = parent[b];
        while (a != b) {
            a = parent[a];
            b = parent[b];
        }
        return a;
    };

    json graph = {{"id", "root"}};
    addOptions(in, graph, graphOptions(), 6);
    // An entry stays null, and so counts as empty, until its first edge is added.
    std::vector<json> edgesOf(nodeCount);
    const int edgeCount = in.ConsumeIntegralInRange(0, 60);
    for (int e = 0; e < edgeCount; ++e) {
        // An end is a node, or one of its ports.
        auto end = [&](int& node) {
            // The node number goes back through the reference because the container is found from
            // nodes, even when the returned id names a port.
            node = in.ConsumeIntegralInRange(0, nodeCount - 1);
            std::string id = "n" + std::to_string(node);
            // Testing the count first keeps the port range from becoming 0 to -1 on a node without
            // ports.
            if (portCount[node] > 0 && in.ConsumeBool()) {
                id += "p" + std::to_string(in.ConsumeIntegralInRange(0, portCount[node] - 1));
            }
            return id;
        };
        int source = 0, target = 0;
        json edge = {{"id", "e" + std::to_string(e)}};
        // The source is drawn in a statement of its own before the target, which fixes the order
        // in which input is used.
        edge["sources"].push_back(end(source));
        edge["targets"].push_back(end(target));
        addOptions(in, edge, edgeOptions(), 2);
        addLabels(in, edge, "edge", &edgeOptions());
        const int container = commonContainer(source, target);
        (container < 0 ? graph["edges"] : edgesOf[container]).push_back(std::move(edge));
    }
    // Has to come before the nesting: afterwards nodes[i] of a nested node is a moved-from value,
    // and the edges would miss the graph.
    for (int i = 0; i < nodeCount; ++i) {
        if (!edgesOf[i].empty()) nodes[i]["edges"] = std::move(edgesOf[i]);
    }
    // Children have larger numbers than their parents: finish them first.
    std::vector<std::vector<int>> children(nodeCount);
    std::vector<int> topLevel;
    for (int i = 0; i < nodeCount; ++i) (parent[i] < 0 ? topLevel : children[parent[i]]).push_back(i);
    // With n2 in n1 in n0, n1 takes in n2 before n0 takes in n1. Counting upwards would move n1
    // away first and lose n2.
    for (int i = nodeCount - 1; i >= 0; --i) {
        for (int c : children[i]) nodes[i]["children"].push_back(std::move(nodes[c]));
    }
    // By now each top-level node holds its whole subtree, so one move per node completes the
    // graph.
    for (int c : topLevel) graph["children"].push_back(std::move(nodes[c]));

    // Replaying a finding with FOLIVO_FUZZ_PRINT set shows the graph, ready
    // to become a test case.
    if (std::getenv("FOLIVO_FUZZ_PRINT")) std::fprintf(stderr, "%s\n", graph.dump().c_str());
    static const VAZ facade;
    json laidOut;
    try {
        laidOut = facade.layout(graph, std::nullopt, std::numeric_limits<double>::quiet_NaN());
    } catch (const VAZ::Error& error) {
        fuzz::fail("a valid graph failed to lay out:", error.what());
    }
    checkFinite(laidOut);
    return 0;
}
