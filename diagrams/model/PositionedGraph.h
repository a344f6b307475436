// A laid-out diagram: the parsed diagram it came from, its size and its
// positioned elements, one content case per diagram kind.
#pragma once

#include "diagrams/model/MermaidGraph.h"
#include "diagrams/model/Positioned.h"

#include <variant>
#include <vector>

namespace dravix {

struct FlowchartContent {
    std::vector<PositionedNodePayload> nodes;
    std::vector<PositionedEdgePayload> edges;
    std::vector<PositionedGroupPayload> groups;
    bool operator==(const FlowchartContent&) const = default;
};

struct SequenceContent {
    std::vector<PositionedSequenceActor> actors;
    std::vector<PositionedSequenceMessage> messages;
    std::vector<PositionedSequenceBlock> blocks;
    std::vector<SequenceLifeline> lifelines;
    std::vector<SequenceActivation> activations;
    std::vector<PositionedSequenceNote> notes;
    bool operator==(const SequenceContent&) const = default;
};

struct ClassContent {
    std::vector<PositionedClassNode> classes;
    std::vector<PositionedClassRelationship> relationships;
    bool operator==(const ClassContent&) const = default;
};

struct ErContent {
    std::vector<PositionedErEntity> entities;
    std::vector<PositionedErRelationship> relationships;
    bool operator==(const ErContent&) const = default;
};

// The alternative's index is the DiagramType: consumers dispatch on it.
using PositionedContent =
    std::variant<FlowchartContent, FlowchartContent, SequenceContent, ClassContent, ErContent, PositionedXYChart>;

inline DiagramType kindOf(const PositionedContent& content) {
    return static_cast<DiagramType>(content.index());
}

// The content of a kind with nothing in it.
PositionedContent emptyContent(DiagramType type);

struct PositionedGraph {
    MermaidGraph diagram;
    double width = 0;
    double height = 0;
    PositionedContent content;

    PositionedGraph(MermaidGraph diagram, double width, double height, PositionedContent content)
        : diagram(std::move(diagram)), width(width), height(height), content(std::move(content)) {}
    // The empty content of the diagram's kind, whatever its payload.
    PositionedGraph(MermaidGraph diagram, double width, double height)
        : PositionedGraph(diagram, width, height, emptyContent(diagram.type)) {}

    // Typed reads: null when the content is of another kind.
    const std::vector<PositionedNodePayload>* nodes() const;
    const std::vector<PositionedEdgePayload>* edges() const;
    const std::vector<PositionedGroupPayload>* groups() const;
    const std::vector<PositionedClassNode>* classes() const;
    const std::vector<PositionedClassRelationship>* classRelationships() const;
    const std::vector<PositionedErEntity>* entities() const;
    const std::vector<PositionedErRelationship>* erRelationships() const;
    const std::vector<PositionedSequenceActor>* actors() const;
    const std::vector<PositionedSequenceMessage>* messages() const;
    const std::vector<PositionedSequenceBlock>* blocks() const;
    const PositionedXYChart* xyChart() const;
    // These three are empty, not null, for other kinds.
    const std::vector<SequenceLifeline>& lifelines() const;
    const std::vector<SequenceActivation>& activations() const;
    const std::vector<PositionedSequenceNote>& notes() const;

private:
    const FlowchartContent* flowchart() const;
};

}  // namespace dravix
