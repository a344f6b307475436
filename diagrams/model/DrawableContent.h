// Whether a parsed diagram holds anything to draw. A source that reads well
// but names nothing a drawing shows (a header alone, or only statements that
// draw nothing) is refused on every road with the same error, so that its
// place in a document says so, as for a diagram that cannot be drawn,
// instead of showing an empty picture, an empty SVG or no text art.
#pragma once

#include "diagrams/model/MermaidGraph.h"
#include "diagrams/model/ParseError.h"

namespace dravix {

// A diagram with nothing to draw. It is a ParseError, so that a caller that
// only asks whether a source draws catches it with the others; the message
// names what the diagram lacks ("The diagram has no nodes to draw.").
class NothingToDrawError : public ParseError {
public:
    explicit NothingToDrawError(DiagramType type);
    DiagramType type() const { return type_; }

private:
    DiagramType type_;
};

namespace drawable {

// A flowchart or state diagram without nodes and groups (an empty group
// still has a frame), a sequence diagram without participants, a class
// diagram without classes, an ER diagram without entities. An XY chart
// always has its axes to draw.
bool hasNothingToDraw(const types::MermaidGraph& graph);
bool hasNothingToDraw(const SequenceDiagram& diagram);
bool hasNothingToDraw(const ClassDiagram& diagram);
bool hasNothingToDraw(const ErDiagram& diagram);
// By the payload; an absent one, or one of another kind, has nothing.
bool hasNothingToDraw(const MermaidGraph& graph);

// Throw NothingToDrawError when the diagram has nothing to draw.
void check(const MermaidGraph& graph);
void check(const SequenceDiagram& diagram);
void check(const ClassDiagram& diagram);
void check(const ErDiagram& diagram);

}  // namespace drawable
}  // namespace dravix
