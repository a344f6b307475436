// Four per-direction flags (left, right, up, down) that compaction nodes
// carry for locking strategies and for excluding sides from spacing.
#pragma once

#include "layout/engine/CoreEnums.h"

namespace kavel::layered::components::compaction {

struct Quadruplet {
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;

    Quadruplet() = default;
    Quadruplet(bool l, bool r, bool u, bool d) : left(l), right(r), up(u), down(d) {}

    // The flag of the direction; UNDEFINED has none and reads false.
    bool get(Direction direction) const {
        switch (direction) {
            case Direction::LEFT:
                return left;
            case Direction::RIGHT:
                return right;
            case Direction::UP:
                return up;
            case Direction::DOWN:
                return down;
            default:
                return false;
        }
    }
    // Writes the flag of the direction; UNDEFINED changes nothing.
    void set(bool value, Direction direction) {
        switch (direction) {
            case Direction::LEFT:
                left = value;
                break;
            case Direction::RIGHT:
                right = value;
                break;
            case Direction::UP:
                up = value;
                break;
            case Direction::DOWN:
                down = value;
                break;
            default:
                break;
        }
    }
    void set(bool l, bool r, bool u, bool d) {
        left = l;
        right = r;
        up = u;
        down = d;
    }

    friend bool operator==(const Quadruplet&, const Quadruplet&) = default;
};

}  // namespace kavel::layered::components::compaction
