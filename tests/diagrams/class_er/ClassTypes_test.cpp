// The parsed class model converted into the text-art class model.
#include "diagrams/class_er/ClassTypes.h"

#include <gtest/gtest.h>

namespace dravix::class_::types {
namespace {

using ascii::AsciiClassMember;
using ascii::AsciiClassRelationshipType;

// Runs one hand-built class and three relationships through toAsciiClassDiagram and compares the
// result field by field, with no parsing or drawing involved. Members shrink to visibility, text
// and type, and relationships are filtered on the way, so a position in the result need not match
// the one in the input.
TEST(ClassTypes, MembersAndRelationships) {
    ClassNode node{"Shape", "Shape<T>", {}, {}, "abstract"};
    // The empty visibility is expected back as std::nullopt, not as an empty string.
    node.attributes = {{"", "sides", "int", false, false, false, std::nullopt}};
    // Parameters move into the member's text: none gives "area()" and "double f" gives
    // "scale(double f)", while the return type stays apart.
    node.methods = {{"+", "area", std::nullopt, true, false, true, std::nullopt},
                    {"-", "scale", "void", false, true, true, "double f"}};
    const std::vector<ClassRelationship> relationships = {
        {"Square", "Shape", "Inheritance", "to", "is a", "1", "*"},
        {"Shape", "Point", "link", "to", std::nullopt, std::nullopt, std::nullopt},
        {"Shape", "Canvas", "dependency", "from", std::nullopt, std::nullopt, std::nullopt},
    };
    const ascii::AsciiClassDiagram diagram = toAsciiClassDiagram({node}, relationships);

    ASSERT_EQ(diagram.classes.size(), 1u);
    const ascii::AsciiClassNode& shape = diagram.classes[0];
    EXPECT_EQ(shape.id, "Shape");
    EXPECT_EQ(shape.label, "Shape<T>");
    EXPECT_EQ(shape.annotation, "abstract");
    EXPECT_EQ(shape.attributes, (std::vector<AsciiClassMember>{{std::nullopt, "sides", "int"}}));
    EXPECT_EQ(shape.methods,
              (std::vector<AsciiClassMember>{{"+", "area()", std::nullopt}, {"-", "scale(double f)", "void"}}));

    // The type in any case names a kind; others are left out, and
    // cardinalities are not carried over.
    ASSERT_EQ(diagram.relationships.size(), 2u);
    EXPECT_EQ(diagram.relationships[0], (ascii::AsciiClassRelationship{
                                            "Square", "Shape", AsciiClassRelationshipType::inheritance, "to", "is a"}));
    // This was the third input; it moves up to index 1 because the link before it is dropped.
    EXPECT_EQ(diagram.relationships[1].type, AsciiClassRelationshipType::dependency);
    EXPECT_EQ(diagram.relationships[1].markerAt, "from");
}

}  // namespace
}  // namespace dravix::class_::types
