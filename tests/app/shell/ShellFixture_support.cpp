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

#include <algorithm>
#include <cstdint>
#include <vector>

namespace folivo::testing {

// Makes picture bytes, temporary files and an application for the shell tests. The noisy pictures
// draw on a generator with a fixed seed, so the same size gives the same pixels in every run; the
// PNG, GIF and BMP bytes are put together by hand, field by field. Waiting polls a condition while
// events run. The application fixture puts fake panels into the shared folder-access manager and,
// when it ends, restores the real provider, closes the windows, deletes them and only then checks
// that no screen is still counted.
QByteArray pngClaiming(int width, int height) {
    // A PNG chunk is the length, the type, the data and a checksum. The length counts the data
    // alone, while the checksum covers type and data.
    const auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        const QByteArray body = QByteArray(type) + data;
        quint32 crc = 0xFFFFFFFFu;
        for (const char ch : body) {
            crc ^= quint8(ch);
            // The bracket is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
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
    // Explicit lengths are needed where bytes contain zeros, which would otherwise end the string
    // early.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", {});
}

QByteArray noisyPicture(QSize size, const char* format) {
    QImage picture(size, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Unsigned arithmetic wraps, which the generator relies on. The top bits are used
            // because the low ones repeat after few steps.
            state = state * 1103515245u + 12345u;
            line[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), int(state >> 24));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A function that returns a value cannot use ASSERT, so a failed save is recorded and whatever
    // bytes exist are returned.
    EXPECT_TRUE(picture.save(&buffer, format)) << format;
    return bytes;
}

namespace {

// Palette indices in runs of a few pixels, changing from row to row.
int noisyIndex(int x, int y, int colours, std::uint32_t& state) {
    // The state is the caller's and moves on with each call, so pixels must be asked for in a
    // fixed order to give the same picture.
    state = state * 1103515245u + 12345u;
    // The top two bits add 0 to 3. For x = 7, y = 4, a draw of 2 and four colours: 1 + 1 + 2 = 4,
    // which wraps to index 0.
    return (x / 5 + y / 3 + int(state >> 30)) % colours;
}

void appendLittleEndian(QByteArray& out, std::uint32_t value, int bytes) {
    // Lowest byte first: 0x0102 in two bytes becomes 02 01. Higher bytes are dropped, so a GIF
    // side must stay below 65536.
    for (int i = 0; i < bytes; ++i) out.append(char(value >> (8 * i) & 0xff));
}

}  // namespace

QByteArray noisyGif(QSize size) {
    QByteArray out("GIF89a");
    appendLittleEndian(out, std::uint32_t(size.width()), 2);
    appendLittleEndian(out, std::uint32_t(size.height()), 2);
    out.append("\x81\x00\x00", 3);  // a table of four colours
    out.append("\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff", 12);
    out.append("\x2c\x00\x00\x00\x00", 5);
    appendLittleEndian(out, std::uint32_t(size.width()), 2);
    appendLittleEndian(out, std::uint32_t(size.height()), 2);
    out.append("\x00\x02", 2);  // no colours of its own; codes of 3 bits
    // A clear code before every second pixel keeps the table, and so the
    // codes, small.
    QByteArray codes;
    std::uint32_t bits = 0;
    int count = 0;
    const auto put = [&](int code) {
        // Codes fill each byte from its low end. Codes 4, 1 and 2 make 4 + 8 + 128 = 140 in nine
        // bits: byte 140 goes out and one bit waits for the next code.
        bits |= std::uint32_t(code) << count;
        for (count += 3; count >= 8; count -= 8, bits >>= 8) codes.append(char(bits & 0xff));
    };
    std::uint32_t state = 12345;
    int index = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x, ++index) {
            // Code 4 clears the table. The index runs on across rows, so the pairs hold for odd
            // widths too.
            if (index % 2 == 0) put(4);
            put(noisyIndex(x, y, 4, state));
        }
    }
    // Code 5 ends the data; the bits still waiting then go out in a last byte filled up with
    // zeros.
    put(5);
    if (count > 0) codes.append(char(bits & 0xff));
    // A block's length is one byte, so 600 bytes go out as 255, 255 and 90. The empty block after
    // the loop ends the image.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out.append(char(block.size())).append(block);
    }
    return out.append("\x00\x3b", 2);
}

QByteArray runLengthBmp(QSize size, int bitsPerPixel) {
    const bool four = bitsPerPixel == 4;
    const int colours = 16;
    QByteArray rows;
    std::uint32_t state = 12345;
    for (int y = 0; y < size.height(); ++y) {
        // The whole row is drawn first, since finding a run means looking ahead without moving the
        // generator.
        std::vector<int> line;
        for (int x = 0; x < size.width(); ++x) line.push_back(noisyIndex(x, y, colours, state));
        for (int x = 0; x < size.width();) {
            // After a zero byte, the counts 0, 1 and 2 are commands, not pixel counts, so fewer
            // than three remaining pixels are written as runs.
            if (y % 2 == 1 && size.width() - x >= 3) {
                // Written out: up to 254 pixels, two bytes at a time.
                const int n = std::min(size.width() - x, 254);
                rows.append('\0').append(char(n));
                QByteArray pixels;
                for (int i = 0; i < n; ++i) {
                    if (!four) {
                        pixels.append(char(line[std::size_t(x + i)]));
                    } else if (i % 2 == 0) {
                        // Two pixels share a byte, the first in the upper half: 3 and 10 become
                        // 0x3A.
                        pixels.append(char(line[std::size_t(x + i)] << 4));
                    } else {
                        pixels.back() = char(pixels.back() | line[std::size_t(x + i)]);
                    }
                }
                // Written-out pixels must fill an even number of bytes: five pixels of 4 bits take
                // three bytes and get a fourth.
                if (pixels.size() % 2) pixels.append('\0');
                rows.append(pixels);
                x += n;
                continue;
            }
            int n = 1;
            while (x + n < size.width() && n < 255 && line[std::size_t(x + n)] == line[std::size_t(x)]) ++n;
            const int value = line[std::size_t(x)];
            // At 4 bits a run alternates between the two halves of the byte, so both hold the
            // value: 5 becomes 0x55.
            rows.append(char(n)).append(char(four ? value << 4 | value : value));
            x += n;
        }
        rows.append("\x00\x00", 2);  // the row's end
    }
    rows.append("\x00\x01", 2);  // the picture's end
    QByteArray palette;
    for (int i = 0; i < colours; ++i) appendLittleEndian(palette, qRgb(i * 37 % 256, i * 91 % 256, i * 53 % 256), 4);
    // The two headers take 14 and 40 bytes and the sixteen colours 64, so the pixels start at 118.
    const std::uint32_t pixelsAt = 14 + 40 + std::uint32_t(palette.size());
    QByteArray out("BM");
    appendLittleEndian(out, pixelsAt + std::uint32_t(rows.size()), 4);
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, pixelsAt, 4);
    appendLittleEndian(out, 40, 4);
    appendLittleEndian(out, std::uint32_t(size.width()), 4);
    appendLittleEndian(out, std::uint32_t(size.height()), 4);
    appendLittleEndian(out, 1, 2);
    appendLittleEndian(out, std::uint32_t(bitsPerPixel), 2);
    appendLittleEndian(out, four ? 2 : 1, 4);  // run-length coded, 4 or 8 bits
    appendLittleEndian(out, std::uint32_t(rows.size()), 4);
    appendLittleEndian(out, 2835, 4);
    appendLittleEndian(out, 2835, 4);
    appendLittleEndian(out, std::uint32_t(colours), 4);
    appendLittleEndian(out, 0, 4);
    return out + palette + rows;
}

Folder::Folder() = default;

QUrl Folder::url(const QString& relative) const {
    return QUrl::fromLocalFile(relative.isEmpty() ? dir_.path() : dir_.filePath(relative));
}

QString Folder::write(const QString& relative, const QByteArray& bytes) const {
    const QString path = dir_.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // The failure is recorded but the path is still returned, so the test runs on.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(bytes);
    return path;
}

bool waitFor(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tried before the clock, so one that already holds succeeds even with no
    // time allowed. Each wait runs the event loop for about 10 ms.
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        QTest::qWait(10);
    }
    return true;
}

void flushDeletes() {
    // A null receiver means every object with a deletion pending, without waiting for the event
    // loop to come round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

AppFixture::AppFixture() {
    FolderAccessManager::shared().setPanelProvider(panels);
}

AppFixture::~AppFixture() {
    FolderAccessManager::shared().setPanelProvider(std::make_shared<platform::QtOpenPanelProvider>());
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) widget->close();
    // Closed windows may still be waiting for deletion; they have to be gone before the count
    // below is taken.
    flushDeletes();
    EXPECT_EQ(OpenContentTracker::shared().count(), 0) << "a screen was left counted";
}

std::unique_ptr<FolivoApp> AppFixture::makeApp() {
    FolivoApp::Options options;
    // The callbacks hold this fixture and the options point at its update controller, so the
    // application must be destroyed before the fixture.
    options.quit = [this] { ++quitRequests; };
    options.alert = [this](const QString& title, const QString& reason) { alerts << title + " | " + reason; };
    options.openInFileBrowser = [this](const QUrl& folder) { browsed << folder.toLocalFile(); };
    options.updates = &updates;
    return std::make_unique<FolivoApp>(theme, std::move(options));
}

}  // namespace folivo::testing
