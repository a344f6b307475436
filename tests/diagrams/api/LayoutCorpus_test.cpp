// Every diagram of the corpus in tests/data/corpus (flowcharts, state
// machines, class and ER schemas and sequence diagrams written like those of
// real design documents and READMEs) laid out as the document lays it out,
// and checked for what a reader must be able to trust: no line through a box
// it does not join, no boxes on top of each other, lines that start and end
// at their boxes, labels off the boxes and beside their own lines, state
// machines that start where the author starts, message labels inside their
// frames, notes over the lifelines they name, actor names clear of message
// labels; and every source reads the same with line breaks in its labels.
#include "diagrams/api/MermaidRenderer.h"
#include "diagrams/flowchart/FlowchartLayout.h"
#include "diagrams/model/MermaidParser.h"
#include "tests/diagrams/api/LayoutChecks.h"
#include "tests/diagrams/api/SequenceChecks.h"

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

bool isSequence(const std::string& name) {
    return name.starts_with("sequence-");
}

std::vector<std::string> graphFiles() {
    std::vector<std::string> names = corpusFiles();
    std::erase_if(names, isSequence);
    return names;
}

std::vector<std::string> sequenceFiles() {
    std::vector<std::string> names = corpusFiles();
    std::erase_if(names, [](const std::string& name) { return !isSequence(name); });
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
    // Cardinality marks stand apart on every side of an entity.
    if (graph.entities()) {
        for (const std::string& fault : testing::crowdedLineEnds(scene, 14))
            ADD_FAILURE() << GetParam() << ": " << fault;
    }
}

// The case as a user met it: the label of the edge back into the loop
// stood on the line from the loop to the check.
TEST(EdgeLabels, StayOffOtherEdgesLines) {
    const std::string source = R"(graph TD
    Loop["Agent Loop"]
    Loop --> LLM
    Loop --> Tool
    Loop --> Mem
    Loop --> Check{"Continue or stop?"}
    Check -->|"again"| Loop
)";
    // On the document's road and on the SVG's, which lays out without the
    // document's spacings.
    const MermaidGraph parsed = MermaidParser::parse(source);
    for (const PositionedGraph& graph :
         {MermaidRenderer::layout(source, documentLayoutConfig), layout::layoutFlowchart(parsed)}) {
        for (const std::string& fault : testing::everyFault(testing::sceneOf(graph))) ADD_FAILURE() << fault;
    }
}

// Sequence diagrams: every message label inside the frames around its
// message on both roads, and frames inside frames inset.
class SequenceCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(SequenceCorpus, LabelsStayInsideTheirFrames) {
    const std::string source = readCorpusFile(GetParam());
    ASSERT_FALSE(MermaidRenderer::layout(source, documentLayoutConfig).blocks()->empty()) << GetParam();
    for (const std::string& fault : testing::sequenceFrameFaults(source)) ADD_FAILURE() << GetParam() << ": " << fault;
}

// The case as a user met it: a message label some 60 wider than the two
// actors' frame around it.
TEST(SequenceFrames, LongSpanishLabelInAnAlternative) {
    const std::string source = R"(sequenceDiagram
    participant V as Vista
    participant H as useForm
    V->>H: validar()
    alt No hay detalle seleccionado
        H->>V: useForm.getErrors() conserva datos y muestra el error por detalle
    else Hay detalle
        H-->>V: ok
    end
)";
    for (const std::string& fault : testing::sequenceFrameFaults(source)) ADD_FAILURE() << fault;
}

// Message labels on both roads: the ground under a label leaves every
// arrow head whole in the drawing, and in the SVG no lifeline or bar runs
// through a label's text.
TEST_P(SequenceCorpus, MessageLabelsLeaveHeadsAndLifelinesClear) {
    const std::string source = readCorpusFile(GetParam());
    for (const std::string& fault : testing::groundsOverHeads(source)) ADD_FAILURE() << GetParam() << ": " << fault;
    for (const std::string& fault : testing::svgLinesThroughMessageText(source))
        ADD_FAILURE() << GetParam() << ": " << fault;
}

// The case as a user met it: a label wider than the gap between its two
// actors, over the head at B and across B's lifeline; a self-message's
// label beside its loop, over the lifeline of the actor to its right.
TEST(SequenceLabels, WiderThanTheGapBetweenTheirActors) {
    const std::string source =
        "sequenceDiagram\n    A->>B: a much longer label text here\n    B-->>A: ok\n"
        "    participant C\n    B->>B: a self-message label reaching past C\n    B-)C: done\n";
    for (const std::string& fault : testing::groundsOverHeads(source)) ADD_FAILURE() << fault;
    for (const std::string& fault : testing::svgLinesThroughMessageText(source)) ADD_FAILURE() << fault;
}

// Every note stands over the lifelines it names and clear of every other
// beyond them, in the layout, the SVG, the drawing and the text art, and
// the lifelines run on below the last note; actor names stay clear of
// message labels.
TEST_P(SequenceCorpus, NotesOnTheirLifelinesAndActorNames) {
    const std::string source = readCorpusFile(GetParam());
    for (const std::string& fault : testing::notesOffTheirLifelines(source))
        ADD_FAILURE() << GetParam() << ": " << fault;
    for (const std::string& fault : testing::textArtNotesApart(source))
        ADD_FAILURE() << GetParam() << ": " << fault;
    for (const std::string& fault : testing::sequenceTextsMeeting(source))
        ADD_FAILURE() << GetParam() << ": " << fault;
}

// The cases as a user met them: a note over Alice and Carol stood over Bob
// alone; one over the outer two of five over the middle one; one over
// neighbours between their lifelines.
TEST(SequenceNotes, OverSeveralActorsAsUsersWroteThem) {
    const std::string participants =
        "sequenceDiagram\n    participant A as Alice\n    participant B as Bob\n"
        "    participant C as Carol\n";
    const std::string five =
        "sequenceDiagram\n    participant Q as Queue\n    participant R as Router\n"
        "    participant S as Store\n    participant T as Tracker\n    participant W as Worker\n";
    const std::string neighbours =
        "sequenceDiagram\n    participant RL as Rate limiter\n    participant D as Directory\n"
        "    RL->>D: check\n";
    const std::vector<std::string> sources{
        participants + "    A->>C: hello\n    Note over A,C: Alice and Carol agree on the time\n",
        participants + "    Note over C,A: written right to left\n    A->>B: hi\n",
        five + "    Q->>W: job\n    Note over W,Q: Five workers share the queue\n",
        five + "    Note over Q,W: x\n    Note over R,T,S: the middle three\n",
        neighbours + "    Note over RL,D: At most five tries a minute per account, counted per client address\n",
        neighbours + "    Note over RL,D: ok\n",
    };
    for (const std::string& source : sources) {
        for (const std::string& fault : testing::notesOffTheirLifelines(source)) ADD_FAILURE() << source << fault;
    }
}

// The cases as a user met them: a note right of an actor covered the next
// lifeline even when short (120 wide from 50 right of the centre, with
// actors 140 apart), and a long one over or beside an actor covered its
// neighbours'; notes after the last message hung below the lifelines' ends.
// Which lifelines each note covers, on every road, the text art's too.
TEST(SequenceNotes, OverOrBesideOneActorCoverOnlyItsOwnLifeline) {
    const std::string four =
        "sequenceDiagram\n    participant A as Alice\n    participant B as Bob\n    participant C as Carol\n"
        "    participant D as Dave\n    A->>+B: hello\n    B->>+C: ask\n    C->>D: pass on\n"
        "    C-->>-B: answer\n    B-->>-A: done\n";
    const std::string longText = "a note far wider than the gap between two lifelines";
    const struct {
        std::string notes;
        std::vector<std::string> covered;  // by each note, in order
    } cases[] = {
        {"    Note right of A: r\n", {""}},
        {"    Note right of A: " + longText + "\n", {""}},
        {"    Note right of B: r\n    Note right of C: " + longText + "\n", {"", ""}},
        {"    Note right of D: " + longText + "\n", {""}},
        {"    Note left of A: " + longText + "\n", {""}},
        {"    Note left of B: l\n    Note left of C: " + longText + "\n", {"", ""}},
        {"    Note over A: short\n    Note over B: " + longText + "\n", {"A", "B"}},
        {"    Note over D: " + longText + "\n    Note over C: " + longText + "\n", {"D", "C"}},
        {"    Note over B,C: " + longText + "\n", {"B,C"}},
        // After the last message, one below the other, the last of several
        // lines: the lifelines run on below them.
        {"    Note over A: one\n    Note right of B: two\n    Note left of D: three<br>lines<br>of text\n",
         {"A", "", ""}},
    };
    for (const auto& c : cases) {
        // Written after the last message and, the same again, between
        // messages and inside a frame beside a bar.
        for (const std::string& source :
             {four + c.notes, four + "    loop again\n    A->>+B: again\n" + c.notes + "    B-->>-A: ok\n    end\n"}) {
            for (const std::string& fault : testing::notesOffTheirLifelines(source)) ADD_FAILURE() << source << fault;
            for (const std::string& fault : testing::textArtNotesApart(source)) ADD_FAILURE() << source << fault;
            const std::vector<std::map<std::string, std::string>> under = testing::lifelinesUnderNotes(source);
            ASSERT_EQ(under.size(), c.covered.size()) << source;
            for (std::size_t n = 0; n < under.size(); ++n) {
                for (const char* road : {"layout", "svg", "drawing"})
                    EXPECT_EQ(under[n].at(road), c.covered[n]) << source << "note " << n << " on the road " << road;
            }
        }
    }
}

// The case as a user met it: in the SVG a person's name stood below the
// figure, on the first message's label, whatever the names' lengths.
TEST(SequenceActors, NamesClearOfTheFirstMessageLabel) {
    for (const char* source : {
             "sequenceDiagram\n    actor CoffeeTeaLover\n    participant App\n"
             "    CoffeeTeaLover->>App: get Coffee&Tea custom feed\n",
             "sequenceDiagram\n    actor Caller\n    actor Admin\n    Admin->>Caller: a label far wider than both "
             "of the names\n    Caller->>Caller: think\n",
             "sequenceDiagram\n    actor U as User<br>(signed in)\n    participant S\n    S->>U: two<br>lines\n",
         }) {
        for (const std::string& fault : testing::sequenceTextsMeeting(source)) ADD_FAILURE() << source << fault;
    }
}

// The cases as users met them: no two texts meet in the SVG or in the
// drawing.
TEST(SequenceTexts, ApartAsUsersWroteThem) {
    const std::string two = "sequenceDiagram\n    participant A as Client\n    participant B as Server\n";
    for (const std::string& source : {
             // A note beside the actor of a message to self stood on its label.
             two + "    B->>B: validate the signature and the expiry\n    Note right of B: keys rotate daily\n"
                   "    B-->>A: ok\n",
             // Divider labels and the long label right after them; two
             // dividers one after the other; a divider right below a tab.
             two + "    alt token cached\n        A->>B: one\n    else token expired\n    else token missing\n"
                   "        A->>B: refresh the token with the stored grant\n    end\n",
             two + "    alt\n    else retry<br>once more\n        A->>B: a long label right below the divider\n"
                   "    end\n",
             // After the last message: a tab of three lines, a divider with a
             // block after it; a block in a diagram without messages.
             two + "    A->>B: hello there\n    loop every<br>five<br>minutes\n    end\n",
             two + "    critical connect<br>to the store\n        A->>B: one\n    else fall back<br>to the cache<br>"
                   "for reads\n        rect retry the request\n        end\n    end\n",
             two + "    loop idle\n    end\n",
         }) {
        for (const std::string& fault : testing::sequenceTextsMeeting(source)) ADD_FAILURE() << source << fault;
    }
}

// The source with every blank inside double quotes, parentheses and square
// brackets (braces too in flowcharts) made a vertical tab or a form feed in
// turn: the same statements, labels and picture as the source as written.
std::string breaksInLabels(std::string_view source, bool braces) {
    std::string out(source);
    bool quoted = false, formFeed = false;
    int depth = 0;
    for (char& c : out) {
        if (c == '\n' || c == '\r') {
            quoted = false;
            depth = 0;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
        } else if (c == '(' || c == '[' || (braces && c == '{')) {
            ++depth;
        } else if ((c == ')' || c == ']' || (braces && c == '}')) && depth > 0) {
            --depth;
        }
        if (c == ' ' && (quoted || depth > 0)) {
            c = formFeed ? '\f' : '\v';
            formFeed = !formFeed;
        }
    }
    return out;
}

class SourceCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(SourceCorpus, LineBreaksInLabelsReadAsBlanks) {
    const std::string source = readCorpusFile(GetParam());
    const std::string broken = breaksInLabels(source, GetParam().starts_with("flowchart-"));
    EXPECT_EQ(MermaidRenderer::renderSVG(broken), MermaidRenderer::renderSVG(source)) << GetParam();
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param.substr(0, info.param.rfind('.'));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, LayoutCorpus, ::testing::ValuesIn(graphFiles()), testName);
INSTANTIATE_TEST_SUITE_P(Corpus, SequenceCorpus, ::testing::ValuesIn(sequenceFiles()), testName);
INSTANTIATE_TEST_SUITE_P(Corpus, SourceCorpus, ::testing::ValuesIn(corpusFiles()), testName);

}  // namespace
}  // namespace dravix
