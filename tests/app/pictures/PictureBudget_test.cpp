// Which pictures a text lets go to stay within its budget.
#include "app/pictures/PictureBudget.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

using PictureBudget::Held;

TEST(PictureBudget, TheFarthestGoFirstAndNoneNearTheView) {
    // Places at 0 (on screen), 500, 2000, -3000 (above) and 4000 pixels,
    // 10 bytes each, apart.
    const std::vector<Held> apart = {
        {0, 0, 1, 10, 0}, {500, 10, 2, 10, 0}, {2000, 20, 3, 10, 0}, {-3000, 5, 4, 10, 0}, {4000, 30, 5, 10, 0},
    };
    const struct {
        const char* name;
        qsizetype budget;
        double keep;
        std::vector<std::size_t> letGo;
    } cases[] = {
        {"within the budget", 50, 1000, {}},
        {"one over", 40, 1000, {4}},
        {"far below before far above", 30, 1000, {4, 2}},
        {"never one within reach, over budget or not", 0, 1000, {4, 2}},
        // Places above the view are as far as their distance says.
        {"everything beyond reach", 0, 100, {4, 2, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(PictureBudget::toLetGo(apart, c.budget, c.keep), c.letGo) << c.name;
    EXPECT_EQ(PictureBudget::bytesHeld(apart), 50);
}

// Places of one picture share its pixels: they count once, and go only with
// the last place that holds them; each place's own copies count apart.
TEST(PictureBudget, PlacesOfOnePictureShareItsBytes) {
    const std::vector<Held> shared = {
        {0, 0, 7, 100, 5},      // on screen
        {3000, 30, 7, 100, 5},  // the same picture far below
        {4000, 40, 8, 100, 0},  // another
        {5000, 50, 7, 100, 5},  // the first again, farthest
    };
    EXPECT_EQ(PictureBudget::bytesHeld(shared), 215);
    // The farthest place frees only its own copy; the other picture frees
    // its pixels.
    EXPECT_EQ(PictureBudget::toLetGo(shared, 210, 1000), (std::vector<std::size_t>{3}));
    EXPECT_EQ(PictureBudget::toLetGo(shared, 200, 1000), (std::vector<std::size_t>{3, 2}));
    // The pixels shown on screen stay, whatever the budget.
    EXPECT_EQ(PictureBudget::toLetGo(shared, 0, 1000), (std::vector<std::size_t>{3, 2, 1}));
    // Of two places equally far, the one further down goes first.
    const std::vector<Held> even = {{2000, 10, 1, 10, 0}, {2000, 20, 2, 10, 0}};
    EXPECT_EQ(PictureBudget::toLetGo(even, 10, 1000), (std::vector<std::size_t>{1}));
}

}  // namespace
}  // namespace folivo
