// Pushes placed connected components closer together. Each component is
// described by the rectangles of its rectilinear convex hull (nodes with
// their margins, the bend points of its edges, a band around the inner
// segments of its external edges) and, per side of the enclosing node it
// connects to, an external extension reaching out to the drawing's border.
// These are compacted in two dimensions; each component graph is then moved
// by the shift found, and the external-port dummies are put back on the
// drawing's border lines. The caller gives every component the offset
// yetAnotherOffset and the target the size compactedGraphSize.
#pragma once

#include <array>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "layout/core/KVector.h"
#include "layout/core/VazRectangle.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/components/InternalComponent.h"
#include "layout/layered/components/OneDimensionalComponentsCompaction.h"
#include "layout/layered/components/compaction/Point.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel {
class LShape;
}  // namespace kavel

namespace kavel::layered::components {

class ComponentsCompactor {
public:
    // The greatest finite double: the start of running minima and maxima.
    static constexpr double G = std::numeric_limits<double>::max();
    // Segments whose ends differ by no more than this along an axis run
    // along the other axis.
    static constexpr double segmentTolerance = 0.0001;

    // The points a component's hull is built from, with their bounding box.
    struct Hullpoints {
        std::vector<compaction::Point> points;
        KVector topLeft{G, G};
        KVector bottomRight{-G, -G};

        void addPoint(double x, double y);
        void addVector(const KVector& v) { addPoint(v.x, v.y); }
        // The four corners: top-left, top-right, bottom-left, bottom-right.
        void addRectangle(const VazRectangle& r);
    };

    // Per port side (by ordinal), the span of the outer segments of a
    // component's external edges and the reach of their dummies' margins.
    struct OuterSegments {
        std::array<double, 5> minValues{G, G, G, G, G};
        std::array<double, 5> maxValues{-G, -G, -G, -G, -G};
        std::array<double, 5> extent{-G, -G, -G, -G, -G};
    };

    // The pieces of one external edge; the outer segment touches the
    // external port.
    struct Segments {
        std::vector<std::pair<KVector, KVector>> innerSegments;
        std::pair<KVector, KVector> outerSegment;
    };

    // One external edge and the end of it that belongs to an external-port
    // dummy (null when neither end does).
    struct InternalExternalExtension {
        LEdge* edge = nullptr;
        LPort* externalPort = nullptr;
        PortSide externalPortSide = PortSide::UNDEFINED;

        Direction direction() const { return directionOfSide(externalPortSide); }
    };

    // Compacts the component graphs, moving their contents in place.
    void compact(const std::vector<LGraph*>& graphs, double spacing);

    const KVector& getYetAnotherOffset() const { return yetAnotherOffset; }
    const KVector& getCompactedGraphSize() const { return compactedGraphSize; }

    std::unique_ptr<InternalComponent> buildComponent(LGraph& graph);
    // A normal node for a component made of external-port dummies only.
    static LNode* addFillerNode(LGraph& graph);
    Hullpoints collectHullPoints(LGraph& graph) const;
    // The corners of the shape's box widened by its margin (nodes and
    // ports have one), moved by the offset.
    static void addShapeCorners(Hullpoints& hull, const LShape& shape, const KVector& offset);
    static bool isExternalEdge(const LEdge& edge);
    InternalExternalExtension makeExternalExtension(LEdge& edge, Hullpoints& hull, OuterSegments& outer) const;
    Segments splitExternalEdge(const LEdge& edge, const InternalExternalExtension& extension) const;
    static VazRectangle segmentRectangle(const KVector& a, const KVector& b, double thickness);
    // The point moved at least out to the drawing's border line of the side.
    KVector borderPosition(const KVector& point, PortSide side) const;
    // The port's absolute anchor moved onto its node's margin box.
    static KVector portPointOnMargin(const LPort& port);
    static Direction directionOfSide(PortSide side);

    std::unique_ptr<OneDimensionalComponentsCompaction> compactor;
    KVector yetAnotherOffset;
    KVector compactedGraphSize;
    // The drawing's box (nodes with margins) before compaction.
    KVector graphTopLeft{G, G};
    KVector graphBottomRight{-G, -G};
};

}  // namespace kavel::layered::components
