// The text rules that give pieces of a line their faces (slanted letters
// their face lacks, a piece of one script in one family, emoji in colour)
// on one line of N pieces: a line of N words alternately Arabic in italics
// or Urdu and Latin, and a line of N emoji; 1,000 and 16,000 show how the
// cost grows with the line, as does setting every other word of such a line
// in a format of its own, the fonts aside. Each round rebuilds the line and
// gives it its faces; what the installed fonts draw is judged before the
// first round, as the first document of a process judges it.
#include "platform/text/AttributedString.h"
#include "platform/text/ColourEmoji.h"
#include "platform/text/ScriptFamilies.h"
#include "platform/text/SlantedFaces.h"

#include <QFont>
#include <QString>
#include <QTextCharFormat>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using folivo::platform::AttributedString;

QTextCharFormat italic() {
    QTextCharFormat format;
    format.setFontItalic(true);
    return format;
}

// N words, every other one `word`, the others Latin.
QString alternatingWords(std::int64_t count, const QString& word) {
    QString line;
    for (std::int64_t i = 0; i < count; ++i) line += i % 2 == 0 ? word + u' ' : QStringLiteral("hello ");
    return line;
}

void BM_ReformatALongLine(benchmark::State& state) {
    const AttributedString line(alternatingWords(state.range(0), QStringLiteral("world")), QTextCharFormat());
    // Each word of the run becomes a piece of its own.
    const QTextCharFormat slanted = italic();
    const auto everyOtherWord = [&](QStringView text, const QTextCharFormat&) {
        std::vector<AttributedString::Run> found;
        for (qsizetype i = 0; i < text.size(); i += 12) found.push_back({i, 5, slanted});
        return found;
    };
    for (auto _ : state) {
        AttributedString text = line;
        text.reformat(text.runs(), everyOtherWord);
        benchmark::DoNotOptimize(text.runs().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReformatALongLine)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_SlantedFacesOfALongLine(benchmark::State& state) {
    const AttributedString line(alternatingWords(state.range(0), QStringLiteral("\u0645\u0631\u062d\u0628\u0627")),
                                italic());
    folivo::platform::SlantedFaces faces;
    {
        AttributedString warm = line;
        faces.drawEveryLetter(warm);
        if (warm.runs().size() < 2) state.SetLabel("no face changed (the fonts draw italic Arabic)");
    }
    for (auto _ : state) {
        AttributedString text = line;
        faces.drawEveryLetter(text);
        benchmark::DoNotOptimize(text.runs().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SlantedFacesOfALongLine)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_ScriptFamiliesOfALongLine(benchmark::State& state) {
    // Urdu "شہر", whose "ہ" the first family Qt takes for Arabic script may
    // lack.
    const AttributedString line(alternatingWords(state.range(0), QStringLiteral("\u0634\u06c1\u0631")),
                                QTextCharFormat());
    folivo::platform::ScriptFamilies families;
    {
        AttributedString warm = line;
        families.drawWordsWhole(warm);
        if (warm.runs().size() < 2) state.SetLabel("no family changed (one family draws Urdu, or none)");
    }
    for (auto _ : state) {
        AttributedString text = line;
        families.drawWordsWhole(text);
        benchmark::DoNotOptimize(text.runs().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScriptFamiliesOfALongLine)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_ColourEmojiOfALongLine(benchmark::State& state) {
    // Emoji that ask for colour by their variation selector, which the
    // text's font lacks, each beside one it has: every other cluster is a
    // piece of its own.
    QString characters;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        characters += i % 2 == 0 ? QStringLiteral("\U0001F3D7\uFE0F") : QStringLiteral("\u2764");
    const AttributedString line(characters, QTextCharFormat());
    folivo::platform::ColourEmoji emoji;
    {
        AttributedString warm = line;
        emoji.drawInColour(warm);
        if (warm.runs().size() < 2) state.SetLabel("no emoji changed (the fonts draw them in colour)");
    }
    for (auto _ : state) {
        AttributedString text = line;
        emoji.drawInColour(text);
        benchmark::DoNotOptimize(text.runs().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ColourEmojiOfALongLine)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
