// The bounds on a diagram and their checks.
#include "diagrams/model/DiagramLimits.h"

#include "base/NumberText.h"

#include <vector>

namespace dravix::limits {

namespace {

using base::formatInteger;

// Compares counts, sizes and text lengths with the bounds from the header and throws LimitError
// for a value above one; a value equal to its bound passes. The small checks take a bare number or
// text, so a parser can call them while it is still building, as the class parser does. The check
// overloads run them over a finished model and test the sizes of its main lists before they walk
// the texts.
[[noreturn]] void tooLarge(LimitError::Limit limit, const std::string& what) {
    throw LimitError(limit, "The diagram is too large to draw: " + what);
}

// Counts the bytes that do not continue a UTF-8 character, which have the form 10xxxxxx. "é" is C3
// A9: C3 is counted, A9 masks to 80 and is not, so the result is 1.
std::int64_t codePoints(std::string_view text) {
    std::int64_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// The count comes in holding the number of nodes and goes on from there, so nodes and subgraphs
// share one bound: 990 nodes leave room for 10 subgraphs.
void checkSubgraphs(const std::vector<types::SubgraphRef>& roots, std::int64_t& count) {
    // Nesting is as deep as the source makes it: a stack, not recursion.
    std::vector<const types::MermaidSubgraph*> stack;
    for (const auto& root : roots)
        if (root) stack.push_back(root.get());
    while (!stack.empty()) {
        const types::MermaidSubgraph* subgraph = stack.back();
        stack.pop_back();
        // Counting at each step also bounds the walk itself, since it throws as soon as the total
        // passes kMaxNodes.
        checkNodeCount(++count);
        checkLabel(subgraph->label);
        for (const auto& child : subgraph->children)
            if (child) stack.push_back(child.get());
    }
}

}  // namespace

void checkSource(std::string_view source) {
    if (static_cast<std::int64_t>(source.size()) > kMaxSourceBytes)
        throw LimitError(LimitError::Limit::sourceSize, "The diagram is too large to draw: its source is longer than " +
                                                            formatInteger(kMaxSourceBytes / 1024) + " KB.");
}

void checkLabel(std::string_view text) {
    // Counting stops being needed once the bytes alone stay below the bound.
    if (static_cast<std::int64_t>(text.size()) <= kMaxLabelCharacters) return;
    // The bound is in characters, not bytes: 3,000 letters of two bytes each take 6,000 bytes and
    // still pass.
    if (codePoints(text) > kMaxLabelCharacters)
        tooLarge(LimitError::Limit::labelLength,
                 "a label is longer than " + formatInteger(kMaxLabelCharacters) + " characters.");
}

void checkNodeCount(std::int64_t count) {
    if (count > kMaxNodes)
        tooLarge(LimitError::Limit::nodeCount, "it has more than " + formatInteger(kMaxNodes) + " nodes.");
}

void checkEdgeCount(std::int64_t count) {
    if (count > kMaxEdges)
        tooLarge(LimitError::Limit::edgeCount, "it has more than " + formatInteger(kMaxEdges) + " edges.");
}

void checkChartValues(std::int64_t count) {
    if (count > kMaxChartValues)
        tooLarge(LimitError::Limit::chartValues, "it has more than " + formatInteger(kMaxChartValues) + " values.");
}

void checkMemberCount(std::int64_t count) {
    if (count > kMaxMembers)
        tooLarge(LimitError::Limit::memberCount,
                 "it has more than " + formatInteger(kMaxMembers) + " members or attributes.");
}

// With 1,990 edges made and 3 nodes in the first group, 10 / 3 leaves room for 3 nodes in the
// second: 9 more edges pass, while 4 nodes would need 12 and throw. The call with kMaxEdges + 1 is
// there only to raise the usual edge message.
void checkEdgeProduct(std::int64_t edges, std::int64_t from, std::int64_t to) {
    // Must come first: it guarantees that edges is at most kMaxEdges, so the remainder divided
    // below is not negative.
    checkEdgeCount(edges);
    // Compared by division: the product of two long groups can overflow.
    if (from > 0 && to > (kMaxEdges - edges) / from) checkEdgeCount(kMaxEdges + 1);
}

void checkPadding(std::string_view name, std::int64_t value) {
    if (value > kMaxPadding)
        throw LimitError(LimitError::Limit::padding, "The padding " + std::string(name) + " is " +
                                                         formatInteger(value) + "; the largest allowed is " +
                                                         formatInteger(kMaxPadding) + ".");
}

// For 300 rows the division gives 3,333: that many columns make 999,900 cells and pass, 3,334 make
// 1,000,200 and throw. The tests for sizes above zero also keep the division from dividing by
// zero.
void checkOutputCells(std::int64_t columns, std::int64_t rows) {
    // Compared by division: the product of two large sizes can overflow.
    if (columns > 0 && rows > 0 && columns > kMaxOutputCells / rows)
        tooLarge(LimitError::Limit::outputCells, "the drawing would be " + formatInteger(columns) + " by " +
                                                     formatInteger(rows) + " characters, more than " +
                                                     formatInteger(kMaxOutputCells) + " characters in all.");
}

void checkOutputCellCount(std::int64_t cells) {
    if (cells > kMaxOutputCells)
        tooLarge(LimitError::Limit::outputCells,
                 "the drawing would hold more than " + formatInteger(kMaxOutputCells) + " characters.");
}

void check(const types::MermaidGraph& graph) {
    std::int64_t nodes = static_cast<std::int64_t>(graph.nodesInOrder.size());
    checkNodeCount(nodes);
    checkEdgeCount(static_cast<std::int64_t>(graph.edges.size()));
    for (const auto& [id, node] : graph.nodesInOrder) checkLabel(node.label);
    for (const auto& edge : graph.edges)
        if (edge.label) checkLabel(*edge.label);
    // Passes nodes by reference as the running total, so the subgraphs are added to the nodes
    // already counted.
    checkSubgraphs(graph.subgraphs, nodes);
}

void check(const SequenceDiagram& diagram) {
    checkNodeCount(static_cast<std::int64_t>(diagram.actors.size()));
    // The three lists share one bound: 1,500 messages and 501 notes are together one too many.
    checkEdgeCount(static_cast<std::int64_t>(diagram.messages.size() + diagram.notes.size() + diagram.blocks.size()));
    for (const auto& actor : diagram.actors) checkLabel(actor.label);
    for (const auto& message : diagram.messages) checkLabel(message.label);
    for (const auto& note : diagram.notes) checkLabel(note.text);
    for (const auto& block : diagram.blocks) {
        checkLabel(block.label);
        // Each block's dividers are measured on their own and not added to the sum above.
        checkEdgeCount(static_cast<std::int64_t>(block.dividers.size()));
        for (const auto& divider : block.dividers) checkLabel(divider.label);
    }
}

void check(const ClassDiagram& diagram) {
    // Hands over to the overload on lists, so a whole diagram and the lists given to a layout meet
    // the same bounds.
    check(diagram.classes, diagram.relationships);
}

void check(const std::vector<ClassNode>& classes, const std::vector<ClassRelationship>& relationships) {
    checkNodeCount(static_cast<std::int64_t>(classes.size()));
    checkEdgeCount(static_cast<std::int64_t>(relationships.size()));
    auto member = [](const ClassMember& m) {
        checkLabel(m.name);
        if (m.type) checkLabel(*m.type);
        if (m.params) checkLabel(*m.params);
    };
    std::int64_t members = 0;
    // The members are summed over all classes before any label is read, so too many of them are
    // refused without walking their texts.
    for (const auto& cls : classes) members += static_cast<std::int64_t>(cls.attributes.size() + cls.methods.size());
    checkMemberCount(members);
    for (const auto& cls : classes) {
        checkLabel(cls.label);
        if (cls.annotation) checkLabel(*cls.annotation);
        for (const auto& a : cls.attributes) member(a);
        for (const auto& m : cls.methods) member(m);
    }
    for (const auto& r : relationships)
        if (r.label) checkLabel(*r.label);
}

void check(const ErDiagram& diagram) {
    check(diagram.entities, diagram.relationships);
}

void check(const std::vector<ErEntity>& entities, const std::vector<ErRelationship>& relationships) {
    checkNodeCount(static_cast<std::int64_t>(entities.size()));
    checkEdgeCount(static_cast<std::int64_t>(relationships.size()));
    std::int64_t attributes = 0;
    for (const auto& entity : entities) attributes += static_cast<std::int64_t>(entity.attributes.size());
    // Attributes of all entities count against the same bound as class members.
    checkMemberCount(attributes);
    for (const auto& entity : entities) {
        checkLabel(entity.label);
        for (const auto& a : entity.attributes) {
            checkLabel(a.type);
            checkLabel(a.name);
        }
    }
    for (const auto& r : relationships) checkLabel(r.label);
}

void check(const XYChart& chart) {
    std::int64_t values = 0;
    for (const auto& series : chart.series) values += static_cast<std::int64_t>(series.data.size());
    // Categories add to the values of the series: four series of 2,000 values with 2,000
    // categories make exactly 10,000 and pass.
    if (chart.xAxis.categories) values += static_cast<std::int64_t>(chart.xAxis.categories->size());
    checkChartValues(values);
    if (chart.title) checkLabel(*chart.title);
    // Pointers let one loop serve both axes without copying them.
    for (const XYAxis* axis : {&chart.xAxis, &chart.yAxis}) {
        if (axis->title) checkLabel(*axis->title);
        if (axis->categories)
            for (const auto& category : *axis->categories) checkLabel(category);
    }
}

}  // namespace dravix::limits
