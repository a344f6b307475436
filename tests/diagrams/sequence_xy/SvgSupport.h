// Shared fixtures of the SVG writer tests: Mermaid source straight to SVG
// text, an XML well-formedness check and golden-file comparison.
#pragma once

#include "diagrams/model/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace dravix::testing {

theme::DiagramColors zincLight();

std::string sequenceSvg(std::string_view source, const theme::DiagramColors& colors = zincLight(),
                        std::string_view font = "Inter", bool transparent = false);
std::string xyChartSvg(std::string_view source, bool interactive, const theme::DiagramColors& colors = zincLight(),
                       std::string_view font = "Inter", bool transparent = false);

// Parses the text with libxml2; the failure names the parser's complaint.
::testing::AssertionResult isWellFormedXml(const std::string& text);

// Compares with tests/data/svg/<name> by exact text. With the environment
// variable FOLIVO_UPDATE_GOLDEN set, writes the file instead.
void expectGolden(const std::string& name, const std::string& actual);

}  // namespace dravix::testing
