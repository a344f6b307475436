// Which characters Qt draws with a real glyph in a layout, and the runs of a
// document that may hold others.
#include "platform/text/GlyphCoverage.h"

#include "platform/text/Utf16.h"

#include <QFont>
#include <QGlyphRun>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace folivo::platform {

bool GlyphCoverage::draws(char32_t c, const QFont& font, std::map<char32_t, bool>& known) {
    // Marks, controls, format characters and blanks draw nothing of their
    // own, or only on a base.
    const auto category = QChar::category(c);
    if (c < 0x80 || c == QChar::ObjectReplacementCharacter || category == QChar::Mark_NonSpacing ||
        category == QChar::Mark_Enclosing || category == QChar::Mark_SpacingCombining ||
        category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Separator_Space ||
        category == QChar::Separator_Line || category == QChar::Separator_Paragraph) {
        return true;
    }
    auto found = known.find(c);
    if (found == known.end()) {
        QTextLayout layout(QString::fromUcs4(&c, 1), font, device_);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        bool drawn = true;
        for (const QGlyphRun& run : layout.glyphRuns())
            for (const quint32 glyph : run.glyphIndexes()) drawn = drawn && glyph != 0;
        found = known.emplace(c, drawn).first;
    }
    return found->second;
}

std::map<char32_t, bool>& GlyphCoverage::knownOf(const QString& fontKey) {
    // Asked about the same font many times in a row, most often with a copy
    // of the same key.
    const bool same = lastKey_ && lastKey_->size() == fontKey.size() &&
                      (lastKey_->constData() == fontKey.constData() || *lastKey_ == fontKey);
    if (!same) {
        const auto found = known_.try_emplace(fontKey).first;
        lastKey_ = &found->first;
        lastKnown_ = &found->second;
    }
    return *lastKnown_;
}

GlyphCoverage& GlyphCoverage::shared() {
    static GlyphCoverage coverage;
    return coverage;
}

bool GlyphCoverage::covers(const QList<uint>& characters, const QFont& font, const QString& fontKey) {
    const std::lock_guard<std::mutex> guard(lock_);
    std::map<char32_t, bool>& known = knownOf(fontKey);
    return std::all_of(characters.begin(), characters.end(), [&](uint c) { return draws(c, font, known); });
}

bool GlyphCoverage::covers(QStringView characters, const QFont& font, const QString& fontKey) {
    const std::lock_guard<std::mutex> guard(lock_);
    std::map<char32_t, bool>& known = knownOf(fontKey);
    for (qsizetype i = 0; i < characters.size(); ++i) {
        if (!draws(codePointAt(characters, i), font, known)) return false;
    }
    return true;
}

bool GlyphCoverage::plainAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

void GlyphCoverage::forEachRunBeyondAscii(QTextDocument& document, const std::function<bool(const Run&)>& visit,
                                          const std::function<bool(const QTextCharFormat&)>& wanted) {
    // Judged once per format of the document, by its index, before a run's
    // format is looked up: most runs are not wanted.
    std::vector<bool> judged;
    if (wanted) {
        const QList<QTextFormat> formats = document.allFormats();
        judged.reserve(std::size_t(formats.size()));
        for (const QTextFormat& format : formats)
            judged.push_back(format.isCharFormat() && wanted(format.toCharFormat()));
    }
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (wanted) {
                const int index = fragment.charFormatIndex();
                if (index < 0 || std::size_t(index) >= judged.size() || !judged[std::size_t(index)]) continue;
            }
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() != QTextFormat::NoObject) continue;
            const QString text = fragment.text();
            if (plainAscii(text)) continue;
            const QFont font = format.font().resolve(document.defaultFont());
            if (!visit({fragment, format, text, font})) return;
        }
    }
}

}  // namespace folivo::platform
