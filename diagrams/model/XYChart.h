// The parsed XY chart: a category axis, a value axis and bar and line series.
#pragma once

#include "base/RawValueEnum.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dravix {

enum class XYSeriesType : std::uint8_t { bar, line };

struct XYRange {
    double min = 0;
    double max = 0;
    bool operator==(const XYRange&) const = default;
};

struct XYAxis {
    std::optional<std::string> title;
    std::optional<std::vector<std::string>> categories;
    std::optional<XYRange> range;
    bool operator==(const XYAxis&) const = default;
};

struct XYChartSeries {
    XYSeriesType type = XYSeriesType::bar;
    // One entry per category, in order; no value where the source's item is
    // not a number: a gap, drawn as no bar and a break in the line.
    std::vector<std::optional<double>> data;
    bool operator==(const XYChartSeries&) const = default;
};

struct XYChart {
    std::optional<std::string> title;
    bool horizontal = false;
    XYAxis xAxis;  // the category axis
    XYAxis yAxis;  // the value axis
    std::vector<XYChartSeries> series;
    bool operator==(const XYChart&) const = default;
};

}  // namespace dravix

namespace base {

template <>
struct RawValues<dravix::XYSeriesType> {
    static constexpr std::array<std::pair<dravix::XYSeriesType, std::string_view>, 2> table{{
        {dravix::XYSeriesType::bar, "bar"},
        {dravix::XYSeriesType::line, "line"},
    }};
};

}  // namespace base
