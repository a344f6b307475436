/*
 * Maps document themes to diagram presets, words the reason a diagram cannot be drawn, and builds
 * the live widget for one Mermaid block. The widget path runs from the source text through the
 * hosted diagram view; when that view reports a parse error, the same failure wording replaces the
 * picture inside the same frame. The wording works by rethrowing the stored exception and sorting
 * it by type, so known limits and unreadable sources get translated text and the rest keeps the
 * diagram module's own message.
 */
#include "app/render/MarkdownMermaidDiagramView.h"

#include "app/shell/L10n.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/ParseError.h"
#include "diagrams/model/ShownText.h"
#include "diagrams/qt/MermaidDiagramView.h"
#include "platform/SystemColors.h"
#include "platform/Units.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace folivo {

dravix::DiagramTheme MarkdownMermaidDiagramView::diagramTheme(MarkdownTheme theme) {
    // The switch has no default, so a compiler can warn when a new theme is left out; the return
    // after it serves a value outside the named ones.
    switch (theme) {
        case MarkdownTheme::githubLight:
            return dravix::DiagramTheme::githubLight();
        case MarkdownTheme::githubDark:
            return dravix::DiagramTheme::githubDark();
        case MarkdownTheme::docc:
            return dravix::DiagramTheme::zincLight();
        case MarkdownTheme::sepia:
            return dravix::DiagramTheme::gruvboxLight();
        case MarkdownTheme::oled:
            return dravix::DiagramTheme::tokyoNight();
    }
    return dravix::DiagramTheme::zincLight();
}

QString MarkdownMermaidDiagramView::failureTitle() {
    return L10n::string(QStringLiteral("render.mermaid.cannot_draw"));
}

// A missing error means the source was drawable but its picture was too large. Otherwise the
// exception's type picks the wording, and each case that finds none falls out of the try to the
// module's message at the end.
QString MarkdownMermaidDiagramView::failureReason(const std::optional<dravix::DiagramError>& error) {
    if (!error) return L10n::string(QStringLiteral("render.mermaid.too_large"));
    try {
        // The error holds its exception as a pointer without a usable type; throwing it again is
        // what lets the catch clauses tell the types apart. With no exception stored, nothing is
        // thrown and the message is used.
        if (error->error) std::rethrow_exception(error->error);
    } catch (const dravix::LimitError& limit) {
        namespace limits = dravix::limits;
        const auto bound = [](const char* key, std::int64_t value) {
            return L10n::format(QString::fromLatin1(key), {}, {value});
        };
        // The bounds of the pictures a document shows, in the reader's words;
        // those of text art alone never stop a picture.
        switch (limit.limit()) {
            case dravix::LimitError::Limit::sourceSize:
                // The limit is kept in bytes and shown divided by 1024, so 2048 bytes would read
                // as 2.
                return bound("render.mermaid.limit.source", limits::kMaxSourceBytes / 1024);
            case dravix::LimitError::Limit::labelLength:
                return bound("render.mermaid.limit.label", limits::kMaxLabelCharacters);
            case dravix::LimitError::Limit::nodeCount:
                return bound("render.mermaid.limit.nodes", limits::kMaxNodes);
            case dravix::LimitError::Limit::edgeCount:
                return bound("render.mermaid.limit.edges", limits::kMaxEdges);
            case dravix::LimitError::Limit::chartValues:
                return bound("render.mermaid.limit.values", limits::kMaxChartValues);
            case dravix::LimitError::Limit::memberCount:
                return bound("render.mermaid.limit.members", limits::kMaxMembers);
            case dravix::LimitError::Limit::layoutSize:
                return L10n::string(QStringLiteral("render.mermaid.limit.layers"));
            case dravix::LimitError::Limit::padding:
            case dravix::LimitError::Limit::outputCells:
                break;
        }
    } catch (const dravix::parser::ParserEntryError& entry) {
        // A source that is no diagram this module draws, in the reader's
        // words; what is wrong inside a diagram keeps the module's text.
        using Kind = dravix::parser::ParserEntryError::Kind;
        // The offending line is the reader's own text, so it goes through forMessage before it is
        // put into a sentence.
        const QString written = QString::fromStdString(dravix::shown_text::forMessage(entry.line()));
        switch (entry.kind()) {
            case Kind::unsupportedDiagram:
                return L10n::format(QStringLiteral("render.mermaid.kind_not_drawn"), {}, {written});
            case Kind::noDiagramKind:
                return L10n::format(QStringLiteral("render.mermaid.no_kind"), {}, {written});
            case Kind::openFrontMatter:
                return L10n::string(QStringLiteral("render.mermaid.open_front_matter"));
            case Kind::invalidHeader:
            case Kind::emptyDiagram:
                break;
        }
    } catch (...) {
    }
    // Reached with an error present, whichever case left the try; the early return above makes
    // this dereference valid.
    return QString::fromStdString(error->message);
}

QWidget* MarkdownMermaidDiagramView::body(QWidget* parent) const {
    auto* frame = new QWidget(parent);
    auto* layout = new QVBoxLayout(frame);
    const int padding = static_cast<int>(platform::units::length(verticalPadding));
    layout->setContentsMargins(0, padding, 0, padding);
    const dravix::MermaidDiagramView hosted(
        code, diagramTheme(markdownTheme), dravix::documentLayoutConfig,
        dravix::Binding<std::optional<dravix::DiagramError>>::constant(std::nullopt),
        dravix::Binding<dravix::Rect>::constant({}));
    // The frame owns the view, and updateView must run before parseError is read below, so that
    // the view has been given this block's source and theme.
    dravix::MermaidView* view = hosted.makeView(frame);
    hosted.updateView(*view);
    QWidget* shown = view;
    if (const auto& error = view->parseError()) {
        // An empty area would say nothing: the reader is told why.
        auto* note = new QLabel(failureTitle() + QLatin1Char('\n') + failureReason(error), frame);
        note->setObjectName(QStringLiteral("diagramFailure"));
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        QPalette palette = note->palette();
        palette.setColor(QPalette::WindowText,
                         platform::SystemColors::secondaryLabelColor(colorScheme(markdownTheme) == ColorScheme::dark));
        note->setPalette(palette);
        // The view is hidden, not deleted: it stays a child of the frame, and only the note enters
        // the layout.
        view->hide();
        shown = note;
    }
    // Whichever widget was chosen gets the same minimum height and stretch, so a failed diagram
    // takes a place like a drawn one's.
    shown->setMinimumHeight(static_cast<int>(platform::units::length(minimumHeight)));
    shown->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(shown);
    return frame;
}

}  // namespace folivo
