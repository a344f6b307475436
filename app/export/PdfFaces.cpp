// Faces for the PDF's slanted letters that their own face lacks.
#include "app/export/PdfFaces.h"

#include "app/export/Reformat.h"
#include "platform/text/GlyphCoverage.h"
#include "platform/text/ScriptFamilies.h"
#include "platform/text/SlantedFaces.h"

#include <QTextDocument>
#include <QTextFragment>

#include <vector>

namespace folivo::PdfFaces {

// Works in two passes, each gathering its changes as position, length and format and applying them
// only once its walk is over, so the document is not altered while its fragments are being
// visited. The second pass must come last, since it reads the formats the first has written.
void drawEveryLetter(QTextDocument& document) {
    platform::SlantedFaces faces(document.defaultFont());
    std::vector<Reformat> changes;
    platform::GlyphCoverage::forEachRunBeyondAscii(
        document,
        [&](const platform::GlyphCoverage::Run& run) {
            // A piece's start counts within the run's text, so the fragment's position is added:
            // start 3 in a fragment at 120 gives 123.
            for (platform::SlantedFaces::Piece& piece : faces.pieces(run.text, run.format))
                changes.push_back(
                    {run.fragment.position() + int(piece.start), int(piece.length), std::move(piece.format)});
            return true;
        },
        &platform::SlantedFaces::slanted);
    reformat(document, changes);
    // Then, in the faces just given, a piece of one script in one family.
    platform::ScriptFamilies families(document.defaultFont());
    // Without this the second call would apply the slanted changes again.
    changes.clear();
    // No format predicate here, unlike the first walk, so upright runs are considered too.
    platform::GlyphCoverage::forEachRunBeyondAscii(document, [&](const platform::GlyphCoverage::Run& run) {
        for (platform::ScriptFamilies::Piece& piece : families.pieces(run.text, run.format))
            changes.push_back({run.fragment.position() + int(piece.start), int(piece.length), std::move(piece.format)});
        return true;
    });
    reformat(document, changes);
}

}  // namespace folivo::PdfFaces
