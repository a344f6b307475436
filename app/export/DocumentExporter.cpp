// The export commands: a save panel on the key window, then the file written
// atomically, or one alert naming what went wrong.
#include "app/export/DocumentExporter.h"

#include "app/shell/Alerts.h"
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

// What differs between the two commands.
struct Format {
    const char* mimeType;
    const char* suffix;
    // The alert's message, with the reason as its one argument.
    const char* failedFormatKey;
    // The file's bytes; throws when there are none.
    std::function<QByteArray(const Request&)> render;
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

void save(const Request& request, const Format& format, const QUrl& target) {
    std::optional<QString> failure;
    try {
        failure = platform::writeFileAtomically(target.toLocalFile(), format.render(request));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure) {
        DocumentExporter::showFailureAlert(L10n::format(QString::fromLatin1(format.failedFormatKey), {}, {*failure}));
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
                   return QByteArray(html.data(), qsizetype(html.size()));
               }});
}

void DocumentExporter::exportPDF(std::string_view markdown, std::string_view title, const std::optional<QUrl>& baseURL,
                                 MarkdownTheme theme, double fontSize, std::string_view codeTheme) {
    runExport({std::string(markdown), std::string(title), baseURL, theme, fontSize, std::string(codeTheme)},
              {"application/pdf", ".pdf", "export.pdf_failed_format",
               [](const Request& request) { return pdfData(request.html(), request.theme); }});
}

void DocumentExporter::showFailureAlert(const QString& message) {
    const QString title = L10n::string(QStringLiteral("export.alert.title"));
    QMessageBox alert(QMessageBox::Warning, title, title, QMessageBox::NoButton, QApplication::activeWindow());
    alert.setInformativeText(message);
    alert.addButton(L10n::string(QStringLiteral("common.ok")), QMessageBox::AcceptRole);
    Alerts::run(alert);
}

void DocumentExporter::setSavePanelProvider(std::shared_ptr<platform::SavePanelProvider> provider) {
    panelProvider() = std::move(provider);
}

}  // namespace folivo
