// Every diagram of the corpus in tests/data/corpus (flowcharts, state
// machines, class and ER schemas written like those of real design
// documents and READMEs) laid out as the document lays it out, and checked
// for what a reader must be able to trust: no line through a box it does not
// join, no boxes on top of each other, lines that start and end at their
// boxes, labels off the boxes and beside their own lines, and state
// machines that start where the author starts.
#include "diagrams/api/MermaidRenderer.h"
#include "tests/diagrams/api/LayoutChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dravix {
namespace {

std::vector<std::string> corpusFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FOLIVO_TEST_DATA) + "/corpus")) {
        if (entry.path().extension() == ".mmd") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string readCorpusFile(const std::string& name) {
    std::ifstream in(std::string(FOLIVO_TEST_DATA) + "/corpus/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LayoutCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(LayoutCorpus, ReadsAsWritten) {
    const PositionedGraph graph = MermaidRenderer::layout(readCorpusFile(GetParam()), documentLayoutConfig);
    const testing::CheckScene scene = testing::sceneOf(graph);
    ASSERT_FALSE(scene.boxes.empty()) << GetParam() << " laid out to nothing";
    for (const std::string& fault : testing::everyFault(scene)) ADD_FAILURE() << GetParam() << ": " << fault;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param.substr(0, info.param.rfind('.'));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, LayoutCorpus, ::testing::ValuesIn(corpusFiles()), testName);

}  // namespace
}  // namespace dravix
