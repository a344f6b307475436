// An image block of the block view. A web image is downloaded when the view
// first shows; a local one is resolved against the document's folder. Both
// are decoded off the GUI thread at a bounded size and shown at the full
// width of the column, with rounded corners. While the picture is on its way
// the view shows progress; when it cannot be shown, a photo symbol with the
// image's alternative text.
#pragma once

#include "platform/ReducedPicture.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QLabel;
class QProgressBar;

namespace folivo {

namespace platform {
class ImageFetchService;
}

class MarkdownImageView : public QWidget {
    Q_OBJECT
public:
    enum class Content { progress, image, placeholder };

    // Local pictures decode to at most this many pixels on the longer side.
    static constexpr double maxPixelSize = 2048;
    // Downloaded pictures, at most this many.
    static constexpr double maxRemotePixelSize = 4096;

    MarkdownImageView(std::string alt, std::string urlString, std::optional<QUrl> baseURL,
                      std::shared_ptr<platform::ImageFetchService> fetcher = nullptr, QWidget* parent = nullptr);
    ~MarkdownImageView() override;

    const std::string& alt() const { return alt_; }
    const std::string& urlString() const { return urlString_; }
    const std::optional<QUrl>& baseURL() const { return baseURL_; }
    // A new target or folder loads the picture again.
    void setURLString(std::string urlString);
    void setBaseURL(std::optional<QUrl> baseURL);

    Content content() const;
    // The picture shown (a local one decoded, or a downloaded one).
    const std::optional<QImage>& image() const { return image_; }
    bool loadFailed() const { return loadFailed_; }
    bool isRemote() const;

    QWidget* placeholder() const { return placeholder_; }
    QLabel* altLabel() const { return altLabel_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // What the view shows changed (a picture arrived or failed).
    void contentChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void loadLocalImage(const QUrl& file);
    void loadRemoteImage(const QUrl& url);
    void finish(std::uint64_t generation, std::optional<QImage> image);
    void refresh();
    // The placeholder in the secondary colour of the text around it.
    void restyle();

    std::string alt_;
    std::string urlString_;
    std::optional<QUrl> baseURL_;
    std::shared_ptr<platform::ImageFetchService> fetcher_;
    std::optional<QImage> image_;
    // Its copies for the sizes it is shown smaller at.
    platform::ReducedPicture reduced_;
    bool loadFailed_ = false;
    bool remoteFailed_ = false;
    bool appeared_ = false;
    // Raised by every load: answers of an earlier one are dropped.
    std::uint64_t generation_ = 0;
    QWidget* placeholder_;
    QLabel* symbol_;
    QLabel* altLabel_;
    QProgressBar* progress_;
};

}  // namespace folivo
