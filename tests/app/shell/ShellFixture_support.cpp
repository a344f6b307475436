// Shared pieces of the shell tests.
#include "ShellFixture.h"

#include "app/shell/FolderAccessManager.h"
#include "app/shell/OpenContentTracker.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QtEndian>

namespace folivo::testing {

QByteArray pngClaiming(int width, int height) {
    const auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        const QByteArray body = QByteArray(type) + data;
        quint32 crc = 0xFFFFFFFFu;
        for (const char ch : body) {
            crc ^= quint8(ch);
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        QByteArray sum(4, '\0');
        qToBigEndian<quint32>(~crc, sum.data());
        return out + body + sum;
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8;  // bit depth
    header[9] = 6;  // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", {});
}

QByteArray noisyPicture(QSize size, const char* format) {
    QImage picture(size, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1103515245u + 12345u;
            line[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), int(state >> 24));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format)) << format;
    return bytes;
}

Folder::Folder() = default;

QUrl Folder::url(const QString& relative) const {
    return QUrl::fromLocalFile(relative.isEmpty() ? dir_.path() : dir_.filePath(relative));
}

QString Folder::write(const QString& relative, const QByteArray& bytes) const {
    const QString path = dir_.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(bytes);
    return path;
}

bool waitFor(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        QTest::qWait(10);
    }
    return true;
}

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

AppFixture::AppFixture() {
    FolderAccessManager::shared().setPanelProvider(panels);
}

AppFixture::~AppFixture() {
    FolderAccessManager::shared().setPanelProvider(std::make_shared<platform::QtOpenPanelProvider>());
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) widget->close();
    flushDeletes();
    EXPECT_EQ(OpenContentTracker::shared().count(), 0) << "a screen was left counted";
}

std::unique_ptr<FolivoApp> AppFixture::makeApp() {
    FolivoApp::Options options;
    options.quit = [this] { ++quitRequests; };
    options.alert = [this](const QString& title, const QString& reason) { alerts << title + " | " + reason; };
    options.openInFileBrowser = [this](const QUrl& folder) { browsed << folder.toLocalFile(); };
    options.updates = &updates;
    return std::make_unique<FolivoApp>(theme, std::move(options));
}

}  // namespace folivo::testing
