// Builds the layered graph of one VAZ node that is to be laid out: one
// layered node per child, ports, external-port dummies for the node's own
// ports, edges and labels, each remembering its VAZ counterpart under
// "origin". With hierarchy handling includeChildren the nested nodes that
// take part in the same run get nested layered graphs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/engine/VazGraph.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/options/LayeredEnums.h"

namespace kavel {

class LNode;
class LPort;
class LEdge;
class LLabel;

class VazGraphImporter {
public:
    using GraphProperties = EnumSet<layered::options::GraphProperties>;

    // The layered graph of the VAZ node; fails with VAZ::Error (runtime
    // error) on edges the layered algorithm cannot handle. Values written
    // onto the VAZ graph before a failure stay.
    std::shared_ptr<LGraph> importGraph(VazNode& vazGraph);

    // The layered element made for a VAZ node or port, or null.
    LGraphElement* layeredElement(const VazGraphElement* element) const;

    // --- steps, public for the tests and for callers that import in parts ---
    LGraph* createLGraph(VazNode& node);
    bool shouldCalculateMinimumGraphSize(const VazNode& node) const;
    void calculateMinimumGraphSize(VazNode& node, LGraph& graph);
    void importFlatGraph(VazNode& vazGraph, LGraph& graph);
    void importHierarchicalGraph(VazNode& vazGraph, LGraph& graph);
    bool needsModelOrder(const VazNode& node) const;
    bool needsModelOrderBasedOnParent(const VazNode& node) const;
    bool hasInsideSelfLoops(const VazNode& node) const;
    LNode* transformNode(VazNode& node, LGraph& graph);
    LLabel* transformLabel(VazLabel& label);

    LPort* transformPort(VazPort& port, LNode& node, GraphProperties& graphProperties, Direction direction,
                         PortConstraints portConstraints);
    void ensureDefinedPortSide(LGraph& graph, VazPort& port);
    int calculateNetFlow(VazPort& port);
    void checkExternalPorts(VazNode& vazGraph, GraphProperties& graphProperties);
    void transformExternalPort(VazNode& vazGraph, LGraph& graph, VazPort& port);
    bool isConnectedToExternalNodes(VazPort& port);

    void checkEdgeValidity(const VazEdge& edge) const;
    LEdge* transformEdge(VazEdge& edge, VazNode* vazParent, LGraph& graph);
    LGraph* findCoordinateSystemOrigin(const VazEdge& edge, const VazNode& topVazGraph, LGraph& topGraph) const;

private:
    LGraph* newGraph();
    void numberNode(VazNode& node);
    void storeModelOrderCounts(LGraph& graph);
    void importFlatEdges(VazNode& vazGraph, LGraph& graph);
    void importHierarchicalEdges(VazNode& vazGraph, LGraph& graph);
    LNode* nestedGraphOwner(const VazNode* node) const;
    // A port on the border of the laid-out node, for an edge that ends on
    // the node itself: the port of an external-port dummy made for that
    // edge alone, on the side where such an edge leaves (net flow above 0)
    // or enters; null when the graph is not the node's own.
    LPort* borderPort(VazNode& vazGraph, LGraph& graph, int netFlow);
    // The layered node made for the node or, when it has none, for its
    // nearest ancestor that has one.
    LNode* representative(const VazNode* node) const;

    // The layered element of each imported VAZ node and port: one flat table
    // with open addressing, no heap block per entry. Looked up only: its
    // order never shows.
    class ElementTable {
    public:
        // Room for this many entries in all without growing.
        void reserve(std::size_t entries) {
            std::size_t slots = table_.empty() ? 16 : table_.size();
            while (slots < 2 * entries) slots *= 2;
            if (slots > table_.size()) rehash(slots);
        }
        std::size_t size() const { return size_; }
        LGraphElement*& operator[](const VazGraphElement* key) {
            if (2 * (size_ + 1) > table_.size()) rehash(table_.empty() ? 16 : 2 * table_.size());
            Entry& entry = table_[slotOf(table_, key)];
            if (!entry.key) {
                entry.key = key;
                ++size_;
            }
            return entry.value;
        }
        LGraphElement* find(const VazGraphElement* key) const {
            if (table_.empty() || !key) return nullptr;
            return table_[slotOf(table_, key)].value;
        }

    private:
        struct Entry {
            const VazGraphElement* key = nullptr;
            LGraphElement* value = nullptr;
        };
        // The key's entry, or the free entry where it would go (the table is
        // never more than half full, so one is met). Elements made one after
        // another lie side by side: those of one 4 KB page share a run of 64
        // entries, each by its 64-byte line there, so the import's walks in
        // the order the elements were made meet the table in runs; the runs
        // scatter over the table.
        static std::size_t slotOf(const std::vector<Entry>& table, const VazGraphElement* key) {
            const std::uint64_t address = reinterpret_cast<std::uintptr_t>(key);
            std::uint64_t x = (address >> 12) + 0x9E3779B97F4A7C15ull;
            x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
            x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
            x = ((x ^ (x >> 31)) & ~std::uint64_t{63}) | ((address >> 6) & 63);
            const std::size_t mask = table.size() - 1;
            std::size_t i = static_cast<std::size_t>(x) & mask;
            while (table[i].key && table[i].key != key) i = (i + 1) & mask;
            return i;
        }
        void rehash(std::size_t slots) {
            std::vector<Entry> bigger(slots);
            for (const Entry& entry : table_) {
                if (entry.key) bigger[slotOf(bigger, entry.key)] = entry;
            }
            table_ = std::move(bigger);
        }
        std::vector<Entry> table_;
        std::size_t size_ = 0;
    };

    std::shared_ptr<LGraph> root_;
    ElementTable nodeAndPortMap_;
    // Numbering of the node pass in progress.
    int nodeCounter_ = 0;
    std::vector<int> groupIds_;
    // Whether the graph is imported one level only, its children's insides
    // laid out before and their port positions fixed.
    bool flat_ = false;
};

// Walks of the VAZ nesting tree.
class VazObjectUtil {
public:
    VazObjectUtil() = delete;
    // The topmost ancestor of a node; anything else is its own root.
    static const Object* getRootContainer(const Object* object);
    // Whether the ancestor is the object itself or met on the object's parent
    // chain; false unless both are nodes.
    static bool isAncestor(const Object* ancestor, const Object* object);
};

}  // namespace kavel
