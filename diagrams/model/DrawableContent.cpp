// The check every road makes before it draws a parsed diagram.
#include "diagrams/model/DrawableContent.h"

namespace dravix {

namespace {

// Decides whether a parsed diagram holds anything to draw and throws NothingToDrawError when it
// does not. The overloads for one model look at the lists without which its drawing would be
// empty. The overload for the general MermaidGraph uses the diagram's type to pick the payload to
// look for and passes it on to them. The check functions turn a true answer into the error, whose
// message depends on the type.
std::string nothingToDrawMessage(DiagramType type) {
    switch (type) {
        case DiagramType::flowchart:
            return "The diagram has no nodes to draw.";
        case DiagramType::stateDiagram:
            return "The diagram has no states to draw.";
        case DiagramType::sequenceDiagram:
            return "The diagram has no participants to draw.";
        case DiagramType::classDiagram:
            return "The diagram has no classes to draw.";
        case DiagramType::erDiagram:
            return "The diagram has no entities to draw.";
        case DiagramType::xyChart:
            // An XY chart has no list whose absence could be named, so it takes the general text
            // below.
            break;
    }
    return "The diagram has nothing to draw.";
}

}  // namespace

NothingToDrawError::NothingToDrawError(DiagramType type) : ParseError(nothingToDrawMessage(type)), type_(type) {}

namespace drawable {

bool hasNothingToDraw(const types::MermaidGraph& graph) {
    return graph.nodesInOrder.empty() && graph.subgraphs.empty();
}

bool hasNothingToDraw(const SequenceDiagram& diagram) {
    return diagram.actors.empty();
}

bool hasNothingToDraw(const ClassDiagram& diagram) {
    return diagram.classes.empty();
}

bool hasNothingToDraw(const ErDiagram& diagram) {
    return diagram.entities.empty();
}

bool hasNothingToDraw(const MermaidGraph& graph) {
    // The model type appears in no parameter and cannot be deduced, hence the explicit operator()
    // calls below. A payload of another kind gives null, which is tested before it is
    // dereferenced.
    auto nothingIn = [&]<class Model>() {
        const Model* model = std::get_if<Model>(&graph.payload);
        return model == nullptr || hasNothingToDraw(*model);
    };
    switch (graph.type) {
        case DiagramType::flowchart:
        case DiagramType::stateDiagram:
            return nothingIn.template operator()<types::MermaidGraph>();
        case DiagramType::sequenceDiagram:
            return nothingIn.template operator()<SequenceDiagram>();
        case DiagramType::classDiagram:
            return nothingIn.template operator()<ClassDiagram>();
        case DiagramType::erDiagram:
            return nothingIn.template operator()<ErDiagram>();
        case DiagramType::xyChart:
            // Only the kind of payload counts: a chart without any series still has its axes.
            return !std::holds_alternative<XYChart>(graph.payload);
    }
    // Reached only for a value outside the enumerators, which is refused as empty.
    return true;
}

void check(const MermaidGraph& graph) {
    if (hasNothingToDraw(graph)) throw NothingToDrawError(graph.type);
}

void check(const SequenceDiagram& diagram) {
    if (hasNothingToDraw(diagram)) throw NothingToDrawError(DiagramType::sequenceDiagram);
}

void check(const ClassDiagram& diagram) {
    if (hasNothingToDraw(diagram)) throw NothingToDrawError(DiagramType::classDiagram);
}

void check(const ErDiagram& diagram) {
    if (hasNothingToDraw(diagram)) throw NothingToDrawError(DiagramType::erDiagram);
}

}  // namespace drawable
}  // namespace dravix
