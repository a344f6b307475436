// The drawn symbols: every name the reader uses draws ink, an unknown one none.
#include "platform/SystemSymbols.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace folivo::platform {
namespace {

// Asks for each listed name whether the symbol exists, then renders it and counts its inked
// pixels, so a name that is known but draws nothing fails as well.
TEST(SystemSymbols, EveryNamedSymbolDraws) {
    for (const char* name :
         {"doc.text", "text.book.closed", "books.vertical", "speaker.wave.2", "book", "folder.badge.questionmark",
          "plus", "photo", "magnifyingglass", "chevron.up", "chevron.down", "xmark.circle.fill", "info.circle.fill",
          "exclamationmark.triangle.fill", "calendar", "person", "play.fill", "pause.fill", "stop.fill"}) {
        ASSERT_TRUE(SystemSymbols::exists(name)) << name;
        const QImage image = SystemSymbols::pixmap(name, 24, Qt::black, 1.0).toImage();
        int inked = 0;
        // Partly transparent pixels count as ink too, so thin, smoothed strokes are not missed.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(inked, 20) << name;
    }
    QImage image(8, 8, QImage::Format_ARGB32);
    QPainter painter(&image);
    // Only the return value is judged; the image is never filled or read.
    EXPECT_FALSE(SystemSymbols::draw(painter, "no.such.symbol", QRectF(0, 0, 8, 8), Qt::black));
}

}  // namespace
}  // namespace folivo::platform
