// What the minus and plus buttons of the appearance pane's value rows do to
// a value, and how each row writes its value. The limits are applied here,
// before the value reaches the settings model; the values are not rounded,
// so repeated steps of 0.1 keep the fractions floating-point sums give.
#pragma once

#include <QString>

namespace folivo::StepperRules {

// Line height: steps of 0.1 within 1.0 and 3.5.
double lineHeightDown(double value);
double lineHeightUp(double value);
// Page margins: steps of 4 within 0 and 100.
double paddingDown(double value);
double paddingUp(double value);
// Opacities: steps of 0.05 within 0 and 1.
double opacityDown(double value);
double opacityUp(double value);
// Blur: steps of 1 up to 10 and of 5 above it, within 0 and 100. At exactly
// 10 the minus step is 1 and the plus step 5.
double blurDown(double value);
double blurUp(double value);

// "1.5": one decimal, always a point.
QString oneDecimal(double value);
// "50%": the fraction times 100, no decimals.
QString percent(double fraction);
// The value truncated toward zero, as a whole number in the user's digits.
QString wholeNumber(double value);
// The value truncated toward zero (0 for a value that is not finite).
long long truncated(double value);

}  // namespace folivo::StepperRules
