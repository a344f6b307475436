// Pictures of a PDF export, read once, held within a budget, and each noted
// with its reason when it cannot be drawn.
#include "app/export/PdfPictures.h"

#include "app/pictures/WholePicture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <cstdint>
#include <set>
#include <utility>

namespace folivo {

namespace {

// Reads each picture of an export by name, once before layout and again at drawing if its pixels
// were not kept. The preload call fills one record per name in a shared map; size, picture and
// leftOut work from those records, so a name never preloaded has no size and draws as null.
// Reading and decoding go through one helper, which writes the reason for a failure into the
// record.
DocumentExporter::LeftOutPicture::Reason reasonOf(ImageDecodeUtilities::PictureFileFailure failure) {
    using Failure = ImageDecodeUtilities::PictureFileFailure;
    using Reason = DocumentExporter::LeftOutPicture::Reason;
    switch (failure) {
        case Failure::missing:
            return Reason::missing;
        case Failure::folder:
            return Reason::folder;
        case Failure::notAFile:
            return Reason::notAFile;
        case Failure::tooLarge:
            return Reason::fileTooLarge;
        case Failure::unreadable:
            return Reason::unreadable;
        case Failure::noAnswer:
            return Reason::noAnswer;
    }
    return Reason::unreadable;
}

}  // namespace

PdfPictures::PdfPictures(double maxPixels, qint64 heldBytes, ReadFile read)
    : maxPixels_(maxPixels), heldBytes_(heldBytes), read_(std::move(read)) {
    // The fallback captures this and uses the object's own reader, so it works only while the
    // object stays at its address.
    if (!read_) {
        read_ = [this](const QString& path, ImageDecodeUtilities::PictureFileFailure& why) {
            std::optional<QByteArray> bytes = reader_.read(path);
            why = reader_.lastFailure();
            return bytes;
        };
    }
}

QString PdfPictures::path(const QString& name) {
    const QUrl url(name);
    // A name without a scheme is percent-decoded too: "/tmp/a%20b.png" gives "/tmp/a b.png", while
    // the relative "pics/a.png" gives an empty path.
    const QString path = url.isLocalFile() ? url.toLocalFile() : (url.scheme().isEmpty() ? url.path() : QString());
    return path.isEmpty() || !QFileInfo(path).isAbsolute() ? QString() : path;
}

std::size_t PdfPictures::files(const std::vector<QString>& names) {
    std::set<QString> seen;
    std::size_t count = 0;
    for (const QString& name : names) {
        const QString file = path(name);
        if (file.isEmpty() || !seen.insert(file).second) continue;
        const std::optional<qint64> size = reader_.fileSize(file);
        if (size && *size > 0) ++count;
    }
    return count;
}

bool PdfPictures::preload(const QString& name) {
    // A name asked for again gets its earlier outcome without another read, and stays once in
    // order_.
    const auto [known, fresh] = pictures_.try_emplace(name);
    Picture& picture = known->second;
    if (!fresh) return picture.shown;
    order_.push_back(name);
    picture.path = path(name);
    if (picture.path.isEmpty()) {
        const QString scheme = QUrl(name).scheme();
        picture.reason =
            scheme == QLatin1String("http") || scheme == QLatin1String("https") ? Reason::remote : Reason::missing;
        return false;
    }
    auto image = decoded(picture);
    if (!image) return false;
    picture.size = image->size();
    picture.shown = true;
    // A picture over the budget does not end the keeping: with 80 of 100 bytes held, one of 30 is
    // not kept, but a later one of 15 is, making 95.
    if (held_ + image->sizeInBytes() <= heldBytes_) {
        held_ += image->sizeInBytes();
        picture.held = std::move(*image);
    }
    return true;
}

QSize PdfPictures::size(const QString& name) const {
    const auto found = pictures_.find(name);
    return found == pictures_.end() ? QSize() : found->second.size;
}

QImage PdfPictures::picture(const QString& name) {
    const auto found = pictures_.find(name);
    if (found == pictures_.end() || !found->second.shown) return {};
    Picture& picture = found->second;
    if (!picture.held.isNull()) return picture.held;
    if (lastName_ != name) {
        // Cleared before decoding, so this cache lets go of the old picture first and a failed
        // read leaves no name paired with a null image.
        lastName_.clear();
        last_ = QImage();
        auto image = decoded(picture);
        if (!image) {
            picture.shown = false;
            // Replaces the reason decoded() has just noted, since this picture was readable at
            // preload.
            picture.reason = Reason::gone;
            lost_ = true;
            return {};
        }
        lastName_ = name;
        last_ = std::move(*image);
    }
    return last_;
}

bool PdfPictures::lostWhileDrawing() {
    return std::exchange(lost_, false);
}

std::vector<DocumentExporter::LeftOutPicture> PdfPictures::leftOut() const {
    std::vector<DocumentExporter::LeftOutPicture> out;
    for (const QString& name : order_) {
        const Picture& picture = pictures_.at(name);
        if (!picture.shown)
            out.push_back({picture.path.isEmpty() ? name : picture.path, picture.reason, picture.pixels});
    }
    return out;
}

std::optional<QImage> PdfPictures::decoded(Picture& picture) {
    // Stands when the read function returns nothing without setting a reason.
    auto why = ImageDecodeUtilities::PictureFileFailure::missing;
    const std::optional<QByteArray> bytes = read_(picture.path, why);
    if (!bytes) {
        picture.reason = reasonOf(why);
        return std::nullopt;
    }
    if (bytes->isEmpty()) {
        picture.reason = Reason::empty;
        return std::nullopt;
    }
    auto image = ImageDecodeUtilities::downsampledImage(*bytes, maxPixels_);
    if (image && !image->isNull()) return image;
    // Told apart by the size the file claims, without decoding it.
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize claimed = QImageReader(&buffer).size();
    // Widened before multiplying: 50000 by 50000 is 2,500,000,000, past what a 32-bit int holds.
    // This test precedes the cut-short one, so a file matching both is reported as having too many
    // pixels.
    if (claimed.isValid() &&
        std::int64_t(claimed.width()) * claimed.height() > ImageDecodeUtilities::maxFullDecodePixels) {
        picture.reason = Reason::tooManyPixels;
        picture.pixels = claimed;
    } else if (WholePicture::isCutShort(*bytes)) {
        picture.reason = Reason::cutShort;
    } else {
        picture.reason = Reason::notAPicture;
    }
    return std::nullopt;
}

}  // namespace folivo
