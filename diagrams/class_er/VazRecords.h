// The ER layout's graph as small typed records in the layout engine's tree
// shape, and their dictionary form. An optional field may be absent, which is
// not the same as empty.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dravix::er::layout {

struct VazPoint {
    double x = 0;
    double y = 0;
    bool operator==(const VazPoint&) const = default;
};

struct VazSection {
    VazPoint startPoint;
    VazPoint endPoint;
    std::optional<std::vector<VazPoint>> bendPoints;
    bool operator==(const VazSection&) const = default;
};

struct VazLabel {
    std::string text;
    double width = 0;
    double height = 0;
    std::optional<double> x;
    std::optional<double> y;
    bool operator==(const VazLabel&) const = default;
};

struct VazEdge {
    std::string id;
    std::vector<std::string> sources;
    std::vector<std::string> targets;
    std::optional<std::vector<VazLabel>> labels;
    std::optional<std::vector<VazSection>> sections;
    bool operator==(const VazEdge&) const = default;
};

struct VazNode {
    std::string id;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<std::map<std::string, std::string>> layoutOptions;
    std::optional<std::vector<VazNode>> children;
    std::optional<std::vector<VazEdge>> edges;
    bool operator==(const VazNode&) const = default;
};

}  // namespace dravix::er::layout
