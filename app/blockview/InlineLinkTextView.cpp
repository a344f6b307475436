// The inline text view with clickable links.
#include "app/blockview/InlineLinkTextView.h"

#include <QCoreApplication>
#include <QPointer>

namespace folivo {

// Compares the stored type exactly, so a value that could merely be converted to a URL gives none.
std::optional<QUrl> InlineLinkTextView::Coordinator::urlFromLink(const QVariant& link) {
    if (link.metaType() == QMetaType::fromType<QUrl>()) return link.toUrl();
    if (link.metaType() == QMetaType::fromType<QString>()) {
        const QString text = link.toString();
        // Strict parsing rejects a blank, so "my notes.md" becomes a file URL, while "notes.md"
        // parses and stays a relative URL.
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty()) return url;
        return QUrl::fromLocalFile(text);
    }
    return std::nullopt;
}

bool InlineLinkTextView::Coordinator::handleLinkClick(const QVariant& link) {
    const std::optional<QUrl> url = urlFromLink(link);
    if (!url) return false;
    // Later, and only while the view is there: the action may rebuild the
    // list that holds it.
    QMetaObject::invokeMethod(
        context_,
        [action = onLinkClicked_, url = *url] {
            if (action) action(url);
        },
        Qt::QueuedConnection);
    return true;
}

InlineLinkTextView::InlineLinkTextView(const platform::AttributedString& attributedString,
                                       std::function<void(const QUrl&)> onLinkClicked, double lineSpacing,
                                       QWidget* parent)
    : platform::TextBlockView(parent), coordinator_(std::move(onLinkClicked), this) {
    setAttributedString(attributedString, lineSpacing);
    // The variant holds a QUrl here, so urlFromLink() passes it on unchanged.
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { coordinator_.handleLinkClick(QVariant::fromValue(url)); });
}

void InlineLinkTextView::updateContent(const platform::AttributedString& attributedString, double lineSpacing) {
    setAttributedString(attributedString, lineSpacing);
}

}  // namespace folivo
