// A link line as a button that routes its target.
#include "app/blockview/MarkdownLinkView.h"

#include "app/shell/URLResolver.h"
#include "base/Unicode.h"
#include "platform/SystemColors.h"
#include "platform/text/ColourEmoji.h"
#include "platform/text/ScriptFamilies.h"

#include <QLabel>

namespace folivo {

namespace {

// Shows a link as a button whose text is drawn by a label laid over its whole area, and routes the
// target when it is clicked. The label lets the mouse through, the button's clicked signal calls
// openLink(), and that hands the target to one of two callbacks of the owner. The tests there run
// from the most specific form to the least: anchor, web address, address with another scheme, then
// a path in the document's folder. Sizes come from the label, since it holds the text that wraps.
QString trimmedBlanks(const QString& text) {
    return QString::fromStdString(base::trimWhitespace(text.toStdString()));
}

}  // namespace

MarkdownLinkView::MarkdownLinkView(std::string text, std::string urlString, std::optional<QUrl> baseURL,
                                   std::optional<QUrl> documentURL, std::function<void(const QString&)> onAnchorTapped,
                                   QWidget* parent)
    : QAbstractButton(parent),
      text_(std::move(text)),
      urlString_(std::move(urlString)),
      baseURL_(std::move(baseURL)),
      documentURL_(std::move(documentURL)),
      onAnchorTapped_(std::move(onAnchorTapped)),
      label_(new QLabel(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // The button is reached with the Tab key, while a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setText(QString::fromStdString(text_));
    label_->setTextFormat(Qt::PlainText);
    label_->setText(QString::fromStdString(text_));
    label_->setWordWrap(true);
    // The label covers the button, so without this it would stand between the mouse and the
    // clicked signal.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = label_->font();
    font.setUnderline(true);
    label_->setFont(
        platform::ColourEmoji::fontFor(label_->text(), platform::ScriptFamilies::fontFor(label_->text(), font)));
    QPalette colors = label_->palette();
    colors.setColor(QPalette::WindowText, platform::SystemColors::controlAccentColor());
    label_->setPalette(colors);
    connect(this, &QAbstractButton::clicked, this, &MarkdownLinkView::openLink);
}

void MarkdownLinkView::openLink() {
    const QString written = QString::fromStdString(urlString_);
    const QString target = trimmedBlanks(written);
    if (target.startsWith('#')) {
        // "# intro " gives "intro". A lone "#" does nothing, and no anchor falls through to the
        // file rules below.
        const QString name = trimmedBlanks(target.mid(1));
        if (!name.isEmpty() && onAnchorTapped_) onAnchorTapped_(name);
        return;
    }
    if (URLResolver::isRemote(target)) {
        // Blanks an address in angle brackets holds become "%20".
        const QUrl url(target, QUrl::TolerantMode);
        if (url.isValid() && onOpen) onOpen(url);
        return;
    }
    // An address with a scheme of its own ("mailto:") is not a file name in
    // the document's folder.
    const QUrl addressed(target, QUrl::StrictMode);
    // A scheme of one letter is taken for a drive: "C:/a.md" parses with the scheme "c" and goes
    // on to the resolver, while "mailto:" has six letters and is opened here.
    if (addressed.isValid() && addressed.scheme().size() > 1) {
        if (onOpen) onOpen(addressed);
        return;
    }
    const std::optional<QUrl> resolved = URLResolver::resolve(written, baseURL_);
    if (resolved && onOpen) onOpen(*resolved);
}

int MarkdownLinkView::heightForWidth(int width) const {
    return label_->heightForWidth(width);
}

QSize MarkdownLinkView::sizeHint() const {
    const QSize hint = label_->sizeHint();
    // The hint's height belongs to the width the button has now, so wrapped lines are counted;
    // before there is a width, the label's own is used.
    return {hint.width(), heightForWidth(this->width() > 0 ? this->width() : hint.width())};
}

// The base class leaves painting to its subclasses, and the label already draws the text, so there
// is nothing to add.
void MarkdownLinkView::paintEvent(QPaintEvent*) {}

void MarkdownLinkView::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    label_->setGeometry(rect());
}

}  // namespace folivo
