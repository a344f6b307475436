/*
 * Turns the tree the layout engine returns into a positioned diagram in absolute coordinates.
 * Small readers that tolerate missing or mistyped members feed three walks over the tree, which
 * gather nodes, edge pieces and groups while adding up the offsets of the containers around them.
 * convertLayoutResult joins the pieces into one route per model edge and then sends the edges
 * through a fixed series of passes, each working on what the one before left. Labels are placed
 * only once the routes are clipped, and at the end everything is shifted together so that nothing
 * has a negative coordinate.
 */
#include "diagrams/flowchart/LayoutResultConversion.h"

#include "base/RawValueEnum.h"
#include "diagrams/flowchart/EdgeEndClipping.h"
#include "diagrams/flowchart/FlowchartEdgeBundling.h"
#include "diagrams/flowchart/FrameClearance.h"
#include "diagrams/flowchart/JogStraightening.h"
#include "diagrams/flowchart/LabelClearance.h"
#include "diagrams/flowchart/LayerAlignment.h"
#include "diagrams/flowchart/NodeSizes.h"
#include "diagrams/flowchart/RouteShortening.h"
#include "diagrams/flowchart/Subgraphs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>

namespace dravix::layout {

namespace {

using Point = PositionedPointPayload;

// Accepts a null map and returns null for it, so lookups can be nested without a check at each
// step. The result points into the tree and is valid only while the tree is unchanged.
const Json* member(const Json* map, const char* key) {
    if (!map || !map->is_object()) return nullptr;
    auto it = map->find(key);
    return it == map->end() ? nullptr : &*it;
}

// An absent member and one that is not a number both give the fallback.
double numberOr(const Json* map, const char* key, double fallback) {
    return numberValue(member(map, key)).value_or(fallback);
}

// Returns a pointer into the tree, not a copy; convertLayoutResult keeps such pointers in
// frameIds, so the tree has to stay as it is until those are used.
const std::string* textMember(const Json* map, const char* key) {
    const Json* value = member(map, key);
    return value && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

// A missing coordinate counts as 0 within its container, so the point still lands at the
// container's offset.
Point readPoint(const Json& map, double offsetX, double offsetY) {
    return {numberOr(&map, "x", 0) + offsetX, numberOr(&map, "y", 0) + offsetY};
}

// A decimal integer with at most one leading sign and digits only.
std::optional<std::int64_t> readIndex(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // With one sign removed, a second sign fails the digit test, as does a bare "+" or an empty
    // text. "+12" gives 12, while "--1" gives nothing.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // A number too large for 64 bits sets the error; one that fits only the unsigned type is
    // turned away on the next line, so the cast and the negation cannot overflow.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    const auto value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

// Every group at every depth in pre-order.
template <class Groups, class Visit>
void forEachGroup(Groups& groups, Visit&& visit) {
    using Group = std::remove_reference_t<decltype(groups.front())>;
    // The stack holds pointers into the group vectors, so visit may change a group's fields but
    // must not add or remove groups. Pushing in reverse makes the first group come off first.
    std::vector<Group*> stack;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) stack.push_back(&*it);
    while (!stack.empty()) {
        Group* g = stack.back();
        stack.pop_back();
        visit(*g);
        for (auto it = g->children.rbegin(); it != g->children.rend(); ++it) stack.push_back(&*it);
    }
}

double distance(Point a, Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Offsets of up to 1 on either axis count as straight: a step of (0.8, 30) is vertical here, and a
// step of (2, 30) is diagonal.
bool isDiagonal(Point a, Point b) {
    return std::abs(b.x - a.x) > 1 && std::abs(b.y - a.y) > 1;
}

// Appends a piece to a route; a piece after points already there leaves out
// its first point, the junction the two pieces share.
void appendPiece(Route& route, const std::optional<Route>& piece) {
    // The shared junction is dropped by position, without comparing points: [A, B] followed by [B,
    // C] gives A, B, C. A one-point piece therefore adds nothing to a route that has already
    // begun.
    if (!piece || piece->empty()) return;
    auto first = piece->begin();
    if (!route.empty()) ++first;
    route.insert(route.end(), first, piece->end());
}

// Where each node may go along the flow while its layer lines up: inside
// its frame with the frame's padding (or no nearer the frame than the
// engine put it); a node at the top level anywhere.
std::vector<AlignmentRoom> alignmentRoom(const std::vector<PositionedNodePayload>& nodes,
                                         const std::vector<const std::string*>& frameIds,
                                         const std::vector<PositionedGroupPayload>& groups,
                                         types::Direction direction) {
    // Frames are looked up by id. A container whose id belongs to no group, such as the root,
    // finds no frame and leaves its nodes unbounded.
    std::unordered_map<std::string, const PositionedGroupPayload*> frameById;
    forEachGroup(groups, [&](const PositionedGroupPayload& g) { frameById.try_emplace(g.id, &g); });
    const bool across = direction == types::Direction::LR || direction == types::Direction::RL;
    std::vector<AlignmentRoom> room;
    room.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const PositionedNodePayload& n = nodes[i];
        const double v = across ? n.x : n.y;
        AlignmentRoom r{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
        auto frame = i < frameIds.size() && frameIds[i] ? frameById.find(*frameIds[i]) : frameById.end();
        if (frame != frameById.end()) {
            const PositionedGroupPayload& g = *frame->second;
            // For a frame at x = 100 that is 200 wide and a node 50 wide, the node's left edge may
            // lie between 112 and 238. With a vertical flow the near side keeps the larger top
            // padding, which leaves the title band free.
            r = across ? AlignmentRoom{g.x + frameSidePadding, g.x + g.width - frameSidePadding - n.width}
                       : AlignmentRoom{g.y + frameTopPadding, g.y + g.height - frameSidePadding - n.height};
            // Widening the range to the present position keeps low <= v <= high, even when the
            // node is too big for the padded frame and the computed range would be reversed.
            r = {std::min(r.low, v), std::max(r.high, v)};
        }
        room.push_back(r);
    }
    return room;
}

}  // namespace

// Booleans, text and null give no value rather than 0, which lets callers tell a missing measure
// from a real zero.
std::optional<double> numberValue(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_number_float()) return value->get<double>();
    if (value->is_number_integer()) return static_cast<double>(value->get<std::int64_t>());
    if (value->is_number_unsigned()) return static_cast<double>(value->get<std::uint64_t>());
    return std::nullopt;
}

// The pointers refer to the items inside the given array. Anything other than an array gives an
// empty list, and items that are not objects are left out, so callers can use what they get
// without checking types again.
std::vector<const Json*> dictionaryArray(const Json* value) {
    std::vector<const Json*> maps;
    if (!value || !value->is_array()) return maps;
    for (const Json& item : *value) {
        if (item.is_object()) maps.push_back(&item);
    }
    return maps;
}

// Walks the tree depth-first with its own stack, so nesting depth does not use up the call stack.
// The offset stored with each node is its container's; the caller still has to add the node's own
// x and y.
std::vector<LaidOutNode> collectLaidOutNodes(const Json& container, const NodeMap& nodes, double offsetX,
                                             double offsetY) {
    struct Frame {
        std::vector<const Json*> children;
        std::size_t next;
        double offsetX, offsetY;
        const Json* container;
    };
    std::vector<LaidOutNode> found;
    std::vector<Frame> stack;
    stack.push_back({dictionaryArray(member(&container, "children")), 0, offsetX, offsetY, &container});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.children.size()) {
            stack.pop_back();
            continue;
        }
        const Json* child = frame.children[frame.next++];
        // An entry without a text id is skipped together with all it holds.
        const std::string* id = textMember(child, "id");
        if (!id) continue;
        std::vector<const Json*> grandchildren = dictionaryArray(member(child, "children"));
        // A known id counts as a node only when the entry has no children. Everything else is
        // treated as a container, and an empty one just pushes a frame that is popped on the next
        // round.
        if (grandchildren.empty() && nodes.contains(*id)) {
            found.push_back({child, frame.offsetX, frame.offsetY, frame.container});
            continue;
        }
        // Positions are relative to the container, so a child at 30 inside one at 100 starts its
        // own children at 130. Both sums are taken before the push, which may move the stack's
        // storage and leave frame dangling.
        const double x = frame.offsetX + numberOr(child, "x", 0);
        const double y = frame.offsetY + numberOr(child, "y", 0);
        stack.push_back({std::move(grandchildren), 0, x, y, child});
    }
    return found;
}

// Reads the edges listed on each container and files their pieces under the edge's position in the
// model, so pieces found at different depths meet in one entry. Points are relative to the
// container that lists the edge.
void collectEdgeSegments(const Json& container, SegmentMap& segments, double offsetX, double offsetY) {
    struct Item {
        const Json* container;
        double offsetX, offsetY;
    };
    std::vector<Item> stack{{&container, offsetX, offsetY}};
    while (!stack.empty()) {
        // Taken by value because the slot is popped at once and later pushes may reuse it.
        const Item item = stack.back();
        stack.pop_back();
        for (const Json* edge : dictionaryArray(member(item.container, "edges"))) {
            const std::string* id = textMember(edge, "id");
            if (!id || id->empty()) continue;
            enum class Piece { plain, outgoing, incoming } piece = Piece::plain;
            std::size_t suffix = 0;
            // The suffix length is what gets cut off behind the number: "e12_out" has 7
            // characters, so 7 - 1 - 4 = 2 are read, giving 12.
            if (id->ends_with("_out")) {
                piece = Piece::outgoing;
                suffix = 4;
            } else if (id->ends_with("_in")) {
                piece = Piece::incoming;
                suffix = 3;
            }
            // Without this test the unsigned subtraction below would wrap around for an id as
            // short as "_in".
            if (id->size() < 1 + suffix) continue;
            std::optional<std::int64_t> index = readIndex(std::string_view(*id).substr(1, id->size() - 1 - suffix));
            if (!index) continue;

            Route route;
            std::vector<const Json*> sections = dictionaryArray(member(edge, "sections"));
            // Only the first section is read, in the order start, bends, end. An edge without
            // sections yields an empty route, which appendPiece later passes over.
            if (!sections.empty()) {
                const Json* section = sections.front();
                if (const Json* start = member(section, "startPoint"); start && start->is_object())
                    route.push_back(readPoint(*start, item.offsetX, item.offsetY));
                for (const Json* bend : dictionaryArray(member(section, "bendPoints")))
                    route.push_back(readPoint(*bend, item.offsetX, item.offsetY));
                if (const Json* end = member(section, "endPoint"); end && end->is_object())
                    route.push_back(readPoint(*end, item.offsetX, item.offsetY));
            }
            std::optional<Point> labelCentre;
            std::vector<const Json*> labels = dictionaryArray(member(edge, "labels"));
            if (!labels.empty()) {
                std::optional<double> x = numberValue(member(labels.front(), "x"));
                std::optional<double> y = numberValue(member(labels.front(), "y"));
                // The engine gives the label's top left corner, so half the box is added to reach
                // the centre: x = 10 and width 40 in a container at 100 give 130. With either
                // coordinate missing, the label is left to be placed later.
                if (x && y) {
                    labelCentre = Point{*x + numberOr(labels.front(), "width", 0) / 2 + item.offsetX,
                                        *y + numberOr(labels.front(), "height", 0) / 2 + item.offsetY};
                }
            }

            EdgeSegments& entry = segments[*index];
            // A label on an incoming piece is not taken over. When both other pieces carry one,
            // the piece visited later wins.
            switch (piece) {
                case Piece::outgoing:
                    // An edge leaving a subgraph carries its label on this piece.
                    entry.outgoing = std::move(route);
                    if (labelCentre) entry.labelPosition = labelCentre;
                    break;
                case Piece::incoming:
                    entry.incoming = std::move(route);
                    break;
                case Piece::plain:
                    entry.external = std::move(route);
                    if (labelCentre) entry.labelPosition = labelCentre;
                    break;
            }
        }
        std::vector<const Json*> children = dictionaryArray(member(item.container, "children"));
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (dictionaryArray(member(*it, "children")).empty()) continue;
            stack.push_back({*it, item.offsetX + numberOr(*it, "x", 0), item.offsetY + numberOr(*it, "y", 0)});
        }
    }
}

// Groups are built bottom-up: a frame holds its unfinished group in pending while its children are
// collected, and the group joins its parent's list once the last child is done.
std::vector<PositionedGroupPayload> collectGroups(const Json& container, const types::MermaidGraph& model,
                                                  double offsetX, double offsetY) {
    // Labels looked up once: the first subgraph in pre-order with an id.
    std::unordered_map<std::string, std::string> labels;
    forEachSubgraph(model.subgraphs, [&](const types::MermaidSubgraph& s) { labels.try_emplace(s.id, s.label); });

    struct Frame {
        std::vector<const Json*> children;
        std::size_t next = 0;
        double offsetX = 0, offsetY = 0;
        std::vector<PositionedGroupPayload> groups;
        PositionedGroupPayload pending;  // the group whose children these are
    };
    std::vector<Frame> stack;
    stack.push_back({dictionaryArray(member(&container, "children")), 0, offsetX, offsetY, {}, {}});
    while (true) {
        Frame& frame = stack.back();
        if (frame.next == frame.children.size()) {
            // The bottom frame stands for the container itself, which has no group of its own, so
            // its list is the result.
            if (stack.size() == 1) return std::move(frame.groups);
            // Both moves have to come before pop_back, which destroys the frame they take from.
            PositionedGroupPayload group = std::move(frame.pending);
            group.children = std::move(frame.groups);
            stack.pop_back();
            stack.back().groups.push_back(std::move(group));
            continue;
        }
        const Json* child = frame.children[frame.next++];
        const std::string* id = textMember(child, "id");
        if (!id) continue;
        auto label = labels.find(*id);
        // An id that names no subgraph is a node or something unknown; it is skipped along with
        // its children.
        if (label == labels.end()) continue;
        PositionedGroupPayload group;
        group.id = *id;
        group.label = label->second;
        group.x = frame.offsetX + numberOr(child, "x", 0);
        group.y = frame.offsetY + numberOr(child, "y", 0);
        group.width = numberOr(child, "width", 0);
        group.height = numberOr(child, "height", 0);
        // The title band; with the 16 below it, this makes up the 44 of frameTopPadding.
        group.headerHeight = 28;
        std::vector<const Json*> grandchildren = dictionaryArray(member(child, "children"));
        const double x = group.x;
        const double y = group.y;
        stack.push_back({std::move(grandchildren), 0, x, y, {}, std::move(group)});
    }
}

// Parents come before their children. Each entry is a full copy that still carries its own
// children, so nested groups appear both in the list and inside their ancestors.
std::vector<PositionedGroupPayload> flattenGroups(const std::vector<PositionedGroupPayload>& groups) {
    std::vector<PositionedGroupPayload> flat;
    forEachGroup(groups, [&](const PositionedGroupPayload& g) { flat.push_back(g); });
    return flat;
}

// Returns the route unchanged, with false, when it has no diagonal step. Otherwise each diagonal
// gets two corners in between, while the original points all stay.
std::pair<Route, bool> orthogonalizeRoute(const Route& route, double leftBound, double rightBound, bool noGroups,
                                          std::int64_t changedSoFar) {
    bool diagonal = false;
    for (std::size_t i = 1; i < route.size() && !diagonal; ++i) diagonal = isDiagonal(route[i - 1], route[i]);
    if (route.size() < 2 || !diagonal) return {route, false};
    // Channels alternate right and left and move 12 outward after each pair. With bounds 80 and
    // 520, the first four changed routes use 520, 80, 532 and 68, so their detours do not lie on
    // top of each other.
    const std::int64_t k = changedSoFar / 2;
    const double channel =
        changedSoFar % 2 != 0 ? leftBound - 12.0 * static_cast<double>(k) : rightBound + 12.0 * static_cast<double>(k);
    Route out{route.front()};
    for (std::size_t i = 1; i < route.size(); ++i) {
        const Point l = route[i - 1];
        const Point h = route[i];
        if (isDiagonal(l, h)) {
            // With no boxes to go round, the step is split at half height: (0, 0) to (30, 40)
            // passes through (0, 20) and (30, 20). With groups, the line goes out to the channel,
            // along it and back.
            if (noGroups) {
                const double m = (l.y + h.y) / 2;
                out.push_back({l.x, m});
                out.push_back({h.x, m});
            } else {
                out.push_back({channel, l.y});
                out.push_back({channel, h.y});
            }
        }
        out.push_back(h);
    }
    return {std::move(out), true};
}

// Routes of three or more points take the middle of their longest segment along the flow. Shorter
// ones, and those with no such segment, take the point halfway along their length.
Point edgeLabelPosition(const Route& route, types::Direction direction) {
    if (route.empty()) return {0, 0};
    if (route.size() == 1) return route.front();
    if (route.size() >= 3) {
        const bool horizontal = direction == types::Direction::LR || direction == types::Direction::RL;
        std::optional<std::size_t> best;
        double bestLength = 0;
        for (std::size_t i = 1; i < route.size(); ++i) {
            const double dx = std::abs(route[i].x - route[i - 1].x);
            const double dy = std::abs(route[i].y - route[i - 1].y);
            const bool alongFlow = horizontal ? dy < dx : dx < dy;
            const double length = distance(route[i - 1], route[i]);
            // The strict comparison keeps the first of several equally long segments.
            if (alongFlow && length > 0 && length > bestLength) {
                best = i;
                bestLength = length;
            }
        }
        if (best) {
            const Point a = route[*best - 1];
            const Point b = route[*best];
            return {(a.x + b.x) / 2, (a.y + b.y) / 2};
        }
    }
    double total = 0;
    for (std::size_t i = 1; i < route.size(); ++i) total += distance(route[i - 1], route[i]);
    const double target = total / 2;
    double walked = 0;
    for (std::size_t i = 1; i < route.size(); ++i) {
        const double length = distance(route[i - 1], route[i]);
        if (walked + length >= target) {
            // A route whose points all coincide has length 0 and reaches its target at once; the
            // fixed 0.5 avoids dividing by zero.
            const double t = length == 0 ? 0.5 : (target - walked) / length;
            return {route[i - 1].x + t * (route[i].x - route[i - 1].x),
                    route[i - 1].y + t * (route[i].y - route[i - 1].y)};
        }
        walked += length;
    }
    return {(route.front().x + route.back().x) / 2, (route.front().y + route.back().y) / 2};
}

// Tries the usual place first, then points on every segment, and takes the first where the label's
// box overlaps no node. Boxes that only touch count as clear, since the comparisons are strict.
PositionedPointPayload edgeLabelPositionClearOfNodes(const Route& route, types::Direction direction,
                                                     const BoxSize& label,
                                                     const std::vector<PositionedNodePayload>& nodes) {
    auto clear = [&](Point centre) {
        const double left = centre.x - label.width / 2, top = centre.y - label.height / 2;
        return std::none_of(nodes.begin(), nodes.end(), [&](const PositionedNodePayload& n) {
            return left < n.x + n.width && n.x < left + label.width && top < n.y + n.height && n.y < top + label.height;
        });
    };
    const Point preferred = edgeLabelPosition(route, direction);
    if (clear(preferred)) return preferred;
    const bool horizontal = direction == types::Direction::LR || direction == types::Direction::RL;
    std::vector<std::size_t> order;
    for (std::size_t i = 1; i < route.size(); ++i) order.push_back(i);
    auto rank = [&](std::size_t i) {
        const double dx = std::abs(route[i].x - route[i - 1].x);
        const double dy = std::abs(route[i].y - route[i - 1].y);
        // Pairs compare the flag first, so with the descending sort below segments along the flow
        // come before all others, and longer ones come first within each kind.
        return std::pair{horizontal ? dy < dx : dx < dy, distance(route[i - 1], route[i])};
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rank(a) > rank(b); });
    // The middles of all segments are tried before any quarter point, so a centred place on a
    // short segment is preferred to an off-centre one on a long segment.
    for (double t : {0.5, 0.25, 0.75}) {
        for (std::size_t i : order) {
            const Point a = route[i - 1], b = route[i];
            const Point candidate{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            if (clear(candidate)) return candidate;
        }
    }
    // With no clear place the label still gets a position and overlaps a node.
    return preferred;
}

// The class's style is the base and the node's own entries go over it, name by name. A class
// assigned but not defined adds nothing.
types::StyleMap nodeInlineStyle(const std::string& nodeId, const types::MermaidGraph& model) {
    types::StyleMap style;
    if (auto assigned = model.classAssignments.find(nodeId); assigned != model.classAssignments.end()) {
        if (auto def = model.classDefs.find(assigned->second); def != model.classDefs.end()) style = def->second;
    }
    if (auto own = model.nodeStyles.find(nodeId); own != model.nodeStyles.end()) {
        for (const auto& [name, value] : own->second) style.insert_or_assign(name, value);
    }
    return style;
}

// The key -1 holds the default for all edges. If it sets a colour and a width and the edge's own
// entry sets only the width, the result has the default colour and the edge's width. No value
// means that neither entry exists.
std::optional<types::StyleMap> edgeInlineStyle(std::int64_t edgeIndex, const types::MermaidGraph& model) {
    if (model.linkStyles.empty()) return std::nullopt;
    auto fallback = model.linkStyles.find(-1);
    auto own = model.linkStyles.find(edgeIndex);
    const bool hasDefault = fallback != model.linkStyles.end();
    const bool hasOwn = own != model.linkStyles.end();
    if (hasDefault && hasOwn) {
        types::StyleMap style = fallback->second;
        for (const auto& [name, value] : own->second) style.insert_or_assign(name, value);
        return style;
    }
    if (hasOwn) return own->second;
    if (hasDefault) return fallback->second;
    return std::nullopt;
}

// Both pointers are optional outputs: shortened receives the routes replaced by the shortening
// pass, passes a copy of all routes after each recorded stage.
PositionedGraph convertLayoutResult(const types::MermaidGraph& model, const Json& tree, DiagramType type,
                                    std::vector<ReplacedRoute>* shortened, std::vector<PassRoutes>* passes) {
    const NodeMap nodeMap = indexNodesById(model.nodesInOrder);

    std::vector<PositionedNodePayload> nodes;
    // Each node's frame: the subgraph (or root) it was laid out in.
    std::vector<std::size_t> frameOf;
    std::vector<const std::string*> frameIds;
    std::unordered_map<const Json*, std::size_t> frames;
    for (const LaidOutNode& laidOut : collectLaidOutNodes(tree, nodeMap, 0, 0)) {
        // Containers are numbered as they are first met, so nodes in containers A, A, B get 0, 0,
        // 1. frameOf and frameIds grow in step with nodes and share its indices.
        frameOf.push_back(frames.try_emplace(laidOut.container, frames.size()).first->second);
        frameIds.push_back(textMember(laidOut.container, "id"));
        const std::string& id = *textMember(laidOut.node, "id");
        // The lookup cannot fail, because collectLaidOutNodes only returns nodes whose id is in
        // this map.
        const types::MermaidNode& modelNode = *nodeMap.at(id);
        std::optional<double> width = numberValue(member(laidOut.node, "width"));
        std::optional<double> height = numberValue(member(laidOut.node, "height"));
        // Each missing measure is filled in on its own; one the engine did give is kept.
        if (!width || !height) {
            const BoxSize size = nodeSizeForLabel(modelNode.label, modelNode.shape);
            if (!width) width = size.width;
            if (!height) height = size.height;
        }
        PositionedNodePayload node;
        node.id = id;
        node.label = modelNode.label;
        node.shape = std::string(base::rawValue(modelNode.shape));
        node.x = laidOut.offsetX + numberOr(laidOut.node, "x", 0);
        node.y = laidOut.offsetY + numberOr(laidOut.node, "y", 0);
        node.width = *width;
        node.height = *height;
        node.inlineStyle = nodeInlineStyle(id, model);
        nodes.push_back(std::move(node));
    }

    SegmentMap segments;
    collectEdgeSegments(tree, segments, 0, 0);
    std::vector<PositionedGroupPayload> groups = collectGroups(tree, model, 0, 0);

    // Detours of straightened routes run beside all subgraph boxes.
    bool noGroups = true;
    double leftBound = 0;
    double rightBound = 0;
    // The first group sets both bounds, so the initial zeros never count, and the others widen
    // them. Groups spanning 100 to 500 end up with channels starting at 80 and 520.
    forEachGroup(groups, [&](const PositionedGroupPayload& g) {
        leftBound = noGroups ? g.x : std::min(leftBound, g.x);
        rightBound = noGroups ? g.x + g.width : std::max(rightBound, g.x + g.width);
        noGroups = false;
    });
    if (!noGroups) {
        leftBound -= 20;
        rightBound += 20;
    }

    std::vector<PositionedEdgePayload> edges;
    edges.reserve(model.edges.size());
    std::int64_t changed = 0;
    // Every model edge gets an entry, with an empty route if the engine returned no piece for it,
    // so positions in edges match those in the model.
    for (std::size_t i = 0; i < model.edges.size(); ++i) {
        const types::MermaidEdge& modelEdge = model.edges[i];
        const auto index = static_cast<std::int64_t>(i);
        Route route;
        std::optional<Point> labelPosition;
        if (auto it = segments.find(index); it != segments.end()) {
            // The order matters: the pieces run from source to target, and each junction is
            // dropped from the later piece.
            appendPiece(route, it->second.outgoing);
            appendPiece(route, it->second.external);
            appendPiece(route, it->second.incoming);
            labelPosition = it->second.labelPosition;
        }
        auto [straightened, wasChanged] = orthogonalizeRoute(route, leftBound, rightBound, noGroups, changed);
        if (wasChanged) {
            ++changed;
            route = std::move(straightened);
        }
        // A straightened route has moved away from the label the layout
        // engine placed: the label is placed again below.
        if (!modelEdge.label || route.empty() || wasChanged) labelPosition.reset();
        PositionedEdgePayload edge;
        edge.source = modelEdge.source;
        edge.target = modelEdge.target;
        edge.label = modelEdge.label;
        edge.style = std::string(base::rawValue(modelEdge.style));
        edge.hasArrowStart = modelEdge.hasArrowStart;
        edge.hasArrowEnd = modelEdge.hasArrowEnd;
        edge.points = std::move(route);
        edge.labelPosition = labelPosition;
        edge.inlineStyle = edgeInlineStyle(index, model);
        edges.push_back(std::move(edge));
    }

    // The room is worked out from nodes and frames as the engine placed them, before any of the
    // passes below.
    alignLayers(nodes, edges, model.direction, frameOf, alignmentRoom(nodes, frameIds, groups, model.direction));
    auto record = [&](const char* pass) {
        if (!passes) return;
        PassRoutes& now = passes->emplace_back(PassRoutes{pass, {}});
        for (const PositionedEdgePayload& edge : edges) now.routes.push_back(edge.points);
    };
    // This first snapshot already includes the straightened diagonals and the layer alignment.
    record("engine");
    // A bundle's lines share their junction: the shorter routes leave them.
    std::vector<Route> unbundled;
    unbundled.reserve(edges.size());
    for (const PositionedEdgePayload& edge : edges) unbundled.push_back(edge.points);
    bundleEdges(edges, nodes, groups, model.direction);
    record("bundling");
    std::vector<bool> bundled(edges.size());
    // An edge counts as bundled when bundling changed its points. The comparison has to come
    // before the next pass, which may move routes for other reasons.
    for (std::size_t i = 0; i < edges.size(); ++i) bundled[i] = edges[i].points != unbundled[i];
    keepLinesOffFrames(edges, nodes, groups);
    record("frames");
    std::vector<ReplacedRoute> replaced = shortenRoutes(edges, nodes, groups, bundled, model.direction);
    record("shortening");
    if (shortened) *shortened = std::move(replaced);

    // Clipping follows the passes that reroute whole lines, so the ends are fitted to the nodes on
    // the routes those passes settled on. An end that names no positioned node stays as it is.
    const auto byId = indexPositionedNodes(nodes);
    for (PositionedEdgePayload& edge : edges) {
        if (edge.points.size() < 2) continue;
        if (auto it = byId.find(edge.source); it != byId.end())
            edge.points = clipEdgeEnd(edge.points, *it->second, true);
        if (auto it = byId.find(edge.target); it != byId.end())
            edge.points = clipEdgeEnd(edge.points, *it->second, false);
    }
    record("clipping");

    // Only labels still without a position are placed here: those the engine gave none and those
    // dropped when their route was straightened.
    for (PositionedEdgePayload& edge : edges) {
        if (edge.label && !edge.label->empty() && edge.points.size() >= 2 && !edge.labelPosition)
            edge.labelPosition =
                edgeLabelPositionClearOfNodes(edge.points, model.direction, edgeLabelSize(*edge.label), nodes);
    }
    // Routes moved since the engine placed the labels: a pill may now hide
    // another edge's line.
    keepLabelsOffLines(edges, nodes, groups);
    // With every pill where it stays, the steps beside them.
    straightenJogs(edges, nodes, groups, bundled);
    record("straightening");

    // The extent holds every route point with a margin of 50, every label
    // centre with room for its box, and every node and subgroup box; the
    // drawing moves right and down until nothing lies at negative
    // coordinates.
    double width = numberOr(&tree, "width", 0);
    // The low bounds start at 0, so they only record how far something reaches into the negative;
    // a drawing that begins at 40 is not pulled back.
    double height = numberOr(&tree, "height", 0);
    double lowX = 0;
    double lowY = 0;
    auto include = [&](double left, double top, double right, double bottom) {
        width = std::max(width, right);
        height = std::max(height, bottom);
        lowX = std::min(lowX, left);
        lowY = std::min(lowY, top);
    };
    for (const PositionedEdgePayload& edge : edges) {
        for (const Point& p : edge.points) include(p.x, p.y, p.x + 50, p.y + 50);
    }
    for (const PositionedEdgePayload& edge : edges) {
        // The room is a fixed 200 by 112 whatever the text: a centre at (60, 40) reaches to -40
        // and -16, which shifts the drawing by 40 and 16.
        if (const auto& q = edge.labelPosition) include(q->x - 100, q->y - 56, q->x + 100, q->y + 56);
    }
    for (const PositionedNodePayload& n : nodes) include(n.x, n.y, n.x + n.width, n.y + n.height);
    forEachGroup(groups, [&](const PositionedGroupPayload& g) { include(g.x, g.y, g.x + g.width, g.y + g.height); });
    // Nodes, route points, label centres and groups at every depth must all move by the same
    // amount, or lines would come away from their boxes. Group positions are absolute, so nested
    // groups are shifted too. The size grows by the shift as well: a low of -30 turns a width of
    // 600 into 630.
    if (lowX < 0 || lowY < 0) {
        const double dx = lowX < 0 ? -lowX : 0;
        const double dy = lowY < 0 ? -lowY : 0;
        for (PositionedNodePayload& n : nodes) {
            n.x += dx;
            n.y += dy;
        }
        for (PositionedEdgePayload& edge : edges) {
            for (Point& p : edge.points) {
                p.x += dx;
                p.y += dy;
            }
            if (edge.labelPosition) {
                edge.labelPosition->x += dx;
                edge.labelPosition->y += dy;
            }
        }
        forEachGroup(groups, [&](PositionedGroupPayload& g) {
            g.x += dx;
            g.y += dy;
        });
        width += dx;
        height += dy;
    }

    // The three lists are moved out here, so whatever needs them, such as the extent above, has to
    // run first.
    FlowchartContent content{std::move(nodes), std::move(edges), std::move(groups)};
    // Both kinds of diagram are built from the same content type, so the alternative is picked by
    // index: 1 for a state diagram, 0 for every other type.
    PositionedContent positioned = type == DiagramType::stateDiagram
                                       ? PositionedContent(std::in_place_index<1>, std::move(content))
                                       : PositionedContent(std::in_place_index<0>, std::move(content));
    MermaidGraph diagram;
    diagram.type = type;
    diagram.payload = model;
    return PositionedGraph(std::move(diagram), width, height, std::move(positioned));
}

}  // namespace dravix::layout
