// The pictures of a PDF export, by the name an "img" element gives them:
// each local file read once before the layout, at a bounded size, and drawn
// from memory or read again as its page is drawn. What cannot be drawn is
// noted with its reason, so the export can put the alternative text in its
// place and tell the user.
#pragma once

#include "app/export/DocumentExporter.h"
#include "app/shell/ImageDecodeUtilities.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace folivo {

class PdfPictures {
public:
    // Reads a picture file's bytes; none, with the reason set, when it
    // cannot.
    using ReadFile =
        std::function<std::optional<QByteArray>(const QString& path, ImageDecodeUtilities::PictureFileFailure& why)>;

    // Pictures are decoded at most this many pixels on their longer side.
    // Decoded pictures are kept from reading to drawing while they take no
    // more than `heldBytes` together; the others are decoded again as their
    // page is drawn and let go after it, so any number of them fits in
    // memory. Files are read through `read`, or a reader of picture files
    // when none is given.
    PdfPictures(double maxPixels, qint64 heldBytes, ReadFile read = {});

    // The local file a name stands for, as the HTML reader takes it; empty
    // for one the export does not read (remote, relative without a folder).
    static QString path(const QString& name);

    // How many picture files the names stand for: each file once, and only
    // files that are there and hold something. No file is read for it.
    std::size_t files(const std::vector<QString>& names);

    // Reads the picture a name stands for, once; false when it is not to be
    // shown, with its reason noted.
    bool preload(const QString& name);
    // The size a shown picture was read at; empty for any other name.
    QSize size(const QString& name) const;
    // A shown picture for drawing: the one kept, or read again (the last one
    // read again is kept until the next, for a picture shown many times
    // over). Null when it can no longer be read: it is then shown no more,
    // and lostWhileDrawing tells.
    QImage picture(const QString& name);
    // Whether a picture was lost since the last call.
    bool lostWhileDrawing();

    // The pictures not shown, in the order they were first asked for.
    std::vector<DocumentExporter::LeftOutPicture> leftOut() const;

private:
    using Reason = DocumentExporter::LeftOutPicture::Reason;
    struct Picture {
        QString path;  // the file; empty when the name is no local file
        QSize size;
        bool shown = false;
        QImage held;  // null once the held pictures are at their budget
        Reason reason = Reason::missing;
        QSize pixels;  // the picture's own size when it has too many
    };

    // The picture of the file, or none with its reason noted.
    std::optional<QImage> decoded(Picture& picture);

    double maxPixels_;
    qint64 heldBytes_;
    qint64 held_ = 0;
    ReadFile read_;
    ImageDecodeUtilities::PictureFileReader reader_;
    std::map<QString, Picture> pictures_;
    std::vector<QString> order_;
    QString lastName_;
    QImage last_;
    bool lost_ = false;
};

// DocumentExporter::pdf with the pictures read through `pictures`.
DocumentExporter::Pdf exportedPdf(const std::string& html, MarkdownTheme theme, PdfPictures& pictures);

}  // namespace folivo
