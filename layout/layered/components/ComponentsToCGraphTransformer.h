// The bridge between placed connected components and one-dimensional
// compaction: every component becomes a rigid group of the rectangles of
// its outline, its external extensions and their placeholders become nodes
// of their own, and after compaction the moved rectangles are read back as
// one offset per component plus the offset and size of the whole drawing.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "layout/core/KVector.h"
#include "layout/core/VazRectangle.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/components/InternalConnectedComponents.h"
#include "layout/layered/components/compaction/CGraph.h"

namespace kavel::layered::components {

class ComponentsToCGraphTransformer {
public:
    // The compaction node of one rectangle of a component. Its hitbox starts
    // as a copy of the rectangle, so compaction leaves the rectangle alone
    // until the layout is applied.
    class CRectNode final : public compaction::CNode {
    public:
        CRectNode(VazRectangle& rect, std::optional<double> individualSpacing)
            : CNode(rect), rect(&rect), individualSpacing(individualSpacing) {}

        double getHorizontalSpacing() const override { return individualSpacing.value_or(0.0); }
        double getVerticalSpacing() const override { return individualSpacing.value_or(0.0); }
        void applyElementPosition() override {
            rect->x = hitbox.x;
            rect->y = hitbox.y;
        }
        double getElementPosition() const override { return rect->x; }
        KVector getPositionVector() const { return {rect->x, rect->y}; }

        // The component's own rectangle (owned by the component).
        VazRectangle* rect;
        std::optional<double> individualSpacing;
    };

    // An extension node and the direction its side maps to.
    using Extension = std::pair<Direction, compaction::CNode*>;
    // A component's group and a placeholder node of one of its extensions.
    using Placeholder = std::pair<compaction::CGroup*, compaction::CNode*>;

    explicit ComponentsToCGraphTransformer(double spacing) : spacing(spacing) {}

    // The compaction graph of the components (supporting all four
    // directions), also kept as the transformer's graph.
    std::shared_ptr<compaction::CGraph> transform(InternalConnectedComponents& components);
    // Copies the compacted places back into the components' rectangles and
    // works out the drawing's offset and size; empties the graph.
    void applyLayout();

    // How far the component moved: its reference rectangle's old position
    // minus its position now; (0, 0) for an unknown component.
    KVector getOffset(const InternalComponent& component) const;
    // The shift that puts the compacted drawing's top-left corner at (0, 0);
    // (0, 0) until the layout is applied, as is the size.
    KVector getGlobalOffset() const { return globalOffset_; }
    KVector getGraphSize() const { return graphSize_; }
    // Sets the node's lock flags from the sides its component connects to.
    static void setLock(compaction::CNode& node, PortSideSet sides);

    const std::shared_ptr<compaction::CGraph>& cGraph() const { return cGraph_; }
    // Every extension, one per component and side, in the order made.
    const std::vector<Extension>& externalExtensions() const { return externalExtensions_; }
    // The placeholders per direction (by the direction's ordinal).
    const std::vector<Placeholder>& externalPlaceholder(Direction direction) const {
        return externalPlaceholder_[static_cast<std::size_t>(direction)];
    }

    const double spacing;

private:
    using ExtensionKey = std::pair<const InternalComponent*, PortSide>;

    std::shared_ptr<compaction::CGraph> cGraph_;
    std::unordered_map<const InternalComponent*, KVector> oldPosition_;
    std::unordered_map<const InternalComponent*, CRectNode*> offsets_;
    KVector globalOffset_;
    KVector graphSize_;
    std::vector<Extension> externalExtensions_;
    // Looks an extension up by component and side; only asked, never walked.
    std::map<ExtensionKey, std::size_t> extensionIndex_;
    std::array<std::vector<Placeholder>, 5> externalPlaceholder_;
};

}  // namespace kavel::layered::components
