#include "layout/api/JsonGraph.h"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "layout/api/JsonFields.h"
#include "layout/api/JsonGraphValidator.h"
#include "layout/core/Cancellation.h"
#include "layout/core/Spacing.h"
#include "layout/core/TextScan.h"
#include "layout/engine/CoreOptions.h"
#include "layout/engine/LayoutMetaDataService.h"
#include "layout/layered/options/LayeredEnums.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel {

using nlohmann::json;

namespace {

// The text as the tree holds it, for lookups that need no copy.
const std::string* textIn(const json* v) {
    return v && v->is_string() ? &v->get_ref<const std::string&>() : nullptr;
}

// A list whose members are all of the wanted kind, else nothing.
template <class Test>
const json* listOf(const json* v, Test test) {
    if (!v || !v->is_array()) return nullptr;
    for (const json& item : *v) {
        cancellationPoint();
        if (!test(item)) return nullptr;
    }
    return v;
}

const json* mapList(const json* v) {
    return listOf(v, [](const json& j) { return j.is_object(); });
}

const json* textList(const json* v) {
    return listOf(v, [](const json& j) { return j.is_string(); });
}

void readGeometry(const JsonFields& fields, VazShape& shape) {
    shape.setX(JsonImporter::numberValue(fields.x));
    shape.setY(JsonImporter::numberValue(fields.y));
    shape.setWidth(JsonImporter::numberValue(fields.width));
    shape.setHeight(JsonImporter::numberValue(fields.height));
}

// Non-text JSON values as option values: numbers keep their kind.
Value plainValue(const json& value) {
    switch (value.type()) {
        case json::value_t::boolean:
            return Value::boolean(value.get<bool>());
        case json::value_t::number_integer:
            return Value::integer(value.get<std::int64_t>());
        case json::value_t::number_unsigned: {
            auto u = value.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(INT64_MAX)) return Value::integer(static_cast<std::int64_t>(u));
            return Value::real(static_cast<double>(u));
        }
        case json::value_t::number_float:
            return Value::real(value.get<double>());
        case json::value_t::string:
            return Value::text(value.get<std::string>());
        case json::value_t::null:
        case json::value_t::discarded:
            return {};
        default:
            // Lists and maps are kept as they came.
            return Value::of(value);
    }
}

std::string plainText(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    return plainValue(value).toText();
}

std::optional<double> numberText(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char first = text.front();
    if (first == ' ' || first == '\t' || first == '\n' || first == '\v' || first == '\f' || first == '\r') {
        return std::nullopt;
    }
    return text::parseCDouble(text);
}

// A node, port or edge reads options from both of its option maps.
void readOptionMaps(const JsonFields& fields, VazPropertyHolder& element) {
    for (const json* o : {fields.layoutOptions, fields.properties}) {
        if (o && o->is_object()) JsonImporter::applyLayoutOptions(*o, element);
    }
}

// Members go into a map in their sorted order, each behind the last: the
// hint then spares the search (a member out of order is still put in its
// place), and the map is the same as one filled by key.
void add(json::object_t& map, std::string_view key, json value) {
    map.emplace_hint(map.end(), std::piecewise_construct, std::forward_as_tuple(key),
                     std::forward_as_tuple(std::move(value)));
}

json::object_t& objectIn(json& map) {
    return map.get_ref<json::object_t&>();
}

// A list made at its final length: no block is grown and given back on the way.
template <class Items, class Write>
json writtenList(const Items& items, Write write) {
    json list = json::array();
    auto& members = list.get_ref<json::array_t&>();
    members.reserve(items.size());
    for (const auto& item : items) members.push_back(write(*item));
    return list;
}

json exportedLabels(const VazGraphElement& element) {
    return writtenList(element.labels(), [](const VazLabel& l) { return JsonExporter::exportLabel(l); });
}

// The element's options, when it has any that can be written.
void addExportedOptions(json::object_t& map, const IPropertyHolder& element) {
    if (element.propertyCount() == 0) return;
    json options = JsonExporter::exportProperties(element);
    if (!options.empty()) add(map, "layoutOptions", std::move(options));
}

// A node's map, all its members at once in their sorted order: its
// children's maps and its edge list as written, its own entries.
json exportedNode(const VazNode& node, json::array_t* children, json* edges) {
    json map = json::object();
    json::object_t& m = objectIn(map);
    if (children && !children->empty()) {
        json list = json::array();
        list.get_ref<json::array_t&>() = std::move(*children);
        add(m, "children", std::move(list));
    }
    if (edges) add(m, "edges", std::move(*edges));
    add(m, "height", node.height());
    if (node.identifier()) add(m, "id", *node.identifier());
    if (!node.labels().empty()) add(m, "labels", exportedLabels(node));
    addExportedOptions(m, node);
    if (!node.ports().empty()) {
        add(m, "ports", writtenList(node.ports(), [](const VazPort& p) { return JsonExporter::exportPort(p); }));
    }
    add(m, "width", node.width());
    add(m, "x", node.x());
    add(m, "y", node.y());
    return map;
}

// A node being written: its children's maps so far, made at their number.
template <class Node>
struct ExportFrame {
    Node* node;
    std::size_t nextChild = 0;
    json::array_t children;
    json edges;

    explicit ExportFrame(Node& n) : node(&n) {
        if (!n.children().empty()) children.reserve(n.children().size());
    }
};

// Writes the tree depth-first with an explicit stack, so that deep trees do
// not exhaust the call stack: `open` makes a node's frame, `close` makes its
// map once its children are done, and the map then joins its parent's
// children, after which `attached` is told of the parent's frame.
template <class Node, class Open, class Close, class Attached>
json exportTree(Node& root, std::vector<ExportFrame<Node>>& stack, Open open, Close close, Attached attached) {
    stack.push_back(open(root));
    json result;
    while (!stack.empty()) {
        cancellationPoint();
        ExportFrame<Node>& top = stack.back();
        if (top.nextChild < top.node->children().size()) {
            Node& child = *top.node->children()[top.nextChild++];
            stack.push_back(open(child));
            continue;
        }
        json done = close(top);
        stack.pop_back();
        if (stack.empty()) {
            result = std::move(done);
        } else {
            stack.back().children.push_back(std::move(done));
            attached(stack.back());
        }
    }
    return result;
}

// Makes sure the declared key tables are linked in and their parsers known.
void ensureDeclaredKeys() {
    static const bool ready = [] {
        (void)CoreOptions::all();
        (void)layered::options::LayeredOptions::all();
        return true;
    }();
    (void)ready;
}

}  // namespace

double JsonImporter::numberValue(const json* value) {
    if (!value) return 0;
    if (value->is_number_float()) return value->get<double>();
    if (value->is_number_integer()) return static_cast<double>(value->get<std::int64_t>());
    if (value->is_number_unsigned()) return static_cast<double>(value->get<std::uint64_t>());
    if (value->is_string()) {
        if (auto d = numberText(value->get<std::string>())) return *d;
    }
    return 0;
}

Value JsonImporter::plainOptionValue(const json& value) {
    return plainValue(value);
}

Ref<VazNode> JsonImporter::transform(const json& graph) {
    ensureDeclaredKeys();
    shapeIndex_.clear();
    deferredEdges_.clear();
    // A flat graph's ids and edges are the root's lists: room for them at once.
    const JsonFields rootFields(graph);
    auto listSize = [](const json* list) { return list && list->is_array() ? list->size() : 0; };
    shapeIndex_.reserve(1 + listSize(rootFields.children));
    deferredEdges_.reserve(listSize(rootFields.edges));
    Ref<VazNode> root = transformNode(graph, nullptr);
    for (auto& [map, container] : deferredEdges_) {
        cancellationPoint();
        transformEdge(*map, *container);
    }
    deferredEdges_.clear();
    // The index views the tree's texts: it must not outlive this call.
    shapeIndex_.clear();
    return root;
}

void JsonImporter::transformLabels(const json* list, VazGraphElement& owner) {
    if (const json* labels = mapList(list)) {
        for (const json& l : *labels) {
            Ref<VazLabel> label = transformLabel(l);
            label->setParent(&owner);
            owner.labels().push_back(label);
        }
    }
}

Ref<VazNode> JsonImporter::transformNode(const json& map, VazNode* parent) {
    // Depth-first with an explicit stack (a deep tree must not exhaust the
    // call stack). A node is built on entry (pre-order: node, ports, then
    // children); its edges are queued on exit, after its subtree's edges.
    struct Step {
        const json* map;
        VazNode* parent;
        VazNode* exiting;   // set for the exit step of a built node
        const json* edges;  // the exiting node's "edges" member
    };
    Ref<VazNode> root;
    std::vector<Step> stack{{&map, parent, nullptr, nullptr}};
    while (!stack.empty()) {
        cancellationPoint();
        Step step = stack.back();
        stack.pop_back();
        const json& m = *step.map;
        if (step.exiting) {
            if (const json* edges = mapList(step.edges)) {
                // Every listed edge joins the node's list, ends found or not.
                step.exiting->containedEdges().reserve(edges->size());
                for (const json& e : *edges) {
                    cancellationPoint();
                    deferredEdges_.emplace_back(&e, step.exiting);
                }
            }
            continue;
        }
        const JsonFields fields(m);
        Ref<VazNode> node = makeNode(fields, step.parent, true);
        if (!root) root = node;
        if (const json* ports = mapList(fields.ports)) {
            node->ports().reserve(ports->size());
            for (const json& p : *ports) node->ports().push_back(transformPort(p, *node));
        }
        stack.push_back({&m, nullptr, node.get(), fields.edges});
        if (const json* children = mapList(fields.children)) {
            node->children().reserve(children->size());
            for (auto it = children->rbegin(); it != children->rend(); ++it) {
                cancellationPoint();
                stack.push_back({&*it, node.get(), nullptr, nullptr});
            }
        }
    }
    return root;
}

void JsonImporter::readShape(const JsonFields& fields, VazConnectableShape& shape, bool indexed) {
    if (const std::string* id = textIn(fields.id)) {
        shape.setIdentifier(*id);
        if (indexed) shapeIndex_[*id] = &shape;
    }
    readGeometry(fields, shape);
    readOptionMaps(fields, shape);
    transformLabels(fields.labels, shape);
}

Ref<VazNode> JsonImporter::makeNode(const JsonFields& fields, VazNode* parent, bool indexed) {
    Ref<VazNode> node = makeRef<VazNode>();
    node->setParent(parent);
    if (parent) parent->children().push_back(node);
    readShape(fields, *node, indexed);
    return node;
}

Ref<VazPort> JsonImporter::transformPort(const json& map, VazNode& node, bool indexed) {
    Ref<VazPort> port = makeRef<VazPort>();
    port->setParent(&node);
    const JsonFields fields(map);
    readShape(fields, *port, indexed);
    return port;
}

Ref<VazLabel> JsonImporter::transformLabel(const json& map) {
    Ref<VazLabel> label = makeRef<VazLabel>();
    const JsonFields fields(map);
    if (const std::string* id = textIn(fields.id)) label->setIdentifier(*id);
    if (const std::string* text = textIn(fields.text)) label->setText(*text);
    readGeometry(fields, *label);
    if (const json* o = fields.layoutOptions; o && o->is_object()) applyLayoutOptions(*o, *label);
    return label;
}

void JsonImporter::transformEdge(const json& map, VazNode& container) {
    buildEdge(JsonFields(map), container, [this](const json& end, bool, std::size_t) {
        VazConnectableShape* const* found = shapeIndex_.find(end.get_ref<const std::string&>());
        return found ? *found : nullptr;
    });
}

template <class EndOf>
void JsonImporter::buildEdge(const JsonFields& fields, VazNode& container, EndOf endOf) {
    Ref<VazEdge> edge = makeRef<VazEdge>();
    edge->setContainingNode(&container);
    if (const std::string* id = textIn(fields.id)) edge->setIdentifier(*id);
    if (const json* sources = textList(fields.sources)) {
        std::size_t index = 0;
        for (const json& s : *sources) {
            VazConnectableShape* end = endOf(s, true, index++);
            if (!end) continue;
            edge->sources().push_back(end);
            end->outgoingEdges().push_back(edge.get());
        }
    }
    if (const json* targets = textList(fields.targets)) {
        std::size_t index = 0;
        for (const json& t : *targets) {
            VazConnectableShape* end = endOf(t, false, index++);
            if (!end) continue;
            edge->targets().push_back(end);
            end->incomingEdges().push_back(edge.get());
        }
    }
    transformLabels(fields.labels, *edge);
    readOptionMaps(fields, *edge);
    container.containedEdges().push_back(edge);
}

// Builds the graph as the check passes its parts. Nodes and ports are made
// in the order transform makes them (depth first, a node before its
// children); edge ends are the shapes at the places the check found for
// their ids, which transform's index finds for a checked tree (every id
// named, none used twice). Edges are made in transform's order: each
// node's after those of its subtree. Where one node lists them all, that
// is the check's order, and each is made as it passes.
class JsonImporter::CheckedReader final : public JsonGraphValidator::Reader {
public:
    explicit CheckedReader(JsonImporter& importer) : importer_(importer) {}

    void node(std::size_t place, std::ptrdiff_t parent, const JsonFields& fields, std::size_t firstPort) override {
        cancellationPoint();
        if (parent < 0) {
            // A flat graph's places are the root's lists: room for them at once.
            auto listSize = [](const json* list) { return list && list->is_array() ? list->size() : 0; };
            resizeInSlices(shapes_, 1 + listSize(fields.ports) + listSize(fields.children) + listSize(fields.edges));
        }
        VazNode* parentNode = parent < 0 ? nullptr : static_cast<VazNode*>(shapes_[static_cast<std::size_t>(parent)]);
        Ref<VazNode> node = importer_.makeNode(fields, parentNode, false);
        if (!root_) root_ = node;
        remember(place, node.get());
        if (const json* ports = fields.ports; ports && ports->is_array()) {
            node->ports().reserve(ports->size());
            std::size_t at = firstPort;
            for (const json& p : *ports) {
                node->ports().push_back(importer_.transformPort(p, *node, false));
                remember(at++, node->ports().back().get());
            }
        }
        if (const json* children = fields.children; children && children->is_array()) {
            node->children().reserve(children->size());
        }
    }

    void edgesFollow(std::size_t count, bool oneContainer) override {
        edgeCount_ = count;
        oneContainer_ = oneContainer;
    }

    void edge(const json& map, const JsonFields& fields, std::size_t container, std::span<const std::size_t> sources,
              std::span<const std::size_t> targets) override {
        auto* holder = static_cast<VazNode*>(shapes_[container]);
        if (oneContainer_) {
            if (holder->containedEdges().empty()) holder->containedEdges().reserve(edgeCount_);
            build(fields, *holder, sources, targets);
            return;
        }
        deferred_.push_back({&map, holder, ends_.size(), sources.size(), targets.size()});
        ends_.insert(ends_.end(), sources.begin(), sources.end());
        ends_.insert(ends_.end(), targets.begin(), targets.end());
    }

    // The deferred edges, each node's once its subtree is done.
    Ref<VazNode> finish() {
        if (!deferred_.empty()) {
            // The check lists a node's edges together; where each node's run starts.
            std::unordered_map<const VazNode*, std::size_t> runs;
            for (std::size_t i = deferred_.size(); i-- > 0;) runs[deferred_[i].container] = i;
            std::vector<std::pair<VazNode*, std::size_t>> stack{{root_.get(), 0}};
            while (!stack.empty()) {
                cancellationPoint();
                auto& [node, next] = stack.back();
                if (next < node->children().size()) {
                    VazNode* child = node->children()[next++].get();
                    stack.emplace_back(child, 0);
                    continue;
                }
                VazNode* done = node;
                stack.pop_back();
                auto run = runs.find(done);
                if (run == runs.end()) continue;
                std::size_t end = run->second;
                while (end < deferred_.size() && deferred_[end].container == done) ++end;
                done->containedEdges().reserve(end - run->second);
                for (std::size_t i = run->second; i < end; ++i) {
                    cancellationPoint();
                    const Deferred& d = deferred_[i];
                    const std::span<const std::size_t> all(ends_);
                    build(JsonFields(*d.map), *done, all.subspan(d.firstEnd, d.sources),
                          all.subspan(d.firstEnd + d.sources, d.targets));
                }
            }
        }
        return std::move(root_);
    }

private:
    struct Deferred {
        const json* map;
        VazNode* container;
        std::size_t firstEnd;
        std::size_t sources;
        std::size_t targets;
    };

    void remember(std::size_t place, VazConnectableShape* shape) {
        if (shapes_.size() <= place) resizeInSlices(shapes_, std::max(place + 1, 2 * shapes_.size()));
        shapes_[place] = shape;
    }

    void build(const JsonFields& fields, VazNode& container, std::span<const std::size_t> sources,
               std::span<const std::size_t> targets) {
        importer_.buildEdge(fields, container, [&](const json&, bool source, std::size_t index) {
            return shapes_[(source ? sources : targets)[index]];
        });
    }

    JsonImporter& importer_;
    Ref<VazNode> root_;
    std::vector<VazConnectableShape*> shapes_;
    std::size_t edgeCount_ = 0;
    bool oneContainer_ = false;
    std::vector<Deferred> deferred_;
    std::vector<std::size_t> ends_;
};

Ref<VazNode> JsonImporter::transformChecked(const json& graph) {
    ensureDeclaredKeys();
    CheckedReader reader(*this);
    JsonGraphValidator::validate(graph, reader);
    return reader.finish();
}

void JsonImporter::applyLayoutOptions(const json& options, VazPropertyHolder& element) {
    std::shared_ptr<LayoutMetaDataService> service = LayoutMetaDataService::instance();
    for (auto it = options.begin(); it != options.end(); ++it) {
        const std::string key = fullOptionId(it.key());
        const json& value = it.value();
        std::shared_ptr<LayoutOptionData> option = service->optionData(key);
        if (!option) option = service->optionDataBySuffix(key);
        if (option) {
            Value parsed = option->parseValue(plainText(value));
            element.storeProperty(*option, parsed.isNone() ? plainValue(value) : parsed);
            continue;
        }
        if (value.is_string()) {
            if (auto slot = PropertySlots::find(key)) {
                if (TextParser parser = PropertySlots::textParser(*slot)) {
                    // A declared option: its text reads as the key's type, or
                    // counts as not set.
                    Value typed = parser(value.get<std::string>());
                    if (!typed.isNone()) element.storePropertyById(key, std::move(typed));
                    continue;
                }
            }
        }
        element.storePropertyById(key, parseOptionValue(value));
    }
}

Value JsonImporter::parseOptionValue(const json& value) {
    if (!value.is_string()) return plainValue(value);
    using namespace layered::options;
    const std::string text = value.get<std::string>();
    if (text == "true" || text == "TRUE") return Value::boolean(true);
    if (text == "false" || text == "FALSE") return Value::boolean(false);
    if (auto d = numberText(text)) return Value::real(*d);
    auto exact = [&]<class E>(E*) -> Value {
        if (auto o = EnumTraits<E>::info().ordinalOfExact(text)) return Value::enumCase(EnumTraits<E>::info(), *o);
        return {};
    };
    if (Value v = exact(static_cast<Direction*>(nullptr))) return v;
    if (Value v = exact(static_cast<EdgeRouting*>(nullptr))) return v;
    if (text == "INHERIT") return Value::of(HierarchyHandling::inherit);
    if (text == "INCLUDE_CHILDREN") return Value::of(HierarchyHandling::includeChildren);
    if (text == "SEPARATE_CHILDREN") return Value::of(HierarchyHandling::separateChildren);
    if (Value v = exact(static_cast<OrderingStrategy*>(nullptr))) return v;
    if (Value v = exact(static_cast<FixedAlignment*>(nullptr))) return v;
    std::string upper = text;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (upper == "CENTER") return Value::of(EdgeLabelPlacement::center);
    if (upper == "HEAD") return Value::of(EdgeLabelPlacement::head);
    if (upper == "TAIL") return Value::of(EdgeLabelPlacement::tail);
    if (auto o = EnumTraits<EdgeLabelSideSelection>::info().ordinalOfExact(upper)) {
        return Value::enumCase(EnumTraits<EdgeLabelSideSelection>::info(), *o);
    }
    if (text.find("H_") != std::string::npos || text.find("V_") != std::string::npos) {
        static constexpr std::pair<const char*, ContentAlignment> names[] = {
            {"V_TOP", ContentAlignment::vTop},       {"V_CENTER", ContentAlignment::vCenter},
            {"V_BOTTOM", ContentAlignment::vBottom}, {"H_LEFT", ContentAlignment::hLeft},
            {"H_CENTER", ContentAlignment::hCenter}, {"H_RIGHT", ContentAlignment::hRight},
        };
        ContentAlignmentSet set;
        for (std::string_view piece : text::splitAny(text, " ")) {
            for (const auto& [name, member] : names) {
                if (piece == name) set.add(member);
            }
        }
        if (!set.empty()) return Value::of(set);
    }
    if (text == "LEFT_RIGHT_CONSTRAINT_LOCKING")
        return Value::of(GraphCompactionStrategy::LEFT_RIGHT_CONSTRAINT_LOCKING);
    if (text == "LEFT_RIGHT_CONNECTION_LOCKING")
        return Value::of(GraphCompactionStrategy::LEFT_RIGHT_CONNECTION_LOCKING);
    if (text == "EDGE_LENGTH") return Value::of(GraphCompactionStrategy::EDGE_LENGTH);
    if (text == "OFF") return Value::of(WrappingStrategy::OFF);
    if (text == "SINGLE_EDGE") return Value::of(WrappingStrategy::SINGLE_EDGE);
    if (text == "MULTI_EDGE") return Value::of(WrappingStrategy::MULTI_EDGE);
    if (text.starts_with("[") && text.find("top=") != std::string::npos) {
        VazPadding padding;
        padding.parseText(text);  // sides it cannot read stay 0
        return Value::of(padding);
    }
    return Value::text(text);
}

json JsonExporter::exportNode(const VazNode& root) {
    using Frame = ExportFrame<const VazNode>;
    auto open = [](const VazNode& node) { return Frame(node); };
    auto close = [](Frame& f) {
        const auto& contained = f.node->containedEdges();
        if (!contained.empty()) {
            f.edges = writtenList(contained, [](const VazEdge& e) { return exportEdge(e); });
        }
        return exportedNode(*f.node, &f.children, contained.empty() ? nullptr : &f.edges);
    };
    std::vector<Frame> stack;
    return exportTree(root, stack, open, close, [](Frame&) {});
}

json JsonExporter::exportReleasing(Ref<VazNode> root) {
    // First every container's edges, while all their ends still stand, in
    // the order the nodes open below; each edge goes once it is written.
    std::vector<std::pair<const VazNode*, json>> edgeLists;
    {
        std::vector<VazNode*> pending{root.get()};
        while (!pending.empty()) {
            cancellationPoint();
            VazNode* node = pending.back();
            pending.pop_back();
            auto& contained = node->containedEdges();
            if (!contained.empty()) {
                json edges = json::array();
                edges.get_ref<json::array_t&>().reserve(contained.size());
                try {
                    for (Ref<VazEdge>& e : contained) {
                        cancellationPoint();
                        edges.push_back(exportEdge(*e));
                        e = Ref<VazEdge>();
                    }
                } catch (...) {
                    // Stopped half-way: no empty place may stay behind.
                    std::erase_if(contained, [](const Ref<VazEdge>& e) { return !e; });
                    throw;
                }
                contained.clear();
                edgeLists.emplace_back(node, std::move(edges));
            }
            auto& children = node->children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(it->get());
        }
    }
    // Then the nodes as exportNode writes them (a map's keys keep their own
    // order, so the edges may join a map when it opens); a node is let go
    // once its map is closed.
    using Frame = ExportFrame<VazNode>;
    std::size_t nextEdgeList = 0;
    auto open = [&](VazNode& node) {
        Frame f(node);
        if (nextEdgeList < edgeLists.size() && edgeLists[nextEdgeList].first == &node) {
            f.edges = std::move(edgeLists[nextEdgeList++].second);
        }
        return f;
    };
    auto close = [](Frame& f) {
        json map = exportedNode(*f.node, &f.children, f.edges.is_null() ? nullptr : &f.edges);
        // Its children are let go already: the node's own release must not
        // walk their empty places.
        f.node->children().clear();
        return map;
    };
    // A written child is let go at once.
    auto attached = [](Frame& parent) { parent.node->children()[parent.nextChild - 1] = Ref<VazNode>(); };
    std::vector<Frame> stack;
    // A stop half-way leaves the open nodes with empty places where their
    // written children were: those are dropped before the graph goes.
    struct Restore {
        std::vector<Frame>& stack;
        ~Restore() {
            for (Frame& f : stack) std::erase_if(f.node->children(), [](const Ref<VazNode>& c) { return !c; });
        }
    } restore{stack};
    return exportTree(*root, stack, open, close, attached);
}

json JsonExporter::exportPort(const VazPort& port) {
    json map = json::object();
    json::object_t& m = objectIn(map);
    add(m, "height", port.height());
    if (port.identifier()) add(m, "id", *port.identifier());
    if (!port.labels().empty()) add(m, "labels", exportedLabels(port));
    addExportedOptions(m, port);
    add(m, "width", port.width());
    add(m, "x", port.x());
    add(m, "y", port.y());
    return map;
}

json JsonExporter::exportLabel(const VazLabel& label) {
    json map = json::object();
    json::object_t& m = objectIn(map);
    add(m, "height", label.height());
    if (label.identifier()) add(m, "id", *label.identifier());
    add(m, "text", label.text());
    add(m, "width", label.width());
    add(m, "x", label.x());
    add(m, "y", label.y());
    return map;
}

json JsonExporter::exportEdge(const VazEdge& edge) {
    auto ids = [](const std::vector<VazConnectableShape*>& ends) {
        json list = json::array();
        auto& members = list.get_ref<json::array_t&>();
        members.reserve(ends.size());
        for (const VazConnectableShape* end : ends) {
            if (end && end->identifier()) members.emplace_back(*end->identifier());
        }
        return list;
    };
    json map = json::object();
    json::object_t& m = objectIn(map);
    if (edge.identifier()) add(m, "id", *edge.identifier());
    if (!edge.labels().empty()) add(m, "labels", exportedLabels(edge));
    addExportedOptions(m, edge);
    if (!edge.sections().empty()) {
        add(m, "sections", writtenList(edge.sections(), [](const VazEdgeSection& s) { return exportSection(s); }));
    }
    add(m, "sources", ids(edge.sources()));
    add(m, "targets", ids(edge.targets()));
    return map;
}

json JsonExporter::exportSection(const VazEdgeSection& section) {
    // A point is a copy of one stored map with both keys: a copy takes the
    // stored tree as it stands, where putting each key in its place compares
    // it with its neighbour, and points are the most numerous maps written.
    // Only read after it is made: layouts on several threads copy it at once.
    static const json shape = [] {
        json p = json::object();
        add(objectIn(p), "x", json());
        add(objectIn(p), "y", json());
        return p;
    }();
    auto point = [](double x, double y) {
        json p = shape;
        auto member = objectIn(p).begin();
        member->second = x;
        (++member)->second = y;
        return p;
    };
    json map = json::object();
    json::object_t& m = objectIn(map);
    if (!section.bendPoints().empty()) {
        json bends = json::array();
        auto& members = bends.get_ref<json::array_t&>();
        members.reserve(section.bendPoints().size());
        for (const VazBendPoint& b : section.bendPoints()) members.push_back(point(b.x, b.y));
        add(m, "bendPoints", std::move(bends));
    }
    add(m, "endPoint", point(section.endX(), section.endY()));
    if (section.identifier()) add(m, "id", *section.identifier());
    add(m, "startPoint", point(section.startX(), section.startY()));
    return map;
}

json JsonExporter::exportProperties(const IPropertyHolder& element) {
    json options = json::object();
    for (std::size_t i = 0; i < element.propertyCount(); ++i) {
        const Value& v = element.propertyValueAt(i);
        const std::string& id = PropertySlots::idOf(element.propertySlotAt(i));
        switch (v.kind()) {
            case ValueKind::Text:
                options[id] = v.textValue();
                break;
            case ValueKind::Double:
                options[id] = v.doubleValue();
                break;
            case ValueKind::Int:
                options[id] = v.intValue();
                break;
            case ValueKind::Bool:
                options[id] = v.boolValue();
                break;
            default:
                break;
        }
    }
    return options;
}

}  // namespace kavel
