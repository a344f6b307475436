/*
 * Makes the empty content for a diagram type and gives typed access to whatever content a graph
 * holds. The position of the alternative in the variant records the kind of diagram, so the
 * accessors test that or the content type before they hand out a part. Most answer null for
 * another kind of diagram, while lifelines, activations and notes answer an empty list. Nothing is
 * copied: pointers and references into the content last only while the graph keeps it.
 */
#include "diagrams/model/PositionedGraph.h"

namespace dravix {

// Alternatives are chosen by index because flowchart and state diagram are both read as
// FlowchartContent, and the index is what tells them apart. These numbers must follow the order of
// the variant's alternatives.
PositionedContent emptyContent(DiagramType type) {
    switch (type) {
        case DiagramType::flowchart:
            return PositionedContent(std::in_place_index<0>);
        case DiagramType::stateDiagram:
            return PositionedContent(std::in_place_index<1>);
        case DiagramType::sequenceDiagram:
            return PositionedContent(std::in_place_index<2>);
        case DiagramType::classDiagram:
            return PositionedContent(std::in_place_index<3>);
        case DiagramType::erDiagram:
            return PositionedContent(std::in_place_index<4>);
        case DiagramType::xyChart:
            return PositionedContent(std::in_place_index<5>, emptyPositionedXYChart());
    }
    // Reached only by a value that is none of the enumerators above; it becomes an empty
    // flowchart.
    return PositionedContent(std::in_place_index<0>);
}

// Serves state diagrams too: index 1 gives its content through the same pointer type as index 0.
const FlowchartContent* PositionedGraph::flowchart() const {
    if (content.index() == 0) return &std::get<0>(content);
    if (content.index() == 1) return &std::get<1>(content);
    return nullptr;
}

// Null means another kind of diagram; a flowchart without nodes gives a pointer to an empty
// vector.
const std::vector<PositionedNodePayload>* PositionedGraph::nodes() const {
    const FlowchartContent* c = flowchart();
    return c ? &c->nodes : nullptr;
}

const std::vector<PositionedEdgePayload>* PositionedGraph::edges() const {
    const FlowchartContent* c = flowchart();
    return c ? &c->edges : nullptr;
}

const std::vector<PositionedGroupPayload>* PositionedGraph::groups() const {
    const FlowchartContent* c = flowchart();
    return c ? &c->groups : nullptr;
}

const std::vector<PositionedClassNode>* PositionedGraph::classes() const {
    const ClassContent* c = std::get_if<ClassContent>(&content);
    return c ? &c->classes : nullptr;
}

const std::vector<PositionedClassRelationship>* PositionedGraph::classRelationships() const {
    const ClassContent* c = std::get_if<ClassContent>(&content);
    return c ? &c->relationships : nullptr;
}

const std::vector<PositionedErEntity>* PositionedGraph::entities() const {
    const ErContent* c = std::get_if<ErContent>(&content);
    return c ? &c->entities : nullptr;
}

const std::vector<PositionedErRelationship>* PositionedGraph::erRelationships() const {
    const ErContent* c = std::get_if<ErContent>(&content);
    return c ? &c->relationships : nullptr;
}

const std::vector<PositionedSequenceActor>* PositionedGraph::actors() const {
    const SequenceContent* c = std::get_if<SequenceContent>(&content);
    return c ? &c->actors : nullptr;
}

const std::vector<PositionedSequenceMessage>* PositionedGraph::messages() const {
    const SequenceContent* c = std::get_if<SequenceContent>(&content);
    return c ? &c->messages : nullptr;
}

const std::vector<PositionedSequenceBlock>* PositionedGraph::blocks() const {
    const SequenceContent* c = std::get_if<SequenceContent>(&content);
    return c ? &c->blocks : nullptr;
}

const PositionedXYChart* PositionedGraph::xyChart() const {
    return std::get_if<PositionedXYChart>(&content);
}

namespace {
// Static, so references to its lists stay valid after the accessors below return.
const SequenceContent& noSequence() {
    static const SequenceContent empty;
    return empty;
}
}  // namespace

// Both branches are const lvalues of one type, so the reference binds to the list itself, not to a
// temporary copy.
const std::vector<SequenceLifeline>& PositionedGraph::lifelines() const {
    const SequenceContent* c = std::get_if<SequenceContent>(&content);
    return c ? c->lifelines : noSequence().lifelines;
}

const std::vector<SequenceActivation>& PositionedGraph::activations() const {
    const SequenceContent* c = std::get_if<SequenceContent>(&content);
    return c ? c->activations : noSequence().activations;
}

const std::vector<PositionedSequenceNote>& PositionedGraph::notes() const {
    const SequenceContent* c = std::get_if<SequenceContent>(&content);
    return c ? c->notes : noSequence().notes;
}

}  // namespace dravix
