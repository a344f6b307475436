// The background picture's store and view.
#include "app/shell/BackgroundImageManager.h"

#include "app/pictures/WholePicture.h"
#include "app/shell/ImageDecodeUtilities.h"
#include "app/shell/L10n.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace folivo {

namespace {

// Keeps one background picture on disk and paints a picture behind a widget's content. An import
// runs from the file chooser through the checks and the decoder to a file that replaces the old
// one, then the bookmark, the revision and the signal. Whether a picture is set is decided by that
// file's existence alone; the bookmark only records where it came from and is not used for
// loading. A view takes its image when it is built and does not listen for pictureChanged(), so a
// new picture needs a new view.
constexpr double kMaxPixelSize = 4096;

// The filter lists the formats the image plugins found at run time can read: png and jpg give
// "(*.png *.jpg)" after the translated label. exec() blocks in its own event loop until the panel
// closes.
std::optional<QUrl> runImagePanel(QWidget* parent) {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << "*." + QString::fromLatin1(format);
    QFileDialog dialog(parent, L10n::string("bg_panel.title"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(L10n::string("bg_panel.filter") + " (" + patterns.join(' ') + ")");
    dialog.setLabelText(QFileDialog::Accept, L10n::string("bg_panel.choose"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty()) return std::nullopt;
    return dialog.selectedUrls().constFirst();
}

}  // namespace

BackgroundImageManager& BackgroundImageManager::shared() {
    // Allocated once and not deleted, so no QObject is torn down during static destruction, when
    // the application object may already be gone.
    static BackgroundImageManager* const instance =
        new BackgroundImageManager(defaultBaseFolders(), platform::UserDefaults::standard());
    return *instance;
}

BackgroundImageManager::BackgroundImageManager(QStringList baseFolders,
                                               std::shared_ptr<platform::UserDefaults> defaults)
    : baseFolders_(std::move(baseFolders)), defaults_(std::move(defaults)), chooser_(runImagePanel) {
    ensureImagesDirectory();
}

QStringList BackgroundImageManager::defaultBaseFolders() {
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), QDir::tempPath()};
}

QString BackgroundImageManager::imagesDirectory() const {
    // A standard location that cannot be determined comes back as an empty string and is skipped:
    // with "" and "/home/u/.config" the result is "/home/u/.config/Folivo/Images". If every entry
    // is empty, the temporary folder serves.
    const auto base = std::find_if(baseFolders_.cbegin(), baseFolders_.cend(),
                                   [](const QString& folder) { return !folder.isEmpty(); });
    const QString root = base != baseFolders_.cend() ? *base : QDir::tempPath();
    return QDir::cleanPath(root + "/Folivo/Images");
}

QString BackgroundImageManager::storedImagePath() const {
    return imagesDirectory() + '/' + backgroundImageFilename;
}

void BackgroundImageManager::ensureImagesDirectory() const {
    const QString folder = imagesDirectory();
    // mkpath() also creates missing parents. Its result is not looked at here; a folder that could
    // not be made shows up when an import opens its file.
    if (!QFileInfo::exists(folder)) QDir().mkpath(folder);
}

bool BackgroundImageManager::selectBackgroundImage(QWidget* parent) {
    // Cleared here as well as in the import, because a cancelled choice never gets that far and
    // would leave the previous message standing.
    lastError_.clear();
    // Calling an empty std::function throws, so a chooser that was unset counts as a cancelled
    // choice.
    const auto chosen = chooser_ ? chooser_(parent) : std::nullopt;
    if (!chosen || chosen->isEmpty()) return false;
    return importBackgroundImage(*chosen);
}

// The result is false in every case, so a caller can record the reason and leave in one return
// statement.
bool BackgroundImageManager::fail(const QString& description) {
    lastError_ = description;
    platform::logLine("Failed to save background image: " + description);
    return false;
}

bool BackgroundImageManager::importBackgroundImage(const QUrl& source) {
    lastError_.clear();
    if (!source.isLocalFile()) return fail(L10n::format("bg_panel.error_not_file", {}, {source.toDisplayString()}));
    const QString sourcePath = source.toLocalFile();
    ensureImagesDirectory();

    // Nothing is written unless the source really is a whole picture: one
    // cut short would show a grey field or nothing.
    const QString name = QFileInfo(sourcePath).fileName();
    // The file is read once, and the checks, the decoding and the fallback below all use these
    // same bytes.
    std::optional<QByteArray> bytes = ImageDecodeUtilities::readPictureFile(sourcePath);
    if (bytes && WholePicture::isCutShort(*bytes)) return fail(L10n::format("bg_panel.error_cut_short", {}, {name}));
    const auto image = bytes ? ImageDecodeUtilities::downsampledImage(*bytes, kMaxPixelSize) : std::nullopt;
    if (!image) return fail(L10n::format("bg_panel.error_not_image", {}, {name}));
    // One that decodes but cannot be re-encoded keeps its original bytes,
    // which the decoder recognises by content whatever the name says.
    if (auto png = ImageDecodeUtilities::pngData(*image, kMaxPixelSize)) bytes = std::move(*png);

    // A temporary file renamed over the old copy: a failed write leaves the
    // previous picture whole.
    const QString target = storedImagePath();
    // The conditions below run in order and stop at the first failure. Until commit() succeeds the
    // data sits in the temporary file, which QSaveFile discards when it is destroyed, so an early
    // return leaves the target alone.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        return fail(file.errorString());
    }
    if (!QFileInfo(sourcePath).absoluteFilePath().contains(imagesDirectory())) saveBookmark(source);
    platform::logDetail("Background image saved to: " + target);
    // Raised before the signal, so a slot that compares revisions already sees the new number.
    ++revision_;
    emit pictureChanged();
    return true;
}

std::optional<QImage> BackgroundImageManager::loadBackgroundImage() const {
    const QString path = storedImagePath();
    if (!QFileInfo::exists(path)) return std::nullopt;
    return ImageDecodeUtilities::downsampledImage(path, kMaxPixelSize);
}

std::optional<QUrl> BackgroundImageManager::backgroundImageURL() const {
    const QString path = storedImagePath();
    if (!QFileInfo::exists(path)) return std::nullopt;
    return QUrl::fromLocalFile(path);
}

bool BackgroundImageManager::hasBackgroundImage() const {
    return QFileInfo::exists(storedImagePath());
}

void BackgroundImageManager::removeBackgroundImage() {
    // Asked before the file goes, since afterwards the answer would be lost. The bookmark is
    // cleared either way, but with no picture to begin with the revision stays and no signal is
    // sent.
    const bool had = hasBackgroundImage();
    QFile::remove(storedImagePath());
    defaults_->remove(bookmarkKey);
    if (!had) return;
    ++revision_;
    emit pictureChanged();
}

// A bookmark here is the chosen file's URL: the desktop has no sandbox whose
// access a bookmark would have to carry.
void BackgroundImageManager::saveBookmark(const QUrl& url) {
    if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile())) {
        platform::logLine("Failed to save bookmark: no file at " + url.toDisplayString(QUrl::PreferLocalFile));
        return;
    }
    // Made absolute so that the bookmark does not depend on the working directory of a later run.
    const QUrl absolute = QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absoluteFilePath());
    defaults_->setData(bookmarkKey, absolute.toEncoded());
}

std::optional<QUrl> BackgroundImageManager::resolveBookmark() const {
    if (!defaults_->contains(bookmarkKey)) return std::nullopt;
    const auto data = defaults_->data(bookmarkKey);
    // Missing data becomes a default QUrl, which is invalid, so it ends in the same logged branch
    // as a malformed or non-file address.
    const QUrl url = data ? QUrl::fromEncoded(*data, QUrl::StrictMode) : QUrl();
    if (!url.isValid() || !url.isLocalFile()) {
        platform::logLine("Failed to resolve bookmark: the stored bookmark is not a file location");
        return std::nullopt;
    }
    return url;
}

// ---------------------------------------------------------------------------

BackgroundImageView::BackgroundImageView(QWidget* content, std::optional<QImage> image, double opacity, QWidget* parent)
    : QWidget(parent), content_(content), image_(std::move(image)), opacity_(std::clamp(opacity, 0.0, 1.0)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Adding the content to the layout makes it a child of this view, which then deletes it along
    // with itself.
    if (content_) layout->addWidget(content_);
}

void BackgroundImageView::paintEvent(QPaintEvent*) {
    // A missing picture or a view without area paints nothing; the content, being a child widget,
    // is painted afterwards on top.
    if (!image_ || image_->isNull() || width() <= 0 || height() <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity_);
    // Scaled until both sides are covered: a 1000×500 picture in a 600×600 view becomes 1200×600.
    // The target then starts at (600 - 1200) / 2 = -300, so 300 pixels are cut off on the left and
    // on the right.
    const QSizeF filled = QSizeF(image_->size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - filled.width()) / 2, (height() - filled.height()) / 2, filled.width(),
                        filled.height());
    painter.drawImage(target, *image_);
}

BackgroundImageView* BackgroundImageViewModifier::apply(QWidget* content, QWidget* parent,
                                                        const BackgroundImageManager& manager) const {
    std::optional<QImage> image;
    // Decoded once, here; the stored picture is read only when this yields nothing.
    if (imageURL) image = ImageDecodeUtilities::downsampledImage(*imageURL, 4096);
    if (!image) image = manager.loadBackgroundImage();
    return new BackgroundImageView(content, std::move(image), opacity, parent);
}

}  // namespace folivo
