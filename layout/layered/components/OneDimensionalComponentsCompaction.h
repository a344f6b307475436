// Pushes placed connected components together: alternates horizontal and
// vertical one-dimensional compaction of the graph built by the
// components-to-compaction-graph transformer until the components stop
// moving (at most ten passes), takes the external extensions and their
// placeholders along, and hands the result back to the transformer, from
// which each component's offset and the drawing's size are read.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "layout/core/KVector.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/components/ComponentsToCGraphTransformer.h"
#include "layout/layered/components/InternalConnectedComponents.h"
#include "layout/layered/components/compaction/CGraph.h"
#include "layout/layered/components/compaction/OneDimensionalCompactor.h"

namespace kavel::layered::components {

class OneDimensionalComponentsCompaction {
public:
    // The dimension of a half pass.
    enum class Dir { HORZ, VERT };
    // LEFT and RIGHT, or UP and DOWN (in ordinal order).
    static std::vector<Direction> directions(Dir dir);

    // The movement, summed over a pass, below which compaction stops.
    static constexpr double tolerance = 0.0001;
    static constexpr int maxPasses = 10;

    OneDimensionalComponentsCompaction() = default;
    // A compaction of the components' graph, built by a new transformer
    // with the spacing.
    static std::unique_ptr<OneDimensionalComponentsCompaction> initCompaction(InternalConnectedComponents& components,
                                                                              double spacing);

    // The whole compaction; afterwards the transformer holds the global
    // offset and the size. Nothing without a graph or transformer.
    void compact();
    // The vector by which the component's graph is to be moved: its own
    // movement plus the shift that puts the drawing at (0, 0).
    KVector getOffset(const InternalComponent& component) const;
    KVector getGraphSize() const;

    // One horizontal and one vertical half pass; the total movement.
    double compactionStep();
    void addExtensionNodes(const std::vector<ComponentsToCGraphTransformer::Placeholder>& list);
    void removeExtensionNodes(const std::vector<ComponentsToCGraphTransformer::Placeholder>& list);
    void addPlaceholders(Dir dir);
    void removePlaceholders(Dir dir);
    void fitExtensions(Dir dir);
    void movePlaceholders(Dir dir);

    std::shared_ptr<compaction::CGraph> compactionGraph;
    std::shared_ptr<ComponentsToCGraphTransformer> transformer;
    // Extension nodes with the group they move with.
    std::vector<ComponentsToCGraphTransformer::Placeholder> verticalExternalExtensions;
    std::vector<ComponentsToCGraphTransformer::Placeholder> horizontalExternalExtensions;
    std::unique_ptr<compaction::OneDimensionalCompactor> compactor;
    // The box of all nodes and extensions before compaction.
    std::optional<KVector> topLeft;
    std::optional<KVector> bottomRight;
};

}  // namespace kavel::layered::components
