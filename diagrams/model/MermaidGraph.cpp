/*
 * Turns a stored payload into the variant whose index names the diagram kind. The graph's type
 * picks the model to look for, and std::get_if gives null when the payload is absent or holds
 * another model, which comes back as no value.
 */
#include "diagrams/model/MermaidGraph.h"

namespace dravix {

std::optional<DiagramPayload> MermaidGraph::typedPayload() const {
    auto as = [&]<std::size_t Index, typename Model>() -> std::optional<DiagramPayload> {
        if (const Model* model = std::get_if<Model>(&payload))
            return DiagramPayload(std::in_place_index<Index>, *model);
        return std::nullopt;
    };
    switch (type) {
        case DiagramType::flowchart:
            // The index is given because alternatives 0 and 1 are the same type, so choosing by
            // type would not compile.
            return as.template operator()<0, types::MermaidGraph>();
        case DiagramType::stateDiagram:
            return as.template operator()<1, types::MermaidGraph>();
        case DiagramType::sequenceDiagram:
            return as.template operator()<2, SequenceDiagram>();
        case DiagramType::classDiagram:
            return as.template operator()<3, ClassDiagram>();
        case DiagramType::erDiagram:
            return as.template operator()<4, ErDiagram>();
        case DiagramType::xyChart:
            return as.template operator()<5, XYChart>();
    }
    return std::nullopt;
}

}  // namespace dravix
