#include "diagrams/model/SequenceParser.h"

#include <gtest/gtest.h>

namespace dravix::sequence::parser {
namespace {

using Lines = std::vector<std::string>;

SequenceDiagram parse(std::initializer_list<const char*> body) {
    Lines lines{"sequenceDiagram"};
    for (const char* line : body) lines.emplace_back(line);
    return parseSequenceDiagram(lines);
}

std::string actors(const SequenceDiagram& d) {
    std::string out;
    for (const auto& a : d.actors) out += (out.empty() ? "" : ", ") + a.id + "=" + a.label + "/" + a.type;
    return out;
}

std::string messages(const SequenceDiagram& d) {
    std::string out;
    for (const auto& m : d.messages) {
        out += (out.empty() ? "" : ", ") + m.from + ">" + m.to + " " + m.lineStyle + "/" + m.arrowHead +
               (m.activate ? " +" : "") + (m.deactivate ? " -" : "") + " '" + m.label + "'";
    }
    return out;
}

std::string blocks(const SequenceDiagram& d) {
    std::string out;
    for (const auto& b : d.blocks) {
        out += (out.empty() ? "" : ", ") + b.type + "'" + b.label + "'" + std::to_string(b.startIndex) + "-" +
               std::to_string(b.endIndex);
        for (const auto& div : b.dividers) out += " |" + std::to_string(div.index) + "'" + div.label + "'";
    }
    return out;
}

TEST(SequenceParser, Messages) {
    struct Case {
        const char* line;
        const char* messages;
        const char* actors;
    };
    const Case cases[] = {
        {"A->B: x", "A>B solid/open 'x'", "A=A/participant, B=B/participant"},
        {"A-->B: x", "A>B dashed/open 'x'", "A=A/participant, B=B/participant"},
        {"A->>B: x", "A>B solid/filled 'x'", "A=A/participant, B=B/participant"},
        {"A-->>B: x", "A>B dashed/filled 'x'", "A=A/participant, B=B/participant"},
        {"A-)B: x", "A>B solid/open 'x'", "A=A/participant, B=B/participant"},
        {"A--)B: x", "A>B dashed/open 'x'", "A=A/participant, B=B/participant"},
        {"A-xB: hi", "A>B solid/filled 'hi'", "A=A/participant, B=B/participant"},
        {"A--xB: x", "A>B dashed/filled 'x'", "A=A/participant, B=B/participant"},
        {"A ->> B :  spaced  ", "A>B solid/filled 'spaced'", "A=A/participant, B=B/participant"},
        {"A->>+B: go", "A>B solid/filled + 'go'", "A=A/participant, B=B/participant"},
        {"B-->>-A: done", "B>A dashed/filled - 'done'", "B=B/participant, A=A/participant"},
        {"A->>A: think", "A>A solid/filled 'think'", "A=A/participant"},
        {"A->>B: one<br/>two", "A>B solid/filled 'one<br>two'", "A=A/participant, B=B/participant"},
        {"A->>B: a: b", "A>B solid/filled 'a: b'", "A=A/participant, B=B/participant"},
        {"A->>B", "", ""},
        {"A->>B:", "", ""},
        // Senders holding "-x" or "-)" are taken whole.
        {"Ale-x->>B: hi", "Ale-x>B solid/filled 'hi'", "Ale-x=Ale-x/participant, B=B/participant"},
        {"A-xylo->>B: hi", "A-xylo>B solid/filled 'hi'", "A-xylo=A-xylo/participant, B=B/participant"},
        {"f-)g--)h: hi", "f-)g>h dashed/open 'hi'", "f-)g=f-)g/participant, h=h/participant"},
        {"A->>B-xC: hi", "A>B-xC solid/filled 'hi'", "A=A/participant, B-xC=B-xC/participant"},
        // Block keywords are words of their own.
        {"options->>B: x", "options>B solid/filled 'x'", "options=options/participant, B=B/participant"},
        {"parser->>db: query", "parser>db solid/filled 'query'", "parser=parser/participant, db=db/participant"},
    };
    for (const Case& c : cases) {
        SequenceDiagram d = parse({c.line});
        EXPECT_EQ(messages(d), c.messages) << c.line;
        EXPECT_EQ(actors(d), c.actors) << c.line;
    }
}

TEST(SequenceParser, Participants) {
    SequenceDiagram d = parse({"A->>B: hi", "participant A as Alice", "actor U", "Participant X",
                               "participant C as Carol<BR/>Smith", "participant D B", "actor E as", "participant F"});
    EXPECT_EQ(actors(d), "A=A/participant, B=B/participant, U=U/actor, C=Carol<br>Smith/participant, F=F/participant");
    EXPECT_TRUE(d.blocks.empty());
}

TEST(SequenceParser, Notes) {
    SequenceDiagram d =
        parse({"note over A,B: x", "A->>B: hi", "Note left of A, ,C: one<br/>two", "NOTE RIGHT OF B: r"});
    ASSERT_EQ(d.notes.size(), 3u);
    EXPECT_EQ(d.notes[0].actorIds, (Lines{"A", "B"}));
    EXPECT_EQ(d.notes[0].position, "over");
    EXPECT_EQ(d.notes[0].afterIndex, -1);
    EXPECT_EQ(d.notes[1].actorIds, (Lines{"A", "", "C"}));
    EXPECT_EQ(d.notes[1].text, "one\ntwo");
    EXPECT_EQ(d.notes[1].position, "left");
    EXPECT_EQ(d.notes[1].afterIndex, 0);
    EXPECT_EQ(d.notes[2].position, "right");
    EXPECT_EQ(actors(d), "A=A/participant, B=B/participant, C=C/participant");
}

TEST(SequenceParser, Blocks) {
    struct Case {
        Lines body;
        const char* blocks;
    };
    const Case cases[] = {
        {{"loop", "end"}, "loop''0-0"},
        {{"loop Every minute", "A->>B: a", "A->>B: b", "end"}, "loop'Every minute'0-1"},
        {{"alt ok", "A->>B: a", "else not <br> ok", "A->>B: b", "and x", "end"}, "alt'ok'0-1 |1'not <br> ok' |2'x'"},
        {{"par outer", "opt inner", "A->>B: a", "end", "end"}, "opt'inner'0-0, par'outer'0-0"},
        {{"A->>B: a", "critical", "end", "break", "rect rgb(0,0,0)", "A->>B: b", "end"},
         "critical''1-1, rect'rgb(0,0,0)'1-1"},
        {{"else", "end", "End", "loop", "End", "A->>B: a"}, ""},
        {{"loop", "andrew->>B: hi", "end"}, "loop''0-0"},
    };
    for (const Case& c : cases) {
        Lines lines{"sequenceDiagram"};
        lines.insert(lines.end(), c.body.begin(), c.body.end());
        EXPECT_EQ(blocks(parseSequenceDiagram(lines)), c.blocks) << c.body.front();
    }
    // Inside a block "andrew" is a participant sending a message, not a divider.
    SequenceDiagram d = parse({"loop", "andrew->>B: hi", "end"});
    EXPECT_EQ(messages(d), "andrew>B solid/filled 'hi'");
}

TEST(SequenceParser, Header) {
    EXPECT_EQ(parseSequenceDiagram({}), SequenceDiagram{});
    EXPECT_EQ(parseSequenceDiagram({"SEQUENCEDIAGRAM  "}), SequenceDiagram{});
    try {
        parseSequenceDiagram({"sequenceDiagram autonumber", "A->>B: x"});
        ADD_FAILURE();
    } catch (const SequenceParserError& e) {
        EXPECT_EQ(e.expected(), "sequenceDiagram");
        EXPECT_EQ(e.found(), "sequenceDiagram autonumber");
        EXPECT_STREQ(
            e.what(),
            "Invalid sequence diagram header. Expected 'sequenceDiagram', found 'sequenceDiagram autonumber'.");
    }
}

}  // namespace
}  // namespace dravix::sequence::parser
