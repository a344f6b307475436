// What a text's pictures may hold in memory, and which go when they hold
// more. A long text holds far more photographs, diagrams and formulas than
// the reader sees at once: their decoded pixels are kept up to a budget of
// bytes, and past it those farthest from the view are let go (their places
// keep their size and show a placeholder until the reader comes back), never
// one near the view. Places that show the same picture (one photograph
// referred to many times) share its pixels, which count once and go with
// the last place that holds them; what each place makes of them for itself
// (its copies reduced for the size it is shown at) counts apart.
#pragma once

#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace folivo::PictureBudget {

// A place that holds a picture.
struct Held {
    // How far the place is from the view, in pixels (0 or less on screen),
    // and where it stands in the text: of two equally far, the one further
    // down goes first.
    double distance = 0;
    qsizetype position = 0;
    // Places of one key show the same pixels.
    std::uint64_t key = 0;
    qsizetype sharedBytes = 0;
    qsizetype ownBytes = 0;
};

// The bytes the places hold together: each key's pixels once, and every
// place's own.
qsizetype bytesHeld(const std::vector<Held>& held);

// The places to let go (indices into `held`), farthest first, until what
// the others hold fits `budget`; none within `keep` pixels of the view,
// even when those alone hold more.
std::vector<std::size_t> toLetGo(const std::vector<Held>& held, qsizetype budget, double keep);

}  // namespace folivo::PictureBudget
