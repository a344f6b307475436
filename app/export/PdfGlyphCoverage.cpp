// Which characters Qt draws with a real glyph in the PDF's layout, and the
// runs of a document that may hold others.
#include "app/export/PdfGlyphCoverage.h"

#include <QFont>
#include <QGlyphRun>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace folivo {

bool PdfGlyphCoverage::covers(const QList<uint>& characters, const QFont& font, const QString& fontKey) {
    for (const char32_t c : characters) {
        // Marks, controls, format characters and blanks draw nothing of
        // their own, or only on a base.
        const auto category = QChar::category(c);
        if (c < 0x80 || c == QChar::ObjectReplacementCharacter || category == QChar::Mark_NonSpacing ||
            category == QChar::Mark_Enclosing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Separator_Space ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph) {
            continue;
        }
        const auto key = std::make_pair(c, fontKey);
        auto found = known_.find(key);
        if (found == known_.end()) {
            QTextLayout layout(QString::fromUcs4(&c, 1), font, device_);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            bool drawn = true;
            for (const QGlyphRun& run : layout.glyphRuns())
                for (const quint32 glyph : run.glyphIndexes()) drawn = drawn && glyph != 0;
            found = known_.emplace(key, drawn).first;
        }
        if (!found->second) return false;
    }
    return true;
}

bool PdfGlyphCoverage::plainAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

void PdfGlyphCoverage::forEachRunBeyondAscii(QTextDocument& document, const std::function<bool(const Run&)>& visit,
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

}  // namespace folivo
