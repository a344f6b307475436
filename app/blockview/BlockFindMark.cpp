// Marking the find bar's match in a block's view.
#include "app/blockview/BlockFindMark.h"

#include "app/blockview/CodeBlockView.h"
#include "app/blockview/InlineTextWithCodeView.h"
#include "app/blockview/MarkdownImageView.h"
#include "app/blockview/MarkdownLinkView.h"
#include "app/blockview/MarkdownTableView.h"
#include "base/Overloaded.h"
#include "platform/text/FindHighlight.h"
#include "platform/text/TextBlockView.h"

#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>

namespace folivo::BlockFindMark {

namespace {

// A marked label keeps its own text here while it shows the marked copy.
constexpr char kPlainText[] = "folivoFindPlainText";

// Positions count from the start of the whole document, `from` inclusive and `to` the furthest end
// allowed. QTextDocument::find ignores letter case by default. If the first match ends past `to`,
// later ones do too, so one search is enough.
std::optional<platform::ChunkedDocument::Range> findIn(const QTextDocument& document, const QString& query, int from,
                                                       int to) {
    const QTextCursor found = document.find(query, from);
    if (found.isNull() || found.selectionEnd() > to) return std::nullopt;
    return platform::ChunkedDocument::Range{found.selectionStart(), found.selectionEnd()};
}

bool markText(platform::TextBlockView* view, const QString& query) {
    if (!view) return false;
    // characterCount also counts the separator that ends the last paragraph, so this limit cuts
    // off no match.
    const auto found = findIn(*view->document(), query, 0, view->document()->characterCount());
    // Handing over an empty result as well takes off a mark left from an earlier query.
    view->setFindHighlight(found);
    return found.has_value();
}

// The code's line `line` (0-based) of a code block.
bool markCodeLine(CodeBlockView* code, const QString& query, std::int64_t line) {
    // A match on the fence line arrives here as -1 and marks nothing. The upper bound is checked
    // before the cast, so `line` fits an int.
    if (!code || line < 0 || line >= code->codeText()->document()->blockCount()) return false;
    const QTextBlock block = code->codeText()->document()->findBlockByNumber(int(line));
    // A text block's length counts its closing separator, hence the -1. A line "abcd" that starts
    // at 10 has length 5, so a match may end at 14 at the latest and cannot come from the next
    // line.
    const auto found =
        findIn(*code->codeText()->document(), query, block.position(), block.position() + block.length() - 1);
    code->codeText()->setFindHighlight(found);
    return found.has_value();
}

// While a label is marked its text() is HTML, and a search there would find tag names and escapes.
// The kept copy is what must be searched.
QString plainTextOf(const QLabel& label) {
    const QVariant kept = label.property(kPlainText);
    return kept.isValid() ? kept.toString() : label.text();
}

// A label shows its text once more as rich text, the match on the find
// colours; its own text is put back by clear.
bool markLabel(QLabel* label, const QString& query) {
    if (!label) return false;
    const QString plain = plainTextOf(*label);
    // The first occurrence alone is marked. For "See Docs now" and the query "docs" this is 4,
    // which splits the text into "See ", "Docs" and " now". The marked part is cut from the label,
    // so it keeps the label's own letter case.
    const qsizetype at = plain.indexOf(query, 0, Qt::CaseInsensitive);
    if (at < 0) return false;
    const QTextCharFormat format = platform::findHighlightFormat();
    // pre-wrap keeps runs of spaces and line breaks that rich text would fold, and the escaping
    // shows characters such as "<" as themselves. One arg call fills all the places in a single
    // pass, so a "%1" in the label's own text is not taken for a placeholder.
    const QString marked =
        QStringLiteral(
            "<span style=\"white-space:pre-wrap\">%1<span style=\"background-color:%2;"
            "color:%3\">%4</span>%5</span>")
            .arg(plain.left(at).toHtmlEscaped(), format.background().color().name(), format.foreground().color().name(),
                 plain.mid(at, query.size()).toHtmlEscaped(), plain.mid(at + query.size()).toHtmlEscaped());
    // `plain` is the label's own text even if a mark is already on, so marking twice does not wrap
    // one mark in another.
    label->setProperty(kPlainText, plain);
    label->setTextFormat(Qt::RichText);
    label->setText(marked);
    return true;
}

// The property doubles as the sign that a label is marked; labels without it are left as they are.
// Setting an invalid QVariant removes it.
void clearLabel(QLabel* label) {
    const QVariant kept = label->property(kPlainText);
    if (!kept.isValid()) return;
    label->setProperty(kPlainText, QVariant());
    // The format goes back before the text does, so text that looks like markup is not read as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(kept.toString());
}

// The `match`-th row that holds the query, the first of its cells that does.
bool markTableRow(MarkdownTableView* table, const QString& query, std::int64_t match) {
    if (!table) return false;
    const std::size_t columns = MarkdownTableView::maxColumnCount(table->rows());
    for (std::size_t row = 0; row < table->rows().size(); ++row) {
        QLabel* holder = nullptr;
        for (std::size_t column = 0; column < columns && !holder; ++column) {
            QLabel* cell = table->cell(row, column);
            // The cell's plain text is searched, and the inner loop ends at the first cell that
            // matches, so a row counts once however many of its cells hold the query.
            if (cell && plainTextOf(*cell).contains(query, Qt::CaseInsensitive)) holder = cell;
        }
        // The count goes down on matching rows alone. If rows 0, 2 and 5 hold the query and
        // `match` is 1, row 0 lowers it to 0 and row 2 is marked.
        if (holder && match-- == 0) return markLabel(holder, query);
    }
    return false;
}

// findChild looks at descendants and not at the widget itself, so the widget is tried first.
// `view` must not be null.
template <typename View>
View* viewIn(QWidget* view) {
    if (auto* own = qobject_cast<View*>(view)) return own;
    return view->findChild<View*>();
}

}  // namespace

bool mark(const MarkdownBlock& block, QWidget* view, const QString& query, std::int64_t lineInBlock,
          std::int64_t matchInBlock) {
    // The old mark goes first, so an empty query or one without a match leaves the block unmarked.
    // clear accepts a null view, which is why the check can follow.
    clear(view);
    if (!view || query.isEmpty()) return false;
    const auto inlineText = [&] {
        auto* text = viewIn<InlineTextWithCodeView>(view);
        return text && markText(text->textView(), query);
    };
    // Headings, paragraphs, raw lines and list items are searched over their whole text;
    // `lineInBlock` counts for code alone and `matchInBlock` for tables alone. The generic handler
    // at the end takes the kinds not named, since overload resolution prefers an exact
    // non-template match.
    return std::visit(base::Overloaded{
                          [&](const MarkdownBlock::Heading&) { return inlineText(); },
                          [&](const MarkdownBlock::Paragraph&) { return inlineText(); },
                          [&](const MarkdownBlock::RawLine&) { return inlineText(); },
                          [&](const MarkdownBlock::ListItem&) { return inlineText(); },
                          // The fence is the block's first line; the code starts below it.
                          [&](const MarkdownBlock::CodeBlock&) {
                              return markCodeLine(viewIn<CodeBlockView>(view), query, lineInBlock - 1);
                          },
                          [&](const MarkdownBlock::Table&) {
                              return markTableRow(viewIn<MarkdownTableView>(view), query, matchInBlock);
                          },
                          [&](const MarkdownBlock::Link&) {
                              auto* link = viewIn<MarkdownLinkView>(view);
                              return link && markLabel(link->label(), query);
                          },
                          [&](const MarkdownBlock::Image&) {
                              auto* image = viewIn<MarkdownImageView>(view);
                              return image && markLabel(image->altLabel(), query);
                          },
                          [](const auto&) { return false; },
                      },
                      block.value);
}

void clear(QWidget* view) {
    if (!view) return;
    // findChildren reaches descendants at any depth, so text views and labels nested inside the
    // block's view are covered.
    for (auto* text : view->findChildren<platform::TextBlockView*>()) text->setFindHighlight(std::nullopt);
    for (auto* label : view->findChildren<QLabel*>()) clearLabel(label);
}

}  // namespace folivo::BlockFindMark
