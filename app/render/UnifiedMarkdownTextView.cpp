// Builds, shows and completes a document's styled text.
#include "app/render/UnifiedMarkdownTextView.h"

#include "app/document/RevisedBlock.h"
#include "app/embeds/CodeSyntaxHighlighter.h"
#include "app/pictures/PictureBudget.h"
#include "app/pictures/PictureDecoding.h"
#include "app/pictures/PictureFiles.h"
#include "app/render/MarkdownMermaidDiagramView.h"
#include "app/render/MathSnapshotter.h"
#include "app/render/UnifiedTextScrollController.h"
#include "app/shell/ImageDecodeUtilities.h"
#include "app/shell/L10n.h"
#include "app/shell/StartupTrace.h"
#include "app/shell/ThemeManager.h"
#include "diagrams/api/MermaidDiagram.h"
#include "diagrams/api/MermaidImageRenderer.h"
#include "diagrams/qt/DiagramImageConversion.h"
#include "platform/BackgroundDisposal.h"
#include "platform/SystemColors.h"
#include "platform/ThreadPriority.h"
#include "platform/WorkerPool.h"
#include "platform/net/ImageFetchService.h"
#include "platform/text/ColourEmoji.h"
#include "platform/text/FlexibleImageAttachment.h"
#include "platform/text/RichTextView.h"
#include "platform/text/ScriptFamilies.h"
#include "platform/text/SlantedFaces.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace folivo {

using Builder = MarkdownAttributedStringBuilder;

namespace {

// Builds run here, below the window's priority, two at a time in the whole
// program (a build highlights nothing: its code waits for the highlighting
// thread); only the first text of a view that shows nothing yet is built
// elsewhere (firstTextPool).
platform::WorkerPool& renderPool() {
    static platform::WorkerPool& pool = platform::newApplicationWorkerPool(2);
    return pool;
}

// The first text of a view that shows nothing yet is built here, at the
// process's own priority: its window stays empty until it comes, and below
// that priority a busy machine's other work would keep it waiting. These
// threads are never lowered; the rest of such a build goes on in renderPool.
platform::WorkerPool& firstTextPool() {
    static platform::WorkerPool& pool = platform::newApplicationWorkerPool(2);
    return pool;
}

// Code is highlighted on one thread, whose highlighter the start warms up:
// a script engine takes a tenth of a second and megabytes to start, and each
// thread that highlights keeps one of its own.
platform::WorkerPool& highlightPool() {
    static platform::WorkerPool& pool = platform::newApplicationWorkerPool(1);
    return pool;
}

// What a view shows first, while the first build of a long text runs: its
// beginning.
constexpr std::size_t kPreviewLength = 48 * 1024;

// Where the first part ends: at the first line break after kPreviewLength
// bytes that is outside fenced code; inside a line far longer than that (a
// pasted log), at a space after kPreviewLength bytes of it. None when the
// text is not longer.
std::optional<std::size_t> previewLength(std::string_view text) {
    bool inFence = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (!inFence && end - start > 4 * kPreviewLength) {
            const std::size_t space = text.find(' ', std::max(start, kPreviewLength));
            if (space < end) return space;
        }
        std::string_view line = text.substr(start, end - start);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line.substr(first).starts_with("```")) inFence = !inFence;
        start = end + 1;
        if (!inFence && start >= kPreviewLength && start < text.size()) return start;
    }
    return std::nullopt;
}

// Whether the text has a fence that opens a formula block ("```" and math,
// latex or tex, in any case).
bool hasFormulaFence(std::string_view text) {
    for (std::size_t at = text.find("```"); at != std::string_view::npos; at = text.find("```", at + 3)) {
        std::string_view rest = text.substr(at + 3, 16);
        rest = rest.substr(0, rest.find_first_of("\r\n"));
        std::string word;
        for (const char c : rest) {
            if (c != ' ' && c != '\t') word += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
        if (word == "math" || word == "latex" || word == "tex") return true;
    }
    return false;
}

// Whether the text has a fence that opens a code block ("```" or "~~~").
bool hasCodeFence(std::string_view text) {
    return text.find("```") != std::string_view::npos || text.find("~~~") != std::string_view::npos;
}

// Runs a job once, after the first paint of a widget that shows text.
class AfterFirstText : public QObject {
public:
    AfterFirstText(QWidget* widget, std::function<bool()> hasText, std::function<void()> job)
        : QObject(widget), hasText_(std::move(hasText)), job_(std::move(job)) {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && job_ && hasText_()) {
            // Once the paint is done.
            QTimer::singleShot(0, std::exchange(job_, {}));
            deleteLater();
        }
        return false;
    }

private:
    std::function<bool()> hasText_;
    std::function<void()> job_;
};

// Where each block's text begins, with the Markdown line it starts at, in
// text order: a position and a line of four bytes each when they fit (a
// long text has a million blocks), the build's own pairs otherwise.
class BlockPlaces {
public:
    BlockPlaces() = default;
    explicit BlockPlaces(std::vector<std::pair<qsizetype, std::int64_t>> wide) {
        const auto fitsIn32 = [](std::int64_t value) {
            return value >= 0 && value <= std::int64_t(std::numeric_limits<std::uint32_t>::max());
        };
        const bool fits = std::all_of(wide.begin(), wide.end(), [&](const auto& place) {
            return fitsIn32(place.first) && fitsIn32(place.second);
        });
        if (!fits) {
            wide_ = std::move(wide);
            return;
        }
        compact_.reserve(wide.size());
        for (const auto& [position, line] : wide) compact_.emplace_back(std::uint32_t(position), std::uint32_t(line));
    }

    // Calls `read` with the places, as pairs of a position and a line.
    template <typename Read>
    auto read(Read read) const {
        return wide_.empty() ? read(compact_) : read(wide_);
    }

    // Where the block that holds a line begins (the last one before it
    // when none does), and where the next block with a later line begins
    // (`textEnd` after the last); the whole text for a line before the
    // first block.
    std::pair<qsizetype, qsizetype> blockOfLine(std::int64_t line, qsizetype textEnd) const {
        return read([&](const auto& blocks) -> std::pair<qsizetype, qsizetype> {
            auto after = std::upper_bound(blocks.begin(), blocks.end(), line,
                                          [](std::int64_t l, const auto& block) { return l < block.second; });
            const qsizetype start = after == blocks.begin() ? 0 : qsizetype(std::prev(after)->first);
            return {start, after == blocks.end() ? textEnd : qsizetype(after->first)};
        });
    }

private:
    std::vector<std::pair<std::uint32_t, std::uint32_t>> compact_;
    std::vector<std::pair<qsizetype, std::int64_t>> wide_;
};

// Code blocks highlighted in one job, at most.
constexpr std::size_t kCodeBatchItems = 4;
constexpr qsizetype kCodeBatchLength = 8 * 1024;

// Decoding of downloaded images and drawing of diagrams.
QThreadPool& workPool() {
    return *QThreadPool::globalInstance();
}

ImageDecodeUtilities::DecodedPicture decodeLocalImage(const Builder::PendingLocalImage& item) {
    return ImageDecodeUtilities::decodePictureFile(item.path, item.decodeLimit);
}

// The grey and black ink of a picture on a transparent ground in another
// colour, its coverage kept; coloured ink stays as it is.
QImage inkInColor(const QImage& picture, const QColor& color) {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb rgb = color.rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int spread = std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
            if (qAlpha(p) > 0 && spread < 32) line[x] = qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), qAlpha(p));
        }
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(picture.devicePixelRatio());
    return image;
}

// Runs `call` on the GUI thread's next turn.
void onGuiThread(std::function<void()> call) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

class KatexFormulaTypesetter final : public FormulaTypesetter {
public:
    void snapshot(const QString& formula, Done done) override {
        snapshotter_.snapshot(formula, false, std::move(done));
    }

private:
    MathSnapshotter snapshotter_;
};

// The diagram's picture in the document's colours at two pixels a point;
// none when the module parses and lays it out but cannot draw it even scaled
// down (a side would be below a pixel, or the bitmap cannot be made). What
// the module finds wrong with the source is thrown.
std::optional<QImage> renderMermaidDiagram(const Builder::PendingMermaid& item) {
    dravix::MermaidImageRenderer renderer(MarkdownMermaidDiagramView::diagramTheme(item.theme),
                                          dravix::documentLayoutConfig);
    renderer.scale = 2.0;
    std::optional<dravix::DiagramImage> image = renderer.render(item.code);
    if (!image) return std::nullopt;
    QImage picture = dravix::toQImage(std::move(*image));
    if (picture.isNull()) return std::nullopt;
    return picture;
}

// What a diagram or formula shows in place of a picture that cannot be
// made: that it cannot be, and why, in its placeholder's size and font, and
// the same on hover.
struct PictureFailure {
    QImage picture;
    QString toolTip;
};

PictureFailure pictureFailure(const QString& title, const QString& reason, double fontSize, MarkdownTheme theme,
                              const QString& fontFamily) {
    return {Builder::messageImage(title, reason, fontSize > 0 ? fontSize : 16, theme, fontFamily),
            title + QStringLiteral(": ") + reason};
}

PictureFailure diagramFailure(const Builder::PendingMermaid& item, const std::optional<dravix::DiagramError>& error) {
    return pictureFailure(MarkdownMermaidDiagramView::failureTitle(), MarkdownMermaidDiagramView::failureReason(error),
                          item.fontSize, item.theme, item.fontFamily);
}

}  // namespace

class UnifiedMarkdownTextView::Coordinator {
public:
    // The inputs a build depends on; a build starts when they differ from
    // those of the text shown and of the build in flight.
    struct Inputs {
        // A text that differs from the one before is a new string: its
        // identity tells texts apart without reading them.
        std::shared_ptr<const std::string> content;
        MarkdownTheme theme = MarkdownTheme::sepia;
        double fontSize = -1;
        double lineHeight = -1;
        QString codeTheme;
        ImageLoadingPolicy imageLoadingPolicy = ImageLoadingPolicy::always;
        // Relative images resolve against it: a document that moved shows
        // the pictures of its new folder.
        std::optional<QUrl> baseURL;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };

    // Where the reader is, in terms a changed text can be searched for: the
    // Markdown block at the top of the view (its first line and how many
    // lines it spans, in `text`), how far into the block's text the
    // paragraph at the top begins, and how far below that paragraph's top
    // the view begins.
    struct ReadingPlace {
        std::shared_ptr<const std::string> text;
        std::int64_t line = 0;
        std::int64_t lines = 1;
        qsizetype intoBlock = 0;
        double offset = 0;
        friend bool operator==(const ReadingPlace&, const ReadingPlace&) = default;
    };
    // A place and where its block stands in the text of a build.
    struct Carried {
        std::optional<ReadingPlace> from;
        std::optional<RevisedBlock> revised;
    };

    Coordinator(UnifiedMarkdownTextView& view, std::optional<QUrl> baseURL, LinkHandler onLinkClicked,
                Services services)
        : view(view),
          onLinkClicked(std::move(onLinkClicked)),
          baseURL(std::move(baseURL)),
          services(std::move(services)) {
        if (!this->services.imageFetcher) this->services.imageFetcher = platform::ImageFetchService::shared();
        if (!this->services.renderMermaid) this->services.renderMermaid = renderMermaidDiagram;
        if (!this->services.decodeLocalImage) this->services.decodeLocalImage = decodeLocalImage;
        if (!this->services.makeFormulaTypesetter) {
            this->services.makeFormulaTypesetter = [] { return std::make_unique<KatexFormulaTypesetter>(); };
        }
    }

    ~Coordinator() {
        if (buildCancel) buildCancel->store(true);
        // A typesetter waiting on its page holds the list that holds it: let
        // both go with the view.
        for (const auto& weak : mathWorks) {
            if (auto work = weak.lock()) work->typesetter.reset();
        }
    }

    Inputs currentInputs() const {
        const ThemeManager& settings = view.themeManager_;
        return {view.content_,
                settings.currentTheme(),
                rawValue(settings.fontSize()),
                settings.lineHeight(),
                settings.codeTheme(),
                settings.imageLoadingPolicy(),
                baseURL};
    }

    void update() {
        const Inputs inputs = currentInputs();
        // While a build runs, its inputs are what the text will show: a change
        // taken back before it ends needs a build of its own too.
        if (buildCancel ? inputs == requested : inputs == applied) return;
        startBuild(inputs);
    }

    void startBuild(const Inputs& inputs) {
        if (buildCancel) buildCancel->store(true);
        const std::int64_t generation = ++renderGeneration;
        latestGeneration->store(generation);
        requested = inputs;
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        buildCancel = cancel;

        Builder::Environment environment = Builder::Environment::current();
        // Code is highlighted once its part of the text is shown.
        environment.deferHighlighting = true;
        environment.isCancelled = [cancel, latest = latestGeneration, generation] {
            return cancel->load(std::memory_order_relaxed) || latest->load(std::memory_order_relaxed) != generation;
        };
        QPointer<UnifiedMarkdownTextView> guard(&view);
        QThread* guiThread = view.thread();
        // Only a view that shows nothing yet shows a first part: later builds
        // replace a text the reader may be anywhere in.
        const bool firstBuild = appliedGeneration == 0;
        // The reader's block is looked for in the new text beside the build;
        // the reader may still move before it is shown.
        Carried carried{readingPlace(), std::nullopt};
        if (carried.from && carried.from->text == inputs.content) carried.from.reset();
        // Held by the build and by what it hands back, until both are done.
        std::shared_ptr<void> running(nullptr, [count = buildsRunning](void*) { --*count; });
        ++*buildsRunning;
        // The whole text, which replaces the first part, keeping the reader's
        // place.
        auto buildWhole = [guard, guiThread, generation, inputs, environment, carried, running]() mutable {
            auto result = std::make_shared<Builder::BuildResult>(
                Builder::build(*inputs.content, inputs.theme, inputs.codeTheme, inputs.baseURL, inputs.fontSize,
                               inputs.lineHeight, inputs.imageLoadingPolicy, environment));
            if (result->cancelled || !result->attributedString || environment.isCancelled()) return;
            result->attributedString->moveToThread(guiThread);
            // The scroll controller's own copy of the headings, and the block
            // places as the view keeps them, made here.
            auto headings = std::make_shared<std::map<std::int64_t, Builder::TextRange>>(result->headingRangesByLine);
            auto places = std::make_shared<BlockPlaces>(std::exchange(result->blockPositions, {}));
            if (const auto& from = carried.from) {
                carried.revised = RevisedBlock::locate(*from->text, *inputs.content, from->line, from->lines);
            }
            onGuiThread([guard, generation, inputs, result, headings, places, carried, running]() mutable {
                if (guard)
                    guard->coordinator_->applyBuild(generation, *result, inputs, std::move(*headings),
                                                    std::move(*places), std::move(carried));
                // What is left of the result is freed elsewhere too.
                platform::disposeInBackground(std::move(result));
                platform::disposeInBackground(std::move(headings));
                platform::releaseFreedMemoryInBackground();
            });
        };
        // Below the window's priority. A quick series of changes collapses:
        // an older build that has not begun yet never runs.
        auto inBackground = [environment, buildWhole]() mutable {
            platform::lowerCurrentThreadPriority();
            if (environment.isCancelled()) return;
            buildWhole();
        };
        // Both pools are made here, on the window's thread, as pools must be.
        platform::WorkerPool& background = renderPool();
        if (!firstBuild) {
            background.start(std::move(inBackground));
            return;
        }
        // A view that shows nothing yet shows a first part of a long text
        // while the whole is built, or a short text whole, as soon as it can.
        firstTextPool().start([guard, guiThread, generation, inputs, environment, buildWhole, inBackground,
                               background = &background]() mutable {
            if (environment.isCancelled()) return;
            const auto cut = previewLength(*inputs.content);
            if (!cut) {
                buildWhole();
                return;
            }
            auto preview = std::make_shared<Builder::BuildResult>(Builder::build(
                std::string_view(*inputs.content).substr(0, *cut), inputs.theme, inputs.codeTheme, inputs.baseURL,
                inputs.fontSize, inputs.lineHeight, inputs.imageLoadingPolicy, environment));
            if (preview->cancelled || !preview->attributedString || environment.isCancelled()) return;
            preview->attributedString->moveToThread(guiThread);
            onGuiThread([guard, generation, preview] {
                if (guard) guard->coordinator_->applyPreview(generation, *preview);
            });
            background->start(std::move(inBackground));
        });
    }

    void applyPreview(std::int64_t generation, Builder::BuildResult& preview) {
        if (generation != renderGeneration) return;
        startCode(std::move(preview.pendingCode), generation);
        view.textView_->replaceDocument(std::move(preview.attributedString));
        emit view.previewApplied(generation);
    }

    void applyBuild(std::int64_t generation, Builder::BuildResult& result, const Inputs& inputs,
                    std::map<std::int64_t, Builder::TextRange>&& headingsForController, BlockPlaces&& places,
                    Carried carried) {
        if (generation != renderGeneration) return;
        buildCancel.reset();
        // The code list is in place before the text: laying it out asks for
        // the code on screen.
        startCode(std::move(result.pendingCode), generation);
        // The lists of what the text waits for; the pictures the text shown
        // has of them already go in before the text is shown.
        std::vector<Builder::PendingRemoteImage> consent;
        std::shared_ptr<ImageWork> imageWork;
        if (!result.pendingRemoteImages.empty()) {
            if (inputs.imageLoadingPolicy == ImageLoadingPolicy::ask && !remoteImagesApproved) {
                // Nothing is downloaded until the reader agrees.
                consent = std::move(result.pendingRemoteImages);
            } else {
                imageWork = makeWork(std::move(result.pendingRemoteImages), generation, std::nullopt);
            }
        }
        auto localWork = makeLocalWork(std::move(result.pendingLocalImages), generation);
        auto diagramWork = makeDiagramWork(std::move(result.pendingMermaid), generation);
        auto mathWork = makeMathWork(std::move(result.pendingMath), generation);
        carryPictures(imageWork, images.lock(), *result.attributedString);
        carryPictures(localWork, localImages.lock(), *result.attributedString);
        carryPictures(diagramWork, diagrams.lock(), *result.attributedString);
        carryPictures(mathWork, formulas.lock(), *result.attributedString);

        platform::RichTextView& text = *view.textView_;
        const auto place = carryPlace(std::move(carried), inputs, places, result.attributedString->characterCount());
        if (place) {
            text.replaceDocument(std::move(result.attributedString), *place);
        } else {
            text.replaceDocument(std::move(result.attributedString));
        }
        keptShown = text.readingPlace();
        // The containers of the text before go elsewhere to be freed; the
        // controller's copy of the headings was made by the build's thread.
        platform::disposeInBackground(std::exchange(headingRanges, std::move(result.headingRangesByLine)));
        platform::disposeInBackground(std::exchange(blockPositions, std::move(places)));
        if (scrollController) {
            platform::disposeInBackground(
                std::exchange(scrollController->headingRangesByLine, std::move(headingsForController)));
        }
        applied = inputs;
        appliedGeneration = generation;
        awaitingConsent.clear();
        view.imagePrompt_->hide();

        // Every list is counted before any starts: one whose items all came
        // with the text ends as it starts.
        openLists = int(bool(imageWork)) + int(bool(localWork)) + int(bool(diagramWork)) + int(bool(mathWork));
        heldImages.reset();
        heldLocalImages.reset();
        heldDiagrams.reset();
        heldFormulas.reset();
        if (!consent.empty()) {
            awaitingConsent = std::move(consent);
            view.showImagePrompt();
        }
        if (imageWork) startRemoteImages(imageWork);
        // Diagrams and formulas before pictures: a picture waits for those
        // on screen.
        if (diagramWork) startMermaid(diagramWork);
        if (mathWork) startMath(mathWork);
        if (localWork) startLocalImages(localWork);
        rebuildWhenAnswered(result.unansweredPictures, generation);
        emit view.buildApplied(generation);
        if (openLists == 0) emit view.resolutionFinished(generation);
    }

    // A text built while a folder of its pictures did not answer shows their
    // link text only until it answers: then the text is built again (its
    // other pictures carried over), unless a newer one came meanwhile.
    void rebuildWhenAnswered(const std::vector<QString>& unanswered, std::int64_t generation) {
        std::set<QString> folders;
        for (const QString& path : unanswered) {
            const QString folder = QFileInfo(path).absolutePath();
            if (!folders.insert(folder).second) continue;
            QPointer<UnifiedMarkdownTextView> guard(&view);
            ImageDecodeUtilities::whenFolderAnswers(path, [guard, generation] {
                onGuiThread([guard, generation] {
                    if (!guard) return;
                    Coordinator& self = *guard->coordinator_;
                    if (self.appliedGeneration != generation || self.renderGeneration != generation) return;
                    self.startBuild(self.currentInputs());
                });
            });
        }
    }

    std::optional<ReadingPlace> readingPlace() {
        if (appliedGeneration == 0) return std::nullopt;
        const platform::RichTextView::TextPlace top = view.textView_->readingPlace();
        if (keptPlace && top == keptShown) return keptPlace;
        // The start of the text stays in view, whatever comes above it.
        if (top.position == 0 && top.offset <= 0) return std::nullopt;
        return blockPositions.read([&](const auto& blocks) -> std::optional<ReadingPlace> {
            const auto after =
                std::upper_bound(blocks.begin(), blocks.end(), top.position,
                                 [](qsizetype p, const auto& block) { return p < qsizetype(block.first); });
            if (after == blocks.begin()) return std::nullopt;
            const auto& block = *std::prev(after);
            const std::int64_t line = block.second;
            // Pieces of one block share its line.
            const auto next =
                std::find_if(after, blocks.end(), [&](const auto& other) { return std::int64_t(other.second) > line; });
            const std::int64_t lines =
                next == blocks.end() ? std::numeric_limits<std::int64_t>::max() : std::int64_t(next->second) - line;
            return ReadingPlace{applied.content, line, lines, top.position - qsizetype(block.first), top.offset};
        });
    }

    // Where the reader goes in a new text: the block they were in, found
    // again wherever the changes put it, as far into it as they were; none
    // keeps the place in the view's own way (the same text in other looks,
    // or the start of the text). Across a text that stops short of the
    // block (a file emptied, or being written) the place is kept until the
    // text comes back, unless the reader moves meanwhile.
    std::optional<platform::RichTextView::TextPlace> carryPlace(Carried carried, const Inputs& inputs,
                                                                const BlockPlaces& places, qsizetype textEnd) {
        const std::optional<ReadingPlace> now = readingPlace();
        keptPlace.reset();
        if (!now || now->text == inputs.content) return std::nullopt;
        // The reader moved while the text was built.
        if (carried.from != now || !carried.revised) {
            carried.revised = RevisedBlock::locate(*now->text, *inputs.content, now->line, now->lines);
        }
        const RevisedBlock& revised = *carried.revised;
        if (revised.cutShort) {
            keptPlace = now;
            return platform::RichTextView::TextPlace{places.blockOfLine(revised.line, textEnd).first, 0};
        }
        const auto [start, end] = places.blockOfLine(revised.line, textEnd);
        return platform::RichTextView::TextPlace{
            start + std::clamp<qsizetype>(now->intoBlock, 0, std::max<qsizetype>(end - start - 1, 0)), now->offset};
    }

    void approveRemoteImages() {
        remoteImagesApproved = true;
        view.imagePrompt_->hide();
        if (awaitingConsent.empty()) return;
        ++openLists;
        startRemoteImages(makeWork(std::exchange(awaitingConsent, {}), appliedGeneration, std::nullopt));
    }

    // One list of pending items worked through a window of a few at a time.
    // An item is taken up once its part of the text is laid out (on screen
    // or next to it) and, for diagrams, formulas and local pictures, lies
    // within `reach` of the view: a long text holds far more pictures than it
    // is worth making before the reader gets there. The item nearest the
    // view goes first (in text order among those on screen). An item whose
    // picture was let go to keep memory bounded waits again, and is made
    // again once the reader comes near it.
    // A local picture whose folder did not answer in time shows its link
    // text, `unanswered`, until the folder answers and it waits again.
    enum class ItemState : std::uint8_t { waiting, inFlight, shown, failed, unanswered };

    template <typename Item>
    struct Work {
        std::vector<Item> items;  // in text order
        std::vector<ItemState> states;
        // Whether an item has been tried (made, or found impossible) once.
        std::vector<bool> tried;
        // The bytes of the picture each shown item holds.
        std::vector<qsizetype> bytes;
        // What an item shows while it has no picture (its placeholder).
        std::vector<QImage> standIns;
        std::size_t triedCount = 0;
        int inFlight = 0;
        std::int64_t generation = 0;
        // How far from the view items are taken up, in view heights; none:
        // anywhere in a laid-out chunk.
        std::optional<double> reach;
        bool done = false;
    };

    template <typename Item>
    static qsizetype positionOf(const Item& item) {
        const auto& positions = item.attachment->positions();
        return positions.empty() ? 0 : positions.front();
    }

    template <typename Item>
    std::shared_ptr<Work<Item>> makeWork(std::vector<Item> items, std::int64_t generation,
                                         std::optional<double> reach) {
        auto work = std::make_shared<Work<Item>>();
        work->items = std::move(items);
        work->states.assign(work->items.size(), ItemState::waiting);
        work->tried.assign(work->items.size(), false);
        work->bytes.assign(work->items.size(), 0);
        work->standIns.reserve(work->items.size());
        for (const Item& item : work->items) work->standIns.push_back(item.attachment->image());
        work->generation = generation;
        work->reach = reach;
        return work;
    }

    void listFinished(std::int64_t generation) {
        if (generation != appliedGeneration || openLists <= 0) return;
        if (--openLists == 0) emit view.resolutionFinished(generation);
    }

    // Calls `visit` with the index of every item of laid-out chunks, in
    // text order, until it answers true.
    template <typename Item, typename Visit>
    void visitLaidOut(const Work<Item>& work, Visit visit) const {
        const platform::RichTextView& text = *view.textView_;
        const platform::ChunkedDocument& document = text.document();
        for (int chunk = 0; chunk < document.chunkCount(); ++chunk) {
            if (!text.isChunkLaidOut(chunk)) continue;
            const qsizetype start = document.chunkStart(chunk);
            const qsizetype end = document.chunkEnd(chunk);
            auto it = std::lower_bound(work.items.begin(), work.items.end(), start,
                                       [](const Item& item, qsizetype p) { return positionOf(item) < p; });
            for (; it != work.items.end() && positionOf(*it) < end; ++it) {
                if (visit(std::size_t(it - work.items.begin()))) return;
            }
        }
    }

    // The waiting item nearest the view among those of laid-out chunks and
    // within the list's reach, and within `bound` pixels of the view.
    template <typename W>
    std::optional<std::size_t> nearestWaiting(const W& work, std::optional<double> bound) const {
        const platform::RichTextView& text = *view.textView_;
        double reach =
            work.reach ? *work.reach * std::max(text.viewport()->height(), 1) : std::numeric_limits<double>::infinity();
        if (bound) reach = std::min(reach, *bound);
        std::optional<std::size_t> nearest;
        double nearestDistance = std::numeric_limits<double>::infinity();
        visitLaidOut(work, [&](std::size_t index) {
            if (work.states[index] != ItemState::waiting || awaitsItsFile(work, index)) return false;
            const double distance = text.distanceFromView(positionOf(work.items[index]));
            if (distance > reach || distance >= nearestDistance) return false;
            nearest = index;
            nearestDistance = distance;
            return false;
        });
        return nearest;
    }

    // Whether an item of the list on screen is still to come: waiting, or
    // being made.
    template <typename Item>
    bool awaitedOnScreen(const Work<Item>& work) const {
        if (work.generation != renderGeneration) return false;
        const platform::RichTextView& text = *view.textView_;
        bool awaited = false;
        visitLaidOut(work, [&](std::size_t index) {
            const ItemState state = work.states[index];
            awaited = (state == ItemState::waiting || state == ItemState::inFlight) &&
                      text.distanceFromView(positionOf(work.items[index])) <= 0;
            return awaited;
        });
        return awaited;
    }

    template <typename W>
    std::optional<std::size_t> takeNext(W& work, std::optional<double> bound = std::nullopt) {
        // A stale list starts nothing more: a newer build has its own.
        if (work.generation == renderGeneration) {
            if (const auto index = nearestWaiting(work, bound)) {
                work.states[*index] = ItemState::inFlight;
                ++work.inFlight;
                return index;
            }
        }
        const bool exhausted = work.triedCount == work.items.size() || work.generation != renderGeneration;
        if (exhausted && work.inFlight == 0 && !work.done) {
            work.done = true;
            listFinished(work.generation);
        }
        return std::nullopt;
    }

    // An item came back, with a picture put in place (of so many bytes) or
    // none.
    template <typename Item>
    void itemTried(Work<Item>& work, std::size_t index, std::optional<qsizetype> shownBytes) {
        --work.inFlight;
        noteTried(work, index, shownBytes);
    }

    // An item's try is over: shown with a picture of so many bytes, or
    // failed.
    template <typename Item>
    static void noteTried(Work<Item>& work, std::size_t index, std::optional<qsizetype> shownBytes) {
        if (!work.tried[index]) {
            work.tried[index] = true;
            ++work.triedCount;
        }
        if (shownBytes) {
            work.states[index] = ItemState::shown;
            work.bytes[index] = *shownBytes;
        } else {
            work.states[index] = ItemState::failed;
        }
    }

    using ImageWork = Work<Builder::PendingRemoteImage>;
    // Local pictures: places that show one file at one bound share its
    // decoded pixels, decoded once.
    struct LocalImageWork : Work<Builder::PendingLocalImage> {
        PictureFiles files;
        // Each place's natural size, from its file's header: a picture
        // decoded for the size it is shown at stands in it at that size.
        std::vector<QSizeF> naturals;
        // The bound the picture each place shows was decoded at (0: none).
        std::vector<double> decodedAt;
        // The newest decoding of each place in flight, and its turn; and how
        // many are in flight (two when one begun ahead of the reader has a
        // copy on the screen's turn).
        std::vector<std::shared_ptr<PictureDecoding::Job>> jobs;
        std::vector<PictureDecoding::Turn> turns;
        std::vector<std::uint8_t> flights;
        int jobsOnScreen = 0;
        int jobsAhead = 0;
        // Folders this list waits to answer again.
        std::set<QString> awaitedFolders;
    };

    // Whether an item waits for the same picture to be made for another.
    template <typename W>
    static bool awaitsItsFile(const W&, std::size_t) {
        return false;
    }
    static bool awaitsItsFile(const LocalImageWork& work, std::size_t index) { return work.files.isDecoding(index); }

    using DiagramWork = Work<Builder::PendingMermaid>;
    struct MathWork : Work<Builder::PendingMath> {
        std::unique_ptr<FormulaTypesetter> typesetter;
        bool busy = false;
        // Formulas come as dark ink on a transparent ground; in a dark theme
        // that ink takes this colour.
        std::optional<QColor> ink;
        // The theme a message in place of a formula is drawn in.
        MarkdownTheme theme = MarkdownTheme::sepia;
        // Items the web engine made no picture of, through no fault of their
        // own: a new text typesets them again.
        std::vector<bool> engineFailed;
    };

    // What tells a picture of the text shown apart: one of a new text with
    // the same key is the same picture.
    static const QUrl& pictureKey(const Builder::PendingRemoteImage& item) { return item.url; }
    static auto pictureKey(const Builder::PendingLocalImage& item) {
        return std::tie(item.path, item.decodeLimit, item.fileBytes, item.modified);
    }
    static auto pictureKey(const Builder::PendingMermaid& item) {
        return std::tie(item.code, item.theme, item.fontSize, item.fontFamily);
    }
    static const QString& pictureKey(const Builder::PendingMath& item) { return item.formula; }
    // Whether two lists draw the same item alike: formulas take the ink of
    // their theme.
    template <typename W>
    static bool drawnAlike(const W&, const W&) {
        return true;
    }
    static bool drawnAlike(const MathWork& a, const MathWork& b) { return a.ink == b.ink; }
    // Whether a new text takes an item's picture over: not a formula's
    // message that the engine failed it.
    template <typename W>
    static bool carried(const W&, std::size_t) {
        return true;
    }
    static bool carried(const MathWork& work, std::size_t i) { return !work.engineFailed[i]; }

    template <typename W>
    static void carryDecodedSize(W&, std::size_t, const W&, std::size_t) {}
    static void carryDecodedSize(LocalImageWork& work, std::size_t j, const LocalImageWork& from, std::size_t i) {
        work.decodedAt[j] = from.decodedAt[i];
    }

    // A new text shows the pictures the text shown has of the same items
    // from its first frame: it comes in with its pictures' sizes, so the
    // reader's place (inside a tall diagram) is shown right at once, not
    // the text below a placeholder until the picture is made again; and
    // nothing is made or fetched twice. Items whose picture was let go, or
    // is not there yet, wait as usual. `text` is the new text, not shown yet.
    template <typename W>
    void carryPictures(const std::shared_ptr<W>& work, const std::shared_ptr<W>& from,
                       const platform::ChunkedDocument& text) {
        if (!work || !from || from->generation != appliedGeneration || !drawnAlike(*work, *from)) return;
        using Key = std::decay_t<decltype(pictureKey(from->items.front()))>;
        std::map<Key, std::size_t> pictures;
        for (std::size_t i = 0; i < from->items.size(); ++i) {
            const ItemState state = from->states[i];
            const Builder::Attachment& attachment = from->items[i].attachment;
            if ((state != ItemState::shown && state != ItemState::failed) || !carried(*from, i)) continue;
            if (!attachment || attachment->version() == 0 || attachment->showsStandIn()) continue;
            pictures.try_emplace(Key(pictureKey(from->items[i])), i);
        }
        if (pictures.empty()) return;
        for (std::size_t j = 0; j < work->items.size(); ++j) {
            const auto found = pictures.find(Key(pictureKey(work->items[j])));
            if (found == pictures.end()) continue;
            const std::size_t i = found->second;
            const Builder::Attachment& attachment = work->items[j].attachment;
            attachment->takePicture(*from->items[i].attachment);
            attachment->refresh(text);
            carryDecodedSize(*work, j, *from, i);
            noteTried(*work, j,
                      from->states[i] == ItemState::shown ? std::optional<qsizetype>(from->bytes[i]) : std::nullopt);
        }
    }

    // The places of this text's pictures of one budget that hold one (how
    // far each is from the view left to a trim that needs it), each with the
    // list it is an item of and its index there.
    struct HeldPictures {
        std::vector<PictureBudget::Held> held;
        std::vector<std::pair<std::size_t, std::size_t>> items;
        // What lets an item of each list go (its placeholder keeps the
        // picture's size).
        std::vector<std::function<void(std::size_t)>> letGo;
    };

    template <typename W>
    void collectHeld(const std::shared_ptr<W>& work, HeldPictures& out) const {
        if (!work || work->generation != renderGeneration) return;
        const std::size_t list = out.letGo.size();
        out.letGo.push_back([work](std::size_t i) {
            work->items[i].attachment->releaseImage(work->standIns[i]);
            work->states[i] = ItemState::waiting;
            work->bytes[i] = 0;
        });
        for (std::size_t i = 0; i < work->items.size(); ++i) {
            if (work->states[i] != ItemState::shown) continue;
            out.held.push_back({0, positionOf(work->items[i]), heldKey(*work, i, out.held.size()), work->bytes[i],
                                work->items[i].attachment->copyBytes()});
            out.items.emplace_back(list, i);
        }
    }
    // Diagrams and formulas hold a picture each; places of one local file
    // share theirs.
    template <typename W>
    static std::uint64_t heldKey(const W&, std::size_t, std::size_t place) {
        return place;
    }
    static std::uint64_t heldKey(const LocalImageWork& work, std::size_t index, std::size_t) {
        return work.files.fileOf(index);
    }

    HeldPictures heldDiagramsAndFormulas() const {
        HeldPictures out;
        collectHeld(diagrams.lock(), out);
        collectHeld(formulas.lock(), out);
        return out;
    }
    HeldPictures heldPhotos() const {
        HeldPictures out;
        collectHeld(localImages.lock(), out);
        return out;
    }

    // Lets the pictures farthest from the view go while those of a budget
    // hold more than it, never one within `keepReach` view heights of it.
    // Called as the view moves: how far each place is from the view is
    // looked up only for a budget its pictures exceed.
    void trimPictures() {
        const platform::RichTextView& text = *view.textView_;
        const double keep = keepReach * std::max(text.viewport()->height(), 1);
        const auto trim = [&](HeldPictures pictures, qsizetype budget) {
            if (PictureBudget::bytesHeld(pictures.held) <= budget) return;
            for (PictureBudget::Held& place : pictures.held) place.distance = text.distanceFromView(place.position);
            for (const std::size_t i : PictureBudget::toLetGo(pictures.held, budget, keep)) {
                const auto [list, item] = pictures.items[i];
                pictures.letGo[list](item);
            }
        };
        trim(heldDiagramsAndFormulas(), pictureBudget);
        trim(heldPhotos(), photoBudget);
    }

    // A chunk came on screen: its pictures and code are wanted now.
    // Several chunks are often laid out in one turn: the pictures they bring
    // near are looked at once, after it.
    void chunkShown(int chunk) {
        viewMoved();
        chunkLaidOut(chunk);
    }

    // The text moved: pictures that came near are wanted. Many moves in one
    // turn of the event loop are looked at once, after it.
    void viewMoved() {
        if (fillScheduled) return;
        fillScheduled = true;
        QPointer<UnifiedMarkdownTextView> guard(&view);
        onGuiThread([guard] {
            if (!guard) return;
            guard->coordinator_->fillScheduled = false;
            guard->coordinator_->fillAll();
        });
    }

    void fillAll() {
        if (auto work = images.lock()) fillImages(work);
        // Diagrams and formulas before pictures: a picture waits for those
        // on screen.
        if (auto work = diagrams.lock()) fillDiagrams(work);
        if (auto work = formulas.lock()) typesetNext(work);
        if (auto work = localImages.lock()) fillLocalImages(work);
    }

    // Starts a list counted in openLists.
    void startRemoteImages(const std::shared_ptr<ImageWork>& work) {
        images = work;
        heldImages = work;
        fillImages(work);
    }

    void fillImages(const std::shared_ptr<ImageWork>& work) {
        while (work->inFlight < maxConcurrentDownloads && fetchNext(work)) {
        }
    }

    bool fetchNext(const std::shared_ptr<ImageWork>& work) {
        const auto index = takeNext(*work);
        if (!index) return false;
        const Builder::PendingRemoteImage& item = work->items[*index];
        QPointer<UnifiedMarkdownTextView> guard(&view);
        services.imageFetcher->fetch(item.url, [guard, work, index = *index](std::optional<QByteArray> body) {
            if (!guard) return;
            Coordinator& self = *guard->coordinator_;
            if (!body || work->generation != self.renderGeneration) {
                self.imageDone(work, index, std::nullopt);
                return;
            }
            // Decoding a large photograph would stall the window: it runs
            // off the GUI thread.
            workPool().start([guard, work, index, body = std::move(*body)] {
                platform::lowerCurrentThreadPriority();
                auto image = ImageDecodeUtilities::downsampledImage(body, remoteImageDecodeLimit);
                onGuiThread([guard, work, index, image = std::move(image)] {
                    if (!guard) return;
                    Coordinator& self = *guard->coordinator_;
                    std::optional<qsizetype> shown;
                    if (image && self.applyResolvedImage(work->items[index].attachment, *image, work->generation)) {
                        shown = image->sizeInBytes();
                    }
                    self.imageDone(work, index, shown);
                });
            });
        });
        return true;
    }

    void imageDone(const std::shared_ptr<ImageWork>& work, std::size_t index, std::optional<qsizetype> shown) {
        itemTried(*work, index, shown);
        fillImages(work);
    }

    std::shared_ptr<LocalImageWork> makeLocalWork(std::vector<Builder::PendingLocalImage> items,
                                                  std::int64_t generation) {
        if (items.empty()) return nullptr;
        auto work = std::make_shared<LocalImageWork>();
        static_cast<Work<Builder::PendingLocalImage>&>(*work) =
            std::move(*makeWork(std::move(items), generation, std::optional<double>(pictureReach)));
        using Key = std::decay_t<decltype(pictureKey(work->items.front()))>;
        std::vector<Key> keys;
        for (const Builder::PendingLocalImage& item : work->items) {
            keys.emplace_back(pictureKey(item));
            work->naturals.push_back(item.attachment->originalSize());
        }
        work->files = PictureFiles(keys);
        work->decodedAt.assign(work->items.size(), 0);
        work->jobs.resize(work->items.size());
        work->turns.assign(work->items.size(), PictureDecoding::Turn::ahead);
        work->flights.assign(work->items.size(), 0);
        return work;
    }

    void startLocalImages(const std::shared_ptr<LocalImageWork>& work) {
        localImages = work;
        heldLocalImages = work;
        fillLocalImages(work);
    }

    // Whether a diagram or formula on screen is still to come.
    bool diagramOrFormulaAwaitedOnScreen() const {
        const auto diagramWork = diagrams.lock();
        const auto mathWork = formulas.lock();
        return (diagramWork && awaitedOnScreen(*diagramWork)) || (mathWork && awaitedOnScreen(*mathWork));
    }

    // Local pictures are decoded once no diagram or formula on screen waits
    // (a photograph's decoding never holds one back), those on screen first,
    // on threads of their own: one off screen only once every picture on
    // screen is in. Each is decoded for the size its place is shown at.
    void fillLocalImages(const std::shared_ptr<LocalImageWork>& work) {
        if (work->generation == renderGeneration) recallPassed(work);
        while (work->jobsOnScreen < PictureDecoding::threads() && decodeNext(work, PictureDecoding::Turn::onScreen)) {
        }
        while (work->jobsAhead < PictureDecoding::threads() && decodeNext(work, PictureDecoding::Turn::ahead)) {
        }
        trimPictures();
    }

    // Decodings that have not begun and are no longer wanted on their turn
    // are called off and wait again: those of pictures the reader passed,
    // those that left the screen (they may come back on the turn ahead),
    // and those ahead that came on screen (they go on the screen's turn).
    // One ahead that has begun and came on screen gets a copy on the
    // screen's turn: at the lowest priority it could take seconds on a busy
    // machine, and the reader waits for it now; the first to end shows. A
    // picture shown smaller than the view shows it now (the window was
    // widened) is decoded again, showing what it has meanwhile.
    void recallPassed(const std::shared_ptr<LocalImageWork>& work) {
        const platform::RichTextView& text = *view.textView_;
        const double reach = pictureReach * std::max(text.viewport()->height(), 1);
        std::vector<std::size_t> hurried;
        visitLaidOut(*work, [&](std::size_t index) {
            const double distance = text.distanceFromView(positionOf(work->items[index]));
            if (work->states[index] == ItemState::shown) {
                if (distance <= 0 && work->decodedAt[index] > 0 && work->decodedAt[index] < shownBound(*work, index))
                    work->states[index] = ItemState::waiting;
                return false;
            }
            if (work->states[index] != ItemState::inFlight || work->flights[index] != 1) return false;
            const bool onScreenTurn = work->turns[index] == PictureDecoding::Turn::onScreen;
            const bool wanted = onScreenTurn ? distance <= 0 : distance > 0 && distance <= reach;
            if (wanted || !work->jobs[index]) return false;
            if (!work->jobs[index]->callOff()) {
                if (!onScreenTurn && distance <= 0) hurried.push_back(index);
                return false;
            }
            work->jobs[index].reset();
            --work->flights[index];
            --(onScreenTurn ? work->jobsOnScreen : work->jobsAhead);
            --work->inFlight;
            work->files.setDecoding(index, false);
            work->states[index] = ItemState::waiting;
            return false;
        });
        if (diagramOrFormulaAwaitedOnScreen()) return;
        for (const std::size_t index : hurried) {
            if (work->jobsOnScreen >= PictureDecoding::threads()) break;
            startDecoding(work, index, PictureDecoding::Turn::onScreen);
        }
    }

    // The bound (on the longer side, in pixels) a place's picture is decoded
    // at: the pixels its place covers on screen, at most the bound its text
    // asked for. A photograph of 4000 x 3000 shown 900 wide is decoded
    // 900 wide, at a fraction of the work of its whole.
    double shownBound(const LocalImageWork& work, std::size_t index) const {
        const Builder::PendingLocalImage& item = work.items[index];
        const platform::ChunkedDocument& document = view.textView_->document();
        const qsizetype position = positionOf(item);
        if (position < 0 || position >= document.characterCount()) return item.decodeLimit;
        QTextDocument& chunk = document.chunk(document.chunkAt(position));
        const QSizeF natural = work.naturals[index];
        const QSizeF shown =
            platform::FlexibleImageAttachment::laidOutSize(&chunk, natural, item.attachment->maxHeight()) *
            view.textView_->viewport()->devicePixelRatioF();
        const double longer = std::ceil(std::max(shown.width(), shown.height()));
        if (!(longer > 0) || longer >= std::max(natural.width(), natural.height())) return item.decodeLimit;
        return std::min(longer, item.decodeLimit);
    }

    bool decodeNext(const std::shared_ptr<LocalImageWork>& work, PictureDecoding::Turn turn) {
        std::optional<double> bound;
        if (work->generation == renderGeneration) {
            // Nothing is nearer than on screen: a bound below 0 takes none.
            if (diagramOrFormulaAwaitedOnScreen()) {
                bound = -1;
            } else if (turn == PictureDecoding::Turn::onScreen) {
                bound = 0;
            } else if (awaitedOnScreen(*work)) {
                bound = -1;
            }
        }
        const auto index = takeNext(*work, bound);
        if (!index) return false;
        // A file another place shows already is shown from the same pixels;
        // one found to hold no picture is no picture here either.
        const auto other = work->files.otherPlace(*index, [&](std::size_t place) {
            return (work->states[place] == ItemState::shown && work->decodedAt[place] >= shownBound(*work, *index)) ||
                   work->states[place] == ItemState::failed;
        });
        if (other) {
            std::optional<qsizetype> shown;
            if (work->states[*other] == ItemState::failed) {
                showLinkText(*work, *index);
            } else if (applyResolvedImage(work->items[*index].attachment, work->items[*other].attachment->image(),
                                          work->generation, {}, work->naturals[*index])) {
                shown = work->bytes[*other];
                work->decodedAt[*index] = work->decodedAt[*other];
            }
            itemTried(*work, *index, shown);
            return true;
        }
        startDecoding(work, *index, turn);
        return true;
    }

    // Hands a place's file to the decoding threads of the turn.
    void startDecoding(const std::shared_ptr<LocalImageWork>& work, std::size_t index, PictureDecoding::Turn turn) {
        work->files.setDecoding(index, true);
        // The worker gets the file, not the attachment: the text's objects
        // stay with the GUI thread.
        Builder::PendingLocalImage item = work->items[index];
        item.attachment.reset();
        item.decodeLimit = shownBound(*work, index);
        const double decodedAt = item.decodeLimit;
        QPointer<UnifiedMarkdownTextView> guard(&view);
        work->turns[index] = turn;
        ++work->flights[index];
        ++(turn == PictureDecoding::Turn::onScreen ? work->jobsOnScreen : work->jobsAhead);
        work->jobs[index] = PictureDecoding::start(
            [guard, work, index, item = std::move(item), decode = services.decodeLocalImage, decodedAt, turn] {
                ImageDecodeUtilities::DecodedPicture decoded = decode(item);
                onGuiThread([guard, work, index, decoded = std::move(decoded), decodedAt, turn] {
                    if (!guard) return;
                    guard->coordinator_->localImageDecoded(work, index, decoded, decodedAt, turn);
                });
            },
            turn);
    }

    void localImageDecoded(const std::shared_ptr<LocalImageWork>& work, std::size_t index,
                           const ImageDecodeUtilities::DecodedPicture& decoded, double decodedAt,
                           PictureDecoding::Turn turn) {
        --(turn == PictureDecoding::Turn::onScreen ? work->jobsOnScreen : work->jobsAhead);
        if (--work->flights[index] == 0) work->jobs[index].reset();
        // The later of a decoding and its copy: the first one's answer shows.
        if (work->states[index] != ItemState::inFlight) {
            fillLocalImages(work);
            return;
        }
        work->files.setDecoding(index, false);
        std::optional<qsizetype> shown;
        if (decoded.image && !decoded.image->isNull()) {
            if (applyResolvedImage(work->items[index].attachment, *decoded.image, work->generation, {},
                                   work->naturals[index])) {
                shown = decoded.image->sizeInBytes();
                work->decodedAt[index] = decodedAt;
            }
        } else {
            showLinkText(*work, index);
        }
        itemTried(*work, index, shown);
        if (!shown && decoded.unanswered && work->generation == renderGeneration) {
            work->states[index] = ItemState::unanswered;
            awaitFolder(work, work->items[index].path);
        }
        fillLocalImages(work);
    }

    // Pictures whose folder did not answer (a disk that stalls, or a
    // machine too busy to read in time) show their link text only until it
    // answers: then they are decoded again.
    void awaitFolder(const std::shared_ptr<LocalImageWork>& work, const QString& path) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!work->awaitedFolders.insert(folder).second) return;
        QPointer<UnifiedMarkdownTextView> guard(&view);
        std::weak_ptr<LocalImageWork> weak = work;
        ImageDecodeUtilities::whenFolderAnswers(path, [guard, weak, folder] {
            onGuiThread([guard, weak, folder] {
                const auto work = weak.lock();
                if (!guard || !work) return;
                guard->coordinator_->folderAnswers(work, folder);
            });
        });
    }

    void folderAnswers(const std::shared_ptr<LocalImageWork>& work, const QString& folder) {
        work->awaitedFolders.erase(folder);
        if (work->generation != renderGeneration) return;
        for (std::size_t i = 0; i < work->items.size(); ++i) {
            if (work->states[i] == ItemState::unanswered && QFileInfo(work->items[i].path).absolutePath() == folder)
                work->states[i] = ItemState::waiting;
        }
        fillLocalImages(work);
    }

    // A file that turned out to hold no whole picture (cut short, replaced,
    // gone) gives its place back to its link, as one found so while the
    // text was built.
    void showLinkText(const LocalImageWork& work, std::size_t index) {
        if (work.generation != renderGeneration) return;
        const Builder::PendingLocalImage& item = work.items[index];
        item.attachment->showText(item.linkText, item.linkColor, item.linkTarget);
        item.attachment->refresh(view.textView_->document());
        emit view.attachmentResolved(work.generation);
    }

    std::shared_ptr<DiagramWork> makeDiagramWork(std::vector<Builder::PendingMermaid> items, std::int64_t generation) {
        if (items.empty()) return nullptr;
        return makeWork(std::move(items), generation, std::optional<double>(pictureReach));
    }

    void startMermaid(const std::shared_ptr<DiagramWork>& work) {
        diagrams = work;
        heldDiagrams = work;
        fillDiagrams(work);
    }

    void fillDiagrams(const std::shared_ptr<DiagramWork>& work) {
        while (work->inFlight < maxConcurrentDiagrams && renderNext(work)) {
        }
    }

    bool renderNext(const std::shared_ptr<DiagramWork>& work) {
        const auto index = takeNext(*work);
        if (!index) return false;
        QPointer<UnifiedMarkdownTextView> guard(&view);
        workPool().start([guard, work, index = *index, item = work->items[*index], render = services.renderMermaid] {
            platform::lowerCurrentThreadPriority();
            std::optional<QImage> image;
            std::optional<dravix::DiagramError> error;
            try {
                image = render(item);
            } catch (...) {
                error = dravix::DiagramError::current();
            }
            // A diagram that cannot be drawn says so, and why, for good: its
            // placeholder would say the picture is still coming.
            std::optional<PictureFailure> failure;
            if (!image || image->isNull()) failure = diagramFailure(item, error);
            onGuiThread([guard, work, index, image = std::move(image), failure = std::move(failure)] {
                if (!guard) return;
                Coordinator& self = *guard->coordinator_;
                const Builder::Attachment& attachment = work->items[index].attachment;
                std::optional<qsizetype> shown;
                if (failure) {
                    // Not a picture the budget lets go: it is small, and
                    // making it again would only fail again.
                    self.applyResolvedImage(attachment, failure->picture, work->generation, failure->toolTip);
                } else if (self.applyResolvedImage(attachment, *image, work->generation)) {
                    shown = image->sizeInBytes();
                    self.traceFirst(attachment, "first_diagram_picture", "first_diagram");
                }
                self.itemTried(*work, index, shown);
                if (shown) self.trimPictures();
                self.fillDiagrams(work);
                if (auto pictures = self.localImages.lock()) self.fillLocalImages(pictures);
            });
        });
        return true;
    }

    std::shared_ptr<MathWork> makeMathWork(std::vector<Builder::PendingMath> items, std::int64_t generation) {
        if (items.empty()) return nullptr;
        auto work = std::make_shared<MathWork>();
        static_cast<Work<Builder::PendingMath>&>(*work) =
            std::move(*makeWork(std::move(items), generation, std::optional<double>(pictureReach)));
        if (colorScheme(requested.theme) == ColorScheme::dark) work->ink = textColor(requested.theme);
        work->theme = requested.theme;
        work->engineFailed.assign(work->items.size(), false);
        return work;
    }

    void startMath(const std::shared_ptr<MathWork>& work) {
        formulas = work;
        heldFormulas = work;
        std::erase_if(mathWorks, [](const auto& weak) { return weak.expired(); });
        mathWorks.push_back(work);
        typesetNext(work);
    }

    void typesetNext(const std::shared_ptr<MathWork>& work) {
        if (work->busy) return;
        const auto index = takeNext(*work);
        if (!index) {
            // A stale or finished list gives its typesetter (and its page) back.
            if (work->done) work->typesetter.reset();
            return;
        }
        // The page is made for the first formula that is wanted.
        if (!work->typesetter) work->typesetter = services.makeFormulaTypesetter();
        work->busy = true;
        QPointer<UnifiedMarkdownTextView> guard(&view);
        work->typesetter->snapshot(work->items[*index].formula, [guard, work, index = *index](FormulaPicture result) {
            // The typesetter that is calling back is released only on a later
            // turn of the event loop.
            onGuiThread([guard, work, index, result = std::move(result)] {
                if (!guard) return;
                Coordinator& self = *guard->coordinator_;
                work->busy = false;
                const Builder::PendingMath& item = work->items[index];
                std::optional<qsizetype> shown;
                if (result.image && !result.image->isNull()) {
                    const QImage picture = work->ink ? inkInColor(*result.image, *work->ink) : *result.image;
                    if (self.applyResolvedImage(item.attachment, picture, work->generation)) {
                        shown = picture.sizeInBytes();
                        self.traceFirst(item.attachment, "first_formula_picture", "first_formula");
                    }
                } else if (!result.failure.isEmpty()) {
                    // A formula that cannot be typeset says so, and why,
                    // for good: its placeholder would say it is coming.
                    const PictureFailure failure = pictureFailure(MathSnapshotter::failureTitle(), result.failure,
                                                                  item.fontSize, work->theme, item.fontFamily);
                    self.applyResolvedImage(item.attachment, failure.picture, work->generation, failure.toolTip);
                    work->engineFailed[index] = !result.lasting;
                }
                self.itemTried(*work, index, shown);
                if (shown) self.trimPictures();
                self.typesetNext(work);
                if (auto pictures = self.localImages.lock()) self.fillLocalImages(pictures);
            });
        });
    }

    // The launch trace's first formula or diagram: when the picture goes in,
    // and when the screen shows it where it stands.
    void traceFirst(const Builder::Attachment& attachment, const char* pictureMark, const char* screenMark) {
        if (!StartupTrace::enabled()) return;
        StartupTrace::mark(pictureMark);
        platform::RichTextView* text = view.textView_;
        StartupTrace::markWhenOnScreen(text->viewport(), screenMark,
                                       [text, weak = std::weak_ptr(attachment)]() -> std::optional<QRect> {
                                           const auto attachment = weak.lock();
                                           if (!attachment || attachment->positions().empty()) return std::nullopt;
                                           const QRectF line = text->lineRect(attachment->positions().front());
                                           if (line.isEmpty()) return std::nullopt;
                                           return line.toAlignedRect();
                                       });
    }

    // Puts a picture in its placeholder's place, with what it tells on hover
    // when that is not the text's own; false when the generation is no
    // longer the one shown. `natural`, when given, keeps the place at that
    // size, whatever the image's pixels.
    bool applyResolvedImage(const Builder::Attachment& attachment, const QImage& image, std::int64_t generation,
                            const QString& toolTip = {}, std::optional<QSizeF> natural = std::nullopt) {
        if (generation != renderGeneration || !attachment) return false;

        attachment->setToolTip(toolTip);
        if (natural && !natural->isEmpty()) {
            attachment->setImage(image, *natural);
        } else {
            attachment->setImage(image);
        }
        attachment->refresh(view.textView_->document());
        emit view.attachmentResolved(generation);
        return true;
    }

    // Code left plain by the build, highlighted a chunk at a time as the
    // chunks are laid out (on screen or next to it), a few blocks per job on
    // the build threads, whose highlighters are warm.
    struct CodeWork {
        std::int64_t generation = 0;
        std::vector<Builder::PendingCode> items;  // in text order
        std::vector<bool> queued;
        std::vector<std::size_t> queue;
        QString codeTheme;
        MarkdownTheme theme = MarkdownTheme::sepia;
        bool running = false;
        // The faces of the comments' slanted letters, the families of pieces
        // of one script and the colour emoji, with the looks judged kept
        // from job to job (one job runs at a time).
        platform::SlantedFaces faces;
        platform::ScriptFamilies families;
        platform::ColourEmoji emoji;
    };

    void startCode(std::vector<Builder::PendingCode> items, std::int64_t generation) {
        code = std::make_shared<CodeWork>();
        code->generation = generation;
        code->items = std::move(items);
        code->queued.assign(code->items.size(), false);
        code->codeTheme = requested.codeTheme;
        code->theme = requested.theme;
    }

    void chunkLaidOut(int chunk) {
        if (!code || code->items.empty()) return;
        const platform::ChunkedDocument& document = view.textView_->document();
        if (chunk < 0 || chunk >= document.chunkCount()) return;
        const qsizetype start = document.chunkStart(chunk);
        const qsizetype end = document.chunkEnd(chunk);
        auto& items = code->items;
        auto it = std::lower_bound(items.begin(), items.end(), start,
                                   [](const Builder::PendingCode& item, qsizetype p) { return item.position < p; });
        for (; it != items.end() && it->position < end; ++it) {
            const std::size_t index = std::size_t(it - items.begin());
            if (code->queued[index]) continue;
            code->queued[index] = true;
            code->queue.push_back(index);
        }
        highlightNext(code);
    }

    void highlightNext(const std::shared_ptr<CodeWork>& work) {
        if (work != code || work->running) return;
        platform::RichTextView& text = *view.textView_;
        const platform::ChunkedDocument& document = text.document();
        // Code whose chunk went out of view waits until it is back.
        std::erase_if(work->queue, [&](std::size_t index) {
            const bool gone = !text.isChunkLaidOut(document.chunkAt(work->items[index].position));
            if (gone) work->queued[index] = false;
            return gone;
        });
        // What the reader sees first: the code nearest the top of the view,
        // the code below it before the code above.
        const qsizetype top = text.topPosition();
        const auto distance = [&](std::size_t index) {
            const qsizetype position = work->items[index].position;
            return position >= top ? position - top : 2 * (top - position);
        };
        std::sort(work->queue.begin(), work->queue.end(),
                  [&](std::size_t a, std::size_t b) { return distance(a) > distance(b); });
        std::vector<Builder::PendingCode> batch;
        qsizetype length = 0;
        while (!work->queue.empty() && batch.size() < kCodeBatchItems && length < kCodeBatchLength) {
            batch.push_back(work->items[work->queue.back()]);
            length += batch.back().code.size();
            work->queue.pop_back();
        }
        if (batch.empty()) return;
        work->running = true;
        QPointer<UnifiedMarkdownTextView> guard(&view);
        highlightPool().start([guard, work, batch = std::move(batch)] {
            platform::lowerCurrentThreadPriority();
            auto& highlighter = CodeSyntaxHighlighter::shared();
            const QColor background = highlighter.themeBackgroundColor(work->codeTheme)
                                          .value_or(Builder::codeBlockFallbackBackground(work->theme));
            std::vector<std::pair<qsizetype, platform::AttributedString>> done;
            for (const Builder::PendingCode& item : batch) {
                auto highlighted = highlighter.highlight(item.code, item.language, work->codeTheme);
                // Only a result of the very same characters can take the
                // plain code's place.
                if (highlighted && highlighted->text() == item.code) {
                    done.emplace_back(item.position, Builder::codeBlockText(*highlighted, background, work->faces,
                                                                            work->families, work->emoji));
                }
            }
            onGuiThread([guard, work, done = std::move(done)] {
                if (!guard) return;
                Coordinator& self = *guard->coordinator_;
                work->running = false;
                if (work != self.code) return;
                self.applyHighlighting(done);
                self.highlightNext(work);
            });
        });
    }

    void applyHighlighting(const std::vector<std::pair<qsizetype, platform::AttributedString>>& done) {
        const platform::ChunkedDocument& document = view.textView_->document();
        for (const auto& [position, text] : done) {
            const int chunk = document.chunkAt(position);
            QTextDocument& part = document.chunk(chunk);
            const qsizetype local = position - document.chunkStart(chunk);
            if (local + text.length() >= part.characterCount()) continue;
            QTextCursor cursor(&part);
            cursor.beginEditBlock();
            for (const auto& run : text.runs()) {
                cursor.setPosition(int(local + run.start));
                cursor.setPosition(int(local + run.end()), QTextCursor::KeepAnchor);
                cursor.setCharFormat(run.format);
            }
            cursor.endEditBlock();
        }
        if (!done.empty()) emit view.codeHighlighted(code->generation);
    }

    UnifiedMarkdownTextView& view;
    LinkHandler onLinkClicked;
    std::optional<QUrl> baseURL;
    QPointer<UnifiedTextScrollController> scrollController;
    Services services;

    std::shared_ptr<std::atomic<bool>> buildCancel;
    // Builds started and not yet done with, those superseded too.
    std::shared_ptr<std::atomic<int>> buildsRunning = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<std::int64_t>> latestGeneration = std::make_shared<std::atomic<std::int64_t>>(0);
    std::int64_t renderGeneration = 0;
    std::int64_t appliedGeneration = 0;
    Inputs applied;
    Inputs requested;
    std::map<std::int64_t, Builder::TextRange> headingRanges;
    BlockPlaces blockPositions;
    int openLists = 0;
    std::vector<std::weak_ptr<MathWork>> mathWorks;
    std::shared_ptr<CodeWork> code;
    // The lists of the text shown; older lists live on while their last
    // items are in flight.
    std::weak_ptr<ImageWork> images;
    std::weak_ptr<LocalImageWork> localImages;
    std::weak_ptr<DiagramWork> diagrams;
    std::weak_ptr<MathWork> formulas;
    std::shared_ptr<ImageWork> heldImages;
    std::shared_ptr<LocalImageWork> heldLocalImages;
    std::shared_ptr<DiagramWork> heldDiagrams;
    std::shared_ptr<MathWork> heldFormulas;

    qsizetype pictureBudget = defaultPictureBudget;
    qsizetype photoBudget = defaultPhotoBudget;
    bool fillScheduled = false;
    bool remoteImagesApproved = false;
    // The reader's place in a longer text, kept across one that stops short
    // of it, and the place the view shows meanwhile (which the reader leaves
    // by moving).
    std::optional<ReadingPlace> keptPlace;
    platform::RichTextView::TextPlace keptShown;
    std::vector<Builder::PendingRemoteImage> awaitingConsent;
};

UnifiedMarkdownTextView::UnifiedMarkdownTextView(ThemeManager& themeManager, std::string content,
                                                 std::optional<QUrl> baseURL, LinkHandler onLinkClicked,
                                                 UnifiedTextScrollController* scrollController, QWidget* parent,
                                                 Services services)
    : UnifiedMarkdownTextView(themeManager, std::make_shared<const std::string>(std::move(content)), std::move(baseURL),
                              std::move(onLinkClicked), scrollController, parent, std::move(services)) {}

UnifiedMarkdownTextView::UnifiedMarkdownTextView(ThemeManager& themeManager, std::shared_ptr<const std::string> content,
                                                 std::optional<QUrl> baseURL, LinkHandler onLinkClicked,
                                                 UnifiedTextScrollController* scrollController, QWidget* parent,
                                                 Services services)
    : QWidget(parent),
      themeManager_(themeManager),
      content_(content ? std::move(content) : std::make_shared<const std::string>()),
      textView_(new platform::RichTextView(this)),
      imagePrompt_(new QWidget(this)),
      imagePromptLabel_(new QLabel(imagePrompt_)),
      imagePromptButton_(new QPushButton(imagePrompt_)),
      coordinator_(std::make_unique<Coordinator>(*this, std::move(baseURL), std::move(onLinkClicked), services)) {
    const bool hadTypesetter = bool(services.makeFormulaTypesetter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(imagePrompt_);
    layout->addWidget(textView_, 1);

    auto* promptLayout = new QHBoxLayout(imagePrompt_);
    promptLayout->setContentsMargins(10, 6, 10, 6);
    promptLayout->addWidget(imagePromptLabel_, 1);
    promptLayout->addWidget(imagePromptButton_);
    imagePromptLabel_->setWordWrap(true);
    imagePromptLabel_->setText(L10n::string(QStringLiteral("render.remote_images.message")));
    imagePromptButton_->setText(L10n::string(QStringLiteral("render.remote_images.load")));
    imagePrompt_->setObjectName(QStringLiteral("remoteImagePrompt"));
    imagePrompt_->setAttribute(Qt::WA_StyledBackground);
    imagePrompt_->hide();
    connect(imagePromptButton_, &QPushButton::clicked, this, &UnifiedMarkdownTextView::loadRemoteImages);

    connect(textView_, &platform::RichTextView::linkClicked, this, [this](const QUrl& url) {
        if (coordinator_->onLinkClicked) coordinator_->onLinkClicked(url);
    });
    connect(textView_, &platform::RichTextView::chunkLaidOut, this,
            [this](int chunk) { coordinator_->chunkShown(chunk); });
    connect(textView_, &platform::RichTextView::viewMoved, this, [this] { coordinator_->viewMoved(); });
    // Only the settings that shape the text can start a build.
    const auto changed = [this] { updateView(); };
    connect(&themeManager_, &ThemeManager::currentThemeChanged, this, [this, changed] {
        applyThemeColors();
        changed();
    });
    connect(&themeManager_, &ThemeManager::fontSizeChanged, this, changed);
    connect(&themeManager_, &ThemeManager::lineHeightChanged, this, changed);
    connect(&themeManager_, &ThemeManager::codeThemeChanged, this, changed);
    connect(&themeManager_, &ThemeManager::imageLoadingPolicyChanged, this, changed);

    applyThemeColors();
    setScrollController(scrollController);
    StartupTrace::watchText(
        textView_->viewport(), [this] { return !textView_->document().isEmpty(); },
        [this] { return appliedGeneration() > 0 && appliedGeneration() == renderGeneration(); });
    coordinator_->startBuild(coordinator_->currentInputs());
    // Typesetting formulas needs the web engine, whose start would stall the
    // window once it shows: it starts now, while the first build runs, when
    // a formula stands in the first part of the text. Formulas further down
    // are typeset once the reader comes near them, and start it then.
    if (!hadTypesetter && hasFormulaFence(std::string_view(*content_).substr(0, kPreviewLength)))
        MathSnapshotter::prepare();
    // So does the code highlighter's start: now, when code stands in the first
    // part of the text, else once the first text is on the screen.
    if (hasCodeFence(std::string_view(*content_).substr(0, kPreviewLength))) {
        warmUpHighlighting(themeManager_.codeTheme());
    } else {
        new AfterFirstText(
            textView_->viewport(), [this] { return !textView_->document().isEmpty(); },
            [codeTheme = themeManager_.codeTheme()] { warmUpHighlighting(codeTheme); });
    }
}

UnifiedMarkdownTextView::~UnifiedMarkdownTextView() = default;

void UnifiedMarkdownTextView::warmUpHighlighting(const QString& codeTheme) {
    static std::atomic<bool> started = false;
    if (started.exchange(true)) return;
    highlightPool().start([codeTheme] {
        platform::lowerCurrentThreadPriority();
        CodeSyntaxHighlighter::shared().warmUp(codeTheme);
    });
}

void UnifiedMarkdownTextView::setContent(std::string content) {
    if (content == *content_) {
        updateView();
        return;
    }
    setContent(std::make_shared<const std::string>(std::move(content)));
}

void UnifiedMarkdownTextView::setContent(std::shared_ptr<const std::string> content) {
    if (!content) content = std::make_shared<const std::string>();
    // The same text in a new string changes nothing.
    if (content != content_ && *content != *content_) {
        platform::disposeInBackground(std::exchange(content_, std::move(content)));
    }
    updateView();
}

void UnifiedMarkdownTextView::setScrollController(UnifiedTextScrollController* scrollController) {
    if (!scrollController) return;
    scrollController->textView = textView_;
    if (coordinator_->scrollController != scrollController) {
        coordinator_->scrollController = scrollController;
        if (coordinator_->appliedGeneration > 0) scrollController->headingRangesByLine = coordinator_->headingRanges;
    }
}

void UnifiedMarkdownTextView::setBaseURL(std::optional<QUrl> baseURL) {
    coordinator_->baseURL = std::move(baseURL);
    updateView();
}

const std::optional<QUrl>& UnifiedMarkdownTextView::baseURL() const {
    return coordinator_->baseURL;
}

void UnifiedMarkdownTextView::updateView() {
    coordinator_->update();
}

void UnifiedMarkdownTextView::rebuild() {
    coordinator_->startBuild(coordinator_->currentInputs());
}

std::optional<qsizetype> UnifiedMarkdownTextView::positionOfLine(std::int64_t line) const {
    return coordinator_->blockPositions.read([&](const auto& blocks) -> std::optional<qsizetype> {
        const auto after = std::upper_bound(blocks.begin(), blocks.end(), line,
                                            [](std::int64_t l, const auto& block) { return l < block.second; });
        if (after == blocks.begin()) return std::nullopt;
        return std::prev(after)->first;
    });
}

std::optional<qsizetype> UnifiedMarkdownTextView::positionAfterLine(std::int64_t line) const {
    if (coordinator_->appliedGeneration == 0) return std::nullopt;
    return coordinator_->blockPositions.read([&](const auto& blocks) -> std::optional<qsizetype> {
        const auto after = std::upper_bound(blocks.begin(), blocks.end(), line,
                                            [](std::int64_t l, const auto& block) { return l < block.second; });
        if (after == blocks.end()) return textView_->document().characterCount();
        return after->first;
    });
}

std::optional<std::int64_t> UnifiedMarkdownTextView::lineAtPosition(qsizetype position) const {
    return coordinator_->blockPositions.read([&](const auto& blocks) -> std::optional<std::int64_t> {
        const auto after = std::upper_bound(blocks.begin(), blocks.end(), position,
                                            [](qsizetype p, const auto& block) { return p < qsizetype(block.first); });
        if (after == blocks.begin()) return std::nullopt;
        return std::prev(after)->second;
    });
}

void UnifiedMarkdownTextView::setPictureBudget(qsizetype bytes) {
    coordinator_->pictureBudget = std::max<qsizetype>(bytes, 0);
    coordinator_->trimPictures();
}

qsizetype UnifiedMarkdownTextView::pictureBytes() const {
    return PictureBudget::bytesHeld(coordinator_->heldDiagramsAndFormulas().held);
}

void UnifiedMarkdownTextView::setPhotoBudget(qsizetype bytes) {
    coordinator_->photoBudget = std::max<qsizetype>(bytes, 0);
    coordinator_->trimPictures();
}

qsizetype UnifiedMarkdownTextView::photoBytes() const {
    return PictureBudget::bytesHeld(coordinator_->heldPhotos().held);
}

int UnifiedMarkdownTextView::photosHeld() const {
    std::set<std::uint64_t> files;
    for (const PictureBudget::Held& place : coordinator_->heldPhotos().held) files.insert(place.key);
    return int(files.size());
}

std::int64_t UnifiedMarkdownTextView::renderGeneration() const {
    return coordinator_->renderGeneration;
}

std::int64_t UnifiedMarkdownTextView::appliedGeneration() const {
    return coordinator_->appliedGeneration;
}

bool UnifiedMarkdownTextView::isAwaitingImageConsent() const {
    return !coordinator_->awaitingConsent.empty();
}

bool UnifiedMarkdownTextView::isBuilding() const {
    return coordinator_->buildsRunning->load() > 0;
}

bool UnifiedMarkdownTextView::isMakingPictures() const {
    const Coordinator& c = *coordinator_;
    const auto busy = [&](const auto& weak) {
        const auto work = weak.lock();
        return work && work->generation == c.renderGeneration && work->inFlight > 0;
    };
    if (c.fillScheduled || busy(c.images) || busy(c.localImages) || busy(c.diagrams) || busy(c.formulas)) return true;
    const auto& pictures = textView_->document().pictures();
    return std::any_of(pictures.begin(), pictures.end(),
                       [](const auto& picture) { return picture && picture->isReducing(); });
}

void UnifiedMarkdownTextView::loadRemoteImages() {
    coordinator_->approveRemoteImages();
}

void UnifiedMarkdownTextView::showImagePrompt() {
    const int count = int(coordinator_->awaitingConsent.size());
    imagePromptLabel_->setText(L10n::format(QStringLiteral("render.remote_images.message"), {}, {count}));
    imagePrompt_->show();
}

void UnifiedMarkdownTextView::applyThemeColors() {
    const MarkdownTheme theme = themeManager_.currentTheme();
    const bool dark = colorScheme(theme) == ColorScheme::dark;
    QPalette palette = textView_->palette();
    palette.setColor(QPalette::Text, textColor(theme));
    palette.setColor(QPalette::Base, Qt::transparent);
    textView_->setPalette(palette);
    QColor handle = platform::SystemColors::secondaryLabelColor(dark);
    handle.setAlphaF(0.3f);
    textView_->setScrollBarColor(handle);
    const QColor label = platform::SystemColors::labelColor(dark);
    QColor fill = platform::SystemColors::secondaryLabelColor(dark);
    fill.setAlphaF(0.08f);
    imagePrompt_->setStyleSheet(
        QStringLiteral("#remoteImagePrompt { background: %1; border-radius: 8px; } QLabel { color: %2; }")
            .arg(fill.name(QColor::HexArgb), label.name(QColor::HexArgb)));
}

}  // namespace folivo
