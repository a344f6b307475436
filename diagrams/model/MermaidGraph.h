// The public diagram model: the six diagram kinds, the parsed-diagram
// envelope handed from parser to layout, the layout spacings, and a small
// styling vocabulary offered to callers.
#pragma once

#include "base/RawValueEnum.h"
#include "diagrams/model/ClassDiagram.h"
#include "diagrams/model/ErDiagram.h"
#include "diagrams/model/SequenceDiagram.h"
#include "diagrams/model/Types.h"
#include "diagrams/model/XYChart.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace dravix {

enum class DiagramType : std::uint8_t { flowchart, stateDiagram, sequenceDiagram, classDiagram, erDiagram, xyChart };

// A parsed diagram's model, held closed over the model types; monostate is
// the absent payload.
using Payload = std::variant<std::monostate, types::MermaidGraph, SequenceDiagram, ClassDiagram, ErDiagram, XYChart>;

// The typed view of a payload: the alternative's index is the DiagramType,
// so flowcharts and state diagrams share a model type but not an index.
using DiagramPayload =
    std::variant<types::MermaidGraph, types::MermaidGraph, SequenceDiagram, ClassDiagram, ErDiagram, XYChart>;

inline DiagramType kindOf(const DiagramPayload& payload) {
    return static_cast<DiagramType>(payload.index());
}

struct MermaidGraph {
    DiagramType type = DiagramType::flowchart;
    Payload payload;

    bool hasPayload() const { return !std::holds_alternative<std::monostate>(payload); }
    // The payload as the model of this graph's kind; none when it is absent
    // or holds another kind's model.
    std::optional<DiagramPayload> typedPayload() const;
};

struct LayoutConfig {
    double padding = 0;
    double nodeSpacing = 0;
    double layerSpacing = 0;
    double componentSpacing = 0;
    bool operator==(const LayoutConfig&) const = default;
};

// The spacings the reader's document view lays diagrams out with.
inline constexpr LayoutConfig documentLayoutConfig{40, 28, 48, 20};

enum class LineStyle : std::uint8_t { solid, dotted, dashed, thick };

enum class ArrowHead : std::uint8_t { none, arrow, open, circle, cross, diamond };

struct EdgeStyle {
    LineStyle lineStyle = LineStyle::solid;
    ArrowHead sourceArrow = ArrowHead::none;
    ArrowHead targetArrow = ArrowHead::arrow;
    std::optional<std::string> color;
    std::optional<double> strokeWidth;
    bool operator==(const EdgeStyle&) const = default;
};

struct MermaidNode {
    std::string id;
    std::map<std::string, std::string> inlineStyles;
};

}  // namespace dravix

namespace base {

template <>
struct RawValues<dravix::DiagramType> {
    using E = dravix::DiagramType;
    static constexpr std::array<std::pair<E, std::string_view>, 6> table{{
        {E::flowchart, "flowchart"},
        {E::stateDiagram, "stateDiagram"},
        {E::sequenceDiagram, "sequenceDiagram"},
        {E::classDiagram, "classDiagram"},
        {E::erDiagram, "erDiagram"},
        {E::xyChart, "xyChart"},
    }};
};

template <>
struct RawValues<dravix::LineStyle> {
    using E = dravix::LineStyle;
    static constexpr std::array<std::pair<E, std::string_view>, 4> table{{
        {E::solid, "solid"},
        {E::dotted, "dotted"},
        {E::dashed, "dashed"},
        {E::thick, "thick"},
    }};
};

template <>
struct RawValues<dravix::ArrowHead> {
    using E = dravix::ArrowHead;
    static constexpr std::array<std::pair<E, std::string_view>, 6> table{{
        {E::none, "none"},
        {E::arrow, "arrow"},
        {E::open, "open"},
        {E::circle, "circle"},
        {E::cross, "cross"},
        {E::diamond, "diamond"},
    }};
};

}  // namespace base
