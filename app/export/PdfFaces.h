// The faces that draw the PDF's slanted letters that their own face lacks,
// by the rule the screen follows too (platform/text/SlantedFaces.h).
#pragma once

class QTextDocument;

namespace folivo::PdfFaces {

// Gives every run of a slanted format whose letters its face cannot draw
// the face of the family that draws them upright. Call before the document
// is first laid out.
void drawEveryLetter(QTextDocument& document);

}  // namespace folivo::PdfFaces
