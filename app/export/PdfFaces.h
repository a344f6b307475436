// The faces that draw the PDF's slanted letters that their own face lacks,
// and the families that draw a piece of one script whole, by the rules the
// screen follows too (platform/text/SlantedFaces.h, ScriptFamilies.h).
#pragma once

class QTextDocument;

namespace folivo::PdfFaces {

// Gives every run of a slanted format whose letters its face cannot draw
// the face of the family that draws them upright, and every piece of one
// script whose letters Qt would take from more than one family the family
// that draws them all. Call before the document is first laid out.
void drawEveryLetter(QTextDocument& document);

}  // namespace folivo::PdfFaces
