#include "diagrams/sequence_xy/XYChartTicks.h"

#include "base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace dravix {

namespace {

constexpr std::size_t maxTicks = 1000;

}  // namespace

std::string formatXYChartFixed(double value, int digits) {
    if (!std::isfinite(value)) return "0";  // the module never writes "nan" or "inf"
    char buffer[400];
    // Past twenty-one digits a whole number is written with an exponent
    // ("4e+307"), not as hundreds of digits that no label has room for.
    const auto format = std::fabs(value) < 1e21 ? std::chars_format::fixed : std::chars_format::scientific;
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, digits);
    return std::string(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

std::vector<double> xyChartNiceTicks(double min, double max) {
    const double span = max - min;
    if (span == 0 || span < 0) return {min};
    const double rough = span / 6;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double ratio = rough / magnitude;
    double step = 10 * magnitude;
    if (ratio <= 1.5) {
        step = magnitude;
    } else if (ratio <= 3) {
        step = 2 * magnitude;
    } else if (ratio <= 7) {
        step = 5 * magnitude;
    }
    std::vector<double> ticks;
    double value = std::ceil(min / step) * step;
    const double limit = max + step * 0.001;
    while (value <= limit && ticks.size() < maxTicks) {
        // Rounding to ten decimals hides the sum's drift; values too large
        // for that keep their own digits.
        const double scaled = value * 1e10;
        double tick = std::isfinite(scaled) ? std::round(scaled) / 1e10 : value;
        // Far from one the drift outgrows the ten decimals: the tick that
        // should be zero is zero all the same.
        if (std::fabs(tick) < step * 1e-9) tick = 0;
        ticks.push_back(tick);
        const double next = value + step;
        if (!(next > value)) break;  // the step is lost below the spacing of doubles here
        value = next;
    }
    return ticks;
}

std::string formatXYChartTickValue(double value) {
    if (value == std::round(value) && std::fabs(value) < 1e15) {
        return base::formatInteger(static_cast<std::int64_t>(value));
    }
    return formatXYChartFixed(value, std::fabs(value) < 10 ? 1 : 0);
}

std::vector<std::string> xyChartTickTexts(const std::vector<double>& values) {
    auto distinct = [](const std::vector<std::string>& texts) {
        return std::adjacent_find(texts.begin(), texts.end()) == texts.end();
    };
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (double value : values) texts.push_back(formatXYChartTickValue(value));
    // Doubles tell at most seventeen significant digits apart.
    for (int digits = 1; !distinct(texts) && digits <= 17; ++digits)
        for (std::size_t i = 0; i < values.size(); ++i) texts[i] = formatXYChartFixed(values[i], digits);
    return texts;
}

std::vector<std::string> xyChartXAxisLabels(const XYChart& chart, std::int64_t count) {
    if (chart.xAxis.categories) return *chart.xAxis.categories;
    std::vector<std::string> labels;
    if (count <= 0) return labels;
    labels.reserve(static_cast<std::size_t>(count));
    if (chart.xAxis.range) {
        const XYRange& range = *chart.xAxis.range;
        const double step = count > 1 ? (range.max - range.min) / static_cast<double>(count - 1) : 0;
        std::vector<double> values;
        values.reserve(static_cast<std::size_t>(count));
        for (std::int64_t i = 0; i < count; ++i) values.push_back(static_cast<double>(i) * step + range.min);
        return xyChartTickTexts(values);
    }
    for (std::int64_t i = 1; i <= count; ++i) labels.push_back(base::formatInteger(i));
    return labels;
}

std::int64_t xyChartDataPointCount(const XYChart& chart) {
    if (chart.xAxis.categories) return static_cast<std::int64_t>(chart.xAxis.categories->size());
    for (const XYChartSeries& series : chart.series) {
        if (!series.data.empty()) return static_cast<std::int64_t>(series.data.size());
    }
    return 1;
}

}  // namespace dravix
