// One block's inline Markdown as styled text.
#include "app/blockview/InlineTextWithCodeView.h"

#include "app/blockview/InlineLinkTextView.h"
#include "app/document/InlineTextParser.h"
#include "app/render/MarkdownAttributedStringBuilder.h"
#include "base/Overloaded.h"
#include "base/Unicode.h"
#include "platform/MonospacedFont.h"
#include "platform/SystemColors.h"
#include "platform/Units.h"

#include <QApplication>
#include <QFontDatabase>
#include <QResizeEvent>

#include <algorithm>
#include <variant>

namespace folivo {

namespace {

// The minimum height of the text view that shows links.
constexpr int kLinkViewMinimumHeight = 20;
// Code spans are set a little smaller than the text around them.
constexpr double kCodeScale = 0.92;

// Takes only the family from the application's font; size and weight come from the caller, the
// size in design points.
QFont systemFont(double size, QFont::Weight weight) {
    QFont font(QApplication::font().family());
    font.setPointSizeF(platform::units::fontPointSize(size));
    font.setWeight(weight);
    return font;
}

// Text of size 14 gets code of size 12.88. The style hint steers Qt to another monospaced font if
// the family is not there, and the weight stays normal even where the plain text is bolder.
QFont codeFont(double size) {
    QFont font(platform::monospacedFontFamily());
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(platform::units::fontPointSize(size * kCodeScale));
    font.setWeight(QFont::Normal);
    return font;
}

// Copies only the properties that were set on the font, so the rest stay unset in the format. The
// family is written explicitly, so it is there in any case.
QTextCharFormat fontFormat(const QFont& font) {
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setFontFamilies({font.family()});
    return format;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

bool hasLink(const std::vector<InlineTextSegment>& segments) {
    return std::any_of(segments.begin(), segments.end(),
                       [](const InlineTextSegment& s) { return s.is<InlineTextSegment::Link>(); });
}

}  // namespace

// Parses the text to choose the child: an InlineLinkTextView if there is at least one link,
// otherwise a plain TextBlockView. Each has its own builder, makeLinkAttributedString() or
// makeAttributedString(), which parses the text again. The child is owned through its parent, this
// widget.
InlineTextWithCodeView::InlineTextWithCodeView(std::string text, double fontSize, bool isDark, MarkdownTheme theme,
                                               std::optional<QUrl> baseURL, std::optional<QUrl> documentURL,
                                               std::function<void(const QUrl&)> onLinkClicked, double lineSpacing,
                                               QFont::Weight plainFontWeight, QWidget* parent)
    : QWidget(parent),
      text_(std::move(text)),
      fontSize_(fontSize),
      isDark_(isDark),
      theme_(theme),
      baseURL_(std::move(baseURL)),
      documentURL_(std::move(documentURL)),
      onLinkClicked_(std::move(onLinkClicked)),
      lineSpacing_(lineSpacing),
      plainFontWeight_(plainFontWeight) {
    // The fixed vertical policy keeps a layout from stretching the block beyond the height its
    // text asks for.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (hasLink(InlineTextParser::parse(text_))) {
        auto* view = new InlineLinkTextView(
            makeLinkAttributedString(text_, fontSize_, theme_, baseURL_, plainFontWeight_),
            [action = onLinkClicked_](const QUrl& url) {
                if (action) action(url);
            },
            lineSpacing_, this);
        view->setMinimumHeight(kLinkViewMinimumHeight);
        view_ = view;
    } else {
        view_ = new platform::TextBlockView(this);
        // The result can be dereferenced because makeAttributedString() gives none only for text
        // with a link, and this branch is reached only when the same text has none.
        view_->setAttributedString(*makeAttributedString(text_, fontSize_, theme_, plainFontWeight_), lineSpacing_);
    }
}

// Asks the child for its type, so there is no separate flag to keep in step with it.
bool InlineTextWithCodeView::showsLinks() const {
    return qobject_cast<InlineLinkTextView*>(view_) != nullptr;
}

// Brings in the child's minimum height, which its own heightForWidth() need not reflect: a link
// view whose text needs 17 pixels reports 20.
int InlineTextWithCodeView::heightForWidth(int width) const {
    return std::max(view_->minimumHeight(), view_->heightForWidth(width));
}

// The height belongs to the child's preferred width. At a narrower width the text wraps to more
// lines, and heightForWidth() gives the height for that.
QSize InlineTextWithCodeView::sizeHint() const {
    const QSize hint = view_->sizeHint();
    return {hint.width(), heightForWidth(hint.width())};
}

void InlineTextWithCodeView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages the child, so it is placed by hand here. It gets at least the height its
    // text needs: if 300 wide needs 60 and this widget is only 40 high, the child is 60 high and
    // is cut off at the bottom rather than squeezed.
    view_->setGeometry(0, 0, width(), std::max(height(), view_->heightForWidth(width())));
}

// Builds the text for the link view, appending the segments in the parser's order. Unlike
// makeAttributedString(), it writes the theme's text colour into the formats and keeps whatever
// plain weight it is given.
platform::AttributedString InlineTextWithCodeView::makeLinkAttributedString(std::string_view text, double fontSize,
                                                                            MarkdownTheme theme,
                                                                            const std::optional<QUrl>& baseURL,
                                                                            QFont::Weight plainFontWeight) {
    const QFont plain = systemFont(fontSize, plainFontWeight);
    const QFont bold = systemFont(fontSize, QFont::Bold);
    const QFont italic = italicFont(plain);
    // If the family has no italic style, this is the bold font itself, so the text stays bold but
    // upright.
    QFont boldItalic = italicFont(bold);
    const QFont code = codeFont(fontSize);
    const QColor color = textColor(theme);

    // Font plus theme text colour, shared by all segments except links, which take the accent
    // colour instead.
    const auto styled = [&](const QFont& font) {
        QTextCharFormat format = fontFormat(font);
        format.setForeground(color);
        return format;
    };
    platform::AttributedString out;
    for (const InlineTextSegment& segment : InlineTextParser::parse(text)) {
        std::visit(base::Overloaded{
                       [&](const InlineTextSegment::Plain& s) { out.append(qs(s.text), styled(plain)); },
                       [&](const InlineTextSegment::InlineCode& s) {
                           QTextCharFormat format = styled(code);
                           format.setBackground(codeBackgroundColor(theme));
                           out.append(qs(s.text), format);
                       },
                       [&](const InlineTextSegment::Link& s) {
                           QTextCharFormat format = fontFormat(plain);
                           const QColor accent = platform::SystemColors::controlAccentColor();
                           format.setForeground(accent);
                           format.setFontUnderline(true);
                           format.setUnderlineColor(accent);
                           // Only a target that resolves to a URL becomes an anchor. Otherwise the
                           // text keeps the link's look but has no address to click through to.
                           if (const auto url = linkURL(qs(s.url), baseURL)) {
                               format.setAnchor(true);
                               // The encoded form keeps the address intact as an anchor's text; a
                               // blank in a path, for instance, is written as %20.
                               format.setAnchorHref(url->toString(QUrl::FullyEncoded));
                           }
                           out.append(qs(s.text), format);
                       },
                       [&](const InlineTextSegment::Bold& s) { out.append(qs(s.text), styled(bold)); },
                       [&](const InlineTextSegment::Italic& s) { out.append(qs(s.text), styled(italic)); },
                       [&](const InlineTextSegment::BoldItalic& s) { out.append(qs(s.text), styled(boldItalic)); },
                   },
                   segment.value);
    }
    return out;
}

// Builds the text for the view without links, and answers none as soon as the text holds one, so a
// caller must check before using the result. No text colour is set here, which leaves it to the
// view that shows the text.
std::optional<platform::AttributedString> InlineTextWithCodeView::makeAttributedString(std::string_view text,
                                                                                       double fontSize,
                                                                                       MarkdownTheme theme,
                                                                                       QFont::Weight plainFontWeight) {
    const std::vector<InlineTextSegment> segments = InlineTextParser::parse(text);
    if (hasLink(segments)) return std::nullopt;
    // Only regular and bold: this rendering knows no other weight.
    const QTextCharFormat plain =
        fontFormat(systemFont(fontSize, plainFontWeight == QFont::Bold ? QFont::Bold : QFont::Normal));
    const QTextCharFormat bold = fontFormat(systemFont(fontSize, QFont::Bold));
    // The slant is asked of the format directly, without italicFont()'s search for an italic style
    // in the family.
    QTextCharFormat italic = fontFormat(systemFont(fontSize, QFont::Normal));
    italic.setFontItalic(true);
    QTextCharFormat boldItalic = bold;
    boldItalic.setFontItalic(true);
    QTextCharFormat code = fontFormat(codeFont(fontSize));
    code.setBackground(codeBackgroundColor(theme));

    platform::AttributedString out;
    for (const InlineTextSegment& segment : segments) {
        // The visitor has to accept every kind of segment to compile. The branch for links does
        // nothing, as text with a link has already been turned away above.
        std::visit(base::Overloaded{
                       [&](const InlineTextSegment::Plain& s) { out.append(qs(s.text), plain); },
                       [&](const InlineTextSegment::InlineCode& s) { out.append(qs(s.text), code); },
                       [&](const InlineTextSegment::Link&) {},
                       [&](const InlineTextSegment::Bold& s) { out.append(qs(s.text), bold); },
                       [&](const InlineTextSegment::Italic& s) { out.append(qs(s.text), italic); },
                       [&](const InlineTextSegment::BoldItalic& s) { out.append(qs(s.text), boldItalic); },
                   },
                   segment.value);
    }
    return out;
}

// Resolves through the Markdown builder, so both give the same URL for the same target and base.
std::optional<QUrl> InlineTextWithCodeView::linkURL(const QString& target, const std::optional<QUrl>& baseURL) {
    return MarkdownAttributedStringBuilder::linkURL(target, baseURL);
}

// Shares the builder's colour, so code spans have the same ground in both renderings.
QColor InlineTextWithCodeView::codeBackgroundColor(MarkdownTheme theme) {
    return MarkdownAttributedStringBuilder::inlineCodeBackground(theme);
}

// Looks through the family's styles for an italic one; the first is enough. The copy keeps the
// size and weight of the font passed in. If there is none, that font comes back unchanged, so
// callers must not rely on the result being slanted.
QFont InlineTextWithCodeView::italicFont(const QFont& plain) {
    // A font without a family name is looked up as Helvetica, and the italic copy then carries
    // that name.
    const QString family = plain.family().isEmpty() ? QStringLiteral("Helvetica") : plain.family();
    for (const QString& style : QFontDatabase::styles(family)) {
        if (QFontDatabase::italic(family, style)) {
            QFont italic = plain;
            italic.setFamily(family);
            italic.setItalic(true);
            return italic;
        }
    }
    return plain;
}

}  // namespace folivo
