// Marking the glyphs of each page with their characters while the pages
// after it are drawn.
//
// A right-to-left or Indic document has every line of every page marked
// (see PdfUpdate::markGlyphTexts): each page's content read again, marked
// and compressed anew. Done once the file is written, the export waits on
// all of it; done here, on a thread of its own as soon as Qt's writer has
// written a page, it is done by the time the last page is, on a machine
// with a core to spare (on a machine of one, the pages are marked once the
// file is written, as before). The marks are the same either way: a page's
// content marked here is set into the finished file only where that page's
// content is those very bytes, and every page marked here unread (its
// content not found, or no longer the page's) is marked from the finished
// file as before.
#pragma once

#include "app/export/PdfPageWriter.h"
#include "app/export/PdfUpdate.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace folivo {

class PdfPageMarks {
public:
    PdfPageMarks();
    // Drops the pages not marked yet: an export that failed waits only on
    // the page being marked at that moment.
    ~PdfPageMarks();
    PdfPageMarks(const PdfPageMarks&) = delete;
    PdfPageMarks& operator=(const PdfPageMarks&) = delete;

    // The bytes Qt's writer wrote for a page (it writes a page's objects
    // as the next page begins) and the runs on it to mark, all of that
    // page. Its content is found in the bytes here and marked on this
    // object's thread.
    void pageWritten(int page, std::string_view written, std::vector<PdfPageWriter::GlyphText> runs);

    // Waits for every page handed over and sets its marked content into
    // the file, then marks from the file the runs of pages not marked
    // here, and `rest` (the runs of pages whose bytes it was not given).
    void finish(PdfUpdate& update, std::vector<PdfPageWriter::GlyphText> rest);

private:
    struct Page {
        int page = 0;
        std::optional<PdfUpdate::WrittenContent> content;
        std::vector<PdfPageWriter::GlyphText> runs;
        bool marked = false;
        std::optional<std::string> body;  // the content marked, once done
    };
    void work(std::stop_token stop);

    std::mutex lock_;
    std::condition_variable_any wake_;
    std::deque<Page> waiting_;
    std::vector<Page> done_;
    // Pages to be marked from the finished file.
    std::vector<Page> unread_;
    bool closing_ = false;
    // Whether the process may run on more than one core: on one, marking
    // pages between the drawing of others only takes turns with it, and
    // every page is marked from the finished file.
    const bool spare_;
    // Last, so that it stops before what it works on goes.
    std::jthread thread_;
};

}  // namespace folivo
