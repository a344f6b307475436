// Every laid-out record of the diagram module, in one place: what the
// layouts produce and the SVG writers, text art and drawing read. Plain
// values; coordinates are doubles with x to the right and y downwards, the
// origin at the top left of the whole diagram.
#pragma once

#include "diagrams/model/ClassDiagram.h"
#include "diagrams/model/ErDiagram.h"
#include "diagrams/model/XYChart.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dravix {

// Flowcharts and state diagrams.

struct PositionedPointPayload {
    double x = 0;
    double y = 0;
    bool operator==(const PositionedPointPayload&) const = default;
};

struct PositionedNodePayload {
    std::string id;
    std::string label;
    std::string shape;  // raw value of types::NodeShape, e.g. "trapezoid-alt"
    double x = 0;       // top-left corner
    double y = 0;
    double width = 0;
    double height = 0;
    std::map<std::string, std::string> inlineStyle;  // empty, never absent
    bool operator==(const PositionedNodePayload&) const = default;
};

struct PositionedEdgePayload {
    std::string source;
    std::string target;
    std::optional<std::string> label;
    std::string style;  // "solid", "dotted" or "thick"
    bool hasArrowStart = false;
    bool hasArrowEnd = true;
    std::vector<PositionedPointPayload> points;  // may be empty
    std::optional<PositionedPointPayload> labelPosition;
    std::optional<std::map<std::string, std::string>> inlineStyle;
    bool operator==(const PositionedEdgePayload&) const = default;
};

struct PositionedGroupPayload {
    std::string id;
    std::string label;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double headerHeight = 0;
    std::vector<PositionedGroupPayload> children;
    bool operator==(const PositionedGroupPayload&) const = default;
};

// Sequence diagrams.

struct PositionedSequenceActor {
    std::string id;
    std::string label;
    std::string type;
    double x = 0;  // centre of the box
    double y = 0;  // top of the box
    double width = 0;
    double height = 0;
    bool operator==(const PositionedSequenceActor&) const = default;
};

struct SequenceLifeline {
    std::string actorId;
    double x = 0;
    double topY = 0;
    double bottomY = 0;
    bool operator==(const SequenceLifeline&) const = default;
};

struct PositionedSequenceMessage {
    std::string from;
    std::string to;
    std::string label;
    std::string lineStyle;
    std::string arrowHead;
    double x1 = 0;  // centre of the sender
    double x2 = 0;  // centre of the receiver
    double y = 0;
    bool isSelf = false;
    bool operator==(const PositionedSequenceMessage&) const = default;
};

struct SequenceActivation {
    std::string actorId;
    double x = 0;  // left edge of the bar
    double topY = 0;
    double bottomY = 0;
    double width = 0;
    bool operator==(const SequenceActivation&) const = default;
};

struct PositionedSequenceBlockDivider {
    double y = 0;
    std::string label;
    bool operator==(const PositionedSequenceBlockDivider&) const = default;
};

struct PositionedSequenceBlock {
    std::string type;
    std::string label;
    double x = 0;  // top left of the frame
    double y = 0;
    double width = 0;
    double height = 0;
    std::vector<PositionedSequenceBlockDivider> dividers;
    bool operator==(const PositionedSequenceBlock&) const = default;
};

struct PositionedSequenceNote {
    std::string text;
    double x = 0;  // top left
    double y = 0;
    double width = 0;
    double height = 0;
    std::string position;
    std::vector<std::string> actors;
    bool operator==(const PositionedSequenceNote&) const = default;
};

struct PositionedSequenceDiagram {
    double width = 0;
    double height = 0;
    std::vector<PositionedSequenceActor> actors;
    std::vector<SequenceLifeline> lifelines;
    std::vector<PositionedSequenceMessage> messages;
    std::vector<SequenceActivation> activations;
    std::vector<PositionedSequenceBlock> blocks;
    std::vector<PositionedSequenceNote> notes;
    bool operator==(const PositionedSequenceDiagram&) const = default;
};

// Class diagrams.

struct ClassPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ClassPoint&) const = default;
};

struct PositionedClassNode {
    std::string id;
    std::string label;
    std::optional<std::string> annotation;
    std::vector<ClassMember> attributes;
    std::vector<ClassMember> methods;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double headerHeight = 0;
    double attrHeight = 0;
    double methodHeight = 0;
    bool operator==(const PositionedClassNode&) const = default;
};

struct PositionedClassRelationship {
    std::string from;
    std::string to;
    std::string type;
    std::string markerAt;
    std::optional<std::string> label;
    std::optional<std::string> fromCardinality;
    std::optional<std::string> toCardinality;
    std::vector<ClassPoint> points;
    std::optional<ClassPoint> labelPosition;
    bool operator==(const PositionedClassRelationship&) const = default;
};

struct PositionedClassDiagram {
    double width = 0;
    double height = 0;
    std::vector<PositionedClassNode> classes;
    std::vector<PositionedClassRelationship> relationships;
    bool operator==(const PositionedClassDiagram&) const = default;
};

// ER diagrams.

struct ErPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ErPoint&) const = default;
};

struct PositionedErEntity {
    std::string id;
    std::string label;
    std::vector<ErAttribute> attributes;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double headerHeight = 0;
    double rowHeight = 0;
    bool operator==(const PositionedErEntity&) const = default;
};

struct PositionedErRelationship {
    std::string entity1;
    std::string entity2;
    std::string cardinality1;
    std::string cardinality2;
    std::string label;
    bool identifying = false;
    std::vector<ErPoint> points;
    // The label's centre where the engine made room for it; none: the
    // route's midpoint.
    std::optional<ErPoint> labelPosition;
    bool operator==(const PositionedErRelationship&) const = default;
};

struct PositionedErDiagram {
    double width = 0;
    double height = 0;
    std::vector<PositionedErEntity> entities;
    std::vector<PositionedErRelationship> relationships;
    bool operator==(const PositionedErDiagram&) const = default;
};

// XY charts. The x axis is always the bottom axis of the drawing and the y
// axis the left one, whichever of them carries the categories.

struct PositionedTitle {
    std::string text;
    double x = 0;
    double y = 0;
    bool operator==(const PositionedTitle&) const = default;
};

struct AxisTitle {
    std::string text;
    double x = 0;
    double y = 0;
    std::optional<double> rotate;  // degrees about (x, y)
    bool operator==(const AxisTitle&) const = default;
};

struct AxisLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const AxisLine&) const = default;
};

struct XYAxisTick {
    std::string label;
    double x = 0;  // where the tick meets the axis line
    double y = 0;
    double tx = 0;  // outer end of the tick mark
    double ty = 0;
    double labelX = 0;
    double labelY = 0;
    std::string textAnchor;  // "middle" on the bottom axis, "end" on the left
    bool operator==(const XYAxisTick&) const = default;
};

struct PositionedXYAxis {
    std::optional<AxisTitle> title;
    std::vector<XYAxisTick> ticks;
    AxisLine line;
    bool operator==(const PositionedXYAxis&) const = default;
};

struct XYPlotArea {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const XYPlotArea&) const = default;
};

struct PositionedBar {
    double x = 0, y = 0, width = 0, height = 0;
    double value = 0;
    std::optional<std::string> label;
    std::int64_t seriesIndex = 0;  // among the bar series
    std::int64_t colorIndex = 0;   // position in XYChart::series
    bool operator==(const PositionedBar&) const = default;
};

struct LinePoint {
    double x = 0, y = 0;
    double value = 0;
    std::optional<std::string> label;
    bool operator==(const LinePoint&) const = default;
};

struct PositionedLine {
    std::vector<LinePoint> points;
    std::int64_t seriesIndex = 0;  // among the line series
    std::int64_t colorIndex = 0;
    bool operator==(const PositionedLine&) const = default;
};

struct XYGridLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const XYGridLine&) const = default;
};

struct XYLegendItem {
    std::string label;
    double x = 0;
    double y = 0;
    XYSeriesType type = XYSeriesType::bar;
    std::int64_t seriesIndex = 0;  // among the series of the same type
    std::int64_t colorIndex = 0;
    bool operator==(const XYLegendItem&) const = default;
};

struct PositionedXYChart {
    double width = 0;
    double height = 0;
    bool horizontal = false;
    std::optional<PositionedTitle> title;
    PositionedXYAxis xAxis;
    PositionedXYAxis yAxis;
    XYPlotArea plotArea;
    std::vector<PositionedBar> bars;
    std::vector<PositionedLine> lines;
    std::vector<XYGridLine> gridLines;
    std::vector<XYLegendItem> legend;
    bool operator==(const PositionedXYChart&) const = default;
};

// The chart before any layout, and of a chart without a value range: all
// zeros, no title, no ticks, empty lists. A copy of one shared value.
PositionedXYChart emptyPositionedXYChart();

}  // namespace dravix
