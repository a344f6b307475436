// The flowchart grammar: header, node references in twelve bracket forms,
// "&" groups, chains of arrows with labels, subgraphs, class and style
// statements. Lines are read as UTF-16 so that the ICU matches and the
// offsets into the line agree without conversions in the hot loop.
#include "diagrams/model/FlowchartParser.h"

#include "base/NumberText.h"
#include "base/Regex.h"
#include "base/Unicode.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/MultilineUtils.h"
#include "diagrams/model/WorkingGraph.h"

#include <array>
#include <unordered_set>

namespace dravix::parser {

namespace {

using base::Regex;
using types::NodeShape;

// A node id is a run of word characters and hyphens, but never takes a
// hyphen at which an arrow begins: "A-->B" is A, an arrow and B, and
// "A--text-->B" and "A-.text.->B" are A, a labelled arrow and B. Every arrow
// that begins with a hyphen has a second "-" or a "." right after it.
#define FOLIVO_NODE_ID "(?:\\w|-(?![-.]))+"

const Regex& nodeIdPattern() {
    static const Regex pattern("^" FOLIVO_NODE_ID);
    return pattern;
}

struct ShapeForm {
    std::u16string_view opener;  // what follows the id
    std::u16string_view closer;
    NodeShape shape;
    // The forms that open with "[" end, as the plain box does, at the first
    // "]": "A[/Read input/] --> C[\Write output\]" is two boxes, where
    // reading on to the first "\]" would make one box of the whole line, and
    // "A[(optional) step] --> B[(DB)]" is a box and a cylinder.
    bool endsAtFirstSquareBracket;
};

// The bracket forms in the order they are tried: longer openers before the
// shorter ones they begin with. Every form starts with its opener, so only
// the forms whose opener follows the id need trying. A label runs to the
// first closer of its form (and holds at least one character).
const std::array<ShapeForm, 12>& shapeForms() {
    static const std::array<ShapeForm, 12> forms{{
        {u"(((", u")))", NodeShape::doublecircle, false},
        {u"([", u"])", NodeShape::stadium, false},
        {u"((", u"))", NodeShape::circle, false},
        {u"[[", u"]]", NodeShape::subroutine, true},
        {u"[(", u")]", NodeShape::cylinder, true},
        {u"[/", u"\\]", NodeShape::trapezoid, true},
        {u"[\\", u"/]", NodeShape::trapezoidAlt, true},
        {u">", u"]", NodeShape::asymmetric, false},
        {u"{{", u"}}", NodeShape::hexagon, false},
        {u"[", u"]", NodeShape::rectangle, false},
        {u"(", u")", NodeShape::rounded, false},
        {u"{", u"}", NodeShape::diamond, false},
    }};
    return forms;
}

// Where the next closer stands on a statement's line, remembered from the
// last search: a form tried at every node of a long line ("A((x) & A((x)
// & …", where the circle's "))" never comes and the rounded form reads each
// node) then looks along the line once, not once per node.
struct CloserSearch {
    const char16_t* from = nullptr;   // where the last search began; none yet
    const char16_t* found = nullptr;  // what it found; null for nothing up to the line's end
};

// The position in `text` of the first `needle` at or after `from`, or npos.
// Every text searched through one memo ends where the statement's line
// ends, so an answer found further back still holds while it lies ahead.
std::size_t nextOccurrence(CloserSearch& memo, std::u16string_view text, std::size_t from, std::u16string_view needle) {
    const char16_t* start = text.data() + from;
    if (memo.from == nullptr || memo.from > start || (memo.found != nullptr && memo.found < start)) {
        const std::size_t at = text.find(needle, from);
        memo.from = start;
        memo.found = at == std::u16string_view::npos ? nullptr : text.data() + at;
    }
    return memo.found == nullptr ? std::u16string_view::npos : static_cast<std::size_t>(memo.found - text.data());
}

// Where an option block ("@{ shape: doc, label: "a } b" }") ends: the index
// just past its closing brace, `text` starting right after the "{". A
// brace inside double quotes is text.
enum class BlockEnd : std::uint8_t { closed, open, brokenQuote };
std::pair<BlockEnd, std::size_t> optionBlockEnd(std::u16string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == u'}') return {BlockEnd::closed, at + 1};
        if (text[at] == u'"') {
            const std::size_t close = text.find(u'"', at + 1);
            if (close == std::u16string_view::npos) return {BlockEnd::brokenQuote, text.size()};
            at = close;
        }
    }
    return {BlockEnd::open, text.size()};
}

// Whether the line leaves an option block open after an id ("A@{ shape:
// doc,"): its options run on over the next lines. One pass along the line.
bool leavesOptionBlockOpen(std::u16string_view line) {
    std::size_t at = 0;
    while ((at = line.find(u"@{", at)) != std::u16string_view::npos) {
        if (at == 0 || base::isWhitespaceOrNewline(line[at - 1])) {
            at += 2;
            continue;
        }
        const auto [end, length] = optionBlockEnd(line.substr(at + 2));
        if (end == BlockEnd::open) return true;
        if (end == BlockEnd::brokenQuote) return false;
        at += 2 + length;
    }
    return false;
}

// A label in double quotes runs to its closing quote, brackets and all
// ("Store [obj_A] shared"): when the form's closer follows that quote, the
// label's text, quotes included, and the length of the whole form. None
// without a quote right after the opener, or a closer right after the
// closing quote. The search stops at the next quote, so a line of many
// such openers is read in one pass.
std::optional<std::pair<std::u16string_view, std::size_t>> quotedLabel(std::u16string_view rest,
                                                                       const ShapeForm& form) {
    if (!rest.starts_with(form.opener)) return std::nullopt;
    const std::size_t open = form.opener.size();
    if (open >= rest.size() || rest[open] != u'"') return std::nullopt;
    const std::size_t close = rest.find(u'"', open + 1);
    if (close == std::u16string_view::npos || !rest.substr(close + 1).starts_with(form.closer)) return std::nullopt;
    return std::pair{rest.substr(open, close + 1 - open), close + 1 + form.closer.size()};
}

const Regex& classShorthandPattern() {
    static const Regex pattern("^:::([\\w][\\w-]*)");
    return pattern;
}

// Arrows may be drawn longer ("---->", "-..->", "====>"), as authors do to
// stretch an edge; they read as the short form. A blank may stand between
// the operator and its |label|, and a label in double quotes runs to its
// closing quote ("|"a|b"|").
const Regex& arrowPattern() {
    static const Regex pattern("^(<)?(-{2,}>|-\\.+->|={2,}>|-{3,}|-\\.+-|={3,}|-.->)(?:\\s*\\|(\"[^\"]*\"|[^|]*)\\|)?");
    return pattern;
}

// The closing part of a labelled arrow standing at `at` ("-->", "---",
// ".->", "-.-", "==>", "===", each of any length), tried in that order; its
// length, or 0 when none stands there.
std::size_t labelClosingAt(std::u16string_view text, std::size_t at) {
    const auto run = [&](std::size_t from, char16_t c) {
        std::size_t end = from;
        while (end < text.size() && text[end] == c) ++end;
        return end - from;
    };
    const auto followedBy = [&](std::size_t end, char16_t c) { return end < text.size() && text[end] == c; };
    switch (text[at]) {
        case u'-': {
            const std::size_t dashes = run(at, u'-');
            if (dashes >= 2 && followedBy(at + dashes, u'>')) return dashes + 1;
            if (dashes >= 3) return dashes;
            if (dashes == 1) {
                const std::size_t dots = run(at + 1, u'.');
                if (dots > 0 && followedBy(at + 1 + dots, u'-')) return dots + 2;
            }
            return 0;
        }
        case u'.': {
            const std::size_t dots = run(at, u'.');
            return text.substr(at + dots).starts_with(u"->") ? dots + 2 : 0;
        }
        case u'=': {
            const std::size_t equals = run(at, u'=');
            if (equals >= 2 && followedBy(at + equals, u'>')) return equals + 1;
            return equals >= 3 ? equals : 0;
        }
        default:
            return 0;
    }
}

struct LabelledArrow {
    bool arrowAtStart = false;
    std::u16string_view opening;  // "--", "-." or "=="
    std::u16string_view label;    // as written, blanks after it included
    std::u16string_view closing;
    std::size_t length = 0;  // of the whole arrow
};

// A labelled arrow at the start of the text: "<"?, an opening part, the
// label and the first closing part after it. The label may stand with or
// without blanks around it: "A -- yes --> B", "A--yes-->B",
// "A-.opt-in.->B", "A==go==>B"; in double quotes it runs to its closing
// quote ("A -- "a --> b" --> B"); it holds at least one character (a label
// of blanks alone reads as none). Read in one pass along the text: as one
// pattern, a lazy label between optional blanks tried each blank of a long
// run against every later one, seconds for a few thousand blanks.
std::optional<LabelledArrow> labelledArrowAt(std::u16string_view text) {
    LabelledArrow arrow;
    std::size_t at = 0;
    if (text.starts_with(u'<')) {
        arrow.arrowAtStart = true;
        at = 1;
    }
    arrow.opening = text.substr(at, 2);
    if (arrow.opening != u"--" && arrow.opening != u"-." && arrow.opening != u"==") return std::nullopt;
    const std::size_t open = at + 2;
    std::size_t start = open;
    while (start < text.size() && base::isWhitespaceOrNewline(text[start])) ++start;
    const auto closeAt = [&](std::size_t labelStart, std::size_t labelEnd, std::size_t closer) {
        const std::size_t length = labelClosingAt(text, closer);
        if (length == 0) return false;
        arrow.label = text.substr(labelStart, labelEnd - labelStart);
        arrow.closing = text.substr(closer, length);
        arrow.length = closer + length;
        return true;
    };
    if (start < text.size() && text[start] == u'"') {
        const std::size_t quote = text.find(u'"', start + 1);
        if (quote != std::u16string_view::npos) {
            std::size_t closer = quote + 1;
            while (closer < text.size() && base::isWhitespaceOrNewline(text[closer])) ++closer;
            if (closer < text.size() && closeAt(start, quote + 1, closer)) return arrow;
        }
    }
    // The first closing part past the label's first character; a run of
    // dots that leads to none is passed at once.
    for (std::size_t closer = start + 1; closer < text.size(); ++closer) {
        if (closeAt(start, closer, closer)) return arrow;
        if (text[closer] == u'.') {
            while (closer + 1 < text.size() && text[closer + 1] == u'.') ++closer;
        }
    }
    // Only blanks before a closing part: an arrow without a label.
    if (start > open && start < text.size() && closeAt(start, start, start)) return arrow;
    return std::nullopt;
}

// An arrow whose line ends in a cross or a circle ("--x", "==o", "-.-x"):
// the "x" or "o" right after "--", "==" or ".-", with no blank between.
bool crossOrCircleAt(std::u16string_view text, std::size_t at) {
    if (at < 2 || (text[at] != u'x' && text[at] != u'o')) return false;
    const std::u16string_view line = text.substr(at - 2, 2);
    return line == u"--" || line == u"==" || line == u".-";
}

// Arrows with a cross or circle end are not read: "A --x B", "A ---o B",
// "A x--x B", "A <-.-o B". Read as they stand, the first would be a
// labelled arrow "x B" to whatever node comes after the next arrow, and the
// second a line to a node "oB".
bool startsCrossOrCircleArrow(std::u16string_view rest) {
    std::size_t begin = !rest.empty() && (rest[0] == u'<' || rest[0] == u'x' || rest[0] == u'o') ? 1 : 0;
    std::size_t end = begin;
    while (end < rest.size() && (rest[end] == u'-' || rest[end] == u'=' || rest[end] == u'.')) ++end;
    return end < rest.size() && end - begin >= 2 && crossOrCircleAt(rest, end);
}

// A labelled arrow closed by a cross or circle ("A -- no --x B --> C"): the
// lazy label would otherwise run on over that end to the next arrow's. A
// label in double quotes is text, whatever it holds.
bool labelHoldsCrossOrCircle(std::u16string_view label) {
    if (label.size() >= 2 && label.front() == u'"' && label.find(u'"', 1) == label.size() - 1) return false;
    for (std::size_t at = 2; at < label.size(); ++at)
        if (crossOrCircleAt(label, at)) return true;
    return false;
}

// An invisible link ("A ~~~ B") places its nodes and draws no line.
const Regex& invisibleLinkPattern() {
    static const Regex pattern("^~{3,}");
    return pattern;
}

// The style of a plain arrow, however long: "=" lines are thick, lines
// with a "." dotted.
types::EdgeStyle plainArrowStyle(std::u16string_view op) {
    if (op.starts_with(u'=')) return types::EdgeStyle::thick;
    if (op.find(u'.') != std::u16string_view::npos) return types::EdgeStyle::dotted;
    return types::EdgeStyle::solid;
}

// The closing part of a labelled arrow, however long, as its short form.
std::string shortClosing(std::u16string_view op) {
    const bool head = op.ends_with(u'>');
    if (op.starts_with(u'=')) return head ? "==>" : "===";
    if (op.find(u'.') != std::u16string_view::npos) return head ? ".->" : "-.-";
    return head ? "-->" : "---";
}

std::u16string_view trimmed(std::u16string_view s) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && base::isWhitespaceOrNewline(s[begin])) ++begin;
    while (end > begin && base::isWhitespaceOrNewline(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

std::optional<std::string> edgeLabel(std::u16string_view group) {
    std::u16string_view label = trimmed(group);
    if (label.empty()) return std::nullopt;
    return multiline_utils::normalizeLabelText(base::toUtf8(label));
}

struct NodeRef {
    std::string id;
    std::u16string_view rest;
};

struct NodeGroup {
    std::vector<std::string> ids;
    std::u16string_view rest;
};

class FlowchartReader {
public:
    explicit FlowchartReader(types::Direction direction) { graph_.direction = direction; }

    void readLines(const std::vector<std::string>& lines);
    types::MermaidGraph finish() {
        giveGroupsIdsOfTheirOwn(graph_);
        return finalizeGraph(std::move(graph_), NodeShape::rectangle);
    }

private:
    std::vector<std::string> subgraphIdsInOrder(const std::vector<std::u16string>& lines);
    bool readStatement(std::u16string_view line);
    void parseEdgeStatement(std::u16string_view line);
    std::optional<NodeGroup> parseNodeGroup(std::u16string_view text);
    std::optional<NodeRef> parseNodeRef(std::u16string_view text);
    std::optional<std::pair<std::u16string_view, std::size_t>> bracketLabel(std::u16string_view rest, std::size_t form);
    std::u16string_view skipEdgeId(std::u16string_view rest);
    void placeInOpenGroup(const std::string& id);

    WorkingGraph graph_;
    GroupStack stack_;
    std::vector<std::string> pendingSubgraphIds_;
    // Nodes so far named only by their bare id: the first declaration that
    // gives one a label and shape ("cdn" in an edge, "cdn[CDN]" further down)
    // gives them to it, as the source writes it. A label once given stays.
    std::unordered_set<std::string> bareIds_;
    // Nodes some group lists. A bare id inside a group brings a node no
    // group holds yet into it ("A --> B", then "subgraph s" listing "B"),
    // and leaves one that a group holds where it was first placed.
    std::unordered_set<std::string> heldIds_;
    // The ids written before an arrow ("A e1@--> B"): an option block given
    // to one ("e1@{ animate: true }") is the edge's, not a node's.
    std::unordered_set<std::string> edgeIds_;
    // The closers searched for on the statement being read, one per bracket
    // form, and the first "]" of the forms that end there.
    std::array<CloserSearch, 12> closerSearches_;
    CloserSearch squareBracketSearch_;
    // Inside an "accDescr { … }" block, whose lines are text.
    bool describing_ = false;
    // Inside an option block written over several lines ("e1@{",
    // "animate: true", "}"), whose lines are options, none a statement.
    bool inOptionBlock_ = false;
    std::size_t nextSubgraph_ = 0;
};

const Regex& subgraphPattern() {
    static const Regex pattern("^subgraph\\s+(.+)$");
    return pattern;
}

const Regex& subgraphTitlePattern() {
    static const Regex pattern("^([\\w-]+)\\s*\\[(.+)\\]$");
    return pattern;
}

// The ids of every subgraph, in source order, found before the statements are
// read so that a reference anywhere knows them. An id made from a title is
// never empty and never repeats an id already taken.
std::vector<std::string> FlowchartReader::subgraphIdsInOrder(const std::vector<std::u16string>& lines) {
    static const Regex blanks("\\s+");
    static const Regex nonWord("[^\\w]");
    struct Found {
        std::optional<std::string> explicitId;
        std::string derived;
    };
    std::vector<Found> found;
    std::unordered_set<std::string> taken;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!lines[i].starts_with(u"subgraph")) continue;
        auto groups = subgraphPattern().matchTexts(lines[i]);
        if (!groups || groups->size() < 2) continue;
        // Every subgraph will count as a node: too many are refused before
        // their ids are made unique.
        limits::checkNodeCount(static_cast<std::int64_t>(found.size()) + 1);
        std::u16string rest(trimmed((*groups)[1]));
        auto title = subgraphTitlePattern().matchTexts(rest);
        if (title && title->size() >= 3) {
            std::string id = idText((*title)[1]);
            taken.insert(id);
            found.push_back({id, {}});
        } else {
            found.push_back({std::nullopt, idText(nonWord.replaceAll(blanks.replaceAll(rest, u"_"), u""))});
        }
    }
    std::vector<std::string> ids;
    ids.reserve(found.size());
    for (Found& f : found) {
        if (f.explicitId) {
            ids.push_back(*f.explicitId);
            continue;
        }
        std::string base = f.derived.empty() ? "subgraph" : f.derived;
        std::string id = base;
        for (int n = 2; taken.contains(id); ++n) id = base + "_" + base::formatInteger(n);
        taken.insert(id);
        ids.push_back(id);
    }
    return ids;
}

void FlowchartReader::readLines(const std::vector<std::string>& utf8Lines) {
    std::vector<std::u16string> lines;
    lines.reserve(utf8Lines.size());
    for (const std::string& line : utf8Lines) lines.push_back(base::toUtf16(line));
    pendingSubgraphIds_ = subgraphIdsInOrder(lines);
    for (const std::string& id : pendingSubgraphIds_) graph_.subgraphIds.insert(id);
    for (std::size_t i = 1; i < lines.size(); ++i) readStatement(lines[i]);
}

bool FlowchartReader::readStatement(std::u16string_view line) {
    static const Regex classDef("^classDef\\s+(\\w+)\\s+(.+)$");
    static const Regex classAssignment("^class\\s+([\\w,-]+)\\s+(\\w+)$");
    static const Regex nodeStyle("^style\\s+([\\w,-]+)\\s+(.+)$");
    static const Regex direction("^direction\\s+(TD|TB|LR|BT|RL)\\s*$", Regex::CaseInsensitive);

    auto forEachId = [](std::u16string_view list, auto&& apply) {
        std::size_t start = 0;
        while (start <= list.size()) {
            std::size_t comma = list.find(u',', start);
            std::u16string_view piece = trimmed(
                list.substr(start, comma == std::u16string_view::npos ? std::u16string_view::npos : comma - start));
            if (!piece.empty()) apply(idText(piece));
            if (comma == std::u16string_view::npos) break;
            start = comma + 1;
        }
    };

    // The links of "click" only a live page acts on; a picture shows
    // nothing of them, nor of the texts for screen readers.
    static const Regex interaction("^click\\s+\\w");
    if (skipAccessibleText(line, describing_)) return true;
    if (inOptionBlock_) {
        inOptionBlock_ = line.find(u'}') == std::u16string_view::npos;
        return true;
    }
    // An "@{" after an id that this line leaves open ("A@{ shape: doc,"):
    // the block's options run on over the next lines.
    inOptionBlock_ = leavesOptionBlockOpen(line);
    if (line.starts_with(u"click") && interaction.contains(line)) return true;

    if (line.starts_with(u"classDef")) {
        if (auto g = classDef.matchTexts(line); g && g->size() >= 3) {
            graph_.classDefs.insert_or_assign(idText((*g)[1]), parseStyleProps(base::toUtf8((*g)[2])));
            return true;
        }
    }
    if (line.starts_with(u"class")) {
        if (auto g = classAssignment.matchTexts(line); g && g->size() >= 3) {
            std::string name = idText((*g)[2]);
            forEachId((*g)[1], [&](std::string id) { graph_.classAssignments.insert_or_assign(std::move(id), name); });
            return true;
        }
    }
    if (line.starts_with(u"style")) {
        if (auto g = nodeStyle.matchTexts(line); g && g->size() >= 3) {
            const types::StyleMap props = parseStyleProps(base::toUtf8((*g)[2]));
            forEachId((*g)[1], [&](const std::string& id) { mergeNodeStyle(id, props, graph_); });
            return true;
        }
    }
    if (applyLinkStyle(line, graph_)) return true;
    if (line.size() >= 9 && (line[0] == u'd' || line[0] == u'D')) {
        if (auto g = direction.matchTexts(line); g && g->size() >= 2) {
            // Outside every subgraph the header has set the direction.
            if (!stack_.empty())
                stack_.back()->direction = base::fromRawValue<types::Direction>(base::toUpper(base::toUtf8((*g)[1])));
            return true;
        }
    }
    if (line.starts_with(u"subgraph")) {
        if (auto g = subgraphPattern().matchTexts(line); g && g->size() >= 2) {
            std::u16string rest(trimmed((*g)[1]));
            std::string label;
            if (auto title = subgraphTitlePattern().matchTexts(rest); title && title->size() >= 3) {
                label = multiline_utils::normalizeLabelText(base::toUtf8((*title)[2]));
            } else {
                label = multiline_utils::normalizeLabelText(base::toUtf8(rest));
            }
            // The first pass saw this very line, so an id is waiting for it.
            std::string id =
                nextSubgraph_ < pendingSubgraphIds_.size() ? pendingSubgraphIds_[nextSubgraph_++] : idText(rest);
            graph_.subgraphIds.insert(id);
            countGroup(graph_);
            stack_.push_back(std::make_shared<types::MermaidSubgraph>(std::move(id), std::move(label)));
            return true;
        }
    }
    if (line == u"end") {
        if (!stack_.empty()) {
            types::SubgraphRef closed = std::move(stack_.back());
            stack_.pop_back();
            if (stack_.empty())
                graph_.subgraphs.push_back(std::move(closed));
            else
                stack_.back()->children.push_back(std::move(closed));
        }
        return true;
    }
    // A keyword and a name that the keyword's statement did not read
    // ("classDef a,b fill:red", "class A, B warn", "direction XY") is left
    // out: it is no node named after the keyword. "class --> B" still is
    // an edge from a node "class".
    static const Regex unreadKeywordStatement("^(?:classDef|class|style|linkStyle|direction)\\s+[^\\s&~<=-]");
    if (unreadKeywordStatement.contains(line)) return true;
    parseEdgeStatement(line);
    return true;
}

void FlowchartReader::parseEdgeStatement(std::u16string_view line) {
    // What cannot be read is left out and the rest of the statement with
    // it: the diagram is still drawn from everything else, where an error
    // would leave the document with no picture at all.
    closerSearches_.fill({});
    squareBracketSearch_ = {};
    auto first = parseNodeGroup(trimmed(line));
    if (!first) return;
    std::vector<std::string> previous = std::move(first->ids);
    std::u16string_view rest = first->rest;
    while (!rest.empty()) {
        // A comment may close a statement.
        if (rest.starts_with(u"%%")) return;
        bool arrowAtStart = false, arrowAtEnd = true, visible = true;
        types::EdgeStyle style = types::EdgeStyle::solid;
        std::optional<std::string> label;
        std::int32_t consumed = 0;
        rest = skipEdgeId(rest);
        if (startsCrossOrCircleArrow(rest)) return;
        if (auto m = arrowPattern().firstMatch(rest)) {
            const std::u16string op = m->group(rest, 2);
            arrowAtStart = m->hasGroup(1);
            arrowAtEnd = op.ends_with(u'>');
            style = plainArrowStyle(op);
            label = edgeLabel(m->group(rest, 3));
            consumed = m->end();
        } else if (auto l = labelledArrowAt(rest)) {
            if (labelHoldsCrossOrCircle(l->label)) return;
            arrowAtStart = l->arrowAtStart;
            arrowAtEnd = l->closing.ends_with(u'>');
            style = labelledArrowStyle(base::toUtf8(l->opening), shortClosing(l->closing));
            label = edgeLabel(l->label);
            consumed = static_cast<std::int32_t>(l->length);
        } else if (auto i = invisibleLinkPattern().firstMatch(rest)) {
            visible = false;
            consumed = i->end();
        } else {
            return;
        }
        rest = trimmed(rest.substr(static_cast<std::size_t>(consumed)));
        auto next = parseNodeGroup(rest);
        if (!next) return;
        if (visible) {
            // "a & b & … --> c & d & …" joins every node of one group to
            // every node of the other: counted before any of those edges is
            // made.
            countEdges(graph_, previous.size(), next->ids.size());
            for (const std::string& source : previous) {
                for (const std::string& target : next->ids) {
                    graph_.edges.push_back({source, target, label, style, arrowAtStart, arrowAtEnd, std::nullopt});
                }
            }
        }
        previous = std::move(next->ids);
        rest = next->rest;
    }
}

std::optional<NodeGroup> FlowchartReader::parseNodeGroup(std::u16string_view text) {
    auto first = parseNodeRef(text);
    if (!first) return std::nullopt;
    NodeGroup group;
    group.ids.push_back(std::move(first->id));
    group.rest = trimmed(first->rest);
    while (group.rest.starts_with(u'&')) {
        std::u16string_view afterAmpersand = trimmed(group.rest.substr(1));
        auto next = parseNodeRef(afterAmpersand);
        if (!next) {
            group.rest = afterAmpersand;
            return group;
        }
        group.ids.push_back(std::move(next->id));
        group.rest = trimmed(next->rest);
    }
    return group;
}

// The label of the bracket form at the start of `rest` and the length of
// the whole form; none when the form does not stand there.
std::optional<std::pair<std::u16string_view, std::size_t>> FlowchartReader::bracketLabel(std::u16string_view rest,
                                                                                         std::size_t index) {
    const ShapeForm& form = shapeForms()[index];
    if (!rest.starts_with(form.opener)) return std::nullopt;
    if (auto quoted = quotedLabel(rest, form)) return quoted;
    const std::size_t open = form.opener.size();
    std::size_t close = std::u16string_view::npos;
    if (form.endsAtFirstSquareBracket) {
        const std::size_t bracket = nextOccurrence(squareBracketSearch_, rest, open, u"]");
        const std::size_t offset = form.closer.find(u']');
        if (bracket == std::u16string_view::npos || bracket < open + 1 + offset) return std::nullopt;
        close = bracket - offset;
        if (!rest.substr(close).starts_with(form.closer)) return std::nullopt;
    } else {
        if (open >= rest.size()) return std::nullopt;
        close = nextOccurrence(closerSearches_[index], rest, open + 1, form.closer);
        if (close == std::u16string_view::npos) return std::nullopt;
    }
    return std::pair{rest.substr(open, close - open), close + form.closer.size()};
}

// An edge's id right before its arrow ("A e1@--> B") is passed over, so the
// edge is drawn; the id is kept, so that an option block given to it later
// makes no node.
std::u16string_view FlowchartReader::skipEdgeId(std::u16string_view rest) {
    auto idMatch = nodeIdPattern().firstMatch(rest);
    if (!idMatch) return rest;
    const auto idEnd = static_cast<std::size_t>(idMatch->end());
    if (idEnd + 1 >= rest.size() || rest[idEnd] != u'@' || rest[idEnd + 1] == u'{') return rest;
    edgeIds_.insert(idText(rest.substr(0, idEnd)));
    return trimmed(rest.substr(idEnd + 1));
}

void FlowchartReader::placeInOpenGroup(const std::string& id) {
    if (stack_.empty()) return;
    addToInnermostGroup(stack_, id);
    heldIds_.insert(id);
}

std::optional<NodeRef> FlowchartReader::parseNodeRef(std::u16string_view text) {
    auto idMatch = nodeIdPattern().firstMatch(text);
    if (!idMatch) return std::nullopt;
    const auto idEnd = static_cast<std::size_t>(idMatch->end());
    const std::u16string_view writtenId = text.substr(0, idEnd);
    std::u16string_view rest = text.substr(idEnd);
    NodeRef ref{idText(writtenId), {}};
    // "e1@-->" at the start of a statement names an edge with no node before
    // it, and "e1@{ animate: true }" gives options to the edge "A e1@--> B"
    // named: neither makes a node. Any other id before "@{" is a node whose
    // options are not read ("A@{ shape: doc }"): it is drawn as a bare id.
    const bool optionBlock = rest.starts_with(u"@{");
    if (rest.starts_with(u'@') && (!optionBlock || edgeIds_.contains(ref.id))) return std::nullopt;

    bool bracketed = false;
    if (!rest.empty() && !optionBlock) {
        const auto& forms = shapeForms();
        for (std::size_t index = 0; index < forms.size(); ++index) {
            const ShapeForm& form = forms[index];
            if (form.opener.front() != rest[0]) continue;
            auto written = bracketLabel(rest, index);
            if (!written) continue;
            std::string label = multiline_utils::normalizeLabelText(base::toUtf8(written->first));
            if (bareIds_.erase(ref.id) > 0) {
                types::MermaidNode& named = graph_.nodesById.at(ref.id);
                named.label = label;
                named.shape = form.shape;
            }
            declareNode(graph_, stack_, {ref.id, std::move(label), form.shape});
            if (!stack_.empty()) heldIds_.insert(ref.id);
            rest = rest.substr(written->second);
            bracketed = true;
            break;
        }
    }
    if (!bracketed && !graph_.subgraphIds.contains(ref.id)) {
        if (!graph_.nodesById.contains(ref.id)) {
            registerNode({ref.id, base::toUtf8(writtenId), NodeShape::rectangle}, graph_);
            bareIds_.insert(ref.id);
            placeInOpenGroup(ref.id);
        } else if (!heldIds_.contains(ref.id)) {
            placeInOpenGroup(ref.id);
        }
    }
    if (optionBlock) {
        // The block's end on this line; one left open runs on over the next
        // lines, which the statement reader passes over.
        const auto [end, length] = optionBlockEnd(rest.substr(2));
        rest = end == BlockEnd::closed ? rest.substr(2 + length) : std::u16string_view{};
    }
    if (rest.starts_with(u":::")) {
        if (auto m = classShorthandPattern().firstMatch(rest)) {
            graph_.classAssignments.insert_or_assign(ref.id, idText(m->group(rest, 1)));
            rest = rest.substr(static_cast<std::size_t>(m->end()));
        }
    }
    ref.rest = rest;
    return ref;
}

}  // namespace

types::MermaidGraph parseFlowchart(const std::vector<std::string>& lines) {
    static const Regex header("^(?:graph|flowchart)\\s+(TD|TB|LR|BT|RL)\\s*$", Regex::CaseInsensitive);
    if (lines.empty()) throw ParserEntryError::invalidHeader("");
    auto groups = header.matchTexts(lines.front());
    std::optional<types::Direction> direction;
    if (groups && groups->size() >= 2) direction = base::fromRawValue<types::Direction>(base::toUpper((*groups)[1]));
    if (!direction) throw ParserEntryError::invalidHeader(lines.front());
    FlowchartReader reader(*direction);
    reader.readLines(lines);
    return reader.finish();
}

}  // namespace dravix::parser
