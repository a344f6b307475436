// One diagram as a client holds it: the source with the theme and spacings
// to draw it in, and the outcome of preparing it, either an error or a
// prepared diagram. Preparing happens on creation and after every change
// that makes a difference, so drawing never parses or lays out. Errors are
// stored, never thrown.
#pragma once

#include "diagrams/api/PreparedDiagram.h"
#include "diagrams/draw/DiagramTheme.h"
#include "diagrams/draw/Geometry.h"
#include "diagrams/model/MermaidGraph.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace dravix {

// The module's own error: no operation throws it yet.
class DravixError : public std::runtime_error {
public:
    enum class Kind { notYetImplemented };

    static DravixError notYetImplemented(const std::string& what) { return DravixError(Kind::notYetImplemented, what); }
    Kind kind() const { return kind_; }

private:
    DravixError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind_;
};

// An error kept by a diagram or view: what it says, and the error itself for
// callers that want its type.
struct DiagramError {
    std::string message;
    std::exception_ptr error;
    bool operator==(const DiagramError&) const = default;

    // The error in flight in the calling catch block.
    static DiagramError current();
};

// The outcome of preparing a diagram: exactly one of error and prepared, or
// neither for an empty source; bounds are the prepared diagram's, else zero.
struct Preparation {
    std::optional<DiagramError> error;
    std::optional<PreparedDiagram> prepared;

    Rect bounds() const { return prepared ? prepared->bounds() : Rect{}; }
    // Parses and lays the source out; an empty source is no error, a
    // diagram with nothing to draw is (NothingToDrawError).
    static Preparation of(const std::string& source, const DiagramTheme& theme, const LayoutConfig& config);
};

class MermaidDiagram {
public:
    MermaidDiagram(std::string source, DiagramTheme theme, LayoutConfig layoutConfig);

    const std::string& source() const { return source_; }
    const DiagramTheme& theme() const { return theme_; }
    const LayoutConfig& layoutConfig() const { return layoutConfig_; }
    // Each prepares again only when the new value differs from the old.
    void setSource(std::string source);
    void setTheme(DiagramTheme theme);
    void setLayoutConfig(LayoutConfig layoutConfig);

    const std::optional<DiagramError>& parseError() const { return outcome_.error; }
    Rect diagramBounds() const { return outcome_.bounds(); }
    const std::optional<PreparedDiagram>& preparedDiagram() const { return outcome_.prepared; }

    void prepare();

private:
    std::string source_;
    DiagramTheme theme_;
    LayoutConfig layoutConfig_;
    Preparation outcome_;
};

}  // namespace dravix
