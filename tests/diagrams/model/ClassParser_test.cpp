/*
 * Checks the class diagram parser by flattening what it returns into one-line strings and
 * comparing those with expected text, so a failing case shows the whole result at once. Most tests
 * feed body lines through a helper that supplies the header, while the header test calls the
 * parser directly. Member text is also parsed on its own, and the same member format reappears
 * inside the class strings, so a change to that format alters the expectations of both tests.
 */
#include "diagrams/model/ClassParser.h"

#include <gtest/gtest.h>

namespace dravix::class_::parser {
namespace {

using Lines = std::vector<std::string>;

// Takes the lines by value, so putting the header in front changes only this copy; an empty body
// still reaches the parser as a lone header.
ClassDiagram parse(Lines body) {
    body.insert(body.begin(), "classDiagram");
    return parseClassDiagram(body);
}

// Optional parts are printed only when set, so "+age:int" also asserts that there are no params
// and no flags.
std::string member(const ClassMember& m) {
    return m.visibility + m.name + (m.type ? ":" + *m.type : "") + (m.params ? "(" + *m.params + ")" : "") +
           (m.isStatic ? " static" : "") + (m.isAbstract ? " abstract" : "") + (m.isMethod ? " method" : "");
}

std::string classes(const ClassDiagram& d) {
    std::string out;
    // A label is printed only where it differs from the id. Attributes come before methods
    // whatever their order in the source, so these strings cannot show how the two were
    // interleaved.
    for (const ClassNode& c : d.classes) {
        out += (out.empty() ? "" : "; ") + c.id + (c.label != c.id ? "=" + c.label : "") +
               (c.annotation ? " <<" + *c.annotation + ">>" : "");
        for (const auto& m : c.attributes) out += " [" + member(m) + "]";
        for (const auto& m : c.methods) out += " [" + member(m) + "]";
    }
    return out;
}

std::string relationships(const ClassDiagram& d) {
    std::string out;
    for (const ClassRelationship& r : d.relationships) {
        out += (out.empty() ? "" : "; ") + r.from + " " + r.type + "@" + r.markerAt + " " + r.to +
               (r.fromCardinality ? " from=" + *r.fromCardinality : "") +
               (r.toCardinality ? " to=" + *r.toCardinality : "") + (r.label ? " '" + *r.label + "'" : "");
    }
    return out;
}

TEST(ClassParser, Members) {
    // Without parentheses, the first blank splits type from name: "Map<K, V> entries here" gives
    // type "Map<K," and name "V> entries here". A null expectation means no member at all.
    const std::pair<const char*, const char*> cases[] = {
        {"+int age", "+age:int"},
        {"+isMammal() bool", "+isMammal:bool method"},
        {"+mate()$", "+mate:$ static method"},
        {"-getId()* int", "-getId:* int abstract method"},
        {"#move(int x, int y) void", "#move:void(int x, int y) method"},
        {"~List~int~ items", "~items:List~int~"},
        {"String name;", "name:String"},
        {"count$", "count static"},
        {"Map<K, V> entries here", "V> entries here:Map<K,"},
        {"  ", nullptr},
        {";", nullptr},
    };
    for (auto [text, expected] : cases) {
        auto parsed = parseMember(text);
        if (!expected) {
            EXPECT_FALSE(parsed) << text;
            continue;
        }
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(member(*parsed), expected) << text;
    }
}

TEST(ClassParser, ClassesAndBodies) {
    struct Case {
        Lines body;
        const char* classes;
    };
    // A later annotation replaces an earlier one, and a body still open at the end keeps its
    // members. "Cat : ;" creates a class without members, while "Dog :" creates none.
    const Case cases[] = {
        {{}, ""},
        {{"class Shape~T~", "class Shape"}, "Shape=Shape<T>"},
        {{"class Animal{", "+int age", "+isMammal() bool", "<<interface>>", "<<Service>>", "}", "class Dog"},
         "Animal <<Service>> [+age:int] [+isMammal:bool method]; Dog"},
        {{"class Open {", "+x", "-y()"}, "Open [+x] [-y method]"},
        {{"class Svc { <<service>> }"}, "Svc <<service>>"},
        {{"Animal : +String name", "Animal : +String name;", "Cat : ;", "Dog :"},
         "Animal [+name:String] [+name:String]; Cat"},
        {{"Car--Wheel : has"}, "Car--Wheel [has]"},
        {{"Animal : x --> y"}, ""},
        {{"}", "nonsense line", "class"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classes(parse(c.body)), c.classes) << (c.body.empty() ? "" : c.body.front());
    }
}

TEST(ClassParser, Relationships) {
    struct Case {
        const char* line;
        const char* relationships;
    };
    // The part after @ names the end that carries the marker; a plain "--" reports "to". An arrow
    // without blanks around it gives no relationship.
    const Case cases[] = {
        {"A <|-- B", "A inheritance@from B"},
        {"A --|> B", "A inheritance@to B"},
        {"A <|.. B", "A realization@from B"},
        {"A ..|> B", "A realization@to B"},
        {"A *-- B", "A composition@from B"},
        {"A --* B", "A composition@to B"},
        {"A o-- B", "A aggregation@from B"},
        {"A --o B", "A aggregation@to B"},
        {"A <-- B", "A association@from B"},
        {"A --> B", "A association@to B"},
        {"A -- B", "A association@to B"},
        {"A <.. B", "A dependency@from B"},
        {"A ..> B", "A dependency@to B"},
        {"Car -- Wheel : has", "Car association@to Wheel 'has'"},
        {"Customer \"1\" --> \"*\" Ticket : buys", "Customer association@to Ticket from=1 to=* 'buys'"},
        {"A --> B : **main** link", "A association@to B '<b>main</b> link'"},
        {"A <. B", ""},
        {"A .. B", ""},
        {"A<|--B", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(relationships(parse({c.line})), c.relationships) << c.line;

    // Classes named only in relationships follow in order of first mention, and Q, named twice,
    // appears once.
    ClassDiagram d = parse({"class X", "P --> Q", "Q --> R"});
    EXPECT_EQ(classes(d), "X; P; Q; R");
}

TEST(ClassParser, Namespaces) {
    // The first "}" closes Square, not Shapes. Circle is listed twice because it is declared
    // twice, while Tri, with its body on one line, is not listed. Lost is dropped when Other opens
    // before it closes, and Open is never closed, so neither is recorded.
    ClassDiagram d = parse({"namespace Shapes {", "class Circle", "class Square {", "}", "class Tri { <<shape>> }",
                            "Shapes2 --> Circle", "class Circle", "}", "namespace Lost {", "class L",
                            "namespace Other {", "class O", "}", "namespace Open {", "class P"});
    // Must stop the test on a mismatch, since the lines below index both entries.
    ASSERT_EQ(d.namespaces.size(), 2u);
    EXPECT_EQ(d.namespaces[0].name, "Shapes");
    EXPECT_EQ(d.namespaces[0].classIds, (Lines{"Circle", "Square", "Circle"}));
    EXPECT_EQ(d.namespaces[1].name, "Other");
    EXPECT_EQ(d.namespaces[1].classIds, (Lines{"O"}));
}

TEST(ClassParser, Header) {
    EXPECT_EQ(parseClassDiagram({}), ClassDiagram{});
    EXPECT_EQ(parseClassDiagram({"CLASSDIAGRAM  "}), ClassDiagram{});
    try {
        parseClassDiagram({"classDiagram-v2"});
        // Reached only when nothing was thrown; without it, accepting this header would pass
        // unnoticed.
        ADD_FAILURE();
    } catch (const ClassParserError& e) {
        EXPECT_STREQ(e.what(), "Invalid class diagram header. Expected 'classDiagram', found 'classDiagram-v2'.");
    }
}

}  // namespace
}  // namespace dravix::class_::parser
