// Positions and searches for "[", "]", "," and the double quote count
// user-perceived characters, so a bracket carrying a combining mark is no
// bracket.
#include "diagrams/model/XYChartParser.h"

#include "base/NumberText.h"
#include "base/Regex.h"
#include "base/Unicode.h"
#include "diagrams/model/DiagramLimits.h"

#include <algorithm>
#include <cmath>

namespace dravix {

namespace {

using base::Regex;

using Characters = std::vector<std::string_view>;

// Joins the characters from `from` up to but not including `to`; an end past the list is cut to
// its size, and an empty or reversed range gives an empty string.
std::string join(const Characters& chars, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to && i < chars.size(); ++i) out += chars[i];
    return out;
}

std::optional<std::size_t> find(const Characters& chars, std::string_view what, std::size_t from = 0) {
    for (std::size_t i = from; i < chars.size(); ++i) {
        if (chars[i] == what) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> findLast(const Characters& chars, std::string_view what) {
    for (std::size_t i = chars.size(); i > 0; --i) {
        if (chars[i - 1] == what) return i - 1;
    }
    return std::nullopt;
}

// Compares one byte of the keyword with one whole character, so the keyword must be ASCII. A
// letter carrying a combining mark does not match.
bool beginsWith(const Characters& chars, std::string_view keyword) {
    if (chars.size() < keyword.size()) return false;
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        if (chars[i] != keyword.substr(i, 1)) return false;
    }
    return true;
}

// Finite decimal numbers only: no hexadecimal, no "inf" or "nan".
std::optional<double> readNumber(std::string_view piece) {
    if (piece.empty()) return std::nullopt;
    for (char c : piece) {
        if (c == 'x' || c == 'X') return std::nullopt;
    }
    auto value = base::parseDouble(piece);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// Keeps the later subtraction of two axis ends finite: the widest span is 8e307, below the largest
// double.
double clampedAxisEnd(double value) {
    return std::clamp(value, -kXYChartAxisLimit, kXYChartAxisLimit);
}

}  // namespace

std::vector<std::optional<double>> parseXYChartNumbers(std::string_view text) {
    std::vector<std::optional<double>> numbers;
    const Characters chars = base::graphemes(text);
    std::size_t start = 0;
    // The extra step at the end of the list closes the last piece, which no comma follows.
    for (std::size_t i = 0; i <= chars.size(); ++i) {
        if (i < chars.size() && chars[i] != ",") continue;
        // For "1, x,,3" the result is 1, a gap and 3: the piece between the two adjacent commas
        // has no characters and is dropped. A piece of blanks only has characters, so it becomes a
        // gap.
        if (i > start) numbers.push_back(readNumber(base::trimWhitespace(join(chars, start, i))));
        start = i + 1;
    }
    return numbers;
}

std::optional<XYAxisCategories> parseXYChartXAxisCategories(std::string_view line) {
    const Characters chars = base::graphemes(line);
    if (!beginsWith(chars, "x-axis")) return std::nullopt;
    auto open = find(chars, "[");
    if (!open) return std::nullopt;
    auto close = find(chars, "]");
    if (!close || *close < *open) return std::nullopt;  // a "]" before the list is no list

    XYAxisCategories result;
    // Skips the 6 characters of "x-axis"; what stands between them and the bracket can hold the
    // title.
    const std::string head = base::trimWhitespace(join(chars, 6, *open));
    const Characters headChars = base::graphemes(head);
    auto firstQuote = find(headChars, "\"");
    auto lastQuote = findLast(headChars, "\"");
    // A title needs two different quotes. Taking the first and the last keeps quotes inside the
    // title, and without a pair the title stays empty, so the caller keeps one it already has.
    if (firstQuote && lastQuote && *firstQuote != *lastQuote)
        result.title = join(headChars, *firstQuote + 1, *lastQuote);

    std::size_t start = *open + 1;
    // Runs up to and including the closing bracket, which ends the last category as a comma ends
    // the others: "[Jan, Feb]" gives "Jan" and "Feb".
    for (std::size_t i = start; i <= *close; ++i) {
        if (i < *close && chars[i] != ",") continue;
        if (i > start) result.categories.push_back(base::trimWhitespace(join(chars, start, i)));
        start = i + 1;
    }
    return result;
}

std::optional<XYAxisRange> parseXYChartAxisRange(std::string_view line, std::string_view keyword) {
    const Characters chars = base::graphemes(line);
    if (!beginsWith(chars, keyword) || line.find("-->") == std::string_view::npos) return std::nullopt;
    XYAxisRange result;
    std::string rest = base::trimWhitespace(join(chars, keyword.size(), chars.size()));
    const Characters restChars = base::graphemes(rest);
    auto firstQuote = find(restChars, "\"");
    auto lastQuote = findLast(restChars, "\"");
    if (firstQuote && lastQuote && *firstQuote != *lastQuote) {
        result.title = join(restChars, *firstQuote + 1, *lastQuote);
        // Cutting the title off first keeps an arrow inside it from being taken for the range: in
        // y-axis "in --> out" 0 --> 50 only "0 --> 50" remains, giving 0 and 50.
        rest = base::trimWhitespace(join(restChars, *lastQuote + 1, restChars.size()));
    }
    const std::size_t arrow = rest.find("-->");
    // Exactly one arrow may remain; a second one makes the line no range.
    if (arrow == std::string::npos || rest.find("-->", arrow + 3) != std::string::npos) return std::nullopt;
    auto first = readNumber(base::trimWhitespace(std::string_view(rest).substr(0, arrow)));
    auto second = readNumber(base::trimWhitespace(std::string_view(rest).substr(arrow + 3)));
    if (!first || !second) return std::nullopt;
    // The ends keep the order in which they are written, so first may be larger than second.
    result.first = *first;
    result.second = *second;
    return result;
}

// Tests each line against the statement forms in turn, and the first that fits takes it. The axis
// forms return none when they do not fit, so an x-axis line is tried as a category list and then
// as a range. Repeated titles and axis lines replace earlier ones, while series add up.
XYChart parseXYChart(const std::vector<std::string>& lines) {
    static const Regex header("^xychart(-beta)?\\b", Regex::CaseInsensitive);
    static const Regex horizontal("\\bhorizontal\\b", Regex::CaseInsensitive);
    static const Regex title("^title\\s+\"([^\"]+)\"");
    static const Regex yAxisTitle("^y-axis\\s+\"([^\"]+)\"\\s*$");
    static const Regex bar("^bar\\s+\\[([^\\]]+)\\]");
    static const Regex lineSeries("^line\\s+\\[([^\\]]+)\\]");

    XYChart chart;
    // Counted as each list is read, before the next is built.
    std::int64_t seriesValues = 0;
    auto checkValues = [&] {
        const std::int64_t categories =
            chart.xAxis.categories ? static_cast<std::int64_t>(chart.xAxis.categories->size()) : 0;
        // Categories are counted at their present size because a later list replaces the earlier
        // one, whereas the series values accumulate.
        limits::checkChartValues(seriesValues + categories);
    };
    for (const std::string& line : lines) {
        if (header.contains(line)) {
            if (horizontal.contains(line)) chart.horizontal = true;
        } else if (auto g = title.matchTexts(line); g && g->size() >= 2) {
            chart.title = (*g)[1];
        } else if (auto categories = parseXYChartXAxisCategories(line)) {
            chart.xAxis.categories = std::move(categories->categories);
            if (categories->title) chart.xAxis.title = std::move(categories->title);
            checkValues();
        } else if (auto range = parseXYChartAxisRange(line, "x-axis")) {
            chart.xAxis.range = XYRange{range->first, range->second};
            if (range->title) chart.xAxis.title = std::move(range->title);
        } else if (auto yRange = parseXYChartAxisRange(line, "y-axis")) {
            // Only the value axis is clamped; the x-axis range and the series data keep the
            // numbers as read.
            chart.yAxis.range = XYRange{clampedAxisEnd(yRange->first), clampedAxisEnd(yRange->second)};
            if (yRange->title) chart.yAxis.title = std::move(yRange->title);
        } else if (auto g = yAxisTitle.matchTexts(line); g && g->size() >= 2) {
            chart.yAxis.title = (*g)[1];
        } else if (auto g = bar.matchTexts(line); g && g->size() >= 2) {
            chart.series.push_back({XYSeriesType::bar, parseXYChartNumbers((*g)[1])});
            seriesValues += static_cast<std::int64_t>(chart.series.back().data.size());
            checkValues();
        } else if (auto g = lineSeries.matchTexts(line); g && g->size() >= 2) {
            chart.series.push_back({XYSeriesType::line, parseXYChartNumbers((*g)[1])});
            seriesValues += static_cast<std::int64_t>(chart.series.back().data.size());
            checkValues();
        }
    }

    // Without a stated range the value axis is fitted to the data, so the returned chart has one
    // in every case.
    if (!chart.yAxis.range) {
        if (chart.series.empty()) {
            chart.yAxis.range = XYRange{0, 100};
        } else {
            bool any = false;
            double minimum = 0, maximum = 0;
            for (const XYChartSeries& series : chart.series) {
                for (const std::optional<double>& value : series.data) {
                    if (!value) continue;
                    const double v = clampedAxisEnd(*value);
                    // The first value sets both ends. Starting from 0 instead would stretch the
                    // axis of a chart with values 100 to 110 down to 0.
                    if (!any) {
                        minimum = maximum = v;
                        any = true;
                    }
                    if (v < minimum) minimum = v;
                    if (maximum < v) maximum = v;
                }
            }
            // The values are clamped, so the span and the margins stay finite.
            double span = maximum - minimum;
            // Equal values, or series made of gaps alone, would give an axis of no length. With
            // every value 5 the axis runs from 4.9 to 5.1.
            if (span == 0) span = 1;
            const double margin = span * 0.1;
            double low = minimum - margin;
            const double high = maximum + margin;
            // A positive low end close to zero, measured against the span, moves to zero. Values
            // 10 to 50 have a span of 40 and a margin of 4, so low is 6, below 20, and the axis is
            // 0 to 54. Values 100 to 110 give 99 to 111.
            if (low > 0 && low < span * 0.5) low = 0;
            chart.yAxis.range = XYRange{clampedAxisEnd(low), clampedAxisEnd(high)};
        }
    }
    return chart;
}

}  // namespace dravix
