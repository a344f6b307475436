// The text view that shows one block's inline text when it holds a link: a
// read-only, selectable text whose links react to clicks. A click hands the
// link's URL to the owner on a later turn of the event loop, after the text
// view has finished with the click.
#pragma once

#include "platform/text/TextBlockView.h"

#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

namespace folivo {

class InlineLinkTextView : public platform::TextBlockView {
    Q_OBJECT
public:
    // Turns a clicked link into a URL for the owner. Keeps the action it was
    // made with for as long as the view lives.
    class Coordinator {
    public:
        explicit Coordinator(std::function<void(const QUrl&)> onLinkClicked, QObject* context)
            : onLinkClicked_(std::move(onLinkClicked)), context_(context) {}

        // A URL value as it is; a text parsed as a URL, else taken as a file
        // path; anything else none.
        static std::optional<QUrl> urlFromLink(const QVariant& link);
        // Without a URL, false (the text view does what it does by default);
        // otherwise schedules the owner's action with the URL and answers true.
        bool handleLinkClick(const QVariant& link);

    private:
        std::function<void(const QUrl&)> onLinkClicked_;
        QObject* context_;
    };

    InlineLinkTextView(const platform::AttributedString& attributedString,
                       std::function<void(const QUrl&)> onLinkClicked, double lineSpacing, QWidget* parent = nullptr);

    // Replaces the text and the line spacing; the click action stays.
    void updateContent(const platform::AttributedString& attributedString, double lineSpacing);

    Coordinator& coordinator() { return coordinator_; }

private:
    Coordinator coordinator_;
};

}  // namespace folivo
