// Widths of the characters that take their script from the text before them.
#include "app/render/CarriedScript.h"

#include "platform/text/Utf16.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace folivo {

namespace {

// Bound on the widths kept: a document's tables hold a handful of pieces.
constexpr std::size_t kMaxKnown = 4'096;

// The script of a letter that has one of its own; Script_Common for a
// character that takes the script of the text around it (a combining mark
// takes that of its base).
QChar::Script ownScript(char32_t c) {
    const QChar::Script script = QChar::script(c);
    if (script <= QChar::Script_Common) return QChar::Script_Common;
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
        category == QChar::Mark_Enclosing)
        return QChar::Script_Common;
    return script;
}

// The script as the font Qt takes for it goes: Latin as the characters of
// no script, which Qt sets in the text's own font.
int fontScript(char32_t c) {
    const QChar::Script script = c ? ownScript(c) : QChar::Script_Common;
    return script == QChar::Script_Latin ? int(QChar::Script_Common) : int(script);
}

// Each code point of the text, until `visit` returns false.
template <typename Visit>
void forEachCodePoint(QStringView text, Visit visit) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = platform::codePointAt(text, i);
        if (!visit(c, i + 1)) return;
    }
}

}  // namespace

char32_t CarriedScript::after(QStringView text, char32_t before) {
    forEachCodePoint(text, [&](char32_t c, qsizetype) {
        if (ownScript(c) != QChar::Script_Common) before = c;
        return true;
    });
    return before;
}

char32_t CarriedScript::first(QStringView text) {
    char32_t found = 0;
    forEachCodePoint(text, [&](char32_t c, qsizetype) {
        if (ownScript(c) == QChar::Script_Common) return true;
        found = c;
        return false;
    });
    return found;
}

namespace {

// The characters of the text before its first letter (how many code units),
// and that letter (0 for none).
std::pair<qsizetype, char32_t> leadingPiece(QStringView text) {
    qsizetype leading = 0;
    char32_t own = 0;
    forEachCodePoint(text, [&](char32_t c, qsizetype end) {
        if (ownScript(c) != QChar::Script_Common) {
            own = c;
            return false;
        }
        leading = end;
        return true;
    });
    return {leading, own};
}

}  // namespace

bool CarriedScript::takesOtherScript(QStringView text, char32_t carrier) {
    const auto [leading, own] = leadingPiece(text);
    return leading > 0 && fontScript(carrier) != fontScript(own);
}

double CarriedScript::extraWidth(QStringView text, const QFont& font, char32_t carrier) {
    const auto [leading, own] = leadingPiece(text);
    const int carried = fontScript(carrier), alone = fontScript(own);
    if (leading == 0 || carried == alone) return 0;
    const QString piece = text.first(leading).toString();
    const auto key = std::make_tuple(piece, font.key(), carried, alone);
    if (const auto found = known_.find(key); found != known_.end()) return found->second;
    const double extra = widthAfter(carrier, piece, font) - widthAfter(own, piece, font);
    if (known_.size() >= kMaxKnown) known_.clear();
    known_.emplace(key, extra);
    return extra;
}

double CarriedScript::widthAfter(char32_t carrier, const QString& piece, const QFont& font) {
    const QString before = carrier ? QString::fromUcs4(&carrier, 1) : QString();
    QTextLayout layout(before + piece, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return 0;
    // The advances of the piece's glyphs (the runs' boxes overlap where the
    // bidirectional order parts a piece such as "2024-03-15").
    double width = 0;
    for (const QGlyphRun& run : layout.glyphRuns(int(before.size()), int(piece.size()))) {
        for (const QPointF& advance : run.rawFont().advancesForGlyphIndexes(run.glyphIndexes())) width += advance.x();
    }
    return width;
}

}  // namespace folivo
