// Faces for the letters that a run's own face lacks in the PDF.
//
// Qt falls back to another family for letters a run's font lacks, but
// within that family it takes the face of the run's style, whether that face
// has the letters or not: DejaVu Sans has Arabic only in its upright faces,
// so an italic or bold italic Arabic word fell to its oblique faces and was
// drawn as empty boxes, where a browser draws it (slanted).
#pragma once

class QTextDocument;

namespace folivo::PdfFaces {

// Gives every run of a slanted format whose letters its face cannot draw
// the face of the family that draws them upright, slanted by Qt (or upright
// where Qt does not slant it). Letters no face has are left to be drawn as
// they are, as a browser draws them. Call before the document is first
// laid out.
void drawEveryLetter(QTextDocument& document);

}  // namespace folivo::PdfFaces
