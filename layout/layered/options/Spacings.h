// Which spacing option applies between two kinds of layered nodes, in the
// same layer (vertical distances in the left-to-right frame) and in
// neighbouring layers (horizontal ones). The tables hold keys, not numbers:
// every lookup reads the current option values, with per-node overrides
// from "org.kavel.vaz.spacing.individual".
#pragma once

#include <array>
#include <memory>

#include "layout/core/Object.h"
#include "layout/core/Property.h"
#include "layout/core/Value.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/graph/NodeType.h"

namespace kavel::layered::options {

class Spacings final : public Object {
public:
    using Table = std::array<const IProperty*, 64>;

    // The table for a graph; the graph must outlive it.
    explicit Spacings(LGraph& graph);
    // A table over an empty graph of its own: type lookups then give the
    // keys' defaults.
    Spacings();

    // The table the configurator stored on the graph, or null.
    static Ref<Spacings> storedOn(const LGraph& graph);
    // The stored table, else a fresh one whose option values are the
    // defaults.
    static Ref<Spacings> storedOrDefault(const LGraph& graph);

    LGraph* graph = nullptr;
    // The same keys for every graph: one pair of tables, filled once and
    // never written again, serves every table of every thread (a deep
    // nesting makes one table per level).
    const Table& nodeTypeSpacingOptionsHorizontal;
    const Table& nodeTypeSpacingOptionsVertical;

    static void fillNodeTypeSpacings(Table& horizontal, Table& vertical);

    // Between nodes of neighbouring layers, and within one layer.
    double horizontalSpacing(const LNode& n1, const LNode& n2) const;
    double verticalSpacing(const LNode& n1, const LNode& n2) const;
    double horizontalSpacingOfTypes(NodeType t1, NodeType t2) const;
    double verticalSpacingOfTypes(NodeType t1, NodeType t2) const;

    double localSpacing(const LNode& n1, const LNode& n2, const Table& table) const;
    // The node's override when it has one for the key, else the value (or
    // default) on its graph (or its layer's graph); 0 without either.
    static double individualOrInherited(const LNode& node, const IProperty& key);
    // A number as a double: doubles as they are, integers converted, texts
    // read in full as decimal numbers; 0 for anything else.
    static double doubleValue(const Value& value);

private:
    static int index(NodeType t1, NodeType t2) { return static_cast<int>(t1) * 8 + static_cast<int>(t2); }
    static void set(Table& table, NodeType t1, NodeType t2, const IProperty& key);
    struct Tables {
        Table horizontal{};
        Table vertical{};
    };
    static const Tables& sharedTables();
    double ofTypes(const Table& table, NodeType t1, NodeType t2) const;

    std::shared_ptr<LGraph> ownGraph_;
};

}  // namespace kavel::layered::options
