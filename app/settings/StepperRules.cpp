// Steps, limits and value texts of the value rows.
#include "app/settings/StepperRules.h"

#include "app/shell/L10n.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace folivo::StepperRules {

// Stateless arithmetic behind the value rows: a step function moves the value by one step and
// clamps it at the limit in that direction, leaving the opposite limit unchecked, and the text
// functions turn a value into its label.
double lineHeightDown(double value) {
    return std::max(1.0, value - 0.1);
}

double lineHeightUp(double value) {
    return std::min(3.5, value + 0.1);
}

double paddingDown(double value) {
    return std::max(0.0, value - 4);
}

double paddingUp(double value) {
    return std::min(100.0, value + 4);
}

double opacityDown(double value) {
    return std::max(0.0, value - 0.05);
}

double opacityUp(double value) {
    return std::min(1.0, value + 0.05);
}

double blurDown(double value) {
    // Not the inverse of blurUp near the change of step: 12 goes down to 7, but 7 goes up to 8.
    return std::max(0.0, value - (value <= 10 ? 1 : 5));
}

double blurUp(double value) {
    return std::min(100.0, value + (value < 10 ? 1 : 5));
}

QString oneDecimal(double value) {
    return L10n::formatString(QStringLiteral("%.1f"), {value}, QLocale::c());
}

QString percent(double fraction) {
    return L10n::formatString(QStringLiteral("%.0f%%"), {fraction * 100}, QLocale::c());
}

long long truncated(double value) {
    if (!std::isfinite(value)) return 0;
    // The clamp keeps the cast defined, as 9.0e18 lies just inside the range of long long.
    return static_cast<long long>(std::trunc(std::clamp(value, -9.0e18, 9.0e18)));
}

QString wholeNumber(double value) {
    return L10n::format(QStringLiteral("%lld"), {}, {truncated(value)});
}

}  // namespace folivo::StepperRules
