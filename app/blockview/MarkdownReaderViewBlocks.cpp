// The block list of the block-view screen: the view of each kind of block,
// with its size, weight, spacing and padding, and a guess of its height
// before it is made.
#include "app/blockview/CodeBlockView.h"
#include "app/blockview/InlineTextWithCodeView.h"
#include "app/blockview/MarkdownImageView.h"
#include "app/blockview/MarkdownLinkView.h"
#include "app/blockview/MarkdownReaderView.h"
#include "app/blockview/MarkdownTableView.h"
#include "app/embeds/VideoView.h"
#include "app/render/MarkdownMermaidDiagramView.h"
#include "app/shell/L10n.h"
#include "app/shell/ThemeManager.h"
#include "base/Overloaded.h"
#include "base/Unicode.h"
#include "platform/SystemColors.h"
#include "platform/Units.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace folivo {

namespace {

// Turns one parsed block into the widget that shows it, and predicts the height of that widget for
// a block not yet made. blockView and estimatedHeight each visit block.value with one case per
// kind of block, so a change of size or padding in one case needs the same change in its twin. The
// paddings, headingSize and isMermaid are shared to keep the two in step. Clicks travel the other
// way: the widgets call back into handleLink and scrollToAnchor of the screen.
constexpr int kHeadingPadding = 6;
constexpr int kRulePadding = 8;
constexpr int kEmptyHeight = 10;
constexpr int kBulletSpacing = 10;

// Wraps a view in vertical padding.
QWidget* padded(QWidget* view, int vertical) {
    // The box has no parent yet, so the caller owns it; the view becomes its child and is deleted
    // with it.
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, vertical, 0, vertical);
    layout->setSpacing(0);
    view->setParent(box);
    layout->addWidget(view);
    return box;
}

// The whole tag must match once trimmed and lowercased: " Mermaid " counts, "mermaid theme" does
// not, and a block without a tag stays ordinary code.
bool isMermaid(const std::optional<std::string>& lang) {
    if (!lang) return false;
    return base::toLower(base::trimWhitespaceAndNewlines(*lang)) == "mermaid";
}

// Heading sizes by level: 2.0, 1.8, 1.6, 1.4, 1.2 and 1.0 times P, as the
// level gives them (no clamping).
double headingSize(int level, double pointSize) {
    return pointSize * (2.2 - 0.2 * level);
}

}  // namespace

// Returns a widget without a parent, which the caller must place or delete. Its callbacks capture
// this screen, so it must not outlive it.
QWidget* MarkdownReaderView::blockView(const MarkdownBlock& block, bool isDark, const std::optional<QUrl>& baseURL,
                                       double pointSize, double lineSpacing) {
    const MarkdownTheme theme = themeManager_.currentTheme();
    const std::optional<QUrl> document = documentURL();
    const auto onLink = [this](const QUrl& url) { handleLink(url); };
    const auto inlineText = [&](const std::string& text, double size, QFont::Weight weight) {
        return new InlineTextWithCodeView(text, size, isDark, theme, baseURL, document, onLink, lineSpacing, weight);
    };
    // Each case spells out its QWidget* return because std::visit needs one common type, and the
    // cases would otherwise yield different classes.
    QWidget* view = std::visit(
        base::Overloaded{
            [&](const MarkdownBlock::Heading& b) -> QWidget* {
                return padded(inlineText(b.text, headingSize(b.level, pointSize), QFont::Bold), kHeadingPadding);
            },
            [&](const MarkdownBlock::Paragraph& b) -> QWidget* { return inlineText(b.text, pointSize, QFont::Normal); },
            [&](const MarkdownBlock::RawLine& b) -> QWidget* { return inlineText(b.text, pointSize, QFont::Normal); },
            [&](const MarkdownBlock::ListItem& b) -> QWidget* {
                // The text has stretch 1 and takes the width the bullet leaves; the top alignment
                // keeps the bullet beside the first line when the text wraps.
                auto* row = new QWidget;
                auto* layout = new QHBoxLayout(row);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->setSpacing(kBulletSpacing);
                auto* bullet = new QLabel(L10n::string(QStringLiteral("•")), row);
                QFont font(QApplication::font().family());
                font.setPointSizeF(platform::units::fontPointSize(pointSize));
                bullet->setFont(font);
                layout->addWidget(bullet, 0, Qt::AlignTop);
                layout->addWidget(inlineText(b.text, pointSize, QFont::Normal), 1);
                return row;
            },
            [&](const MarkdownBlock::Table& b) -> QWidget* { return new MarkdownTableView(b.rows, pointSize, theme); },
            [&](const MarkdownBlock::CodeBlock& b) -> QWidget* {
                // The diagram view here is a temporary that ends with this statement; only the
                // widget from body() lives on.
                if (isMermaid(b.lang)) return MarkdownMermaidDiagramView{b.code, theme}.body();
                return new CodeBlockView(b.code, b.lang, pointSize, themeManager_);
            },
            [&](const MarkdownBlock::Image& b) -> QWidget* {
                return new MarkdownImageView(b.alt, b.url, baseURL, imageFetcher_);
            },
            [&](const MarkdownBlock::Link& b) -> QWidget* {
                // The link view has two ways out: an anchor name goes to scrollToAnchor, a URL
                // goes through onOpen to handleLink.
                auto* link = new MarkdownLinkView(b.text, b.url, baseURL, document,
                                                  [this](const QString& name) { scrollToAnchor(name); });
                link->onOpen = onLink;
                QFont font(QApplication::font().family());
                font.setPointSizeF(platform::units::fontPointSize(pointSize));
                link->setFont(font);
                return link;
            },
            [&](const MarkdownBlock::Video& b) -> QWidget* {
                return new VideoView(QString::fromStdString(b.src), baseURL);
            },
            [&](const MarkdownBlock::HorizontalRule&) -> QWidget* {
                auto* rule = new QFrame;
                rule->setFrameShape(QFrame::HLine);
                rule->setFrameShadow(QFrame::Plain);
                rule->setFixedHeight(1);
                QColor ink = platform::SystemColors::secondaryLabelColor(isDark);
                ink.setAlphaF(0.3f);
                // A plain QFrame line is drawn in the WindowText colour, so the faded ink has to
                // go into that role.
                QPalette colors = rule->palette();
                colors.setColor(QPalette::WindowText, ink);
                rule->setPalette(colors);
                return padded(rule, kRulePadding);
            },
            [&](const MarkdownBlock::Empty&) -> QWidget* {
                auto* spacer = new QWidget;
                spacer->setFixedHeight(kEmptyHeight);
                return spacer;
            },
        },
        block.value);
    view->setObjectName(QStringLiteral("line-%1").arg(block.lineNumber));
    return view;
}

// Reads P and S from the settings itself, where blockView is handed them. For example, 200
// characters at size 16 in a width of 400 give 50 per line, so 4 lines; with S = 4 that is 4 x (20
// + 4) = 96.
int MarkdownReaderView::estimatedHeight(const MarkdownBlock& block, int width) const {
    const double size = pointSize();
    const double spacing = lineSpacing();
    const double room = std::max(1, width);
    // About half an em per character of running text.
    const auto textHeight = [&](std::size_t characters, double fontSize, double available) {
        // At least one character per line: a list item in a narrow column can arrive here with a
        // negative width.
        const double perLine = std::max(1.0, available / (0.5 * fontSize));
        // Empty text still takes up one line.
        const double lines = std::max(1.0, std::ceil(double(characters) / perLine));
        return lines * (fontSize * 1.25 + spacing);
    };
    const double height = std::visit(
        base::Overloaded{
            [&](const MarkdownBlock::Heading& b) {
                const double heading = headingSize(b.level, size);
                // size() counts UTF-8 bytes, and markup too, so accented or link-heavy text is
                // guessed taller than it turns out.
                return textHeight(b.text.size(), heading, room) + 2 * kHeadingPadding;
            },
            [&](const MarkdownBlock::Paragraph& b) { return textHeight(b.text.size(), size, room); },
            [&](const MarkdownBlock::RawLine& b) { return textHeight(b.text.size(), size, room); },
            [&](const MarkdownBlock::ListItem& b) { return textHeight(b.text.size(), size, room - 2 * size); },
            [&](const MarkdownBlock::Table& b) { return 24 + double(b.rows.size()) * (0.9 * size * 1.25 + 24); },
            [&](const MarkdownBlock::CodeBlock& b) {
                // Written as 132.0 because both returns of this lambda, and all cases of the
                // visit, must be double.
                if (isMermaid(b.lang)) return 132.0;
                // Counts newlines plus one, so "a\nb" is 2 lines and a trailing newline adds
                // another. At size 20 those 2 lines give 32 + 46.8, rounded to 79.
                const double lines = double(std::count(b.code.begin(), b.code.end(), '\n') + 1);
                return 32 + lines * 0.9 * size * 1.3;
            },
            [&](const MarkdownBlock::Image&) { return 200.0; },
            [&](const MarkdownBlock::Link& b) { return textHeight(b.text.size(), size, room); },
            [&](const MarkdownBlock::Video&) { return 240.0; },
            [&](const MarkdownBlock::HorizontalRule&) { return 1.0 + 2 * kRulePadding; },
            [&](const MarkdownBlock::Empty&) { return double(kEmptyHeight); },
        },
        block.value);
    // The cap keeps a huge block within the range of int after rounding.
    return int(std::lround(std::min(height, 1e7)));
}

}  // namespace folivo
