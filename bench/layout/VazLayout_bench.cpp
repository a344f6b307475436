// The layout front door on a diagram-sized tree: import, option rewrite,
// algorithm resolution, the hierarchy walk, transfer and export, on one
// thread and on eight threads sharing one facade (contention shows as a
// longer time per layout with eight threads).
#include <benchmark/benchmark.h>

#include <string>

#include "layout/kavel.h"

namespace {

using kavel::JsonExporter;
using kavel::JsonImporter;
using kavel::VAZ;
using nlohmann::json;

json label(const std::string& text) {
    return json::array({{{"text", text}, {"width", 8.0 * static_cast<double>(text.size())}, {"height", 14}}});
}

json edge(int& serial, const std::string& source, const std::string& target) {
    std::string id = "e" + std::to_string(serial++);
    return {{"id", id}, {"sources", {source}}, {"targets", {target}}, {"labels", label(id)}};
}

// 20 groups of 10 subgroups of 9 leaves (2,020 nodes) with 4,000 edges:
// 18 in each subgroup, 10 in each group and 200 across groups. Every node
// and edge has a label; the levels carry the options diagrams set.
const json& tree() {
    static const json root = [] {
        int serial = 0;
        json r = {{"id", "root"},
                  {"layoutOptions",
                   {{"vaz.direction", "DOWN"},
                    {"vaz.spacing.nodeNode", 28},
                    {"vaz.layered.spacing.nodeNodeBetweenLayers", 48},
                    {"vaz.spacing.componentComponent", 20},
                    {"vaz.padding", "[top=40,left=40,bottom=40,right=40]"},
                    {"vaz.hierarchyHandling", "SEPARATE_CHILDREN"},
                    {"vaz.edgeRouting", "ORTHOGONAL"}}},
                  {"children", json::array()},
                  {"edges", json::array()}};
        for (int g = 0; g < 20; ++g) {
            std::string gid = "g" + std::to_string(g);
            json group = {{"id", gid},
                          {"labels", label(gid)},
                          {"layoutOptions", {{"vaz.padding", "[top=30,left=12,bottom=12,right=12]"}}},
                          {"children", json::array()},
                          {"edges", json::array()}};
            for (int s = 0; s < 10; ++s) {
                std::string sid = gid + "s" + std::to_string(s);
                json sub = {{"id", sid},
                            {"labels", label(sid)},
                            {"layoutOptions", {{"vaz.padding", "[top=30,left=12,bottom=12,right=12]"}}},
                            {"children", json::array()},
                            {"edges", json::array()}};
                for (int n = 0; n < 9; ++n) {
                    std::string id = sid + "n" + std::to_string(n);
                    sub["children"].push_back({{"id", id}, {"width", 60}, {"height", 36}, {"labels", label(id)}});
                }
                for (int n = 0; n < 9; ++n) {
                    std::string here = sid + "n" + std::to_string(n);
                    sub["edges"].push_back(edge(serial, here, sid + "n" + std::to_string((n + 1) % 9)));
                    sub["edges"].push_back(edge(serial, here, sid + "n" + std::to_string((n + 4) % 9)));
                }
                group["children"].push_back(std::move(sub));
                group["edges"].push_back(edge(serial, sid + "n0", gid + "s" + std::to_string((s + 1) % 10) + "n0"));
            }
            r["children"].push_back(std::move(group));
        }
        for (int i = 0; i < 200; ++i) {
            r["edges"].push_back(edge(serial, "g" + std::to_string(i % 20) + "s0n" + std::to_string(i % 9),
                                      "g" + std::to_string((i + 7) % 20) + "s1n" + std::to_string(i % 9)));
        }
        return r;
    }();
    return root;
}

const VAZ& facade() {
    static const VAZ vaz;
    return vaz;
}

void BM_VazLayout(benchmark::State& state) {
    const json& input = tree();
    const VAZ& vaz = facade();
    for (auto _ : state) {
        json out = vaz.layout(input, std::nullopt, 30);
        benchmark::DoNotOptimize(out);
    }
}
// A long minimum time: the first layouts of each thread pay for a fresh
// allocator arena, which short runs mistake for contention.
BENCHMARK(BM_VazLayout)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2)->Threads(1)->Threads(8);

// The pieces on their own, to see where the time goes.
void BM_Import(benchmark::State& state) {
    const json& input = tree();
    for (auto _ : state) {
        kavel::Ref<kavel::VazNode> root = JsonImporter().transform(input);
        benchmark::DoNotOptimize(root.get());
    }
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(1)->Threads(8);

void BM_Export(benchmark::State& state) {
    kavel::Ref<kavel::VazNode> root = JsonImporter().transform(tree());
    for (auto _ : state) {
        json out = JsonExporter::exportNode(*root);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(1)->Threads(8);

}  // namespace
