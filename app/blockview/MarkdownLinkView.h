// A line of the block view that holds only a link: the link text as an
// underlined button in the accent colour. Activating it routes the target:
// "#name" to the owner's anchor action, anything else, once made a URL (web
// addresses as written, other targets resolved against the document's
// folder), to the owner's open action, which decides what opening means.
#pragma once

#include <QAbstractButton>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>

class QLabel;

namespace folivo {

class MarkdownLinkView : public QAbstractButton {
    Q_OBJECT
public:
    // `documentURL` is carried, not consulted.
    MarkdownLinkView(std::string text, std::string urlString, std::optional<QUrl> baseURL,
                     std::optional<QUrl> documentURL, std::function<void(const QString&)> onAnchorTapped,
                     QWidget* parent = nullptr);

    const std::string& text() const { return text_; }
    const std::string& urlString() const { return urlString_; }
    const std::optional<QUrl>& baseURL() const { return baseURL_; }
    const std::optional<QUrl>& documentURL() const { return documentURL_; }

    // Where targets other than anchors go, as URLs; without it they go
    // nowhere.
    std::function<void(const QUrl&)> onOpen;

    // The routing of an activation.
    void openLink();

    QLabel* label() const { return label_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::string text_;
    std::string urlString_;
    std::optional<QUrl> baseURL_;
    std::optional<QUrl> documentURL_;
    std::function<void(const QString&)> onAnchorTapped_;
    QLabel* label_;
};

}  // namespace folivo
