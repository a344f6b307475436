// Highlighting and drawing the code sample.
#include "app/settings/CodeThemePreview.h"

#include "app/embeds/CodeSyntaxHighlighter.h"
#include "platform/TextStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QTextCursor>

#include <cmath>
#include <memory>

namespace folivo {

namespace {

// Lays out a code sample in a text document and paints it in a rounded box. showSample() rebuilds
// the text and the background, and paintEvent() only draws what it left behind. The text wraps at
// the widget's width less this padding on both sides; showSample(), resizeEvent() and
// heightForWidth() each compute that width and must agree, or the reported height no longer fits
// the drawn text.
constexpr int kPadding = 12;

}  // namespace

const QString CodeThemePreview::sample = QStringLiteral("func hello() {\n    print(\"Hello, World!\")\n}");

CodeThemePreview::CodeThemePreview(CodeSyntaxHighlighter& highlighter, QWidget* parent)
    : QWidget(parent), highlighter_(highlighter) {
    setObjectName(QStringLiteral("settings.code_preview"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The document's own margin would add to kPadding, shifting the text and enlarging the box.
    document_.setDocumentMargin(0);
}

QColor CodeThemePreview::fallbackBackground(MarkdownTheme documentTheme) {
    const double white = colorScheme(documentTheme) == ColorScheme::dark ? 0.15 : 0.95;
    return QColor::fromRgbF(float(white), float(white), float(white), 1.0f);
}

void CodeThemePreview::showSample(const QString& codeTheme, MarkdownTheme documentTheme) {
    // The new cursor starts at the beginning of the document, so without clearing, the new sample
    // would land in front of the old one.
    document_.clear();
    QFont monospaced = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    monospaced.setStyleHint(QFont::Monospace);
    monospaced = platform::styledFont(monospaced, platform::TextStyle::body);
    document_.setDefaultFont(monospaced);
    QTextCursor cursor(&document_);
    const auto highlighted = highlighter_.highlight(sample, QStringLiteral("swift"), codeTheme);
    highlighted_ = highlighted.has_value();
    if (highlighted) {
        highlighted->insertInto(cursor);
    } else {
        QTextCharFormat plain;
        plain.setForeground(colorScheme(documentTheme) == ColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black));
        cursor.insertText(sample, plain);
    }
    // The background is looked up apart from the highlighting, so either can fall back without the
    // other.
    background_ = highlighter_.themeBackgroundColor(codeTheme).value_or(fallbackBackground(documentTheme));
    // A width of 20 would give 20 - 24 = -4, and a negative text width turns wrapping off in
    // QTextDocument; the lower bound of 1 prevents that.
    document_.setTextWidth(std::max(1, width() - 2 * kPadding));
    updateGeometry();
    update();
}

// Measures a clone so that asking about another width does not rewrap the document on screen. For
// a width of 300 the text gets 276; a text height of 50.2 is rounded up to 51 and gives 75 with
// the padding.
int CodeThemePreview::heightForWidth(int width) const {
    std::unique_ptr<QTextDocument> copy(document_.clone());
    copy->setTextWidth(std::max(1, width - 2 * kPadding));
    return int(std::ceil(copy->size().height())) + 2 * kPadding;
}

QSize CodeThemePreview::sizeHint() const {
    return {300, heightForWidth(300)};
}

void CodeThemePreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    document_.setTextWidth(std::max(1, width() - 2 * kPadding));
}

void CodeThemePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 8, 8);
    // The clip must be set before the fill to round the background's corners, and the shift comes
    // after it so that only the text moves inwards.
    painter.setClipPath(box);
    painter.fillRect(rect(), background_);
    painter.translate(kPadding, kPadding);
    document_.drawContents(&painter);
}

}  // namespace folivo
