// Bad graph trees are refused by the facade with an error naming the element
// (its id, or its path from the root) and the key; nothing is laid out from
// them. Good trees with the forms the import accepts pass.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "layout/kavel.h"

namespace kavel {
namespace {

using nlohmann::json;

// Each row is a tree with one fault and the complete message it must give, so rewording a message
// in the check breaks its row. A clash of ids is named by id and path together, because the id
// alone would fit both elements.
TEST(JsonGraphValidatorTest, BadTreesAreRefusedByName) {
    // The graph is kept as text and parsed in the loop, so the rows read like the input a caller
    // would send.
    struct Case {
        const char* graph;
        const char* message;
    };
    // Messages quote the value as JSON writes it: the text "-1" keeps its quotes, the number -5
    // has none, and 1e16 comes back as 1e+16. Keeping one fault per row means the result does not
    // depend on which check runs first.
    const Case cases[] = {
        // The tree and its lists.
        {R"([])", R"(the graph is not a JSON object but a list)"},
        {R"(null)", R"(the graph is not a JSON object but null)"},
        {R"("graph")", R"(the graph is not a JSON object but a text)"},
        {R"({"id": "root", "children": {"id": "a"}})", R"(graph "root": "children" is not a list but an object)"},
        {R"({"children": [{"id": "a"}, 3]})", R"(the graph: "children"[1] is not an object but a number)"},
        {R"({"id": "root", "edges": {"sources": ["a"]}})", R"(graph "root": "edges" is not a list but an object)"},
        {R"({"children": [{"id": "a", "ports": "p"}]})", R"(node "a": "ports" is not a list but a text)"},
        {R"({"children": [{"id": "a", "labels": ["x"]}]})", R"(node "a": "labels"[0] is not an object but a text)"},
        {R"({"children": [{"id": 5}]})", R"(node at children[0]: "id" is not a text but a number)"},
        // Sizes and positions.
        {R"({"children": [{"id": "a", "width": "NaN"}]})", R"(node "a": "width" is not finite: "NaN")"},
        {R"({"children": [{"id": "a", "height": "inf"}]})", R"(node "a": "height" is not finite: "inf")"},
        {R"({"children": [{"id": "a", "width": "abc"}]})", R"(node "a": "width" is not a number: "abc")"},
        {R"({"children": [{"id": "a", "width": -5}]})", R"(node "a": "width" is negative: -5)"},
        {R"({"children": [{"id": "a", "height": "-1"}]})", R"(node "a": "height" is negative: "-1")"},
        {R"({"children": [{"id": "a", "x": 1.7e308}]})", R"(node "a": "x" is too large: 1.7e+308)"},
        {R"({"children": [{"id": "a", "y": true}]})", R"(node "a": "y" is not a number: true)"},
        {R"({"children": [{"id": "a", "width": " 12"}]})", R"(node "a": "width" is not a number: " 12")"},
        {R"({"children": [{"id": "a", "width": "12px"}]})", R"(node "a": "width" is not a number: "12px")"},
        {R"({"children": [{"id": "a", "x": {}}]})", R"(node "a": "x" is not a number: {})"},
        {R"({"children": [{"children": [{"id": "b"}, {"width": -1}]}]})",
         R"(node at children[0].children[1]: "width" is negative: -1)"},
        {R"({"children": [{"id": "a", "ports": [{"id": "p", "x": "NaN"}]}]})", R"(port "p": "x" is not finite: "NaN")"},
        {R"({"children": [{"ports": [{"width": -2}]}]})", R"(port at children[0].ports[0]: "width" is negative: -2)"},
        {R"({"children": [{"labels": [{"text": 5}]}]})",
         R"(label at children[0].labels[0]: "text" is not a text but a number)"},
        {R"({"children": [{"id": "a", "labels": [{"id": "l", "width": "inf"}]}]})",
         R"(label "l": "width" is not finite: "inf")"},
        {R"({"children": [{"labels": [{"layoutOptions": []}]}]})",
         R"(label at children[0].labels[0]: "layoutOptions" is not an object but a list)"},
        // Ids.
        {R"({"children": [{"id": "a"}, {"id": "a"}]})",
         R"(node "a" at children[1]: the id is already used by the node at children[0])"},
        {R"({"children": [{"id": "a", "ports": [{"id": "a"}]}]})",
         R"(port "a" at children[0].ports[0]: the id is already used by the node at children[0])"},
        {R"({"children": [{"id": "a"}], "edges": [{"id": "e", "sources": ["a"], "targets": ["a"]},
                                                   {"id": "e", "sources": ["a"], "targets": ["a"]}]})",
         R"(edge "e" at edges[1]: the id is already used by the edge at edges[0])"},
        // Edges.
        {R"({"children": [{"id": "a"}], "edges": [{"id": "e", "targets": ["a"]}]})",
         R"(edge "e": "sources" is missing)"},
        {R"({"children": [{"id": "a"}], "edges": [{"id": "e", "sources": "a", "targets": ["a"]}]})",
         R"(edge "e": "sources" is not a list but a text)"},
        {R"({"children": [{"id": "a"}], "edges": [{"id": "e", "sources": ["a", 3], "targets": ["a"]}]})",
         R"(edge "e": "sources"[1] is not a text but a number)"},
        {R"({"children": [{"id": "a"}], "edges": [{"id": "e", "sources": ["a"], "targets": ["zz"]}]})",
         R"(edge "e": "targets" names no node or port: "zz")"},
        {R"({"children": [{"id": "a"}], "edges": [{"id": "e", "sources": ["a"], "targets": []}]})",
         R"(edge "e": "targets" is empty)"},
        {R"({"children": [{"id": "a", "children": [{"id": "b"}], "edges": [{"sources": ["b"], "targets": ["q"]}]}]})",
         R"(edge at children[0].edges[0]: "targets" names no node or port: "q")"},
        {R"({"children": [{"id": "a"}], "edges": [{"id": "e", "sources": ["a"], "targets": ["a"], "labels": [1]}]})",
         R"(edge "e": "labels"[0] is not an object but a number)"},
        // A loop is drawn around its node at the level that holds it: the
        // root's once came back without a route and without a word.
        {R"({"id": "root", "ports": [{"id": "p"}], "children": [{"id": "a"}],
             "edges": [{"id": "rr", "sources": ["root"], "targets": ["p"]}]})",
         R"(edge "rr": a loop on the root of the graph cannot be drawn: nothing holds the root)"},
        // Options.
        {R"({"id": "root", "layoutOptions": "DOWN"})", R"(graph "root": "layoutOptions" is not an object but a text)"},
        {R"({"id": "root", "layoutOptions": {"vaz.spacing.nodeNode": "NaN"}})",
         R"(graph "root": option "vaz.spacing.nodeNode" is not finite: "NaN")"},
        {R"({"id": "root", "layoutOptions": {"vaz.spacing.nodeNode": -3}})",
         R"(graph "root": option "vaz.spacing.nodeNode" is negative: -3)"},
        {R"({"children": [{"id": "a", "properties": {"org.kavel.vaz.layered.spacing.nodeNodeBetweenLayers": "-1"}}]})",
         R"(node "a": option "org.kavel.vaz.layered.spacing.nodeNodeBetweenLayers" is negative: "-1")"},
        {R"({"id": "root", "layoutOptions": {"vaz.spacing.edgeEdge": 1e16}})",
         R"(graph "root": option "vaz.spacing.edgeEdge" is too large: 1e+16)"},
        {R"({"id": "root", "layoutOptions": {"vaz.padding": "[top=NaN,left=2]"}})",
         R"(graph "root": option "vaz.padding" has a side that is not finite: "[top=NaN,left=2]")"},
        {R"({"id": "root", "layoutOptions": {"vaz.padding": "[top=-4]"}})",
         R"(graph "root": option "vaz.padding" has a negative side: "[top=-4]")"},
        {R"({"children": [{"id": "a"}], "edges": [{"id": "e", "sources": ["a"], "targets": ["a"],
                                                   "properties": {"custom.weight": "inf"}}]})",
         R"(edge "e": option "custom.weight" is not finite: "inf")"},
    };
    // One object serves the whole table, so a refused tree must also leave it able to take the
    // next one.
    VAZ vaz;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.graph);
        try {
            // A typing error in a row's JSON throws the parser's own exception, which the handler
            // below does not catch, so it cannot pass for a refusal.
            vaz.layout(json::parse(c.graph), std::nullopt, 30);
            // This failure is not fatal, so the remaining rows still run after a tree was wrongly
            // accepted.
            ADD_FAILURE() << "accepted";
        } catch (const VAZ::Error& e) {
            // The kind is compared here; the later tests in this file compare the message alone.
            EXPECT_EQ(e.kind(), VAZ::Error::Kind::runtimeError);
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

// Options passed as the second argument belong to no element, so their messages begin with
// "options:" where a tree's name a node, port or edge. The tree itself is valid, which leaves the
// options as the one reason to refuse.
TEST(JsonGraphValidatorTest, OptionsBesideTheTreeAreChecked) {
    const json graph = json::parse(R"({"id": "root", "children": [{"id": "a"}]})");
    VAZ vaz;
    // The options are held as a JSON value and not as text, because JSON has no way to write a
    // NaN.
    struct Case {
        json options;
        const char* message;
    };
    // Braces around a pair that starts with a text make a map with that one key, while the first
    // row asks for a list outright. The NaN is expected as nan without quotes; the JSON library's
    // own dump would print null for it.
    const Case cases[] = {
        {json::array({1}), "options: the options are not a JSON object"},
        {{{"org.kavel.vaz.spacing.edgeEdge", std::numeric_limits<double>::quiet_NaN()}},
         R"(options: option "org.kavel.vaz.spacing.edgeEdge" is not finite: nan)"},
        {{{"org.kavel.vaz.spacing.nodeNode", -1}},
         R"(options: option "org.kavel.vaz.spacing.nodeNode" is negative: -1)"},
    };
    for (const Case& c : cases) {
        // The trace shows the expected message, since a dump of the options would show the NaN row
        // as null.
        SCOPED_TRACE(c.message);
        try {
            vaz.layout(graph, c.options, 30);
            ADD_FAILURE() << "accepted";
        } catch (const VAZ::Error& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // A tree built in code can hold a NaN too.
    json withNan = graph;
    // The node has no width yet, and writing through the key adds one. Changing a copy keeps the
    // shared tree valid.
    withNan["children"][0]["width"] = std::numeric_limits<double>::quiet_NaN();
    try {
        vaz.layout(withNan, std::nullopt, 30);
        ADD_FAILURE() << "accepted";
    } catch (const VAZ::Error& e) {
        // The number NaN is printed as nan without quotes, unlike the text "NaN" in the first
        // table, which keeps them.
        EXPECT_EQ(e.message(), R"(node "a": "width" is not finite: nan)");
    }
}

// The text with DEEP replaced by a list nested that deep. The tree is
// parsed from text: copying such a value would recurse once per level.
json withDeepList(std::string text, std::size_t depth) {
    // The text must contain DEEP: without it the position is past the end and the replace below
    // throws.
    const std::size_t at = text.find("DEEP");
    // The 4 is the length of the word DEEP. A depth of 3 puts [[[]]] in its place, and the depth
    // counts the innermost empty list too.
    text.replace(at, 4, std::string(depth, '[') + std::string(depth, ']'));
    // The parsed value is returned directly, so no copy of the deep list is made on the way out.
    return json::parse(text);
}

// A stack overflow here ends the whole test program instead of failing one expectation, so a crash
// in this test points to code that recurses over a value before its depth was checked.
TEST(JsonGraphValidatorTest, DeeplyNestedValuesAreRefusedByNameNotOverflowingTheStack) {
    // 60,000 levels overflowed the stack as the value was copied into the
    // graph; each place an option map may stand is checked.
    struct Case {
        // This is a template and not yet the tree: DEEP stands where the nested list goes and
        // would not parse as it is.
        const char* graph;
        const char* message;
    };
    // The rows put the list under both "layoutOptions" and "properties", and under a key that has
    // a declared type, vaz.direction, as well as made-up ones. The same wording is expected for
    // each option, whether or not its key is known.
    const Case cases[] = {
        {R"({"id": "root", "layoutOptions": {"x": DEEP}})",
         R"(graph "root": option "x" nests lists or maps deeper than 64 levels)"},
        {R"({"id": "root", "properties": {"vaz.direction": DEEP}})",
         R"(graph "root": option "vaz.direction" nests lists or maps deeper than 64 levels)"},
        {R"({"id": "root", "children": [{"id": "a", "ports": [{"id": "p", "layoutOptions": {"y": DEEP}}]}]})",
         R"(port "p": option "y" nests lists or maps deeper than 64 levels)"},
        {R"({"id": "root", "children": [{"id": "a", "labels": [{"text": "t", "layoutOptions": {"y": DEEP}}]}]})",
         R"(label at children[0].labels[0]: option "y" nests lists or maps deeper than 64 levels)"},
        {R"({"id": "root", "children": [{"id": "a"}],
             "edges": [{"id": "e", "sources": ["a"], "targets": ["a"], "properties": {"z": DEEP}}]})",
         R"(edge "e": option "z" nests lists or maps deeper than 64 levels)"},
        // A deep value where a number belongs is named by its kind, not printed.
        {R"({"id": "root", "children": [{"id": "a", "x": DEEP}]})", R"(node "a": "x" is not a number: a list)"},
    };
    VAZ vaz;
    for (const Case& c : cases) {
        // The trace takes the short template; the expanded text would print 120,000 brackets.
        SCOPED_TRACE(c.graph);
        try {
            vaz.layout(withDeepList(c.graph, 60000), std::nullopt, 30);
            ADD_FAILURE() << "accepted";
        } catch (const VAZ::Error& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // The same limit holds for the options beside the tree. The root alone is valid, so the
    // refusal comes from the second argument.
    const json root = json::parse(R"({"id": "root"})");
    try {
        vaz.layout(root, withDeepList(R"({"x": DEEP})", 60000), 30);
        ADD_FAILURE() << "accepted";
    } catch (const VAZ::Error& e) {
        EXPECT_EQ(e.message(), R"(options: option "x" nests lists or maps deeper than 64 levels)");
    }
    // As deep as allowed passes, and so does any depth under a key the
    // import does not read.
    EXPECT_NO_THROW(vaz.layout(withDeepList(R"({"id": "root", "layoutOptions": {"x": DEEP}})", 64), std::nullopt, 30));
    // The key "unread" stands outside the option maps, so its 60,000 levels must neither be
    // refused nor be walked recursively.
    EXPECT_NO_THROW(vaz.layout(withDeepList(R"({"id": "root", "unread": DEEP})", 60000), std::nullopt, 30));
}

// The counterpart of the refusals: an x of "-4.5" passes where a negative width would not, and
// labels set to null count as absent where a list holding a text is refused. A check made stricter
// by mistake shows up here as an uncaught error.
TEST(JsonGraphValidatorTest, GoodTreesPass) {
    // Numeric texts, integers, zero sizes, nulls for absent keys, negative
    // positions, ends on ports and across the hierarchy, unknown keys, and
    // option values of other kinds (read later as not set) all pass.
    const json graph = json::parse(R"({
        "id": "root", "layoutOptions": {"vaz.spacing.nodeNode": "12", "vaz.direction": 3, "custom": [1, 2]},
        "children": [
            {"id": "a", "x": "-4.5", "y": -3, "width": 0, "height": "0x10", "labels": null,
             "ports": [{"id": "a.p", "width": 4, "height": 4}]},
            {"id": "g", "width": 100, "height": 80, "children": [{"id": "b", "width": 30, "height": 20}]}
        ],
        "edges": [
            {"id": "e1", "sources": ["a.p"], "targets": ["b"], "sections": "ignored"},
            {"sources": ["b"], "targets": ["a"], "labels": [{"text": "back", "width": 20, "height": 10}]}
        ]})");
    // The options beside the tree are a map with one non-negative number, the accepted form of
    // what the earlier test refuses.
    json out = VAZ().layout(graph, json{{"org.kavel.vaz.spacing.edgeEdge", 4}}, 30);
    // Children keep their place in the output, and the edge without an id is written as well,
    // which makes two edges.
    EXPECT_EQ(out["children"][0]["id"], "a");
    EXPECT_EQ(out["edges"].size(), 2u);
}

}  // namespace
}  // namespace kavel
