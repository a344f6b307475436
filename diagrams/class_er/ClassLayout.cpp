// The class-diagram layout: box sizes, the layout graph, the run on the
// shared engine and the reading of the laid-out tree.
#include "diagrams/class_er/ClassLayout.h"

#include "base/NumberText.h"
#include "base/Unicode.h"
#include "diagrams/class_er/LayoutGraphText.h"
#include "diagrams/flowchart/LayoutGraphParts.h"
#include "diagrams/flowchart/LayoutResultConversion.h"
#include "diagrams/flowchart/NodeSizes.h"
#include "diagrams/flowchart/VazInstance.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/TextMetrics.h"

#include <algorithm>

namespace dravix::class_::layout {

namespace {

// The name's width is measured at this size. ClassRenderer.cpp holds its own 13 for drawing it, so
// the two values have to change together.
constexpr double nameFontSize = 13;
constexpr int nameFontWeight = 500;
// Member rows are set in a monospaced font: every character is this wide in
// units of the font size.
constexpr double memberCharacterWidth = 0.6;

// A null object, a value that isn't an object and an absent key all give null, so calls can be
// nested without checks in between. The pointer leads into the caller's tree and is good only
// while that tree stays alive and unchanged.
const Json* member(const Json* object, const char* key) {
    if (!object || !object->is_object()) return nullptr;
    auto it = object->find(key);
    return it == object->end() ? nullptr : &*it;
}

const std::string* textMember(const Json* object, const char* key) {
    const Json* value = member(object, key);
    return value && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

std::optional<double> numberMember(const Json* object, const char* key) {
    return numberValue(member(object, key));
}

// Width comes from a count, not from font measurement: 11 times 0.6 is 6.6 per character, so the
// row "+ id: int" with its 9 characters takes 59.4. Graphemes are counted instead of bytes, so an
// accented letter in UTF-8 is still one column. An empty list gives 0.
double widestMember(const std::vector<ClassMember>& members) {
    double widest = 0;
    for (const ClassMember& m : members) {
        const double characters = static_cast<double>(base::graphemeCount(memberText(m)));
        widest = std::max(widest, characters * CLS::memberFontSize * memberCharacterWidth);
    }
    return widest;
}

// Numbers go in as text, like the other option values, which is why each passes through
// formatDouble or paddingText.
Json rootLayoutOptions() {
    Json options = Json::object();
    options["vaz.algorithm"] = "layered";
    options["vaz.direction"] = "DOWN";
    options["vaz.spacing.nodeNode"] = base::formatDouble(CLS::nodeSpacing);
    options["vaz.layered.spacing.nodeNodeBetweenLayers"] = base::formatDouble(CLS::layerSpacing);
    options["vaz.padding"] = class_er::paddingText(CLS::padding);
    options["vaz.edgeRouting"] = "ORTHOGONAL";
    options["vaz.edgeLabels.placement"] = "CENTER";
    options["vaz.layered.edgeLabels.sideSelection"] = "ALWAYS_DOWN";
    // A relationship of a class with itself reaches out far enough for the
    // markers at its ends.
    options["vaz.layered.spacing.nodeSelfLoop"] = base::formatDouble(24);
    return options;
}

// Points run from start through the bends to the end, and the renderer relies on that order to
// find each end's neighbour. Only the first section is read, and a point lacking x or y is
// dropped. A null edge gives an empty route.
std::vector<ClassPoint> routeOf(const Json* edge) {
    std::vector<ClassPoint> points;
    const std::vector<const Json*> sections = dictionaryArray(member(edge, "sections"));
    if (sections.empty()) return points;
    const Json* section = sections.front();
    auto add = [&](const Json* point) {
        const std::optional<double> x = numberMember(point, "x"), y = numberMember(point, "y");
        if (x && y) points.push_back({*x, *y});
    };
    add(member(section, "startPoint"));
    for (const Json* bend : dictionaryArray(member(section, "bendPoints"))) add(bend);
    add(member(section, "endPoint"));
    return points;
}

// The tree places a label by its top left corner, while the renderer centres text on a point, so
// half the size is added: x 100 with width 40 gives 120. A missing width or height counts as 0.
// Without a position the renderer falls back to a point of the route.
std::optional<ClassPoint> labelCentre(const Json* edge) {
    const std::vector<const Json*> labels = dictionaryArray(member(edge, "labels"));
    if (labels.empty()) return std::nullopt;
    const Json* label = labels.front();
    const std::optional<double> x = numberMember(label, "x"), y = numberMember(label, "y");
    if (!x || !y) return std::nullopt;
    const double width = numberMember(label, "width").value_or(0);
    const double height = numberMember(label, "height").value_or(0);
    return ClassPoint{*x + width / 2, *y + height / 2};
}

}  // namespace

// A public method add with params "int x" and type bool reads "+ add(int x): bool". The box width
// is taken from this text while renderMember draws the same parts as separate spans, so a change
// to the row's form belongs in both.
std::string memberText(const ClassMember& m) {
    std::string text;
    if (!m.visibility.empty()) text = m.visibility + " ";
    text += m.isMethod ? m.name + "(" + m.params.value_or("") + ")" : m.name;
    if (m.type) text += ": " + *m.type;
    return text;
}

// The widest of name and rows sets the width, with 8 of padding on each side and 120 as the floor:
// a 20-character row gives 132 + 16 = 148. With no annotation, two attributes and one method, the
// height is 32 + 48 + 28 = 108.
ClassBoxSize classBoxSize(const ClassNode& node) {
    const double nameWidth = text_metrics::measureTextWidth(node.label, nameFontSize, nameFontWeight);
    const double widest = std::max({nameWidth, widestMember(node.attributes), widestMember(node.methods)});
    ClassBoxSize size;
    size.width = std::max(CLS::minWidth, widest + 2 * CLS::boxPaddingX);
    size.headerHeight = node.annotation ? CLS::headerHeight + CLS::annotationHeight : CLS::headerHeight;
    // The padding is added even with no rows, so an empty section keeps a height of 8 and the two
    // dividers stay apart.
    size.attrHeight = CLS::memberRowHeight * static_cast<double>(node.attributes.size()) + CLS::sectionPaddingY;
    size.methodHeight = CLS::memberRowHeight * static_cast<double>(node.methods.size()) + CLS::sectionPaddingY;
    size.height = size.headerHeight + size.attrHeight + size.methodHeight;
    return size;
}

ClassLayoutGraph buildClassLayoutGraph(const std::vector<ClassNode>& classes,
                                       const std::vector<ClassRelationship>& relationships) {
    ClassLayoutGraph out;
    // Sizes are filled for the whole list before any child is written. With a repeated id, each
    // child of that id therefore gets the last class's size, and the lookup below can't miss.
    for (const ClassNode& node : classes) out.sizes.insert_or_assign(node.id, classBoxSize(node));
    Json children = Json::array();
    for (const ClassNode& node : classes) {
        const ClassBoxSize& size = out.sizes.at(node.id);
        children.push_back({{"id", node.id}, {"width", size.width}, {"height", size.height}});
    }
    Json edges = Json::array();
    for (std::size_t i = 0; i < relationships.size(); ++i) {
        const ClassRelationship& r = relationships[i];
        // The edge id carries the relationship's index, the only link by which
        // readClassLayoutResult finds the route again. Two relationships between the same classes
        // stay distinct this way.
        Json edge = {
            {"id", dravix::layout::edgeId(i)}, {"sources", Json::array({r.from})}, {"targets", Json::array({r.to})}};
        // An empty label is treated like an absent one and claims no room in the layout.
        // Cardinalities aren't handed over at all; the renderer places them beside the finished
        // route.
        if (r.label && !r.label->empty()) {
            const dravix::layout::BoxSize size = dravix::layout::relationLabelSize(*r.label);
            edge["labels"] = Json::array({{{"text", *r.label}, {"width", size.width}, {"height", size.height}}});
        }
        edges.push_back(std::move(edge));
    }
    out.graph = {{"id", "root"}, {"layoutOptions", rootLayoutOptions()}, {"children", children}, {"edges", edges}};
    return out;
}

PositionedClassDiagram readClassLayoutResult(const Json& result, const std::vector<ClassNode>& classes,
                                             const std::vector<ClassRelationship>& relationships,
                                             const ClassBoxSizes& sizes) {
    std::unordered_map<std::string, const ClassNode*> classById;
    // The last class with a repeated id wins here, matching the rule for sizes, so text and box
    // size come from the same class.
    for (const ClassNode& node : classes) classById.insert_or_assign(node.id, &node);

    PositionedClassDiagram diagram;
    for (const Json* child : dictionaryArray(member(&result, "children"))) {
        const std::string* id = textMember(child, "id");
        if (!id) continue;
        const auto node = classById.find(*id);
        const auto size = sizes.find(*id);
        // A child is kept only if its id is known both as a class and in the sizes; others are
        // passed over without an error.
        if (node == classById.end() || size == sizes.end()) continue;
        const ClassNode& cls = *node->second;
        const ClassBoxSize& box = size->second;
        // Position and outer size come from the tree, with the computed box as fallback. The
        // header and section heights always come from the box, since the graph passed on only the
        // total height.
        diagram.classes.push_back(
            {cls.id, cls.label, cls.annotation, cls.attributes, cls.methods, numberMember(child, "x").value_or(0),
             numberMember(child, "y").value_or(0), numberMember(child, "width").value_or(box.width),
             numberMember(child, "height").value_or(box.height), box.headerHeight, box.attrHeight, box.methodHeight});
    }

    // The first edge named for each relationship routes it.
    std::vector<const Json*> edgeOf(relationships.size(), nullptr);
    for (const Json* edge : dictionaryArray(member(&result, "edges"))) {
        const std::string* id = textMember(edge, "id");
        if (!id) continue;
        if (auto index = class_er::relationshipIndexOfEdge(*id, relationships.size()); index && !edgeOf[*index])
            edgeOf[*index] = edge;
    }
    diagram.relationships.reserve(relationships.size());
    // Each relationship yields one record, even when no edge was found for it. Its route is then
    // empty and its label centre absent, so the renderer draws nothing for it.
    for (std::size_t i = 0; i < relationships.size(); ++i) {
        const ClassRelationship& r = relationships[i];
        diagram.relationships.push_back({r.from, r.to, r.type, r.markerAt, r.label, r.fromCardinality, r.toCardinality,
                                         routeOf(edgeOf[i]), labelCentre(edgeOf[i])});
    }
    diagram.width = numberMember(&result, "width").value_or(600);
    diagram.height = numberMember(&result, "height").value_or(400);
    return diagram;
}

PositionedClassDiagram detail::layOut(const std::vector<ClassNode>& classes,
                                      const std::vector<ClassRelationship>& relationships,
                                      const std::function<Json(const Json&)>& run) {
    // Tests call this function directly, so the empty case is handled here as well as in the
    // public entry.
    if (classes.empty()) return {};
    const ClassLayoutGraph built = buildClassLayoutGraph(classes, relationships);
    return readClassLayoutResult(run(built.graph), classes, relationships, built.sizes);
}

PositionedClassDiagram layoutClassDiagram(const std::vector<ClassNode>& classes,
                                          const std::vector<ClassRelationship>& relationships) {
    if (classes.empty()) return {};
    // The bounds are checked before the graph is built, so an oversized diagram throws without
    // starting the engine.
    limits::check(classes, relationships);
    return detail::layOut(classes, relationships, vaz_instance::runVazLayout);
}

PositionedClassDiagram layoutClassDiagram(const ClassDiagram& diagram) {
    return layoutClassDiagram(diagram.classes, diagram.relationships);
}

}  // namespace dravix::class_::layout
