// The read-only text of a document window. It builds the styled document off
// the GUI thread whenever the Markdown or one of the settings that shape it
// changes (theme, font size, line height, code theme, image policy), shows
// the newest build (the beginning of a long text first), then fills in remote
// images (four downloads at a time; under the "ask" policy only once the
// reader agrees), large local pictures (decoded a few at a time as they come
// near, each file once, at the size they are shown; one whose file turns out
// to hold no whole picture shows its link text instead, and one whose folder
// does not answer in time shows it until the folder does), Mermaid diagrams
// (two at a time) and formulas (one at a time), and highlights code as its
// part of the text comes on screen. What is on screen is made first: a local
// picture waits while a diagram or formula on screen is still to come, and
// one off screen while any of those or a picture on screen is. Pictures far
// from the view are let go to keep within budgets of memory, and made again
// when the reader comes back. Render generations keep every late result of
// an older build out of the text.
#pragma once

#include "app/render/FormulaPicture.h"
#include "app/render/MarkdownAttributedStringBuilder.h"
#include "app/shell/AppearanceTypes.h"
#include "app/shell/ImageDecodeUtilities.h"

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace folivo {

namespace platform {
class ImageFetchService;
class RichTextView;
}  // namespace platform

class ThemeManager;
class UnifiedTextScrollController;

// Typesets one formula at a time into a picture; a new one serves each
// build's list of formulas.
class FormulaTypesetter {
public:
    using Done = std::function<void(FormulaPicture)>;
    virtual ~FormulaTypesetter() = default;
    virtual void snapshot(const QString& formula, Done done) = 0;
};

class UnifiedMarkdownTextView : public QWidget {
    Q_OBJECT
public:
    using LinkHandler = std::function<void(const QUrl&)>;

    // What the view reaches out to; an empty member takes the program's own
    // (the shared HTTPS fetcher, the Mermaid renderer, the KaTeX snapshotter).
    struct Services {
        std::shared_ptr<platform::ImageFetchService> imageFetcher;
        std::function<std::optional<QImage>(const MarkdownAttributedStringBuilder::PendingMermaid&)> renderMermaid;
        // Decodes a local picture at its bound, off the GUI thread; a
        // picture whose folder did not answer is asked for again once it
        // does.
        std::function<ImageDecodeUtilities::DecodedPicture(const MarkdownAttributedStringBuilder::PendingLocalImage&)>
            decodeLocalImage;
        std::function<std::unique_ptr<FormulaTypesetter>()> makeFormulaTypesetter;
    };

    // Remote bodies are decoded to at most this many pixels a side.
    static constexpr double remoteImageDecodeLimit = 4096;
    static constexpr int maxConcurrentDownloads = 4;
    static constexpr int maxConcurrentDiagrams = 2;
    // Diagrams, formulas and local pictures are made once they lie within
    // this many view heights of the view.
    static constexpr double pictureReach = 2;
    // The pictures of diagrams and formulas together are held up to a
    // budget of bytes, and the decoded local pictures (photographs, each
    // file once) up to one of their own; past it those farthest away are let
    // go, never one within this many view heights of the view.
    static constexpr double keepReach = 3;
    static constexpr qsizetype defaultPictureBudget = qsizetype(64) << 20;
    static constexpr qsizetype defaultPhotoBudget = qsizetype(160) << 20;

    // Starts building `content` at once. The link handler is the view's for
    // its lifetime.
    UnifiedMarkdownTextView(ThemeManager& themeManager, std::string content, std::optional<QUrl> baseURL,
                            LinkHandler onLinkClicked, UnifiedTextScrollController* scrollController,
                            QWidget* parent = nullptr, Services services = {});
    // The same with a text shared with its owner (a long text is not copied).
    UnifiedMarkdownTextView(ThemeManager& themeManager, std::shared_ptr<const std::string> content,
                            std::optional<QUrl> baseURL, LinkHandler onLinkClicked,
                            UnifiedTextScrollController* scrollController, QWidget* parent = nullptr,
                            Services services = {});
    ~UnifiedMarkdownTextView() override;

    // The Markdown shown: the document body after its front matter. Rebuilds
    // when it differs from what the text shows.
    void setContent(std::string content);
    void setContent(std::shared_ptr<const std::string> content);
    const std::string& content() const { return *content_; }

    // Hands the text view and, from the next build on, the heading ranges to
    // a scroll controller; none keeps the one the view had.
    void setScrollController(UnifiedTextScrollController* scrollController);

    // The folder relative images resolve against; a new one rebuilds the
    // text.
    void setBaseURL(std::optional<QUrl> baseURL);
    const std::optional<QUrl>& baseURL() const;

    // Starts a build when the content, the base folder or a setting that
    // shapes the text differs from those of the text shown (or of the build
    // in flight). Texts are told apart by their whole characters.
    void updateView();
    // Builds the text again from scratch, even when nothing changed (files it
    // shows became readable).
    void rebuild();

    platform::RichTextView* textView() const { return textView_; }

    // Readies the code highlighter of the highlighting thread, off the GUI thread, so
    // that the first text's code does not wait for one; once in the process,
    // later calls do nothing. A view calls it itself: at once where code
    // stands in the first part of its text, else once its first text is on
    // the screen (a script engine's start, its code compiled, holds up the
    // window's own work while it runs: a page of emoji drew its first screen
    // half again as late).
    static void warmUpHighlighting(const QString& codeTheme);

    // Where the block of a Markdown line (0-based in the content) begins in
    // the text shown: the block that holds the line, or the last one before
    // it; none before the first build is shown.
    std::optional<qsizetype> positionOfLine(std::int64_t line) const;
    // Where the text of the blocks after that line begins (the end of the
    // text after the last block); none before the first build is shown.
    std::optional<qsizetype> positionAfterLine(std::int64_t line) const;
    // The Markdown line of the block that holds a position of the text shown.
    std::optional<std::int64_t> lineAtPosition(qsizetype position) const;

    // The budget of bytes for the pictures of diagrams and formulas.
    void setPictureBudget(qsizetype bytes);
    // What the pictures of diagrams and formulas of the text shown hold now,
    // with the copies made of them for the sizes they are shown at.
    qsizetype pictureBytes() const;
    // The same for the local pictures: their budget, what they hold, and
    // how many decoded pictures that is (each file once).
    void setPhotoBudget(qsizetype bytes);
    qsizetype photoBytes() const;
    int photosHeld() const;

    std::int64_t renderGeneration() const;
    // Whether a build of this view is still running or has its result on
    // the way, one superseded by a newer build too (whose result is then
    // dropped): while not, no build will change the text.
    bool isBuilding() const;
    // The generation whose text is shown; 0 before the first.
    std::int64_t appliedGeneration() const;
    // Whether remote images of the text shown wait for the reader's consent.
    bool isAwaitingImageConsent() const;
    // Whether a picture of the text shown (a remote image, local picture,
    // diagram or formula) is being made, or reduced for the size it is shown at, or a
    // look for those that came near the view is due: while not, the text
    // shows all it will until the reader moves, once what the last of them
    // asked for is painted.
    bool isMakingPictures() const;
    // The strip above the text that asks for that consent ("Load Images"),
    // shown while remote images wait; what floats over the text keeps clear
    // of it.
    QWidget* imagePrompt() const { return imagePrompt_; }

public slots:
    // The reader agrees to load the remote images of this window.
    void loadRemoteImages();

signals:
    // The first part of a long text is shown while the rest is built.
    void previewApplied(qint64 generation);
    // A build's text is shown.
    void buildApplied(qint64 generation);
    // A picture took its placeholder's place.
    void attachmentResolved(qint64 generation);
    // Every pending item of a generation has been tried.
    void resolutionFinished(qint64 generation);
    // Code of the text shown took its highlighting.
    void codeHighlighted(qint64 generation);

private:
    void showImagePrompt();
    void applyThemeColors();

    class Coordinator;
    friend class Coordinator;

    ThemeManager& themeManager_;
    std::shared_ptr<const std::string> content_;
    platform::RichTextView* textView_;
    QWidget* imagePrompt_;
    QLabel* imagePromptLabel_;
    QPushButton* imagePromptButton_;
    std::unique_ptr<Coordinator> coordinator_;
};

}  // namespace folivo
