// An image block: local or downloaded, decoded off the GUI thread.
#include "app/blockview/MarkdownImageView.h"

#include "app/shell/ImageDecodeUtilities.h"
#include "app/shell/URLResolver.h"
#include "platform/SystemColors.h"
#include "platform/SystemSymbols.h"
#include "platform/TextStyle.h"
#include "platform/ThreadPriority.h"
#include "platform/net/ImageFetchService.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QThreadPool>
#include <QVBoxLayout>

#include <cmath>

namespace folivo {

namespace {

// Loads one picture and shows it, a busy bar or a placeholder. The first show event calls load(),
// which starts a local decode or a fetch followed by a decode; both end in finish() on the GUI
// thread. finish() stores the picture or the failure, and refresh() then works out from content()
// which part is visible. A counter raised by load() ties an answer to its request, so a late
// answer for an earlier target changes nothing. The height follows from the same content(), so a
// change of state also asks the layout for a new size.
constexpr double kCornerRadius = 6;
constexpr int kProgressHeight = 100;
constexpr int kPlaceholderMinimumHeight = 80;
constexpr int kPlaceholderPadding = 16;
constexpr int kSymbolSize = 32;

// Runs a decode on a worker and hands the result to the view's `finish` on
// the GUI thread, if the view is still there.
template <typename Decode>
void decodeInBackground(QPointer<MarkdownImageView> view, std::uint64_t generation, Decode decode,
                        void (MarkdownImageView::*finish)(std::uint64_t, std::optional<QImage>)) {
    // The worker carries the view as a guarded pointer and does not look through it, since the
    // view may be destroyed on the GUI thread while the decode runs.
    QThreadPool::globalInstance()->start([view, generation, decode = std::move(decode), finish]() mutable {
        platform::lowerCurrentThreadPriority();
        std::optional<QImage> image = decode();
        // The call is posted to the application object, which outlives the view, so the test of
        // the view and the call to `finish` happen together on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [view, generation, finish, image = std::move(image)]() mutable {
                if (view) (view.data()->*finish)(generation, std::move(image));
            },
            Qt::QueuedConnection);
    });
}

}  // namespace

MarkdownImageView::MarkdownImageView(std::string alt, std::string urlString, std::optional<QUrl> baseURL,
                                     std::shared_ptr<platform::ImageFetchService> fetcher, QWidget* parent)
    : QWidget(parent),
      alt_(std::move(alt)),
      urlString_(std::move(urlString)),
      baseURL_(std::move(baseURL)),
      fetcher_(fetcher ? std::move(fetcher) : platform::ImageFetchService::shared()),
      placeholder_(new QWidget(this)),
      symbol_(new QLabel(placeholder_)),
      altLabel_(new QLabel(placeholder_)),
      progress_(new QProgressBar(this)) {
    // The vertical policy is fixed, so the layout takes the height from heightForWidth() and has
    // to be told through updateGeometry() when that changes.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* stack = new QVBoxLayout(placeholder_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addStretch(1);
    symbol_->setAlignment(Qt::AlignCenter);
    stack->addWidget(symbol_);
    altLabel_->setTextFormat(Qt::PlainText);
    altLabel_->setText(QString::fromStdString(alt_));
    altLabel_->setWordWrap(true);
    altLabel_->setAlignment(Qt::AlignCenter);
    altLabel_->setFont(platform::styledFont(altLabel_->font(), platform::TextStyle::caption));
    // At most two lines of it.
    altLabel_->setMaximumHeight(2 * altLabel_->fontMetrics().lineSpacing());
    altLabel_->setVisible(!alt_.empty());
    stack->addWidget(altLabel_);
    stack->addStretch(1);
    // An equal minimum and maximum make the bar a busy indicator, as no fraction of the load is
    // known.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedWidth(120);
    restyle();
    refresh();
}

MarkdownImageView::~MarkdownImageView() = default;

// Before the first show a new target is just stored, and showEvent() loads it later. Setting the
// same target again does not retry a failed load.
void MarkdownImageView::setURLString(std::string urlString) {
    if (urlString == urlString_) return;
    urlString_ = std::move(urlString);
    if (appeared_) load();
}

// Just the paths are compared: a folder URL that differs elsewhere is stored without a reload. A
// missing URL and one with an empty path count as different.
void MarkdownImageView::setBaseURL(std::optional<QUrl> baseURL) {
    const auto path = [](const std::optional<QUrl>& url) {
        return url ? std::optional<QString>(url->path()) : std::nullopt;
    };
    const bool changed = path(baseURL) != path(baseURL_);
    baseURL_ = std::move(baseURL);
    if (changed && appeared_) load();
}

bool MarkdownImageView::isRemote() const {
    return URLResolver::isRemote(QString::fromStdString(urlString_));
}

// The order matters. A target that makes no URL gives the placeholder even before a load, and a
// picture at hand wins over the failure flags, which keeps the old picture up while a local one is
// decoded again.
MarkdownImageView::Content MarkdownImageView::content() const {
    if (!URLResolver::resolve(QString::fromStdString(urlString_), baseURL_)) return Content::placeholder;
    if (image_) return Content::image;
    if (isRemote() ? remoteFailed_ : loadFailed_) return Content::placeholder;
    return Content::progress;
}

void MarkdownImageView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows, such as after scrolling or a tab change, keep what the first one loaded.
    if (appeared_) return;
    appeared_ = true;
    load();
}

void MarkdownImageView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) restyle();
}

void MarkdownImageView::restyle() {
    // The scheme is read from the text colour: white text has lightness 255 and counts as dark,
    // black text has 0 and counts as light.
    const bool dark = palette().color(QPalette::WindowText).lightness() > 128;
    const QColor secondary = platform::SystemColors::secondaryLabelColor(dark);
    symbol_->setPixmap(platform::SystemSymbols::icon(QStringLiteral("photo"), kSymbolSize, secondary)
                           .pixmap(QSize(kSymbolSize, kSymbolSize)));
    QPalette colors = altLabel_->palette();
    colors.setColor(QPalette::WindowText, secondary);
    altLabel_->setPalette(colors);
}

void MarkdownImageView::load() {
    // Raised before the target is looked at, so even a target that makes no URL cuts off a running
    // load. If load 1 is still decoding when the target changes, the counter becomes 2 and the
    // answer carrying 1 is dropped in finish().
    ++generation_;
    const std::optional<QUrl> resolved = URLResolver::resolve(QString::fromStdString(urlString_), baseURL_);
    if (!resolved) {
        image_.reset();
        reduced_.clear();
    } else if (isRemote()) {
        image_.reset();
        reduced_.clear();
        remoteFailed_ = false;
        loadRemoteImage(*resolved);
    } else {
        // Unlike the web branch, the earlier picture is kept here until finish() replaces it, so a
        // reload of a local file does not flash the busy bar.
        loadLocalImage(*resolved);
    }
    refresh();
}

void MarkdownImageView::loadLocalImage(const QUrl& file) {
    loadFailed_ = false;
    // Only a file named by an absolute path: a relative target never
    // resolves against the program's working folder.
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    QPointer<MarkdownImageView> self(this);
    decodeInBackground(
        this, generation_,
        [path, self, generation = generation_]() -> std::optional<QImage> {
            if (path.isEmpty() || !QFileInfo(path).isAbsolute()) return std::nullopt;
            ImageDecodeUtilities::DecodedPicture decoded = ImageDecodeUtilities::decodePictureFile(path, maxPixelSize);
            // A folder that did not answer in time: the picture is asked for
            // again once it does.
            if (decoded.unanswered) {
                // The answer of this attempt still goes to finish(), which leaves the counter as
                // it is. The retry therefore matches unless another load has begun meanwhile, and
                // it passes through load() to get a number of its own.
                ImageDecodeUtilities::whenFolderAnswers(path, [self, generation] {
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [self, generation] {
                            if (self && self->generation_ == generation) self->load();
                        },
                        Qt::QueuedConnection);
                });
            }
            return std::move(decoded.image);
        },
        &MarkdownImageView::finish);
}

void MarkdownImageView::loadRemoteImage(const QUrl& url) {
    QPointer<MarkdownImageView> self(this);
    const std::uint64_t generation = generation_;
    fetcher_->fetch(url, [self, generation](std::optional<QByteArray> body) {
        // Checked before the decode, so bytes for an earlier target cost no worker time. A target
        // that changes during the decode is caught by the same check in finish().
        if (!self || generation != self->generation_) return;
        if (!body) {
            self->finish(generation, std::nullopt);
            return;
        }
        // The bytes move into the closure and so live exactly as long as the decode needs them.
        decodeInBackground(
            self, generation,
            [body = std::move(*body)]() { return ImageDecodeUtilities::downsampledImage(body, maxRemotePixelSize); },
            &MarkdownImageView::finish);
    });
}

void MarkdownImageView::finish(std::uint64_t generation, std::optional<QImage> image) {
    if (generation != generation_) return;
    // A picture that cannot be shown takes the earlier one with it: what
    // shows is always the current target's.
    image_ = std::move(image);
    // The reduced copies were made from the earlier picture and would be drawn in place of the new
    // one if they stayed.
    reduced_.clear();
    // The counter matched, so the current target is the one that was loaded, and its kind picks
    // the flag that content() will read.
    if (isRemote()) {
        remoteFailed_ = !image_;
    } else {
        loadFailed_ = !image_;
    }
    refresh();
}

void MarkdownImageView::refresh() {
    const Content shown = content();
    placeholder_->setVisible(shown == Content::placeholder);
    progress_->setVisible(shown == Content::progress);
    updateGeometry();
    // The new state may need the same height as the old, and then Qt sends no resize event. The
    // null event lays the parts out anyway, and resizeEvent() skips the base class for it.
    resizeEvent(nullptr);
    update();
    emit contentChanged();
}

// A picture fills the width at its own ratio, and a small one is enlarged: 800 by 400 at a width
// of 600 gives 600 * 400 / 800 = 300. A picture without width gives 0 instead of a division by
// zero.
int MarkdownImageView::heightForWidth(int width) const {
    switch (content()) {
        case Content::image: {
            const QSizeF size = image_->deviceIndependentSize();
            if (size.width() <= 0) return 0;
            return int(std::lround(width * size.height() / size.width()));
        }
        case Content::placeholder: {
            // At a width of 32 or less the padding would leave nothing, so the column is measured
            // at one pixel.
            const int inner = std::max(1, width - 2 * kPlaceholderPadding);
            const int stack = placeholder_->layout()->totalHeightForWidth(inner);
            // A column 70 high is raised to 80 and gives 112 with the padding; one 120 high gives
            // 152.
            return 2 * kPlaceholderPadding + std::max(kPlaceholderMinimumHeight, stack);
        }
        case Content::progress:
            break;
    }
    return kProgressHeight;
}

QSize MarkdownImageView::sizeHint() const {
    const int width = this->width() > 0 ? this->width() : 400;
    return {width, heightForWidth(width)};
}

void MarkdownImageView::resizeEvent(QResizeEvent* event) {
    if (event) QWidget::resizeEvent(event);
    placeholder_->setGeometry(
        rect().adjusted(kPlaceholderPadding, kPlaceholderPadding, -kPlaceholderPadding, -kPlaceholderPadding));
    const QSize bar = progress_->sizeHint();
    // The width was fixed at 120 in the constructor, so a view 600 wide puts the bar at 240.
    progress_->setGeometry((width() - progress_->width()) / 2, (height() - bar.height()) / 2, progress_->width(),
                           bar.height());
}

void MarkdownImageView::paintEvent(QPaintEvent*) {
    if (!image_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = image_->deviceIndependentSize();
    // At the height heightForWidth() asks for, the picture fills the view. At another height it
    // keeps its ratio and is centred: 800 by 400 in a view of 600 by 400 is drawn 300 high, 50
    // from the top.
    QSizeF shown = size.scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    QPainterPath clip;
    clip.addRoundedRect(target, kCornerRadius, kCornerRadius);
    painter.setClipPath(clip);
    reduced_.draw(painter, target, *image_, this, [this] { update(); });
}

}  // namespace folivo
