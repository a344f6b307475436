// The README tells a new user where `scripts/build` puts the program.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(Readme, SaysWhereTheBuiltProgramLands) {
    std::ifstream file(FOLIVO_SOURCE_RESOURCES "/../README.md");
    std::stringstream readme;
    readme << file.rdbuf();
    ASSERT_FALSE(readme.str().empty());
    // scripts/build builds into build/.
    EXPECT_NE(readme.str().find("build/" FOLIVO_PROGRAM_IN_BUILD), std::string::npos) << FOLIVO_PROGRAM_IN_BUILD;
}

}  // namespace
