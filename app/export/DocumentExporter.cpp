// The export commands: a save panel on the key window, then the file written
// atomically, or one alert naming what went wrong; a PDF saved without some
// of its pictures says which and why.
#include "app/export/DocumentExporter.h"

#include "app/shell/Alerts.h"
#include "app/shell/ImageDecodeUtilities.h"
#include "app/shell/L10n.h"
#include "platform/AtomicFileWriter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace folivo {

namespace {

std::shared_ptr<platform::SavePanelProvider>& panelProvider() {
    static std::shared_ptr<platform::SavePanelProvider> provider;
    return provider;
}

std::shared_ptr<platform::SavePanelProvider> currentPanelProvider() {
    if (!panelProvider()) panelProvider() = std::make_shared<platform::QtSavePanelProvider>();
    return panelProvider();
}

struct Request {
    std::string markdown;
    std::string title;
    std::optional<QUrl> baseURL;
    MarkdownTheme theme;
    double fontSize;
    std::string codeTheme;

    std::string html() const {
        return DocumentExporter::htmlDocument(markdown, title, baseURL, theme, fontSize, codeTheme);
    }
};

// A file's bytes, and what the user is told once it is saved (nothing when
// empty).
struct Rendered {
    QByteArray bytes;
    QString notice;
};

// What differs between the two commands.
struct Format {
    const char* mimeType;
    const char* suffix;
    // The alert's message, with the reason as its one argument.
    const char* failedFormatKey;
    // Throws when there are no bytes.
    std::function<Rendered(const Request&)> render;
};

// Where the last export was saved, and the folder of the document it came
// from (none for a document without one). Main thread only, as the exports
// are.
struct LastSave {
    std::optional<QUrl> documentFolder;
    QUrl folder;
};

LastSave& lastSave() {
    static LastSave last;
    return last;
}

bool isFolder(const QUrl& url) {
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir();
}

// Where the save panel opens: where this document's last export went; else
// the document's own folder; else where any export last went; else the
// home folder (never the folder the program happened to start in).
QUrl panelFolder(const std::optional<QUrl>& documentFolder) {
    const LastSave& last = lastSave();
    if (last.documentFolder == documentFolder && isFolder(last.folder)) return last.folder;
    if (documentFolder && isFolder(*documentFolder)) return *documentFolder;
    if (isFolder(last.folder)) return last.folder;
    return QUrl::fromLocalFile(QDir::homePath());
}

// The title as a file name: a slash would name a folder the user never chose.
QString proposedName(const std::string& title, const char* suffix) {
    QString name = QString::fromStdString(title);
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return name + QLatin1String(suffix);
}

// An alert over the active window, with the message under its title.
void showAlert(QMessageBox::Icon icon, const QString& titleKey, const QString& message) {
    const QString title = L10n::string(titleKey);
    QMessageBox alert(icon, title, title, QMessageBox::NoButton, QApplication::activeWindow());
    alert.setInformativeText(message);
    alert.addButton(L10n::string(QStringLiteral("common.ok")), QMessageBox::AcceptRole);
    Alerts::run(alert);
}

// At most this many pictures are named one by one.
constexpr std::size_t kNamedPictures = 10;

// Why a picture was left out, in the user's words.
QString reasonText(const DocumentExporter::LeftOutPicture& picture) {
    using Reason = DocumentExporter::LeftOutPicture::Reason;
    switch (picture.reason) {
        case Reason::remote:
            return L10n::string(QStringLiteral("export.picture.remote"));
        case Reason::missing:
            return L10n::string(QStringLiteral("export.picture.missing"));
        case Reason::folder:
            return L10n::string(QStringLiteral("export.picture.folder"));
        case Reason::notAFile:
            return L10n::string(QStringLiteral("export.picture.not_a_file"));
        case Reason::empty:
            return L10n::string(QStringLiteral("export.picture.empty"));
        case Reason::fileTooLarge:
            return L10n::format(QStringLiteral("export.picture.file_too_large"), {},
                                {qint64(ImageDecodeUtilities::maxPictureFileBytes / (1024 * 1024))});
        case Reason::unreadable:
            return L10n::string(QStringLiteral("export.picture.unreadable"));
        case Reason::noAnswer:
            return L10n::format(
                QStringLiteral("export.picture.no_answer"), {},
                {qint64(
                    std::chrono::duration_cast<std::chrono::seconds>(ImageDecodeUtilities::pictureReadLimit).count())});
        case Reason::notAPicture:
            return L10n::string(QStringLiteral("export.picture.not_a_picture"));
        case Reason::cutShort:
            return L10n::string(QStringLiteral("export.picture.cut_short"));
        case Reason::tooManyPixels:
            return L10n::format(QStringLiteral("export.picture.too_many_pixels"), {},
                                {qint64(picture.pixels.width()), qint64(picture.pixels.height())});
        case Reason::gone:
            return L10n::string(QStringLiteral("export.picture.gone"));
    }
    return {};
}

// What the user is told of the pictures a PDF leaves out: which and why,
// file paths inside the document's folder given from there, a long list cut
// short; empty when none is left out.
QString leftOutNotice(const std::vector<DocumentExporter::LeftOutPicture>& pictures,
                      const std::optional<QUrl>& baseURL) {
    if (pictures.empty()) return {};
    QStringList lines;
    lines << (pictures.size() == 1
                  ? L10n::string(QStringLiteral("export.pdf_picture_left_out"))
                  : L10n::format(QStringLiteral("export.pdf_pictures_left_out"), {}, {qint64(pictures.size())}));
    const QString folder = baseURL && baseURL->isLocalFile() ? baseURL->toLocalFile() : QString();
    for (std::size_t i = 0; i < pictures.size() && i < kNamedPictures; ++i) {
        QString source = pictures[i].source;
        if (!folder.isEmpty() && QFileInfo(source).isAbsolute()) {
            const QString inside = QDir(folder).relativeFilePath(source);
            if (!inside.startsWith(QLatin1String("../"))) source = inside;
        }
        lines << L10n::format(QStringLiteral("export.pdf_left_out_line"), {}, {source, reasonText(pictures[i])});
    }
    if (pictures.size() > kNamedPictures) {
        lines << L10n::format(QStringLiteral("export.pdf_left_out_more"), {},
                              {qint64(pictures.size() - kNamedPictures)});
    }
    return lines.join(QLatin1Char('\n'));
}

void save(const Request& request, const Format& format, const QUrl& target) {
    std::optional<QString> failure;
    QString notice;
    try {
        Rendered rendered = format.render(request);
        notice = std::move(rendered.notice);
        failure = platform::writeFileAtomically(target.toLocalFile(), rendered.bytes);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure) {
        DocumentExporter::showFailureAlert(L10n::format(QString::fromLatin1(format.failedFormatKey), {}, {*failure}));
    } else if (!notice.isEmpty()) {
        showAlert(QMessageBox::Information, QStringLiteral("export.notice.title"), notice);
    }
}

void runExport(Request request, Format format) {
    // The caller's turn ends first; the panel opens on a later one.
    QTimer::singleShot(0, qApp, [request = std::move(request), format = std::move(format)]() mutable {
        platform::SavePanelOptions options;
        options.nameFieldStringValue = proposedName(request.title, format.suffix);
        options.allowedContentTypes = {QString::fromLatin1(format.mimeType)};
        options.canCreateDirectories = true;
        options.directoryURL = panelFolder(request.baseURL);
        currentPanelProvider()->run(
            options, QApplication::activeWindow(),
            [request = std::move(request), format = std::move(format)](std::optional<QUrl> chosen) {
                if (!chosen || !chosen->isLocalFile()) return;
                lastSave() = {request.baseURL, QUrl::fromLocalFile(QFileInfo(chosen->toLocalFile()).absolutePath())};
                save(request, format, *chosen);
            });
    });
}

}  // namespace

void DocumentExporter::exportHTML(std::string_view markdown, std::string_view title, const std::optional<QUrl>& baseURL,
                                  MarkdownTheme theme, double fontSize, std::string_view codeTheme) {
    runExport({std::string(markdown), std::string(title), baseURL, theme, fontSize, std::string(codeTheme)},
              {"text/html", ".html", "export.html_failed_format", [](const Request& request) {
                   const std::string html = request.html();
                   return Rendered{QByteArray(html.data(), qsizetype(html.size())), {}};
               }});
}

void DocumentExporter::exportPDF(std::string_view markdown, std::string_view title, const std::optional<QUrl>& baseURL,
                                 MarkdownTheme theme, double fontSize, std::string_view codeTheme) {
    runExport({std::string(markdown), std::string(title), baseURL, theme, fontSize, std::string(codeTheme)},
              {"application/pdf", ".pdf", "export.pdf_failed_format", [](const Request& request) {
                   Pdf made = pdf(request.html(), request.theme);
                   return Rendered{std::move(made.data), leftOutNotice(made.leftOut, request.baseURL)};
               }});
}

void DocumentExporter::showFailureAlert(const QString& message) {
    showAlert(QMessageBox::Warning, QStringLiteral("export.alert.title"), message);
}

void DocumentExporter::setSavePanelProvider(std::shared_ptr<platform::SavePanelProvider> provider) {
    panelProvider() = std::move(provider);
}

}  // namespace folivo
