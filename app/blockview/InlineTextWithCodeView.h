// One block's inline Markdown as styled text: code spans in a smaller
// monospaced font on a tinted ground, bold and italic runs, and links. Text
// without links shows as plain styled text in the colour of the view around
// it; as soon as one run is a link, the whole block shows in a text view
// whose links can be clicked, coloured by the document theme.
#pragma once

#include "app/shell/AppearanceTypes.h"
#include "platform/text/AttributedString.h"

#include <QFont>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace folivo {

namespace platform {
class TextBlockView;
}

class InlineTextWithCodeView : public QWidget {
    Q_OBJECT
public:
    // `isDark` and `documentURL` are carried for the caller, not consulted.
    InlineTextWithCodeView(std::string text, double fontSize, bool isDark, MarkdownTheme theme,
                           std::optional<QUrl> baseURL, std::optional<QUrl> documentURL,
                           std::function<void(const QUrl&)> onLinkClicked, double lineSpacing,
                           QFont::Weight plainFontWeight = QFont::Normal, QWidget* parent = nullptr);

    const std::string& text() const { return text_; }
    double fontSize() const { return fontSize_; }
    bool isDark() const { return isDark_; }
    MarkdownTheme theme() const { return theme_; }
    const std::optional<QUrl>& baseURL() const { return baseURL_; }
    const std::optional<QUrl>& documentURL() const { return documentURL_; }
    double lineSpacing() const { return lineSpacing_; }
    QFont::Weight plainFontWeight() const { return plainFontWeight_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // What shows the text: an InlineLinkTextView when a run is a link.
    platform::TextBlockView* textView() const { return view_; }
    bool showsLinks() const;

    // Every run, links included, with its font and the theme's text colour;
    // links in the accent colour, underlined, carrying their URL when the
    // target makes one.
    static platform::AttributedString makeLinkAttributedString(std::string_view text, double fontSize,
                                                               MarkdownTheme theme, const std::optional<QUrl>& baseURL,
                                                               QFont::Weight plainFontWeight = QFont::Normal);
    // The runs with fonts only (their colour comes from around them); none
    // when a run is a link. Plain runs are bold only for the bold weight.
    static std::optional<platform::AttributedString> makeAttributedString(
        std::string_view text, double fontSize, MarkdownTheme theme, QFont::Weight plainFontWeight = QFont::Normal);
    // A link target as a URL: "#name" as the reader's anchor link
    // ("folivo://anchor/" and the name percent-encoded), web addresses as
    // they are, anything else resolved against the folder. None when it
    // makes no URL.
    static std::optional<QUrl> linkURL(const QString& target, const std::optional<QUrl>& baseURL);
    // The ground of code spans in a theme.
    static QColor codeBackgroundColor(MarkdownTheme theme);
    // The italic face of a font's family at its size; the font itself when
    // the family has none.
    static QFont italicFont(const QFont& plain);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::string text_;
    double fontSize_;
    bool isDark_;
    MarkdownTheme theme_;
    std::optional<QUrl> baseURL_;
    std::optional<QUrl> documentURL_;
    std::function<void(const QUrl&)> onLinkClicked_;
    double lineSpacing_;
    QFont::Weight plainFontWeight_;
    platform::TextBlockView* view_;
};

}  // namespace folivo
