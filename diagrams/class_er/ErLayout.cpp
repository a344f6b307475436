// The ER-diagram layout: box sizes, the record graph and its dictionary
// form, the run on the shared engine and the mapping of the answer.
#include "diagrams/class_er/ErLayout.h"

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
#include <array>
#include <cmath>
#include <utility>

namespace dravix::er::layout {

namespace {

constexpr double nameFontSize = 13;
constexpr int nameFontWeight = 500;
// The SVG writer also sets attribute rows at size 11, so the two must change together or the
// measured box no longer fits its rows.
constexpr double rowFontSize = 11;
// Attribute rows are set in a monospaced font: every character is this wide
// in units of the font size.
constexpr double rowCharacterWidth = 0.6;
// Added once to the widest text, so it covers both sides together: 14 on the left and 14 on the
// right.
constexpr double boxPaddingX = 28;
constexpr double minWidth = 140;
// Stands in for an entity id without a stored size. It equals the smallest box entityBoxSize
// gives: minWidth wide, and a header of 34 plus one row of 22 high.
constexpr ErBoxSize defaultBox{140, 56};

// The pointer leads into the object itself, so it holds only while that object lives unchanged. A
// missing key gives null, which callers test before they read.
const Json* member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<double> numberMember(const Json& object, const char* key) {
    return numberValue(member(object, key));
}

// Option values are texts, so the numbers go through formatDouble. decodeNodeFields likewise
// accepts options only when each value is a text.
std::map<std::string, std::string> rootLayoutOptions() {
    return {
        {"vaz.algorithm", "layered"},
        {"vaz.direction", "RIGHT"},
        {"vaz.spacing.nodeNode", base::formatDouble(70)},
        {"vaz.layered.spacing.nodeNodeBetweenLayers", base::formatDouble(90)},
        {"vaz.padding", class_er::paddingText(40)},
        {"vaz.edgeRouting", "ORTHOGONAL"},
        {"vaz.edgeLabels.placement", "CENTER"},
        // A relationship of an entity with itself reaches out far enough for
        // the crow's feet at both its ends.
        {"vaz.layered.spacing.nodeSelfLoop", base::formatDouble(24)},
    };
}

Json encodePoint(const VazPoint& point) {
    return {{"x", point.x}, {"y", point.y}};
}

// A list of the records a decoder reads, the entries that decode to none
// dropped; absent when the value is no list.
template <typename Record>
std::optional<std::vector<Record>> decodeList(const Json* value, std::optional<Record> (*decode)(const Json&)) {
    // Absent and empty differ here: a value that is no array gives nullopt, while an array whose
    // entries all fail to decode gives an empty list.
    if (!value || !value->is_array()) return std::nullopt;
    std::vector<Record> out;
    for (const Json& item : *value)
        if (std::optional<Record> record = decode(item)) out.push_back(std::move(*record));
    return out;
}

// A list of texts; none when the value is no list or holds anything else.
std::optional<std::vector<std::string>> textList(const Json* value) {
    if (!value || !value->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const Json& item : *value) {
        // Unlike decodeList, one wrong entry voids the whole list. decodeVazEdge then drops the
        // edge, rather than keep it with one of its sources or targets missing.
        if (!item.is_string()) return std::nullopt;
        out.push_back(item.get<std::string>());
    }
    return out;
}

// A node's own fields; children are read by the caller.
VazNode decodeNodeFields(const Json& value) {
    // The value must have passed isDecodableNode first, since at("id") throws when the key is
    // missing and get throws when it holds no text.
    VazNode node;
    node.id = value.at("id").get<std::string>();
    node.width = numberMember(value, "width");
    node.height = numberMember(value, "height");
    node.x = numberMember(value, "x");
    node.y = numberMember(value, "y");
    if (const Json* options = member(value, "layoutOptions"); options && options->is_object()) {
        std::map<std::string, std::string> texts;
        // The options are taken whole or not at all: a single value that is no text stops the loop
        // and leaves layoutOptions absent, so no partial set passes for the full one.
        bool allTexts = true;
        for (const auto& [key, option] : options->items()) {
            if (!option.is_string()) {
                allTexts = false;
                break;
            }
            texts.emplace(key, option.get<std::string>());
        }
        if (allTexts) node.layoutOptions = std::move(texts);
    }
    node.edges = decodeList<VazEdge>(member(value, "edges"), decodeVazEdge);
    return node;
}

// The one requirement on a node is a text id. The root and each child are tested with this before
// decodeNodeFields reads them.
bool isDecodableNode(const Json& value) {
    if (!value.is_object()) return false;
    const Json* id = member(value, "id");
    return id && id->is_string();
}

}  // namespace

std::string attributeRowText(const ErAttribute& attribute) {
    std::string text = attribute.type + "  " + attribute.name;
    if (!attribute.keys.empty()) {
        text += "  ";
        for (std::size_t i = 0; i < attribute.keys.size(); ++i) {
            if (i > 0) text += ',';
            text += attribute.keys[i];
        }
    }
    return text;
}

// The box takes the widest of three: the minimum, the padded name and the padded longest row. With
// a short name and three attributes, the longest 25 characters, a row measures 25 * 11 * 0.6 =
// 165, so the box is 165 + 28 = 193 wide and 34 + 22 * 3 = 100 high.
ErBoxSize entityBoxSize(const ErEntity& entity) {
    const double nameWidth = text_metrics::measureTextWidth(entity.label, nameFontSize, nameFontWeight);
    double widestRow = 0;
    for (const ErAttribute& attribute : entity.attributes) {
        // Graphemes are counted, not bytes, so that an accented letter takes one character cell.
        // Type "int", name "id" and keys PK and FK give "int  id  PK,FK", 14 characters or 92.4
        // units.
        const double characters = static_cast<double>(base::graphemeCount(attributeRowText(attribute)));
        widestRow = std::max(widestRow, characters * rowFontSize * rowCharacterWidth);
    }
    // An entity without attributes still gets one row, because the SVG writer puts its "(no
    // attributes)" line there.
    const double rows = static_cast<double>(std::max<std::size_t>(entity.attributes.size(), 1));
    return {std::max({minWidth, nameWidth + boxPaddingX, widestRow + boxPaddingX}),
            entityHeaderHeight + entityRowHeight * rows};
}

ErLayoutGraph buildErLayoutGraph(const std::vector<ErEntity>& entities,
                                 const std::vector<ErRelationship>& relationships) {
    ErLayoutGraph out;
    // All sizes are stored before the first child is made. When two entities share an id, both
    // children therefore get the size of the later one, the same size that the map returns for
    // that id afterwards.
    for (const ErEntity& entity : entities) out.sizes.insert_or_assign(entity.id, entityBoxSize(entity));
    std::vector<VazNode> children;
    children.reserve(entities.size());
    for (const ErEntity& entity : entities) {
        const auto size = out.sizes.find(entity.id);
        const ErBoxSize box = size == out.sizes.end() ? defaultBox : size->second;
        VazNode child;
        child.id = entity.id;
        child.width = box.width;
        child.height = box.height;
        children.push_back(std::move(child));
    }
    std::vector<VazEdge> edges;
    edges.reserve(relationships.size());
    for (std::size_t i = 0; i < relationships.size(); ++i) {
        const ErRelationship& r = relationships[i];
        // The id comes from the index and not from the entities, since several relationships may
        // join the same pair. buildPositionedErDiagram reads the index back to find the route, so
        // the order of relationships must be the same in both calls.
        VazEdge edge{dravix::layout::edgeId(i), {r.entity1}, {r.entity2}, std::nullopt, std::nullopt};
        // A label is passed with its measured size so that the engine can reserve room for it; its
        // position stays absent until the answer supplies one. An empty label is left out and
        // takes no room.
        if (!r.label.empty()) {
            const dravix::layout::BoxSize size = dravix::layout::relationLabelSize(r.label);
            edge.labels = std::vector<VazLabel>{{r.label, size.width, size.height, std::nullopt, std::nullopt}};
        }
        edges.push_back(std::move(edge));
    }
    out.root.id = "root";
    out.root.layoutOptions = rootLayoutOptions();
    out.root.children = std::move(children);
    out.root.edges = std::move(edges);
    return out;
}

// The graph goes out in dictionary form and the answer comes back through decodeVazNode, so `run`
// sees JSON only. Whatever `run` throws passes through unchanged; layoutErDiagram relies on that
// to recognise a time-out.
VazNode detail::runErLayout(const VazNode& root, const std::function<Json(const Json&)>& run) {
    std::optional<VazNode> laidOut = decodeVazNode(run(encodeVazNode(root)));
    // An answer without a root to read is a failed layout, not a layout of
    // boxes stacked at the origin.
    if (!laidOut) throw kavel::VAZ::Error::invalidResult();
    return std::move(*laidOut);
}

VazNode runErLayout(const VazNode& root) {
    return detail::runErLayout(root, vaz_instance::runVazLayout);
}

PositionedErDiagram buildPositionedErDiagram(const VazNode& laidOut, const std::vector<ErEntity>& entities,
                                             const std::vector<ErRelationship>& relationships,
                                             const ErBoxSizes& sizes) {
    std::unordered_map<std::string, const ErEntity*> entityById;
    // The map holds pointers into `entities`, which must not change during the call. The later of
    // two entities with one id wins, in step with the sizes map.
    for (const ErEntity& entity : entities) entityById.insert_or_assign(entity.id, &entity);

    PositionedErDiagram diagram;
    if (laidOut.children) {
        for (const VazNode& child : *laidOut.children) {
            const auto found = entityById.find(child.id);
            // A child whose id belongs to no entity is skipped, so the diagram holds only boxes
            // that have a label and attributes to show.
            if (found == entityById.end()) continue;
            const ErEntity& entity = *found->second;
            const auto size = sizes.find(entity.id);
            const ErBoxSize box = size == sizes.end() ? defaultBox : size->second;
            // Width and height come from the answer first, then from the size that was asked for,
            // and from defaultBox last. A missing position becomes 0.
            diagram.entities.push_back({entity.id, entity.label, entity.attributes, child.x.value_or(0),
                                        child.y.value_or(0), child.width.value_or(box.width),
                                        child.height.value_or(box.height), entityHeaderHeight, entityRowHeight});
        }
    }

    // The first edge named for each relationship routes it.
    std::vector<const VazEdge*> edgeOf(relationships.size(), nullptr);
    if (laidOut.edges) {
        for (const VazEdge& edge : *laidOut.edges) {
            // With three relationships "e2" gives index 2, while "e3" gives none because it is not
            // below the count. That bound is what keeps the access to edgeOf in range.
            const auto index = class_er::relationshipIndexOfEdge(edge.id, relationships.size());
            if (index && !edgeOf[*index]) edgeOf[*index] = &edge;
        }
    }
    diagram.relationships.reserve(relationships.size());
    for (std::size_t i = 0; i < relationships.size(); ++i) {
        const ErRelationship& r = relationships[i];
        std::vector<ErPoint> points;
        std::optional<ErPoint> labelPosition;
        // Without an edge or a section the relationship is still added, with an empty point list.
        // The positions in the list thus stay aligned with the input, and the SVG writer draws
        // nothing for fewer than two points. Only the first section is read.
        if (const VazEdge* edge = edgeOf[i]; edge && edge->sections && !edge->sections->empty()) {
            const VazSection& section = edge->sections->front();
            // The order is start, bends, end, so the first point lies at entity1 and the last at
            // entity2. growCrowdedSides and renderCardinalityMarks both depend on this to match
            // each end with its entity.
            points.push_back({section.startPoint.x, section.startPoint.y});
            if (section.bendPoints)
                for (const VazPoint& bend : *section.bendPoints) points.push_back({bend.x, bend.y});
            points.push_back({section.endPoint.x, section.endPoint.y});
            // The engine keeps other lines out of the room it gave the label;
            // the route's midpoint may lie where several lines run side by
            // side.
            if (edge->labels && !edge->labels->empty() && !r.label.empty()) {
                const VazLabel& label = edge->labels->front();
                // The label's x and y mark its corner, while labelPosition is its centre. A label
                // of 50 by 20 at (100, 40) is therefore centred at (125, 50). When either
                // coordinate is missing the position stays empty and the SVG writer takes the
                // midpoint of the route.
                if (label.x && label.y)
                    labelPosition = ErPoint{*label.x + label.width / 2, *label.y + label.height / 2};
            }
        }
        diagram.relationships.push_back({r.entity1, r.entity2, r.cardinality1, r.cardinality2, r.label, r.identifying,
                                         std::move(points), labelPosition});
    }
    // A canvas of 600 by 400 is assumed when the answer gives no size for its root.
    diagram.width = laidOut.width.value_or(600);
    diagram.height = laidOut.height.value_or(400);
    return diagram;
}

// Works in three steps: gather the line ends on each side, find the smallest gap between
// neighbours, and lengthen the sides that are too tight. Only `sizes` changes; the diagram keeps
// its old boxes until the caller copies the sizes into the graph and runs the layout again.
bool growCrowdedSides(const PositionedErDiagram& diagram, ErBoxSizes& sizes) {
    // Line ends by entity and side (north, east, south, west), as the
    // coordinate along the side.
    std::unordered_map<std::string, std::size_t> entityIndex;
    for (std::size_t i = 0; i < diagram.entities.size(); ++i) entityIndex.insert_or_assign(diagram.entities[i].id, i);
    std::vector<std::array<std::vector<double>, 4>> ends(diagram.entities.size());
    const auto addEnd = [&](const std::string& id, const ErPoint& point) {
        const auto found = entityIndex.find(id);
        // Ends of unknown entities are left out, and so are points that are not finite, which
        // would spoil the distances and the sorting below.
        if (found == entityIndex.end() || !std::isfinite(point.x) || !std::isfinite(point.y)) return;
        const PositionedErEntity& e = diagram.entities[found->second];
        // On the outline, within half a unit; the nearest side takes it.
        constexpr double tolerance = 0.5;
        // A point counts towards the top or bottom only within the box's horizontal span, and
        // towards the left or right only within its vertical span. Otherwise the distance is
        // infinite, so a point that merely lies in line with a distant side is not taken for one
        // on it.
        const bool alongX = point.x >= e.x - tolerance && point.x <= e.x + e.width + tolerance;
        const bool alongY = point.y >= e.y - tolerance && point.y <= e.y + e.height + tolerance;
        const std::array<double, 4> distance{
            alongX ? std::abs(point.y - e.y) : INFINITY, alongY ? std::abs(point.x - (e.x + e.width)) : INFINITY,
            alongX ? std::abs(point.y - (e.y + e.height)) : INFINITY, alongY ? std::abs(point.x - e.x) : INFINITY};
        // For a box of 140 by 56 at the origin the point (140, 20) has the distances 20, 0, 36 and
        // 140, so it falls on side 1, east. In a tie min_element returns the first, so a point
        // exactly on the top right corner counts as north.
        const auto side =
            static_cast<std::size_t>(std::min_element(distance.begin(), distance.end()) - distance.begin());
        if (distance[side] > tolerance) return;
        // Even sides run horizontally and store x, odd sides run vertically and store y. The
        // choice between width and height further down uses the same parity.
        ends[found->second][side].push_back(side % 2 == 0 ? point.x : point.y);
    };
    // A relationship of an entity with itself adds both its ends to the same box. A route of fewer
    // than two points has no ends to add.
    for (const PositionedErRelationship& r : diagram.relationships) {
        if (r.points.size() < 2) continue;
        addEnd(r.entity1, r.points.front());
        addEnd(r.entity2, r.points.back());
    }
    bool grown = false;
    for (std::size_t i = 0; i < diagram.entities.size(); ++i) {
        const PositionedErEntity& e = diagram.entities[i];
        const auto size = sizes.find(e.id);
        // An entity without an entry in `sizes` cannot grow, as there is nothing to store the new
        // length in.
        if (size == sizes.end()) continue;
        for (std::size_t side = 0; side < 4; ++side) {
            std::vector<double>& along = ends[i][side];
            if (along.size() < 2) continue;
            // After sorting, the smallest gap lies between two neighbours, so one pass over
            // adjacent pairs is enough.
            std::sort(along.begin(), along.end());
            double closest = INFINITY;
            for (std::size_t k = 1; k < along.size(); ++k) closest = std::min(closest, along[k] - along[k - 1]);
            // The small allowance absorbs rounding, so ends that the engine placed exactly 14
            // apart do not start another round.
            if (closest >= markSpacing - 1e-9) continue;
            // Ends spread evenly divide a side into one more gap than there are ends, counting
            // those at the corners. Four ends on a height of 56 stand 56 / 5 = 11.2 apart, which
            // is too close; they need 14 * 5 = 70, and the height becomes 70.
            const double needed = markSpacing * static_cast<double>(along.size() + 1);
            double& length = side % 2 == 0 ? size->second.width : size->second.height;
            // A length only increases. North and south share the width, and east and west the
            // height, so the larger need of the pair remains. A crowded side that is already long
            // enough changes nothing, and reporting no growth then ends the rounds.
            if (needed > length) {
                length = needed;
                grown = true;
            }
        }
    }
    return grown;
}

// The first run must succeed, since its errors reach the caller. The later runs only improve on
// its result, and each starts from the graph of the run before with larger boxes.
PositionedErDiagram detail::layoutErDiagram(const std::vector<ErEntity>& entities,
                                            const std::vector<ErRelationship>& relationships, const TimedRun& run,
                                            const std::function<double()>& clock) {
    if (entities.empty()) return {};
    // The bounds are checked before any box is measured or the engine started, so an oversized
    // diagram costs next to nothing.
    limits::check(entities, relationships);
    // Every run of one diagram draws on one budget: rounds that each had
    // the whole of it made a diagram cost three time-outs.
    const double deadline = clock() + vaz_instance::layoutTimeoutSeconds;
    ErLayoutGraph built = buildErLayoutGraph(entities, relationships);
    // The lambda refers to `built` instead of copying it, so each call encodes the child sizes as
    // they stand at that moment. The rounds below need this to send the grown boxes.
    const auto runWithin = [&](double seconds) {
        return detail::runErLayout(built.root, [&](const Json& graph) { return run(graph, seconds); });
    };
    PositionedErDiagram diagram =
        buildPositionedErDiagram(runWithin(vaz_instance::layoutTimeoutSeconds), entities, relationships, built.sizes);
    // The engine spreads an entity's line ends evenly along each side; sides
    // do not change as boxes grow, so one more run mostly settles them.
    constexpr int growthRounds = 2;
    // The round number is tested first, so growCrowdedSides is not called again after the last
    // round. With two rounds the engine runs three times at most.
    for (int round = 0; round < growthRounds && growCrowdedSides(diagram, built.sizes); ++round) {
        // A round the budget has no time left for leaves the diagram as it
        // stands: whole, only with its marks closer together.
        const double left = deadline - clock();
        if (!(left > 0)) break;
        // buildErLayoutGraph sets the children even when the list is empty, and it makes them from
        // the same entities as the sizes, so neither the dereference nor at() can fail here.
        for (VazNode& child : *built.root.children) {
            const ErBoxSize& box = built.sizes.at(child.id);
            child.width = box.width;
            child.height = box.height;
        }
        try {
            // `diagram` is assigned only after both the run and the mapping have returned, so an
            // exception leaves the previous result whole.
            diagram = buildPositionedErDiagram(runWithin(left), entities, relationships, built.sizes);
        } catch (const kavel::VAZ::Error& error) {
            // Only a time-out is absorbed, because an earlier layout is there to fall back on. Any
            // other error is passed on, even though a usable diagram exists.
            if (error.kind() != kavel::VAZ::Error::Kind::timedOut) throw;
            break;
        }
    }
    return diagram;
}

PositionedErDiagram layoutErDiagram(const std::vector<ErEntity>& entities,
                                    const std::vector<ErRelationship>& relationships) {
    return detail::layoutErDiagram(entities, relationships, vaz_instance::runVazLayoutWithin, kavel::systemWallClock);
}

Json encodeVazLabel(const VazLabel& label) {
    Json out = {{"text", label.text}, {"width", label.width}, {"height", label.height}};
    // Absent coordinates are left out instead of written as 0, so that decoding brings them back
    // as absent and not as a position at the origin.
    if (label.x) out["x"] = *label.x;
    if (label.y) out["y"] = *label.y;
    return out;
}

Json encodeVazSection(const VazSection& section) {
    Json out = {{"startPoint", encodePoint(section.startPoint)}, {"endPoint", encodePoint(section.endPoint)}};
    if (section.bendPoints) {
        Json bends = Json::array();
        for (const VazPoint& point : *section.bendPoints) bends.push_back(encodePoint(point));
        out["bendPoints"] = std::move(bends);
    }
    return out;
}

Json encodeVazEdge(const VazEdge& edge) {
    Json out = {{"id", edge.id}, {"sources", edge.sources}, {"targets", edge.targets}};
    // An absent list writes no key, while an empty one writes an empty array. decodeVazEdge keeps
    // the two apart in the same way.
    if (edge.labels) {
        Json labels = Json::array();
        for (const VazLabel& label : *edge.labels) labels.push_back(encodeVazLabel(label));
        out["labels"] = std::move(labels);
    }
    if (edge.sections) {
        Json sections = Json::array();
        for (const VazSection& section : *edge.sections) sections.push_back(encodeVazSection(section));
        out["sections"] = std::move(sections);
    }
    return out;
}

Json encodeVazNode(const VazNode& root) {
    // Nesting is walked with a stack: each node's children array is sized
    // before pointers into it are taken, so the pointers stay valid.
    Json out;
    std::vector<std::pair<const VazNode*, Json*>> stack{{&root, &out}};
    while (!stack.empty()) {
        // The pair is copied out before the pop; a reference to it would dangle as soon as
        // pop_back ran.
        auto [node, target] = stack.back();
        stack.pop_back();
        Json& json = *target;
        json = Json::object();
        json["id"] = node->id;
        if (node->width) json["width"] = *node->width;
        if (node->height) json["height"] = *node->height;
        if (node->x) json["x"] = *node->x;
        if (node->y) json["y"] = *node->y;
        if (node->layoutOptions) json["layoutOptions"] = *node->layoutOptions;
        if (node->edges) {
            Json edges = Json::array();
            for (const VazEdge& edge : *node->edges) edges.push_back(encodeVazEdge(edge));
            json["edges"] = std::move(edges);
        }
        if (node->children) {
            Json& children = json["children"] = Json::array();
            for (std::size_t i = 0; i < node->children->size(); ++i) children.push_back(nullptr);
            // The last child pushed is the first one handled, but each writes into its own slot of
            // the array, so the order of the children is preserved.
            for (std::size_t i = 0; i < node->children->size(); ++i)
                stack.emplace_back(&(*node->children)[i], &children[i]);
        }
    }
    return out;
}

std::optional<VazPoint> decodeVazPoint(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const std::optional<double> x = numberMember(value, "x"), y = numberMember(value, "y");
    // A point needs both coordinates. Half a point decodes to none, which drops it from a list of
    // bends and voids a section that starts or ends there.
    if (!x || !y) return std::nullopt;
    return VazPoint{*x, *y};
}

std::optional<VazLabel> decodeVazLabel(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const Json* text = member(value, "text");
    const std::optional<double> width = numberMember(value, "width"), height = numberMember(value, "height");
    // Text and size are required, as buildPositionedErDiagram computes the label's centre from the
    // size. The position is optional.
    if (!text || !text->is_string() || !width || !height) return std::nullopt;
    return VazLabel{text->get<std::string>(), *width, *height, numberMember(value, "x"), numberMember(value, "y")};
}

std::optional<VazSection> decodeVazSection(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const Json* start = member(value, "startPoint");
    const Json* end = member(value, "endPoint");
    std::optional<VazPoint> startPoint = start ? decodeVazPoint(*start) : std::nullopt;
    std::optional<VazPoint> endPoint = end ? decodeVazPoint(*end) : std::nullopt;
    // Both ends are required, because a route without one would place a cardinality mark at the
    // wrong point. A bend that cannot be read is dropped alone and the section stays.
    if (!startPoint || !endPoint) return std::nullopt;
    return VazSection{*startPoint, *endPoint, decodeList<VazPoint>(member(value, "bendPoints"), decodeVazPoint)};
}

std::optional<VazEdge> decodeVazEdge(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const Json* id = member(value, "id");
    std::optional<std::vector<std::string>> sources = textList(member(value, "sources"));
    std::optional<std::vector<std::string>> targets = textList(member(value, "targets"));
    // An edge that decodes to none disappears from its node's list, and its relationship then ends
    // up without a route unless another edge has the same id.
    if (!id || !id->is_string() || !sources || !targets) return std::nullopt;
    return VazEdge{id->get<std::string>(), std::move(*sources), std::move(*targets),
                   decodeList<VazLabel>(member(value, "labels"), decodeVazLabel),
                   decodeList<VazSection>(member(value, "sections"), decodeVazSection)};
}

// None is returned only when the root itself cannot be read, and detail::runErLayout turns that
// into an error. A child that cannot be read is dropped together with everything below it, and its
// siblings remain.
std::optional<VazNode> decodeVazNode(const Json& value) {
    if (!isDecodableNode(value)) return std::nullopt;
    // Nesting is walked with a stack: each node's children vector is sized
    // before pointers into it are taken, so the pointers stay valid.
    VazNode root;
    std::vector<std::pair<const Json*, VazNode*>> stack{{&value, &root}};
    while (!stack.empty()) {
        auto [json, node] = stack.back();
        stack.pop_back();
        *node = decodeNodeFields(*json);
        // The children must follow the node's own fields, since the assignment above replaces the
        // whole node and would wipe out children set earlier.
        const Json* children = member(*json, "children");
        if (!children || !children->is_array()) continue;
        // The readable children are picked out first, because the vector must get its final length
        // in one step. Sizing it by the raw array would leave blank nodes where entries are
        // dropped.
        std::vector<const Json*> kept;
        for (const Json& child : *children)
            if (isDecodableNode(child)) kept.push_back(&child);
        node->children.emplace(kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i) stack.emplace_back(kept[i], &(*node->children)[i]);
    }
    return root;
}

}  // namespace dravix::er::layout
