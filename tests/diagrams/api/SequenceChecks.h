// What a reader of a sequence diagram must be able to trust about its block
// frames, on both roads (the drawing and the SVG): every message label lies
// inside each frame that holds its message, clear of the frame's side lines,
// and a frame inside another keeps its inset from the outer one's sides;
// message labels keep clear of heads and lifelines, no two texts meet, and a note
// reaches the lifelines it stands over and keeps clear of the others.
// Each check returns one readable line per fault found.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::testing {

// The drawing: each message's label lines and the background under them, as
// drawn in a font a quarter wider than the character table (the drawing
// holds a label to its room, so a wide font must not push it out).
std::vector<std::string> drawnLabelsOutsideFrames(std::string_view source);
// The SVG: each label line at the length the document fixes for it, or, where
// it fixes none, at a fifth over its table width (what a viewer's font may
// take before the writer holds the line), against the frames as written.
std::vector<std::string> svgLabelsOutsideFrames(std::string_view source);
// Frames inside frames closer than 10 to a side of any frame around them.
std::vector<std::string> framesWithoutInset(std::string_view source);

// All three.
std::vector<std::string> sequenceFrameFaults(std::string_view source);

// Every note, in the layout, the SVG's rect and the drawing's outline: a
// box that misses the centre of a lifeline it stands over (the outer two it
// names, or the one), comes within 5 of the lifeline of an actor beyond
// them (of any actor, for a note beside one) or of a bar on it beside the
// note, or is narrower than its text (by the character table); and a
// lifeline that ends less than 5 below the lowest note.
std::vector<std::string> notesOffTheirLifelines(std::string_view source);
// For each note, the ids of the actors whose lifelines run under it, joined
// by ",", by road: "layout", "svg" and "drawing".
std::vector<std::map<std::string, std::string>> lifelinesUnderNotes(std::string_view source);
// The text art: a note over other lifelines than the drawing's (by its
// record), and a lifeline that shows no line of its own between the lowest
// note and its actor's box at the foot.
std::vector<std::string> textArtNotesApart(std::string_view source);

// Every two texts whose boxes meet: participant names, message labels, note
// texts, block tabs and divider labels. In the SVG each line read back
// (its position, and its width a fifth over the table at its font, or the
// length the document fixes); in the drawing each line as recorded, in a
// font a quarter wider than the table.
std::vector<std::string> sequenceTextsMeeting(std::string_view source);

// The drawing: a message label's ground of the background painted over an
// arrow head, which then shows cut.
std::vector<std::string> groundsOverHeads(std::string_view source);
// The SVG: a lifeline or activation bar drawn through a line of message
// text (its glyphs taken from 0.8 of the font size above the baseline to
// 0.2 below, as wide as svgLabelsOutsideFrames takes it) with no ground of
// the background painted over it there.
std::vector<std::string> svgLinesThroughMessageText(std::string_view source);

}  // namespace dravix::testing
