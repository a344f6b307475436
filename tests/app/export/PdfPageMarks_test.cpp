// Pages marked while the next are drawn: the file is the one marked once
// written, whatever bytes each page was handed over with.
#include "app/export/PdfPageMarks.h"
#include "app/export/PdfPageWriter.h"
#include "app/export/PdfUpdate.h"
#include "tests/app/export/ExportTestSupport.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace folivo {
namespace {

// Kurdish words, whose joined letters Qt's writer names as presentation
// forms: every run of them is marked.
const QString kWords =
    QString::fromUtf8("\u0626\u06d5\u0645\u0695\u06c6 \u0633\u06ce\u0648 \u0628\u0627\u0632\u0627\u0695");

// A few pages of lines, as the export writes them: the file, the bytes Qt's
// writer wrote for each page but the last (taken as the next began) and the
// runs to mark on each page.
struct Written {
    QByteArray pdf;
    std::vector<std::string> pageBytes;
    std::vector<std::vector<PdfPageWriter::GlyphText>> runs;
};

Written writePages(int pages) {
    Written out;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        PdfPageWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        qsizetype start = 0;
        for (int page = 0; page < pages; ++page) {
            if (page > 0) {
                EXPECT_TRUE(writer.newPage());
                const QByteArray& bytes = buffer.data();
                out.pageBytes.emplace_back(bytes.constData() + start, std::size_t(bytes.size() - start));
                out.runs.push_back(writer.takeGlyphTexts());
                start = bytes.size();
            }
            // A size of each page's own: no page's runs stand on another.
            QFont font = painter.font();
            font.setPixelSize(14 + 4 * page);
            painter.setFont(font);
            for (int line = 0; line < 12; ++line)
                painter.drawText(QPointF(60, 80 + 50 * line), kWords + ' ' + QString::number(page * 100 + line));
        }
        painter.end();
        out.runs.push_back(writer.takeGlyphTexts());
    }
    out.pdf = buffer.data();
    return out;
}

// A copy of its own for each update, which writes the file in place.
QByteArray copyOf(const QByteArray& bytes) {
    return QByteArray(bytes.constData(), bytes.size());
}

// Marked from the finished file alone.
QByteArray markedOnceWritten(const Written& written) {
    QByteArray pdf = copyOf(written.pdf);
    PdfUpdate update(pdf);
    PdfUpdate::PageRuns byPage;
    for (const auto& runs : written.runs)
        for (const PdfPageWriter::GlyphText& run : runs) byPage[run.page].push_back(&run.run);
    update.markGlyphTexts(byPage);
    update.writeInto(pdf);
    return pdf;
}

TEST(PdfPageMarks, PagesMarkedAsTheyAreWrittenMakeTheFileMarkedOnceWritten) {
    const Written written = writePages(4);
    ASSERT_EQ(written.runs.size(), 4u);
    for (const auto& runs : written.runs) ASSERT_FALSE(runs.empty());
    const QByteArray wanted = markedOnceWritten(written);
    ASSERT_NE(wanted, written.pdf);
    EXPECT_TRUE(testing::pdfDrawnGlyphs(wanted).text.contains(kWords.section(' ', 0, 0)));

    // Each page's content is found among its own bytes, as the content the
    // finished file gives that page.
    const PdfUpdate finished(written.pdf);
    for (std::size_t page = 0; page < written.pageBytes.size(); ++page) {
        const auto content = PdfUpdate::writtenContent(written.pageBytes[page]);
        ASSERT_TRUE(content) << page;
        EXPECT_TRUE(finished.holdsContent(int(page), *content)) << page;
        EXPECT_FALSE(finished.holdsContent(int(page) + 1, *content)) << page;
    }

    // The bytes handed over: each page's own; another page's (its content
    // then not the page's); cut before the content's length; none that
    // read as a page. Each way the file is the same.
    const auto cutShort = [](std::string bytes) { return bytes.substr(0, bytes.rfind(" 0 obj\n")); };
    const std::vector<std::function<std::string(std::size_t)>> handedOver = {
        [&](std::size_t page) { return written.pageBytes[page]; },
        [&](std::size_t page) { return written.pageBytes[(page + 1) % written.pageBytes.size()]; },
        [&](std::size_t page) { return cutShort(written.pageBytes[page]); },
        [](std::size_t) { return std::string("%PDF-1.4\n"); },
    };
    for (std::size_t way = 0; way < handedOver.size(); ++way) {
        SCOPED_TRACE(way);
        std::vector<std::vector<PdfPageWriter::GlyphText>> runs = written.runs;
        QByteArray pdf = copyOf(written.pdf);
        PdfUpdate update(pdf);
        {
            PdfPageMarks marks;
            for (std::size_t page = 0; page < written.pageBytes.size(); ++page)
                marks.pageWritten(int(page), handedOver[way](page), std::move(runs[page]));
            marks.finish(update, std::move(runs.back()));
        }
        update.writeInto(pdf);
        EXPECT_EQ(pdf, wanted);
    }
}

// An export that fails while its pages are drawn drops the pages handed
// over, waiting on none but the one being marked.
TEST(PdfPageMarks, MarksNeverFinishedAreDropped) {
    Written written = writePages(3);
    PdfPageMarks marks;
    for (std::size_t page = 0; page < written.pageBytes.size(); ++page)
        marks.pageWritten(int(page), written.pageBytes[page], std::move(written.runs[page]));
}

}  // namespace
}  // namespace folivo
