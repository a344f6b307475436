// Compact text forms of the flowchart model, so parser tests read as tables
// of source and expected result.
#pragma once

#include "diagrams/model/Types.h"

#include <string>

namespace dravix::testing {

// "A=rectangle'A', B=rounded'x'"
std::string describeNodes(const types::MermaidGraph& graph);
// "A-solid->B, A<-dotted-C|label|" (">" marks an arrow at the end, "<" one at the start)
std::string describeEdges(const types::MermaidGraph& graph);
// "s1'Title'LR(A,B){s2'Inner'(C)}"
std::string describeSubgraphs(const types::MermaidGraph& graph);
// "k:v;k:v" per entry: "name{fill:red}"
std::string describeStyles(const types::MermaidGraph& graph);

}  // namespace dravix::testing
