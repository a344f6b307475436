/*
 * Pins down how a leading metadata block is cut from a document and turned into typed values. The
 * tests go from the outside in: first the split into block and body, then key and value lines,
 * then the typing of a single value, and last the accessors that read the result back. Expected
 * values are built by hand with the V factories, so a change in typing shows up in several tests
 * at once. No state is shared between tests.
 */
#include "app/document/FrontMatter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace folivo {
namespace {

using V = FrontMatterValue;

// Each rejected input expects the whole text back as the body, so a failed match loses nothing.
// Where a block is found, blanks and tabs around either fence are tolerated, and only the line
// break right after the closing fence is consumed: a blank line before "body" survives as
// "\nbody".
TEST(FrontMatterParser, FindsTheBlock) {
    struct Case {
        std::string text;
        bool found;
        std::string body;
    } cases[] = {
        {"---\n---", false, "---\n---"},
        {"---\ntitle: x", false, "---\ntitle: x"},
        {"---\ntitle: x\nbody", false, "---\ntitle: x\nbody"},  // never closed
        {"---\n---\nbody", false, "---\n---\nbody"},            // empty block
        {"...\na: 1\n...", false, "...\na: 1\n..."},            // "..." only closes
        {"\n---\na: 1\n---", false, "\n---\na: 1\n---"},        // blank line before
        {" --- \na: 1\n\t...\t\n\nbody", true, "\nbody"},
        {"---\na: 1\n---", true, ""},
        // CR LF is one break: the body comes back with LF.
        {"---\r\na: 1\r\n---\r\nx\r\ny", true, "x\ny"},
    };
    for (const Case& c : cases) {
        FrontMatterParser::Result r = FrontMatterParser::parse(c.text);
        EXPECT_EQ(r.frontMatter.has_value(), c.found) << c.text;
        EXPECT_EQ(r.body, c.body) << c.text;
    }
}

TEST(FrontMatterParser, ReadsKeysAndValues) {
    // This entry point takes the lines between the fences. Each line is split at its first colon,
    // so "time: 10:30" keeps "10:30" whole, and lines without a colon leave no entry.
    auto m = FrontMatterParser::parseMetadata(
        "Title: Hello\n  name: x\n- a\n- k: v\n# comment\n: empty key\ntime: 10:30\nnote: a # b\n"
        "title: Later\nempty:\nnoColon");
    // Keys are trimmed and lower-cased before they are stored, which is why "title: Later"
    // replaces the value from "Title: Hello". An empty key is still a key, and a key with nothing
    // after its colon maps to null.
    std::map<std::string, V> expected{
        {"title", V::string("Later")}, {"name", V::string("x")},     {"- k", V::string("v")},
        {"", V::string("empty key")},  {"time", V::string("10:30")}, {"note", V::string("a # b")},
        {"empty", V::null()},
    };
    EXPECT_EQ(m, expected);
}

// A number must use up the whole text: "007" gives 7, while "12px" stays a string. Hexadecimal
// floats count too, so "-0x1p3" is -(1 × 2^3) = -8. Boolean words are matched by exact case,
// unlike "INF". List items are not typed any further: "[1, true]" holds two strings.
TEST(FrontMatterParser, TypesValues) {
    struct Case {
        const char* text;
        V value;
    } cases[] = {
        {"true", V::boolean(true)},
        {"yes", V::boolean(true)},
        {"no", V::boolean(false)},
        {"True", V::string("True")},
        {"007", V::number(7)},
        {"-1.5e3", V::number(-1500)},
        {"+.5", V::number(0.5)},
        {"0x1A", V::number(26)},
        {"-0x1p3", V::number(-8)},
        {"INF", V::number(INFINITY)},
        {"1,5", V::string("1,5")},
        {"12px", V::string("12px")},
        {"2024-01-15", V::string("2024-01-15")},
        {"+-3", V::string("+-3")},
        {"0x", V::string("0x")},
        {"1e999", V::string("1e999")},  // out of range: the digits stay
        {"\"a \"b\" c\"", V::string("a \"b\" c")},
        {"'x'", V::string("x")},
        {"\"open", V::string("\"open")},
        {"\"", V::string("\"")},
        {"'mixed\"", V::string("'mixed\"")},
        {"[a, 'b', c]", V::array({V::string("a"), V::string("b"), V::string("c")})},
        {"[1, true]", V::array({V::string("1"), V::string("true")})},
        // Commas inside a quoted item do not split; unmatched quotes stay.
        {"['a, b', \"c\", 'd]", V::array({V::string("a, b"), V::string("c"), V::string("'d")})},
        {"[it's, fine]", V::array({V::string("it's"), V::string("fine")})},
        {"[a,,b]", V::array({V::string("a"), V::string(""), V::string("b")})},
        {"[]", V::array({})},
        {"[ ]", V::array({})},
    };
    for (const Case& c : cases) EXPECT_EQ(FrontMatterParser::parseValue(c.text), c.value) << c.text;
}

TEST(FrontMatterValue, EqualityAndDisplay) {
    EXPECT_NE(V::number(NAN), V::number(NAN));
    // Strings compare by canonical equivalence, not by bytes: the precomposed letter equals "e"
    // followed by a combining acute accent.
    EXPECT_EQ(V::string("caf\u00E9"), V::string("cafe\u0301"));
    EXPECT_NE(V::string("1"), V::number(1));
    EXPECT_EQ(V::object({{"a", V::null()}}), V::object({{"a", V::null()}}));

    // Numbers are shown with at most six significant digits, so 1234567 becomes "1.23457e+06".
    // This text is for display and can't be relied on to give the number back.
    struct Case {
        V value;
        const char* text;
    } cases[] = {
        {V::string("s"), "s"},
        {V::number(3), "3"},
        {V::number(0.5), "0.5"},
        {V::number(1234567), "1.23457e+06"},
        {V::number(1e-7), "1e-07"},
        {V::boolean(false), "false"},
        {V::array({V::string("a"), V::number(1), V::string("b")}), "a, b"},
        {V::object({}), "(object)"},
        {V::null(), "(null)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.displayText(), c.text);
}

TEST(FrontMatter, Accessors) {
    auto fm = *FrontMatterParser::parse(
                   "---\nTitle: 2024\nauthor: no\ndescription: [a]\ndate: 2024-01-15T08:00:00+01:00\n"
                   "tags: [x, 'y']\nZeta: 1\nalpha: 2\n---\n")
                   .frontMatter;
    // Numbers and booleans give their written text; lists give none.
    EXPECT_EQ(fm.title(), "2024");
    // The value is typed as a boolean, whose display text would be "false"; getting "no" shows
    // that the accessor goes back to the text as written.
    EXPECT_EQ(fm.author(), "no");
    EXPECT_EQ(fm.description(), std::nullopt);
    EXPECT_EQ(fm.tags(), (std::vector<std::string>{"x", "y"}));
    // An assertion rather than an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(fm.date());
    EXPECT_EQ(fm.date()->time_since_epoch().count(), 1705302000);  // 07:00 UTC
    // Lookup ignores case, and it yields the typed number where title() yields text.
    EXPECT_EQ(fm.value("TITLE"), V::number(2024));
    // Sorting works on the lower-cased keys, so "Zeta" comes last although it was written before
    // "alpha".
    EXPECT_EQ(fm.sortedKeys(),
              (std::vector<std::string>{"alpha", "author", "date", "description", "tags", "title", "zeta"}));
    EXPECT_FALSE(fm.isEmpty());

    fm.setValue("Title", V::number(7));
    EXPECT_EQ(fm.title(), "7");  // the old written text is gone with the old value
    // Passing no value removes the entry, again whatever the case of the key.
    fm.setValue("title", std::nullopt);
    EXPECT_EQ(fm.title(), std::nullopt);

    FrontMatter copy = fm;
    EXPECT_EQ(copy, fm);
    FrontMatter other = *FrontMatterParser::parse("---\na: 1\n---").frontMatter;
    FrontMatter same = *FrontMatterParser::parse("---\na: 1\n---").frontMatter;
    EXPECT_EQ(other.metadata(), same.metadata());
    // Equality takes in more than the metadata: a copy equals its source, but two separate parses
    // of the same text differ even though their maps match.
    EXPECT_NE(other, same);
}

// The accepted form needs a "T", full seconds without a fraction, and either "Z" or an offset with
// a colon. Calendar rules apply: February 29 passes in 2024 and fails in 2023, and hour 24 is
// refused.
TEST(FrontMatter, DateForms) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"2024-01-15T08:00:00Z", true},  {"2024-02-29T23:59:59-05:30", true}, {"2024-01-15", false},
        {"2023-02-29T00:00:00Z", false}, {"2024-01-15T24:00:00Z", false},     {"2024-01-15 08:00:00Z", false},
        {"2024-01-15T08:00:00", false},  {"2024-01-15T08:00:00.5Z", false},   {"2024-01-15T08:00:00+0100", false},
    };
    for (const Case& c : cases) {
        FrontMatter fm({{"date", V::string(c.text)}});
        EXPECT_EQ(fm.date().has_value(), c.valid) << c.text;
    }
    // The accessors don't convert between kinds: a number is no date, and a lone string is not a
    // list of one tag.
    EXPECT_FALSE(FrontMatter({{"date", V::number(2024)}}).date());
    EXPECT_FALSE(FrontMatter({{"tags", V::string("a")}}).tags());
}

}  // namespace
}  // namespace folivo
