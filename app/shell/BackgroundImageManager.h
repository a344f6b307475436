// The user's background picture for document windows: a private PNG copy in
// the application's images folder ("background-image.png"), a bookmark of the
// chosen file in the preferences, and a widget that shows a picture behind any
// content. Whether and how the picture is shown are settings of ThemeManager.
#pragma once

#include "platform/UserDefaults.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace folivo {

class BackgroundImageManager : public QObject {
    Q_OBJECT
public:
    // Asks the user for an image file; none when the user cancels.
    using FileChooser = std::function<std::optional<QUrl>(QWidget* parent)>;

    // The one store of the process over the user's data folders and
    // preferences, made on first use and kept until exit. Main thread only.
    static BackgroundImageManager& shared();

    // A store whose images folder lies in the first non-empty of baseFolders
    // (tests pass a temporary folder). Makes sure the folder exists.
    BackgroundImageManager(QStringList baseFolders, std::shared_ptr<platform::UserDefaults> defaults);

    // The user's data folder, then configuration folder, then the temporary folder.
    static QStringList defaultBaseFolders();

    const QString backgroundImageFilename = QStringLiteral("background-image.png");
    const QString bookmarkKey = QStringLiteral("background-image-bookmark");

    // <base>/Folivo/Images; not created here.
    QString imagesDirectory() const;

    // Shows the image open panel and imports the chosen file; true when the
    // import succeeded.
    bool selectBackgroundImage(QWidget* parent = nullptr);
    // Stores the picture as a PNG at most 4096 pixels on its longer side,
    // replacing any earlier one through a temporary file, and remembers the
    // chosen file (unless it lies in the images folder). A source that is no
    // image or no whole one (cut short), or a failed write, leaves
    // everything as it was and returns false with lastError() set.
    bool importBackgroundImage(const QUrl& source);
    // The stored picture, at most 4096 pixels on its longer side.
    std::optional<QImage> loadBackgroundImage() const;
    std::optional<QUrl> backgroundImageURL() const;
    // Deletes the stored picture (a missing one is no error) and the bookmark.
    void removeBackgroundImage();
    bool hasBackgroundImage() const;
    // The file the bookmark points to, also when it has gone since.
    std::optional<QUrl> resolveBookmark() const;
    void ensureImagesDirectory() const;
    void saveBookmark(const QUrl& url);

    // Why the last import failed, for the user; empty after a success or a
    // choice cancelled.
    const QString& lastError() const { return lastError_; }
    // Counts the pictures stored and removed: a picture stored again within
    // the file's time resolution, at the same size, is still a new one.
    quint64 revision() const { return revision_; }
    // Replaces the open panel (tests).
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

signals:
    // A picture was stored or removed: whatever shows it looks again.
    void pictureChanged();

private:
    QString storedImagePath() const;
    bool fail(const QString& description);

    QStringList baseFolders_;
    std::shared_ptr<platform::UserDefaults> defaults_;
    FileChooser chooser_;
    QString lastError_;
    quint64 revision_ = 0;
};

// Shows a picture behind its content, scaled to fill while keeping its aspect
// ratio, centred, at the given opacity.
class BackgroundImageView : public QWidget {
    Q_OBJECT
public:
    BackgroundImageView(QWidget* content, std::optional<QImage> image, double opacity, QWidget* parent = nullptr);
    const std::optional<QImage>& image() const { return image_; }
    double opacity() const { return opacity_; }
    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
    std::optional<QImage> image_;
    double opacity_;
};

struct BackgroundImageViewModifier {
    // An image file to show; when absent or not decodable, the stored picture.
    std::optional<QUrl> imageURL;
    double opacity = 1.0;

    // Puts the chosen picture behind `content`; with no picture at all the
    // content shows alone.
    BackgroundImageView* apply(QWidget* content, QWidget* parent = nullptr,
                               const BackgroundImageManager& manager = BackgroundImageManager::shared()) const;
};

}  // namespace folivo
