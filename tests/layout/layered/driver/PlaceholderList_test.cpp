// The layered README lists exactly the processors that are still named
// placeholders, so that a reader of it knows what a layout skips.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/driver/Placeholders.h"
#include "layout/layered/intermediate/IntermediateProcessorStrategy.h"

namespace kavel {
namespace {

TEST(PlaceholderListTest, TheReadmeListsExactlyThePlaceholderProcessors) {
    std::set<std::string> placeholders;
    for (auto strategy : layered::intermediate::allCases()) {
        Ref<ILayoutProcessor> processor = layered::create(strategy);
        if (auto* placeholder = dynamic_cast<layered::PlaceholderProcessor*>(processor.get())) {
            placeholders.insert(std::string(placeholder->name()));
        }
    }

    std::ifstream readme(std::string(FOLIVO_TEST_DATA) + "/../../layout/layered/README.md");
    ASSERT_TRUE(readme) << "layout/layered/README.md not found";
    // Entries read "- `<factory file>`: `<class>`".
    std::set<std::string> listed;
    std::string line;
    while (std::getline(readme, line)) {
        if (line.rfind("- `", 0) != 0) continue;
        const auto colon = line.find("`: `");
        if (colon == std::string::npos || line.back() != '`') continue;
        listed.insert(line.substr(colon + 4, line.size() - colon - 5));
    }
    EXPECT_EQ(listed, placeholders);
}

}  // namespace
}  // namespace kavel
