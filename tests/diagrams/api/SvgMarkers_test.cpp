// Where the SVG writers' arrowheads and relationship markers land: every
// marker a line names exists, and its shape ends on the line's end, pointing
// at the box there, without reaching into it (the box is written after the
// line and would cover whatever lies inside it).
#include "diagrams/api/SvgEntry.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dravix {
namespace {

struct Marker {
    double refX = 0;
    std::string orient;
    std::vector<double> xs;  // the x of every point of its shape
};

std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

double number(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The x of every "x y" pair of a points list ("0 0, 12 5, 0 10").
std::vector<double> pointXs(const std::string& points) {
    std::vector<double> numbers;
    std::size_t i = 0;
    while (i < points.size()) {
        while (i < points.size() && (points[i] == ' ' || points[i] == ',')) ++i;
        const std::size_t start = i;
        while (i < points.size() && points[i] != ' ' && points[i] != ',') ++i;
        if (i > start) numbers.push_back(number(std::string_view(points).substr(start, i - start)));
    }
    std::vector<double> xs;
    for (std::size_t k = 0; k < numbers.size(); k += 2) xs.push_back(numbers[k]);
    return xs;
}

struct Use {
    std::string element;
    std::string marker;
    bool atStart = false;
};

struct Document {
    std::map<std::string, Marker> markers;
    std::vector<Use> uses;
};

std::string markerId(const std::string& url) {
    const std::size_t hash = url.find('#');
    return hash == std::string::npos ? std::string() : url.substr(hash + 1, url.find(')') - hash - 1);
}

Document read(const std::string& svg) {
    Document out;
    xmlDocPtr document = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "in.svg", "UTF-8",
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(document, nullptr);
    if (!document) return out;
    std::vector<xmlNode*> pending{xmlDocGetRootElement(document)};
    while (!pending.empty()) {
        xmlNode* node = pending.back();
        pending.pop_back();
        for (xmlNode* child = node->children; child; child = child->next)
            if (child->type == XML_ELEMENT_NODE) pending.push_back(child);
        const std::string name(reinterpret_cast<const char*>(node->name));
        if (name == "marker") {
            Marker marker{number(attribute(node, "refX")), attribute(node, "orient"), {}};
            for (xmlNode* shape = node->children; shape; shape = shape->next) {
                if (shape->type != XML_ELEMENT_NODE) continue;
                for (double x : pointXs(attribute(shape, "points"))) marker.xs.push_back(x);
            }
            out.markers[attribute(node, "id")] = marker;
            continue;
        }
        for (const auto& [side, atStart] : {std::pair{"marker-start", true}, std::pair{"marker-end", false}}) {
            const std::string url = attribute(node, side);
            if (!url.empty()) out.uses.push_back({name, markerId(url), atStart});
        }
    }
    xmlFreeDoc(document);
    return out;
}

// How far each point of the marker lies beyond the line's end, along the
// line: positive inside the box at that end.
std::vector<double> beyondEnd(const Marker& marker, bool atStart) {
    // At the end, and at the start of a marker turned round there, the
    // marker's x runs out of the line; at the start of a marker oriented
    // plainly it runs back into the line.
    const double sign = atStart && marker.orient != "auto-start-reverse" ? -1 : 1;
    std::vector<double> out;
    for (double x : marker.xs) out.push_back(sign * (x - marker.refX));
    return out;
}

TEST(SvgMarkers, EveryMarkerEndsOnTheLinesEndPointingOut) {
    const char* const sources[] = {
        "classDiagram\nA <|-- B\nC --|> D\nE *-- F\nG --* H\nI o-- J\nK --o L\nM --> N\nO <-- P\n"
        "Q ..> R\nS ..|> T\nU <|.. V\n",
        "flowchart LR\nA <--> B\nB --> C\nC -.-> D\nD ==> E\nE <-.-> F\nlinkStyle 0 stroke:#ff0000\n",
        "sequenceDiagram\nA->>B: filled\nB-->>A: dashed\nA->B: open\nA-)B: async\n",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        const Document document = read(index::renderDiagramSvg(source, {}));
        ASSERT_FALSE(document.uses.empty());
        for (const Use& use : document.uses) {
            SCOPED_TRACE(use.marker + (use.atStart ? " at the start" : " at the end"));
            const auto found = document.markers.find(use.marker);
            ASSERT_NE(found, document.markers.end());
            ASSERT_FALSE(found->second.xs.empty());
            const std::vector<double> beyond = beyondEnd(found->second, use.atStart);
            const double farthest = *std::max_element(beyond.begin(), beyond.end());
            // The tip touches the box (a stroke's width at most inside it)
            // and the rest of the shape lies along the line.
            EXPECT_LE(farthest, 1.0);
            EXPECT_GE(farthest, 0.0);
        }
    }
}

}  // namespace
}  // namespace dravix
