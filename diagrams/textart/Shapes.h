// Node shapes of text art: corner characters per shape, and shape renderers
// that size a shape around its label, draw it on a canvas of its own and say
// where an edge touches it. Every shape is a box whose corners (and for a few
// shapes whose lines) carry the shape's characters.
#pragma once

#include "diagrams/textart/Types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::ascii {

struct CornerChars {
    std::string tl, tr, bl, br;
    bool operator==(const CornerChars&) const = default;
};

struct ShapeCorners {
    CornerChars unicode;
    CornerChars ascii;
    bool operator==(const ShapeCorners&) const = default;
};

struct ShapeLabelArea {
    std::int64_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ShapeLabelArea&) const = default;
};

struct ShapeDimensions {
    std::int64_t width = 0;
    std::int64_t height = 0;
    ShapeLabelArea labelArea;
    std::vector<std::int64_t> gridColumns;  // left border part, middle, right border part
    std::vector<std::int64_t> gridRows;     // top border part, middle, bottom border part
    bool operator==(const ShapeDimensions&) const = default;
};

struct ShapeRenderOptions {
    bool useAscii = false;
    std::int64_t padding = 1;
};

class ShapeRenderer {
public:
    virtual ~ShapeRenderer() = default;
    virtual ShapeDimensions getDimensions(std::string_view label, const ShapeRenderOptions& options) const = 0;
    virtual Canvas render(std::string_view label, const ShapeDimensions& dimensions,
                          const ShapeRenderOptions& options) const = 0;
    virtual DrawingCoord getAttachmentPoint(Direction direction, const ShapeDimensions& dimensions,
                                            DrawingCoord origin) const = 0;
};

class ClosureShapeRenderer final : public ShapeRenderer {
public:
    using DimensionsFn = std::function<ShapeDimensions(std::string_view, const ShapeRenderOptions&)>;
    using RenderFn = std::function<Canvas(std::string_view, const ShapeDimensions&, const ShapeRenderOptions&)>;
    using AttachmentFn = std::function<DrawingCoord(Direction, const ShapeDimensions&, DrawingCoord)>;

    ClosureShapeRenderer(DimensionsFn getDimensionsFn, RenderFn renderFn, AttachmentFn getAttachmentPointFn)
        : getDimensionsFn(std::move(getDimensionsFn)),
          renderFn(std::move(renderFn)),
          getAttachmentPointFn(std::move(getAttachmentPointFn)) {}

    ShapeDimensions getDimensions(std::string_view label, const ShapeRenderOptions& options) const override {
        return getDimensionsFn(label, options);
    }
    Canvas render(std::string_view label, const ShapeDimensions& dimensions,
                  const ShapeRenderOptions& options) const override {
        return renderFn(label, dimensions, options);
    }
    DrawingCoord getAttachmentPoint(Direction direction, const ShapeDimensions& dimensions,
                                    DrawingCoord origin) const override {
        return getAttachmentPointFn(direction, dimensions, origin);
    }

    DimensionsFn getDimensionsFn;
    RenderFn renderFn;
    AttachmentFn getAttachmentPointFn;
};

// Corner-styled boxes: sized by getBoxDimensions, drawn by renderBox with
// their own shape's corners, attached on nine directions.
class CornerBoxRenderer : public ShapeRenderer {
public:
    explicit CornerBoxRenderer(std::string shape) : shape_(std::move(shape)) {}
    ShapeDimensions getDimensions(std::string_view label, const ShapeRenderOptions& options) const override;
    Canvas render(std::string_view label, const ShapeDimensions& dimensions,
                  const ShapeRenderOptions& options) const override;
    DrawingCoord getAttachmentPoint(Direction direction, const ShapeDimensions& dimensions,
                                    DrawingCoord origin) const override;

private:
    std::string shape_;
};

struct RectangleRenderer final : CornerBoxRenderer {
    RectangleRenderer() : CornerBoxRenderer("rectangle") {}
};
struct RoundedRenderer final : CornerBoxRenderer {
    RoundedRenderer() : CornerBoxRenderer("rounded") {}
};
struct CircleRenderer final : CornerBoxRenderer {
    CircleRenderer() : CornerBoxRenderer("circle") {}
};
struct DiamondRenderer final : CornerBoxRenderer {
    DiamondRenderer() : CornerBoxRenderer("diamond") {}
};
struct HexagonRenderer final : CornerBoxRenderer {
    HexagonRenderer() : CornerBoxRenderer("hexagon") {}
};

extern const RectangleRenderer rectangleRenderer;
extern const RoundedRenderer roundedRenderer;
extern const CircleRenderer circleRenderer;
extern const DiamondRenderer diamondRenderer;
extern const HexagonRenderer hexagonRenderer;

// The registry's renderers, and the stadium renderer that it does not hold.
extern const ClosureShapeRenderer plainBoxRenderer;
extern const ClosureShapeRenderer subroutineRenderer;
extern const ClosureShapeRenderer doublecircleRenderer;
extern const ClosureShapeRenderer cylinderRenderer;
extern const ClosureShapeRenderer asymmetricRenderer;
extern const ClosureShapeRenderer trapezoidRenderer;
extern const ClosureShapeRenderer trapezoidAltRenderer;
extern const ClosureShapeRenderer stateStartRenderer;
extern const ClosureShapeRenderer stateEndRenderer;
extern const ClosureShapeRenderer stadiumRenderer;

// The corner characters of the fourteen shape names.
const std::map<std::string, ShapeCorners>& SHAPE_CORNERS();
// The fourteen shape names and their renderers.
const std::map<std::string, const ShapeRenderer*>& shapeRegistry();

// The shape's corners ("rectangle" for an unknown name), ASCII or Unicode.
CornerChars getCorners(std::string_view shape, bool useAscii);
// The registry entry, or plainBoxRenderer for an unknown name.
const ShapeRenderer& getShapeRenderer(std::string_view shape);
ShapeDimensions getShapeDimensions(std::string_view shape, std::string_view label, const ShapeRenderOptions& options);
Canvas renderShape(std::string_view shape, std::string_view label, const ShapeRenderOptions& options);
DrawingCoord getShapeAttachmentPoint(std::string_view shape, Direction direction, const ShapeDimensions& dimensions,
                                     DrawingCoord origin);

ShapeDimensions getBoxDimensions(std::string_view label, const ShapeRenderOptions& options);
Canvas renderBox(std::string_view label, const ShapeDimensions& dimensions, const CornerChars& corners, bool useAscii);
DrawingCoord getBoxAttachmentPoint(Direction direction, const ShapeDimensions& dimensions, DrawingCoord origin);

}  // namespace dravix::ascii
