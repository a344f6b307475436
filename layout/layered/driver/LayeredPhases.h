// The five phases of the layered algorithm, in running order. A processor
// configuration has ten slots around them: slot 2k runs before phase k+1,
// slot 9 after the last phase; the odd slots 1, 3, 5 and 7 are never run.
#pragma once

#include <optional>

#include "layout/core/Enum.h"

namespace kavel {

enum class LayeredPhases { p1CycleBreaking, p2Layering, p3NodeOrdering, p4NodePlacement, p5EdgeRouting };

// The phase of a phase index, none outside 0 ... 4.
std::optional<LayeredPhases> layeredPhaseOf(int index);
constexpr int phaseIndex(LayeredPhases phase) {
    return static_cast<int>(phase);
}
constexpr int kLayeredPhaseCount = 5;
// The slot that runs after phase 5.
constexpr int kLastSlot = 9;

}  // namespace kavel

KAVEL_ENUM(kavel::LayeredPhases, "p1CycleBreaking", "p2Layering", "p3NodeOrdering", "p4NodePlacement", "p5EdgeRouting");
