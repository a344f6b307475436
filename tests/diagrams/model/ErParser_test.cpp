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

// An entity written with the name it is shown by is still one entity per
// id, wherever it is written: in its block, in a relationship or alone.
TEST(ErParser, DisplayNames) {
    const auto shown = [](const ErDiagram& d) {
        std::string out;
        for (const ErEntity& e : d.entities)
            out += (out.empty() ? "" : "; ") + e.id + "=" + e.label + "/" + std::to_string(e.attributes.size());
        return out;
    };
    const struct {
        Lines body;
        const char* entities;
        const char* relationships;
    } cases[] = {
        // The document as a tester met it: the block drawn apart from the
        // entity its lines join.
        {{"EMPLOYEE[\"직원\"] {", "int id PK", "string name", "}", "DEPARTMENT[\"부서\"] {", "int id PK", "}",
          "EMPLOYEE }o--|| DEPARTMENT : \"belongs to\""},
         "EMPLOYEE=직원/2; DEPARTMENT=부서/1",
         "EMPLOYEE zero-many--one DEPARTMENT 'belongs to'"},
        // In a relationship, bare or quoted, with blanks inside; the plain
        // form; the block's brace right after the bracket.
        {{"CUSTOMER[\"Kunde A\"] ||--o{ ORDER[Bestellung] : places", "CUSTOMER {", "string name", "}"},
         "CUSTOMER=Kunde A/1; ORDER=Bestellung/0",
         "CUSTOMER one--zero-many ORDER 'places'"},
        {{"p[Person]{", "string name", "}", "p ||--o{ a : has"}, "p=Person/1; a=a/0", "p one--zero-many a 'has'"},
        // A quoted id is the id without its quotes, blanks and all.
        {{"\"CUSTOMER ACCOUNT\"[\"Konto\"] ||--o{ ORDER : has", "\"CUSTOMER ACCOUNT\" {", "int n", "}"},
         "CUSTOMER ACCOUNT=Konto/1; ORDER=ORDER/0",
         "CUSTOMER ACCOUNT one--zero-many ORDER 'has'"},
        // Alone on its line, or with an empty block: drawn, without
        // attributes or lines.
        {{"PRODUCT[Produkt]", "TAG", "NOTE[\"Hinweis\"] {}"}, "PRODUCT=Produkt/0; TAG=TAG/0; NOTE=Hinweis/0", ""},
        // The first name written holds; a bracket with nothing in it names
        // nothing; "<br>" breaks the name.
        {{"A[\"Erst\"] {", "}", "A[\"Zweit\"] ||--|| B[\"\"] : x", "B[\"zwei<br>Zeilen\"]"},
         "A=Erst/0; B=zwei\nZeilen/0",
         "A one--one B 'x'"},
        // Brackets that do not close make no entity.
        {{"A[\"open {", "int x", "}", "B[x ||--|| C : y"}, "", ""},
    };
    for (const auto& c : cases) {
        const ErDiagram d = parse(c.body);
        EXPECT_EQ(shown(d), c.entities) << c.body.front();
        EXPECT_EQ(relationships(d), c.relationships) << c.body.front();
    }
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
