// A small check that the style element of an SVG text reads as CSS: at-rules
// end with ";", rules hold "name: value;" declarations, and parentheses,
// braces and quotes are balanced.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace dravix::testing {

// Every <style> element of the text; the failure names the first piece that
// is not CSS.
::testing::AssertionResult styleBlocksAreCss(const std::string& svg);

}  // namespace dravix::testing
