// Class and ER diagrams at the module's bounds: source to SVG through the
// layout engine (the layout dominates), and the SVG writers alone on large
// positioned diagrams.
#include "bench/diagrams/BenchSources.h"
#include "diagrams/class_er/ClassLayout.h"
#include "diagrams/class_er/ClassRenderer.h"
#include "diagrams/class_er/ErLayout.h"
#include "diagrams/class_er/ErRenderer.h"
#include "diagrams/model/ClassParser.h"
#include "diagrams/model/ErParser.h"
#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/Theme.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The shared class tree, parsed.
dravix::ClassDiagram classDiagram(int count) {
    // The source string need only live through this call's parsing; the diagram is returned by
    // value.
    const std::string source = bench_sources::classTree(count);
    return dravix::class_::parser::parseClassDiagram(dravix::MermaidParser::prepareLines(source));
}

// Builds a tree like that of the shared class source, three children to a parent, but without
// links across it: N entities give N - 1 relationships. E1 to E3 hang from E0, E4 to E6 from E1.
dravix::ErDiagram erDiagram(int count) {
    std::string source = "erDiagram\n";
    for (int i = 0; i < count; ++i) {
        const std::string name = "E" + std::to_string(i);
        source += name + " {\n  int id PK\n  string name\n  int parent_id FK \"the parent\"\n}\n";
        // The root must be skipped: (0 - 1) / 3 truncates to 0 in C++, so E0 would otherwise be
        // related to itself.
        if (i > 0) source += "E" + std::to_string((i - 1) / 3) + " ||--o{ " + name + " : has\n";
    }
    return dravix::er::parser::parseErDiagram(dravix::MermaidParser::prepareLines(source));
}

// Parsing and the theme lookup happen once before the loop, so a round times the layout and the
// writer together. ClassSvgOnly times the writer without the layout.
void ClassSourceToSvg(benchmark::State& state) {
    const dravix::ClassDiagram diagram = classDiagram(static_cast<int>(state.range(0)));
    const dravix::theme::DiagramColors colors = dravix::theme::themes().at("github-light");
    for (auto _ : state) {
        std::string svg = dravix::class_::renderer::renderClassSvg(dravix::class_::layout::layoutClassDiagram(diagram),
                                                                   colors, "Inter", false);
        benchmark::DoNotOptimize(svg);
    }
}
// At 1,000 classes the tree has 999 inheritance lines and 331 associations (from i = 2, 5, up to
// 992); at 50 it has 49 and 14.
BENCHMARK(ClassSourceToSvg)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// Timed as the class diagrams are, with parsing outside the loop, but on a pure tree, so the
// relationships stay one fewer than the entities.
void ErSourceToSvg(benchmark::State& state) {
    const dravix::ErDiagram diagram = erDiagram(static_cast<int>(state.range(0)));
    const dravix::theme::DiagramColors colors = dravix::theme::themes().at("github-light");
    for (auto _ : state) {
        std::string svg = dravix::er::renderer::renderErSvg(
            dravix::er::layout::layoutErDiagram(diagram.entities, diagram.relationships), colors, "Inter", false);
        benchmark::DoNotOptimize(svg);
    }
}
BENCHMARK(ErSourceToSvg)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// Hubs of twelve relationships each, two rows tall: every hub's side is too
// short for its marks, so each layout runs again with the hubs grown.
void ErHubsToSvg(benchmark::State& state) {
    std::string source = "erDiagram\n";
    for (int i = 0; i < state.range(0); ++i) {
        const std::string name = "E" + std::to_string(i);
        source += name + " {\n  int id PK\n  string name\n}\n";
        // Dividing by 12 makes E1 to E12 children of E0 and E13 to E24 children of E1. With 50
        // entities E0 to E3 are full hubs and E4 has the one child left, E49. A full hub other
        // than E0 also carries the line to its own parent, thirteen in all.
        if (i > 0) source += "E" + std::to_string((i - 1) / 12) + " ||--o{ " + name + " : has\n";
    }
    const dravix::ErDiagram diagram = dravix::er::parser::parseErDiagram(dravix::MermaidParser::prepareLines(source));
    const dravix::theme::DiagramColors colors = dravix::theme::themes().at("github-light");
    for (auto _ : state) {
        std::string svg = dravix::er::renderer::renderErSvg(
            dravix::er::layout::layoutErDiagram(diagram.entities, diagram.relationships), colors, "Inter", false);
        benchmark::DoNotOptimize(svg);
    }
}
BENCHMARK(ErHubsToSvg)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// The writers alone: 1,000 boxes and 2,000 routed relationships of five
// points, with labels, cardinalities and key badges.
void ClassSvgOnly(benchmark::State& state) {
    dravix::PositionedClassDiagram diagram{20000, 20000, {}, {}};
    // A tree of one class has no relationships; it is parsed just to lend its two attributes and
    // one method to the boxes below. The index 0 used there relies on that class being present.
    const dravix::ClassDiagram parsed = classDiagram(1);
    for (int i = 0; i < 1000; ++i) {
        // The values are given by position, so their order must follow the fields of the struct.
        // Boxes stand 40 to a row, 200 apart across and 160 down: i = 41 lands at x = 200, y =
        // 160.
        dravix::PositionedClassNode node{"C" + std::to_string(i),
                                         "Class " + std::to_string(i),
                                         std::nullopt,
                                         parsed.classes[0].attributes,
                                         parsed.classes[0].methods,
                                         (i % 40) * 200.0,
                                         (i / 40) * 160.0,
                                         160,
                                         100,
                                         32,
                                         48,
                                         28};
        diagram.classes.push_back(std::move(node));
    }
    for (int i = 0; i < 2000; ++i) {
        // Twice as many relationships as boxes fill 50 rows instead of 25, so the row step is
        // halved to 80 and both cover the same height: 50 * 80 = 25 * 160.
        const double x = (i % 40) * 200.0, y = (i / 40) * 80.0;
        // The ends are named C1 and C2 throughout, while the points move with i. No layout runs
        // here, so names and points need not agree. Odd and even i alternate between two
        // relationship types, so both are part of the timed work.
        diagram.relationships.push_back({"C1",
                                         "C2",
                                         i % 2 ? "inheritance" : "dependency",
                                         "to",
                                         "label",
                                         "1",
                                         "many",
                                         {{x, y}, {x, y + 20}, {x + 50, y + 20}, {x + 50, y + 40}, {x + 100, y + 40}},
                                         std::nullopt});
    }
    const dravix::theme::DiagramColors colors = dravix::theme::themes().at("github-light");
    for (auto _ : state) {
        std::string svg = dravix::class_::renderer::renderClassSvg(diagram, colors, "Inter", false);
        benchmark::DoNotOptimize(svg);
    }
}
// No argument is given because the sizes are fixed in the body, which does not read state.range.
BENCHMARK(ClassSvgOnly)->Unit(benchmark::kMillisecond);

// The ER counterpart of ClassSvgOnly: 1,000 entities placed by hand, 40 to a row, sharing the
// three attributes of one parsed entity, and 2,000 relationships of four points.
void ErSvgOnly(benchmark::State& state) {
    dravix::PositionedErDiagram diagram{20000, 20000, {}, {}};
    const dravix::ErDiagram parsed = erDiagram(1);
    for (int i = 0; i < 1000; ++i) {
        diagram.entities.push_back({"E" + std::to_string(i), "Entity " + std::to_string(i),
                                    parsed.entities[0].attributes, (i % 40) * 250.0, (i / 40) * 150.0, 180, 100, 34,
                                    22});
    }
    for (int i = 0; i < 2000; ++i) {
        // The row step is again half that of the boxes, 75 against 150, so 50 rows of lines span
        // the 25 rows of entities.
        const double x = (i % 40) * 250.0, y = (i / 40) * 75.0;
        diagram.relationships.push_back({"E1",
                                         "E2",
                                         "one",
                                         "zero-many",
                                         "has",
                                         i % 2 == 0,
                                         {{x, y}, {x + 40, y}, {x + 40, y + 30}, {x + 90, y + 30}},
                                         std::nullopt});
    }
    const dravix::theme::DiagramColors colors = dravix::theme::themes().at("github-light");
    for (auto _ : state) {
        std::string svg = dravix::er::renderer::renderErSvg(diagram, colors, "Inter", false);
        benchmark::DoNotOptimize(svg);
    }
}
BENCHMARK(ErSvgOnly)->Unit(benchmark::kMillisecond);

}  // namespace
