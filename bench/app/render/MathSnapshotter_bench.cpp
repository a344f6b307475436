// Formula pictures per second once the KaTeX page is up, and the cost of
// bringing a page up, off screen; the live page in the helper process (the
// reader's way, argument 0) and in this process (argument 1).
#include "app/render/MathSnapshotter.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

bool typeset(folivo::MathSnapshotter& snapshotter, const QString& formula, bool isInline = false) {
    bool pictured = false;
    QEventLoop loop;
    snapshotter.snapshot(formula, isInline, [&](folivo::FormulaPicture answer) {
        pictured = answer.image.has_value();
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return pictured;
}

const QString kFormulas[] = {"x^2 + y^2 = z^2", "\\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}",
                             "\\sum_{k=0}^{n} \\binom{n}{k} x^k y^{n-k}",
                             "\\int_0^\\infty e^{-x^2}\\,dx = \\frac{\\sqrt{\\pi}}{2}"};

using Placement = folivo::platform::WebSnapshotter::Placement;

Placement placementOf(const benchmark::State& state) {
    return state.range(0) == 0 ? Placement::helperProcess : Placement::thisProcess;
}

void BM_DisplayFormulaInLivePage(benchmark::State& state) {
    folivo::MathSnapshotter snapshotter(nullptr, placementOf(state));
    typeset(snapshotter, "x");
    int i = 0;
    for (auto _ : state) {
        if (!typeset(snapshotter, kFormulas[i++ % std::size(kFormulas)])) state.SkipWithError("no picture");
    }
}
BENCHMARK(BM_DisplayFormulaInLivePage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_InlineFormulaInLivePage(benchmark::State& state) {
    folivo::MathSnapshotter snapshotter(nullptr, placementOf(state));
    typeset(snapshotter, "x", true);
    int i = 0;
    for (auto _ : state) {
        if (!typeset(snapshotter, kFormulas[i++ % std::size(kFormulas)], true)) state.SkipWithError("no picture");
    }
}
BENCHMARK(BM_InlineFormulaInLivePage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A new snapshotter per formula, in this process: page load, KaTeX start and
// fonts every time. (The helper keeps its page for the next snapshotter.)
void BM_FormulaInFreshPage(benchmark::State& state) {
    for (auto _ : state) {
        folivo::MathSnapshotter snapshotter(nullptr, Placement::thisProcess);
        if (!typeset(snapshotter, kFormulas[0])) state.SkipWithError("no picture");
    }
}
BENCHMARK(BM_FormulaInFreshPage)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
