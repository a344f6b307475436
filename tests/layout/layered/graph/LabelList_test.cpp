// The label list of layered elements: edits at either end and in the middle
// of a list that starts without a block of its own give what a vector
// gives, and reads of an empty list see an empty vector.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LabelList.h"

namespace kavel {
namespace {

// Copies the elements out through the list's own begin() and end(). The steps below compare this
// copy and, separately, the list's conversion to a vector, so a list whose iterators and
// conversion disagree fails one of the two checks.
std::vector<LLabel*> contents(const LabelList& list) {
    return std::vector<LLabel*>(list.begin(), list.end());
}

TEST(LabelListTest, EditsGiveWhatAVectorGives) {
    // The labels come out of the graph's arena as raw pointers that the test never deletes, so the
    // graph has to stay in scope for as long as they are used.
    auto graph = LGraph::create();
    std::vector<LLabel*> l;
    for (int i = 0; i < 4; ++i) l.push_back(graph->arena().newLabel(std::to_string(i)));

    // One edit written twice: once for the list and once for the plain vector that serves as its
    // model. The text in what goes into the failure message, since the steps share one loop.
    struct Step {
        const char* what;
        std::function<void(LabelList&)> list;
        std::function<void(std::vector<LLabel*>&)> vector;
    };
    // The steps work on one list, so their order matters and positions such as begin() + 2 rely on
    // what earlier steps left. By label number the contents run: 1; 0 1; 0 1 3; 0 1 2 3; 0 2 3; 3;
    // 3 again; 3 0 2; 3 2; 3 2 1 1; 3 2; empty.
    const std::vector<Step> steps = {
        {"insert into an empty list", [&](LabelList& s) { s.insert(s.begin(), l[1]); },
         [&](std::vector<LLabel*>& v) { v.insert(v.begin(), l[1]); }},
        {"insert at the front", [&](LabelList& s) { s.insert(s.begin(), l[0]); },
         [&](std::vector<LLabel*>& v) { v.insert(v.begin(), l[0]); }},
        {"append", [&](LabelList& s) { s.push_back(l[3]); }, [&](std::vector<LLabel*>& v) { v.push_back(l[3]); }},
        {"insert in the middle", [&](LabelList& s) { s.insert(s.begin() + 2, l[2]); },
         [&](std::vector<LLabel*>& v) { v.insert(v.begin() + 2, l[2]); }},
        {"erase in the middle", [&](LabelList& s) { s.erase(s.begin() + 1); },
         [&](std::vector<LLabel*>& v) { v.erase(v.begin() + 1); }},
        {"erase a range", [&](LabelList& s) { s.erase(s.begin(), s.begin() + 2); },
         [&](std::vector<LLabel*>& v) { v.erase(v.begin(), v.begin() + 2); }},
        {"erase an empty range", [&](LabelList& s) { s.erase(s.end(), s.end()); }, [](std::vector<LLabel*>&) {}},
        {"assign a vector",
         [&](LabelList& s) {
             s = std::vector<LLabel*>{l[3], l[0], l[2]};
         },
         [&](std::vector<LLabel*>& v) {
             v = {l[3], l[0], l[2]};
         }},
        {"erase by a test", [&](LabelList& s) { erase_if(s, [&](LLabel* x) { return x == l[0]; }); },
         [&](std::vector<LLabel*>& v) { std::erase(v, l[0]); }},
        {"insert a range at the end",
         [&](LabelList& s) {
             // The same label goes in twice on purpose. The model of the next step, std::erase,
             // removes both equal elements, so erase on the list has to take both out as well and
             // not stop at the first.
             const std::vector<LLabel*> more{l[1], l[1]};
             s.insert(s.end(), more.begin(), more.end());
         },
         [&](std::vector<LLabel*>& v) {
             v.insert(v.end(), {l[1], l[1]});
         }},
        {"erase one label", [&](LabelList& s) { erase(s, l[1]); },
         [&](std::vector<LLabel*>& v) { std::erase(v, l[1]); }},
        {"clear", [](LabelList& s) { s.clear(); }, [](std::vector<LLabel*>& v) { v.clear(); }},
    };
    LabelList list;
    std::vector<LLabel*> expected;
    for (const Step& step : steps) {
        step.list(list);
        step.vector(expected);
        EXPECT_EQ(contents(list), expected) << step.what;
        EXPECT_EQ(static_cast<const std::vector<LLabel*>&>(list), expected) << step.what;
        EXPECT_EQ(list.size(), expected.size()) << step.what;
        EXPECT_EQ(list.empty(), expected.empty()) << step.what;
    }
}

TEST(LabelListTest, CopiesAreIndependentAndEmptyListsReadAsEmptyVectors) {
    auto graph = LGraph::create();
    LLabel* a = graph->arena().newLabel("a");
    LLabel* b = graph->arena().newLabel("b");

    // Nothing has ever been added to this list and it is const, so the reads below cannot give it
    // storage first.
    const LabelList none;
    EXPECT_TRUE(static_cast<const std::vector<LLabel*>&>(none).empty());
    EXPECT_EQ(none.begin(), none.end());
    int walked = 0;
    for (LLabel* label : none) walked += label != nullptr;
    EXPECT_EQ(walked, 0);

    LabelList first;
    first.push_back(a);
    // The append goes to the copy after the copying. If both lists shared their storage, b would
    // show up in first as well.
    LabelList copy = first;
    copy.push_back(b);
    EXPECT_EQ(contents(first), std::vector<LLabel*>{a});
    // The expected vector is in parentheses because the preprocessor splits macro arguments at a
    // comma inside braces. The one-element vector above has no comma and needs none.
    EXPECT_EQ(contents(copy), (std::vector<LLabel*>{a, b}));
    // From here on copy is not read again; the test fixes what the target of a move holds, not
    // what is left in the source.
    LabelList moved = std::move(copy);
    EXPECT_EQ(contents(moved), (std::vector<LLabel*>{a, b}));

    // A node's labels keep their order through the node's accessors.
    LNode* node = LNode::create(*graph);
    EXPECT_TRUE(std::as_const(*node).labels().empty());
    // The assignment goes through the reference that the non-const labels() returns. The order b,
    // a is the reverse of their creation, so a list sorted by age would fail.
    node->labels() = {b, a};
    EXPECT_EQ(contents(node->labels()), (std::vector<LLabel*>{b, a}));
}

}  // namespace
}  // namespace kavel
