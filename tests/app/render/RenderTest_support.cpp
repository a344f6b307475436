// Shared fixtures of the document rendering tests.
#include "tests/app/render/RenderTestSupport.h"

#include "platform/Resources.h"
#include "platform/UserDefaults.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

namespace folivo::testing {

std::unique_ptr<ThemeManager> makeThemeManager(MarkdownTheme theme) {
    auto manager = std::make_unique<ThemeManager>(std::make_shared<platform::MemoryUserDefaults>());
    manager->setCurrentTheme(theme);
    return manager;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

std::string readResource(const QString& relative) {
    QString path = platform::resourcePath(relative);
    if (path.isEmpty()) path = QStringLiteral(FOLIVO_TEST_DATA "/") + relative;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

QByteArray pngBytes(int width, int height, const QColor& color) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void FakeTypesetter::snapshot(const QString& formula, Done done) {
    log_->formulas.push_back(formula);
    std::optional<QImage> image;
    if (answer_) {
        image = QImage(*answer_, QImage::Format_ARGB32);
        image->fill(Qt::darkGreen);
    }
    QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done), image] { done(image); });
}

}  // namespace folivo::testing
