// The export commands: a save panel on the key window, then the file written
// atomically, or one alert naming what went wrong.
#include "app/export/DocumentExporter.h"

#include "app/shell/L10n.h"
#include "platform/AtomicFileWriter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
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

// The file contents of a request; throws DocumentExporter::Error when it has none.
using Render = std::function<QByteArray(const Request&)>;

// The title as a file name: a slash would name a folder the user never chose.
QString proposedName(const std::string& title, const char* suffix) {
    QString name = QString::fromStdString(title);
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return name + QLatin1String(suffix);
}

void runExport(Request request, const char* mimeType, const char* suffix, const char* failedFormatKey, Render render) {
    // The caller's turn ends first; the panel opens on the next turn.
    QTimer::singleShot(
        0, qApp,
        [request = std::move(request), mimeType, suffix, failedFormatKey, render = std::move(render)]() mutable {
            platform::SavePanelOptions options;
            options.nameFieldStringValue = proposedName(request.title, suffix);
            options.allowedContentTypes = {QString::fromLatin1(mimeType)};
            options.canCreateDirectories = true;
            QWidget* window = QApplication::activeWindow();
            currentPanelProvider()->run(options, window,
                                        [request = std::move(request), failedFormatKey,
                                         render = std::move(render)](std::optional<QUrl> chosen) {
                                            if (!chosen || !chosen->isLocalFile()) return;
                                            std::optional<QString> failure;
                                            try {
                                                failure = platform::writeFileAtomically(chosen->toLocalFile(),
                                                                                        render(request));
                                            } catch (const std::exception& error) {
                                                failure = QString::fromUtf8(error.what());
                                            }
                                            if (failure) {
                                                DocumentExporter::showFailureAlert(
                                                    L10n::format(QString::fromLatin1(failedFormatKey), {}, {*failure}));
                                            }
                                        });
        });
}

}  // namespace

void DocumentExporter::exportHTML(std::string_view markdown, std::string_view title, const std::optional<QUrl>& baseURL,
                                  MarkdownTheme theme, double fontSize, std::string_view codeTheme) {
    runExport({std::string(markdown), std::string(title), baseURL, theme, fontSize, std::string(codeTheme)},
              "text/html", ".html", "export.html_failed_format", [](const Request& request) {
                  const std::string html = request.html();
                  return QByteArray(html.data(), qsizetype(html.size()));
              });
}

void DocumentExporter::exportPDF(std::string_view markdown, std::string_view title, const std::optional<QUrl>& baseURL,
                                 MarkdownTheme theme, double fontSize, std::string_view codeTheme) {
    runExport({std::string(markdown), std::string(title), baseURL, theme, fontSize, std::string(codeTheme)},
              "application/pdf", ".pdf", "export.pdf_failed_format",
              [](const Request& request) { return pdfData(request.html(), request.theme); });
}

void DocumentExporter::showFailureAlert(const QString& message) {
    QMessageBox alert(QMessageBox::Warning, L10n::string(QStringLiteral("export.alert.title")), QString(),
                      QMessageBox::NoButton, QApplication::activeWindow());
    alert.setText(L10n::string(QStringLiteral("export.alert.title")));
    alert.setInformativeText(message);
    alert.addButton(L10n::string(QStringLiteral("common.ok")), QMessageBox::AcceptRole);
    alert.exec();
}

void DocumentExporter::setSavePanelProvider(std::shared_ptr<platform::SavePanelProvider> provider) {
    panelProvider() = std::move(provider);
}

}  // namespace folivo
