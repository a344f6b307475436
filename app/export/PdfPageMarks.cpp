// Pages marked on a thread of their own while the export draws the next.
#include "app/export/PdfPageMarks.h"

#include <QThread>

#include <system_error>
#include <utility>

namespace folivo {

namespace {

std::vector<const PdfGlyphText::Run*> runsOf(const std::vector<PdfPageWriter::GlyphText>& runs) {
    std::vector<const PdfGlyphText::Run*> out;
    out.reserve(runs.size());
    for (const PdfPageWriter::GlyphText& run : runs) out.push_back(&run.run);
    return out;
}

}  // namespace

PdfPageMarks::PdfPageMarks() : spare_(QThread::idealThreadCount() > 1) {}

// The thread, the last member, is asked to stop and joined first.
PdfPageMarks::~PdfPageMarks() = default;

void PdfPageMarks::pageWritten(int page, std::string_view written, std::vector<PdfPageWriter::GlyphText> runs) {
    if (!spare_) {
        unread_.push_back(Page{.page = page, .content = std::nullopt, .runs = std::move(runs), .body = std::nullopt});
        return;
    }
    // Runs of another page than the one written are marked from the file.
    std::vector<PdfPageWriter::GlyphText> own, others;
    for (PdfPageWriter::GlyphText& run : runs) (run.page == page ? own : others).push_back(std::move(run));
    if (!others.empty())
        unread_.push_back(Page{.page = page, .content = std::nullopt, .runs = std::move(others), .body = std::nullopt});
    if (own.empty()) return;
    Page next{
        .page = page, .content = PdfUpdate::writtenContent(written), .runs = std::move(own), .body = std::nullopt};
    if (!next.content) {
        unread_.push_back(std::move(next));
        return;
    }
    if (!thread_.joinable()) {
        try {
            thread_ = std::jthread([this](std::stop_token stop) { work(stop); });
        } catch (const std::system_error&) {
            unread_.push_back(std::move(next));
            return;
        }
    }
    {
        const std::lock_guard hold(lock_);
        waiting_.push_back(std::move(next));
    }
    wake_.notify_one();
}

void PdfPageMarks::work(std::stop_token stop) {
    std::unique_lock hold(lock_);
    for (;;) {
        if (!wake_.wait(hold, stop, [this] { return !waiting_.empty() || closing_; })) return;
        if (waiting_.empty()) return;  // closing, and all done
        Page page = std::move(waiting_.front());
        waiting_.pop_front();
        hold.unlock();
        // A page that fails here (out of memory) is marked from the file,
        // where its failure is the export's.
        try {
            page.body = PdfUpdate::markedContent(*page.content, runsOf(page.runs));
            page.marked = true;
        } catch (...) {
            page.body.reset();
        }
        hold.lock();
        done_.push_back(std::move(page));
    }
}

void PdfPageMarks::finish(PdfUpdate& update, std::vector<PdfPageWriter::GlyphText> rest) {
    {
        const std::lock_guard hold(lock_);
        closing_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();

    std::vector<std::vector<PdfPageWriter::GlyphText>> left;
    for (Page& page : done_) {
        // A page where no run was found among its text is left as it is
        // where its text is the finished file's, as none would be found
        // there.
        const bool set =
            page.marked && (page.body ? update.replaceContent(page.page, *page.content, std::move(*page.body))
                                      : update.holdsContent(page.page, *page.content));
        if (!set) left.push_back(std::move(page.runs));
    }
    for (Page& page : unread_) left.push_back(std::move(page.runs));
    left.push_back(std::move(rest));
    done_.clear();
    unread_.clear();

    PdfUpdate::PageRuns byPage;
    for (const auto& runs : left)
        for (const PdfPageWriter::GlyphText& run : runs) byPage[run.page].push_back(&run.run);
    if (!byPage.empty()) update.markGlyphTexts(byPage);
}

}  // namespace folivo
