#include "diagrams/model/ErParser.h"

#include <gtest/gtest.h>

namespace dravix::er::parser {
namespace {

using Lines = std::vector<std::string>;

ErDiagram parse(Lines body) {
    body.insert(body.begin(), "erDiagram");
    return parseErDiagram(body);
}

std::string relationships(const ErDiagram& d) {
    std::string out;
    for (const ErRelationship& r : d.relationships) {
        out += (out.empty() ? "" : "; ") + r.entity1 + " " + r.cardinality1 + (r.identifying ? "--" : "..") +
               r.cardinality2 + " " + r.entity2 + " '" + r.label + "'";
    }
    return out;
}

std::string entities(const ErDiagram& d) {
    std::string out;
    for (const ErEntity& e : d.entities) {
        out += (out.empty() ? "" : "; ") + e.id;
        for (const ErAttribute& a : e.attributes) {
            out += " [" + a.type + " " + a.name;
            for (const std::string& key : a.keys) out += " " + key;
            if (a.comment) out += " \"" + *a.comment + "\"";
            out += "]";
        }
    }
    return out;
}

TEST(ErParser, Relationships) {
    const std::pair<const char*, const char*> cases[] = {
        {"CUSTOMER ||--o{ ORDER : places", "CUSTOMER one--zero-many ORDER 'places'"},
        {"CUSTOMER }|..|{ DELIVERY-ADDRESS : uses", "CUSTOMER many..many DELIVERY-ADDRESS 'uses'"},
        {"A }o--|| B : x", "A zero-many--one B 'x'"},
        {"A |o..o| B : x", "A zero-one..zero-one B 'x'"},
        {"A ||--|| B : \"quoted <br> label\"", "A one--one B 'quoted \n label'"},
        {"A ||--|| B : 'single'", "A one--one B 'single'"},
        {"A ||--|| B", ""},
        {"A |||--|| B : x", ""},
        {"A oo--|| B : x", ""},
        {"A ||-|| B : x", ""},
        {"A ||--||B : x", ""},
    };
    for (auto [line, expected] : cases) EXPECT_EQ(relationships(parse({line})), expected) << line;
    EXPECT_EQ(entities(parse({"CUSTOMER ||--o{ ORDER : places"})), "CUSTOMER; ORDER");
}

TEST(ErParser, EntityBlocks) {
    ErDiagram d = parse({"CUSTOMER{", "string name PK", "int id pk fk", "int id PK, FK", "int id PK,FK,UK",
                         "string email UK \"the <br> note\" FK", "string e \"\"", "int", "}", "ORDER {", "int n", "}",
                         "CUSTOMER {", "bool vip", "}", "}"});
    EXPECT_EQ(entities(d),
              "CUSTOMER [string name PK] [int id PK FK] [int id PK FK] [int id PK FK UK] "
              "[string email UK FK \"the \n note\"] [string e \"\"] [bool vip]; ORDER [int n]");
    // A block left open still keeps its attributes.
    EXPECT_EQ(entities(parse({"OPEN {", "int a"})), "OPEN [int a]");
}

TEST(ErParser, Cardinalities) {
    const std::pair<const char*, const char*> cases[] = {
        {"||", "one"},   {"|o", "zero-one"},  {"o|", "zero-one"},  {"}|", "many"},
        {"|{", "many"},  {"o{", "zero-many"}, {"}o", "zero-many"}, {"|", nullptr},
        {"oo", nullptr}, {"{}", nullptr},     {"|||", nullptr},
    };
    for (auto [end, expected] : cases) {
        auto parsed = parseCardinality(end);
        if (expected)
            EXPECT_EQ(parsed, expected) << end;
        else
            EXPECT_FALSE(parsed) << end;
    }
}

TEST(ErParser, Header) {
    EXPECT_EQ(parseErDiagram({}), ErDiagram{});
    EXPECT_EQ(parseErDiagram({"ERDIAGRAM"}), ErDiagram{});
    try {
        parseErDiagram({"erDiagram extra"});
        ADD_FAILURE();
    } catch (const ErParserError& e) {
        EXPECT_STREQ(e.what(), "Invalid ER diagram header. Expected 'erDiagram', found 'erDiagram extra'.");
    }
}

}  // namespace
}  // namespace dravix::er::parser
