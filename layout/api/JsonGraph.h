// The VAZ JSON shape in and out: a nlohmann::json tree becomes the VAZ graph
// with typed options, and a laid-out graph becomes such a tree again.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "layout/api/IdIndex.h"
#include "layout/api/JsonFields.h"
#include "layout/engine/VazGraph.h"

namespace kavel {

class JsonImporter {
public:
    // Never fails: wrong kinds count as missing, unknown edge ends are
    // skipped. Inside a cancellation scope it stops with LayoutCanceled once
    // the scope's monitor is cancelled.
    Ref<VazNode> transform(const nlohmann::json& graph);
    // Checks the tree as JsonGraphValidator::validate does (the same errors
    // in the same order) and imports it in the same walk, each element while
    // its members are at hand: the graph is the one transform makes of the
    // checked tree.
    Ref<VazNode> transformChecked(const nlohmann::json& graph);

    // "vaz." keys widened to "org.kavel.vaz."; values of registered options
    // parsed by their description, values of declared keys read as the key's
    // type (a text that does not convert is not stored), others by the
    // generic text cascade.
    static void applyLayoutOptions(const nlohmann::json& options, VazPropertyHolder& element);
    // A JSON value as it stands: text stays text, numbers keep their kind,
    // lists and maps are kept whole, null is absent.
    static Value plainOptionValue(const nlohmann::json& value);
    // The generic cascade for values of undeclared options.
    static Value parseOptionValue(const nlohmann::json& value);
    // Numbers, and texts that are whole C-locale numbers; 0 otherwise.
    static double numberValue(const nlohmann::json* value);

private:
    class CheckedReader;

    Ref<VazNode> transformNode(const nlohmann::json& map, VazNode* parent);
    // A node's or port's own fields: id, geometry, options, labels; the id
    // joins the index of edge ends when indexed.
    void readShape(const JsonFields& fields, VazConnectableShape& shape, bool indexed);
    // A node with its own fields (id, geometry, options, labels), under its
    // parent; its id enters the shape index when indexed.
    Ref<VazNode> makeNode(const JsonFields& fields, VazNode* parent, bool indexed);
    // `indexed`: the port's id joins the index of edge ends.
    Ref<VazPort> transformPort(const nlohmann::json& map, VazNode& node, bool indexed = true);
    Ref<VazLabel> transformLabel(const nlohmann::json& map);
    void transformEdge(const nlohmann::json& map, VazNode& container);
    // The edge in its container, each end as `endOf(list member, is source,
    // index in its list)` finds it; an end not found is left out.
    template <class EndOf>
    void buildEdge(const JsonFields& fields, VazNode& container, EndOf endOf);
    // The labels of the element's "labels" member, when it is a list of maps.
    void transformLabels(const nlohmann::json* list, VazGraphElement& owner);

    // Keyed by views of the tree's own ids (the tree outlives the import);
    // a later element with the same id takes the entry.
    IdIndex<VazConnectableShape*> shapeIndex_;
    std::vector<std::pair<const nlohmann::json*, VazNode*>> deferredEdges_;
};

class JsonExporter {
public:
    // The node's map with its whole subtree. Never fails; inside a
    // cancellation scope it stops as the import does.
    static nlohmann::json exportNode(const VazNode& node);
    // The same map, but the graph is given back part by part as it is
    // written (the edges first, then each node once its subtree is done): a
    // large graph and its map are never both whole at once. The graph is
    // taken apart; only the caller's reference may keep parts of it.
    static nlohmann::json exportReleasing(Ref<VazNode> root);
    static nlohmann::json exportPort(const VazPort& port);
    static nlohmann::json exportLabel(const VazLabel& label);
    static nlohmann::json exportEdge(const VazEdge& edge);
    static nlohmann::json exportSection(const VazEdgeSection& section);
    // Text, double, integer and boolean options only.
    static nlohmann::json exportProperties(const IPropertyHolder& element);
};

}  // namespace kavel
