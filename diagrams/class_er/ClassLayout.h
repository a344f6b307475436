// Layout of a class diagram through the layout engine: class boxes sized
// from their text with fixed metrics, a downward layered graph with
// orthogonal routes, and the laid-out tree read back into positioned boxes,
// relationship polylines and label positions.
#pragma once

#include "diagrams/flowchart/LayoutResultConversion.h"
#include "diagrams/model/ClassDiagram.h"
#include "diagrams/model/Positioned.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace dravix::class_ {

// The class-box metrics.
namespace CLS {
inline constexpr double padding = 40;
inline constexpr double boxPaddingX = 8;
inline constexpr double headerHeight = 32;
inline constexpr double annotationHeight = 16;
inline constexpr double memberRowHeight = 20;
inline constexpr double sectionPaddingY = 8;
inline constexpr double emptySectionHeight = 8;
inline constexpr double minWidth = 120;
inline constexpr double memberFontSize = 11;
inline constexpr int memberFontWeight = 400;
inline constexpr double nodeSpacing = 40;
inline constexpr double layerSpacing = 60;
}  // namespace CLS

struct ClassBoxSize {
    double width = 0;
    double height = 0;
    double headerHeight = 0;
    double attrHeight = 0;
    double methodHeight = 0;
    bool operator==(const ClassBoxSize&) const = default;
};

namespace layout {

using Json = nlohmann::json;
// Box sizes by class id; a later class with the same id replaces the earlier.
using ClassBoxSizes = std::unordered_map<std::string, ClassBoxSize>;

struct ClassLayoutGraph {
    Json graph;
    ClassBoxSizes sizes;
};

// The whole layout. A diagram without classes is 0 by 0 with no
// relationships and runs no layout. Throws a LimitError for a diagram beyond
// the module's bounds, and the errors of the graph check and of the engine
// (VAZ::Error, among them the 30-second time-out) unchanged.
PositionedClassDiagram layoutClassDiagram(const std::vector<ClassNode>& classes,
                                          const std::vector<ClassRelationship>& relationships);
// The same for a parsed diagram; its namespaces take no part.
PositionedClassDiagram layoutClassDiagram(const ClassDiagram& diagram);

// The layout graph and the box sizes; never fails.
ClassLayoutGraph buildClassLayoutGraph(const std::vector<ClassNode>& classes,
                                       const std::vector<ClassRelationship>& relationships);
// The laid-out tree back into positioned records; never fails. Boxes in the
// order of the tree's children; one relationship per relationship, in their
// order, routed by the edge named "e" and its index (no route without one).
PositionedClassDiagram readClassLayoutResult(const Json& result, const std::vector<ClassNode>& classes,
                                             const std::vector<ClassRelationship>& relationships,
                                             const ClassBoxSizes& sizes);

// The member as one row of text: visibility and a blank, the name (with the
// parenthesised parameters for a method), ": " and the type when it has one.
std::string memberText(const ClassMember& member);
// The box size rule for one class.
ClassBoxSize classBoxSize(const ClassNode& node);

// Numbers and lists of the laid-out tree are read as the flowchart layout
// reads them.
using dravix::layout::dictionaryArray;
using dravix::layout::numberValue;

namespace detail {

// The layout with the run step given and without the bounds check: the
// entries pass the shared engine's run, tests pass canned trees.
PositionedClassDiagram layOut(const std::vector<ClassNode>& classes,
                              const std::vector<ClassRelationship>& relationships,
                              const std::function<Json(const Json&)>& run);

}  // namespace detail

}  // namespace layout

}  // namespace dravix::class_
