/*
 * Exercises the sequence diagram parser on tables of lines and on random message lines. Small dump
 * functions turn the actors, messages and blocks of a result into strings, so a whole list is
 * compared at once. For random lines a slow reference search gives the expected sender and
 * receiver, and parseMessageLine must agree with it. A list of lines that is not empty must open
 * with the header, so the helpers and loops put it there.
 */
#include "diagrams/model/SequenceParser.h"

#include "base/Regex.h"
#include "base/Unicode.h"

#include <gtest/gtest.h>

#include <random>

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

// The + and - marks stand for the activate and deactivate flags, so a text without them also
// asserts that both are false.
std::string messages(const SequenceDiagram& d) {
    std::string out;
    for (const auto& m : d.messages) {
        out += (out.empty() ? "" : ", ") + m.from + ">" + m.to + " " + m.lineStyle + "/" + m.arrowHead +
               (m.activate ? " +" : "") + (m.deactivate ? " -" : "") + " '" + m.label + "'";
    }
    return out;
}

// Writes type'label'start-end, then n with the message count and @ with the order, then each
// divider after a bar. The count is needed beside the range: a loop with no message and one with a
// single message both read 0-0, and only n0 against n1 tells them apart.
std::string blocks(const SequenceDiagram& d) {
    std::string out;
    for (const auto& b : d.blocks) {
        out += (out.empty() ? "" : ", ") + b.type + "'" + b.label + "'" + std::to_string(b.startIndex) + "-" +
               std::to_string(b.endIndex) + " n" + std::to_string(b.messageCount) + " @" + std::to_string(b.order);
        for (const auto& div : b.dividers) {
            out += " |" + std::to_string(div.index) + "'" + div.label + "'@" + std::to_string(div.order);
        }
    }
    return out;
}

// The message rule as written: the tail pattern tried at every hyphen that
// begins an arrow, left to right, stopping at a pointed arrow. Slow (each
// try reads the rest of the line), but plainly the rule; the parser finds
// the same sender and tail without reading the line again per hyphen.
std::optional<std::pair<std::size_t, std::u16string>> messageByTheRule(std::string_view utf8) {
    // Group 1 is the arrow, 2 the activation sign, 3 the receiver and 4 the label, which needs at
    // least one character. The receiver holds no blank and is matched lazily, so in "B: a: b" it
    // ends at the first colon. Static, so the pattern is compiled once for all rounds.
    static const base::Regex tail("^(--?>?>|--?[)x]|--?>>|--?>)\\s*([+-]?)(\\S+?)\\s*:\\s*(.+)$");
    const std::u16string line = base::toUtf16(utf8);
    std::optional<std::pair<std::size_t, std::u16string>> chosen;
    // Starts at 1 because a sender needs at least one character before the arrow.
    for (std::size_t i = 1; i < line.size(); ++i) {
        // A hyphen after a hyphen is the second half of a dashed arrow, not the start of another.
        if (line[i] != u'-' || line[i - 1] == u'-') continue;
        std::size_t senderEnd = i;
        while (senderEnd > 0 && base::isWhitespaceOrNewline(line[senderEnd - 1])) --senderEnd;
        // Only blanks stand before this hyphen, so it has no sender; a later one may.
        if (senderEnd == 0) continue;
        bool blank = false;
        for (std::size_t k = 0; k < senderEnd && !blank; ++k) blank = base::isWhitespaceOrNewline(line[k]);
        // Every later sender would contain this blank too, so the search ends here instead of
        // moving on. A choice made at an earlier hyphen is kept.
        if (blank) break;
        const std::u16string_view rest = std::u16string_view(line).substr(i);
        auto match = tail.firstMatch(rest);
        if (!match) continue;
        // A cross or round arrow is a provisional choice that a later match replaces. In
        // "Ale-x->>B: hi" the hyphen at 3 first gives the receiver ">>B", then the one at 5 gives
        // the sender "Ale-x" and the receiver "B".
        chosen = {{i, match->group(rest, 3)}};
        // A pointed arrow is final: "A->>B-xC: hi" stops at the first hyphen, and "-x" stays part
        // of the receiver "B-xC".
        if (match->group(rest, 1).find(u'>') != std::u16string::npos) break;
    }
    return chosen;
}

TEST(SequenceParser, MessagesFollowTheRuleOnRandomLines) {
    // The fixed seed gives the same lines on every run, so a failure can be repeated.
    std::mt19937 rng(41);
    // Hyphens, ">" and colons are listed more than once to make arrows and complete messages
    // frequent in such short lines.
    const char alphabet[] = {'-', '-', '-', 'x', ')', '>', '>', '+', ':', ':', ' ', '\t', 'A', 'b'};
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        const std::size_t length = 1 + rng() % 14;
        // The array is a list of characters with no closing zero, so sizeof is exactly the number
        // of choices.
        for (std::size_t k = 0; k < length; ++k) line += alphabet[rng() % sizeof alphabet];
        const auto expected = messageByTheRule(line);
        const auto message = parseMessageLine(line);
        // Must stop the test on a mismatch: the lines below read expected whenever message has a
        // value.
        ASSERT_EQ(message.has_value(), expected.has_value()) << "'" << line << "'";
        if (!message) continue;
        // The position counts UTF-16 units, so the sender is cut from the converted line and not
        // from the bytes. Blanks before the arrow are still on it and are trimmed next.
        std::string sender = base::toUtf8(std::u16string_view(base::toUtf16(line)).substr(0, expected->first));
        sender = base::trimWhitespaceAndNewlines(sender);
        EXPECT_EQ(message->from, sender) << "'" << line << "'";
        EXPECT_EQ(message->to, base::toUtf8(expected->second)) << "'" << line << "'";
    }
}

TEST(SequenceParser, Messages) {
    // A second hyphen makes the line dashed; ">>" and "x" give a filled head, ">" and ")" an open
    // one. The actors are those the message itself brings in, sender first. A line without label
    // text makes neither a message nor an actor.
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
    // A is known from the message, so its later declaration changes neither its label nor its
    // place. A name followed by a stray word, and an "as" with no label, declare nothing.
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
    // The index of the last message before the note, or -1 when none came yet.
    EXPECT_EQ(d.notes[0].afterIndex, -1);
    // The empty name between the commas keeps its place in the list but makes no actor, while C is
    // created by the note.
    EXPECT_EQ(d.notes[1].actorIds, (Lines{"A", "", "C"}));
    // A break tag becomes a line feed in a note, whereas a message label keeps it as "<br>".
    EXPECT_EQ(d.notes[1].text, "one\ntwo");
    EXPECT_EQ(d.notes[1].position, "left");
    EXPECT_EQ(d.notes[1].afterIndex, 0);
    EXPECT_EQ(d.notes[2].position, "right");
    EXPECT_EQ(actors(d), "A=A/participant, B=B/participant, C=C/participant");
}

// Blocks are listed as they close but numbered as they open, so an inner block comes first with
// the higher number: opt @2 before par @1. A block left open is dropped yet uses up its number,
// which is why rect after an unclosed break has @3.
TEST(SequenceParser, Blocks) {
    struct Case {
        Lines body;
        const char* blocks;
    };
    // A start or divider index is the one the next message would get: "else" after one message has
    // index 1. A block without messages ends where it starts. "end" counts in lower case only, so
    // "End" leaves a loop open and unlisted, and a stray "else" or "end" is ignored.
    const Case cases[] = {
        {{"loop", "end"}, "loop''0-0 n0 @1"},
        {{"loop Every minute", "A->>B: a", "A->>B: b", "end"}, "loop'Every minute'0-1 n2 @1"},
        {{"alt ok", "A->>B: a", "else not <br> ok", "A->>B: b", "and x", "end"},
         "alt'ok'0-1 n2 @1 |1'not <br> ok'@1 |2'x'@1"},
        {{"par outer", "opt inner", "A->>B: a", "end", "end"}, "opt'inner'0-0 n1 @2, par'outer'0-0 n1 @1"},
        {{"critical connect", "A->>B: a", "option timeout", "A->>B: b", "end"},
         "critical'connect'0-1 n2 @1 |1'timeout'@1"},
        {{"A->>B: a", "critical", "end", "break", "rect rgb(0,0,0)", "A->>B: b", "end"},
         "critical''1-1 n0 @1, rect'rgb(0,0,0)'1-1 n1 @3"},
        {{"else", "end", "End", "loop", "End", "A->>B: a"}, ""},
        {{"loop", "andrew->>B: hi", "end"}, "loop''0-0 n1 @1"},
        // Blocks without messages: one after another, one inside another, and
        // one inside a block that holds a message, after its last message.
        {{"A->>B: a", "loop x", "end", "opt y", "end", "A->>B: b"}, "loop'x'1-1 n0 @1, opt'y'1-1 n0 @2"},
        {{"A->>B: a", "loop x", "opt y", "end", "end", "A->>B: b"}, "opt'y'1-1 n0 @2, loop'x'1-1 n0 @1"},
        {{"alt x", "A->>B: a", "else", "opt y", "end", "end"}, "opt'y'1-1 n0 @2, alt'x'0-0 n1 @1 |1''@1"},
    };
    for (const Case& c : cases) {
        Lines lines{"sequenceDiagram"};
        lines.insert(lines.end(), c.body.begin(), c.body.end());
        // The first line names the case in a failure, so a body must not be empty.
        EXPECT_EQ(blocks(parseSequenceDiagram(lines)), c.blocks) << c.body.front();
    }
    // Inside a block "andrew" is a participant sending a message, not a divider.
    SequenceDiagram d = parse({"loop", "andrew->>B: hi", "end"});
    EXPECT_EQ(messages(d), "andrew>B solid/filled 'hi'");
}

TEST(SequenceParser, Header) {
    // No lines at all give an empty diagram, not an error. The header matches in any letter case
    // and with blanks after it.
    EXPECT_EQ(parseSequenceDiagram({}), SequenceDiagram{});
    EXPECT_EQ(parseSequenceDiagram({"SEQUENCEDIAGRAM  "}), SequenceDiagram{});
    try {
        // Any further word on the header line is refused, and found() returns the whole line.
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
