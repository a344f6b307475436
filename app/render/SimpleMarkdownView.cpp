// The line-by-line Markdown view.
#include "app/render/SimpleMarkdownView.h"

#include "app/shell/ThemeManager.h"
#include "base/Unicode.h"
#include "platform/Units.h"

#include <QLabel>
#include <QVBoxLayout>

namespace folivo {

// The row container starts without a parent; setWidget() later hands it to the scroll area, which
// then owns it. The first rebuild() comes last because it fills the layout made here.
SimpleMarkdownView::SimpleMarkdownView(QString content, ThemeManager& themeManager, QWidget* parent)
    : QScrollArea(parent), content_(std::move(content)), themeManager_(themeManager), stack_(new QWidget) {
    setObjectName(QStringLiteral("simpleMarkdownView"));
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout_ = new QVBoxLayout(stack_);
    layout_->setSpacing(12);
    setWidget(stack_);
    // Rows take the reading size when they are made, so a new size means making them all again.
    connect(&themeManager_, &ThemeManager::fontSizeChanged, this, [this] { rebuild(); });
    rebuild();
}

QStringList SimpleMarkdownView::lines() const {
    QStringList lines;
    const std::string text = content_.toStdString();
    base::LineReader reader(text, true);
    std::string_view line;
    while (reader.next(line)) lines << QString::fromUtf8(line.data(), qsizetype(line.size()));
    return lines;
}

double SimpleMarkdownView::baseSize() const {
    return rawValue(themeManager_.fontSize());
}

QWidget* SimpleMarkdownView::lineView(const QString& line, QWidget* parent) const {
    // The view is copied into a string while the temporary it points into is still alive. The
    // trimmed text decides the kind of line and gives a heading its title; a plain line keeps its
    // indentation.
    const QString trimmed = QString::fromStdString(std::string(base::trimWhitespaceView(line.toStdString())));
    const double base = baseSize();
    // `marker` counts the hashes and the space after them: 3 cuts "## Title" to "Title".
    const auto heading = [&](qsizetype marker, double scale) {
        auto* label = new QLabel(trimmed.mid(marker), parent);
        QFont font = label->font();
        platform::units::setFontSize(font, base * scale);
        font.setBold(true);
        label->setFont(font);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    // The order of these tests does not matter, since "## " has a hash where "# " needs a space.
    // Four hashes match none and show as plain text.
    if (trimmed.startsWith(QLatin1String("# "))) return heading(2, 2.0);
    if (trimmed.startsWith(QLatin1String("## "))) return heading(3, 1.6);
    if (trimmed.startsWith(QLatin1String("### "))) return heading(4, 1.3);
    if (!trimmed.isEmpty()) {
        auto* label = new QLabel(line, parent);
        QFont font = label->font();
        platform::units::setFontSize(font, base);
        label->setFont(font);
        label->setWordWrap(true);
        // Left to detect the format itself, a label would render a line of HTML tags as rich text.
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    auto* gap = new QWidget(parent);
    gap->setFixedHeight(8);
    return gap;
}

void SimpleMarkdownView::rebuild() {
    // Taking an item out of the layout leaves its widget alive, so both are deleted. The closing
    // stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Rows are told apart by their place, so repeated lines stay apart.
    for (const QString& line : lines()) layout_->addWidget(lineView(line, stack_));
    // Takes up spare height, so a short text stays at the top.
    layout_->addStretch();
}

}  // namespace folivo
