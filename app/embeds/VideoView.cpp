// Video player view and its states.
#include "app/embeds/VideoView.h"

#include "app/shell/L10n.h"
#include "app/shell/URLResolver.h"
#include "base/Unicode.h"

#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QShowEvent>
#include <QSlider>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <string_view>

namespace folivo {

namespace {

// Used both as the widget's minimum height and in minimumSizeHint, so the two agree.
constexpr int kMinimumHeight = 200;
constexpr int kIconSize = 48;

// The source is appended as it was written, hence the trailing space.
const QString kInvalidUrlMessage = QStringLiteral("Invalid video URL: ");
const QString kPlaybackFailedMessage = QStringLiteral("Failed to play video");

// A film camera crossed out, drawn in `color`.
QPixmap unavailableIcon(const QColor& color, qreal ratio) {
    // Allocated in device pixels, then given the ratio, so the drawing below works in 48 by 48
    // logical units on every screen: at ratio 2 the pixmap holds 96 by 96 pixels.
    QPixmap pixmap(QSize(kIconSize, kIconSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(5, 14, 26, 20), 4, 4);
    QPainterPath lens;
    // The outline is left open: its missing side lies on x = 31, the right edge of the body (5 +
    // 26).
    lens.moveTo(31, 21);
    lens.lineTo(43, 15);
    lens.lineTo(43, 33);
    lens.lineTo(31, 27);
    painter.drawPath(lens);
    painter.drawLine(QPointF(6, 6), QPointF(42, 42));
    return pixmap;
}

// Whole seconds, fractions dropped and negatives shown as 0:00. Minutes are padded only behind an
// hour: 75000 gives 1:15, while 3725000 gives 1 hour and "2:05", padded to five characters for
// 1:02:05.
QString clockText(qint64 milliseconds) {
    const qint64 seconds = std::max<qint64>(0, milliseconds / 1000);
    const qint64 hours = seconds / 3600;
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg(hours > 0 ? (seconds / 60) % 60 : seconds / 60)
                                          .arg(seconds % 60, 2, 10, QChar('0'));
    if (hours == 0) return minutesAndSeconds;
    return QStringLiteral("%1:%2").arg(hours).arg(minutesAndSeconds.rightJustified(5, QChar('0')));
}

}  // namespace

// The empty resolver passed on here makes the other constructor fall back to resolveSource.
VideoView::VideoView(QString src, std::optional<QUrl> baseURL, QWidget* parent)
    : VideoView(std::move(src), std::move(baseURL), platform::createMediaPlayer, {}, parent) {}

// Makes no player: that waits for the first showEvent. The pages must exist before refresh, which
// writes to their labels and controls without checking them.
VideoView::VideoView(QString src, std::optional<QUrl> baseURL, platform::MediaPlayerFactory makePlayer,
                     Resolver resolve, QWidget* parent)
    : QWidget(parent),
      src_(std::move(src)),
      baseURL_(std::move(baseURL)),
      makePlayer_(std::move(makePlayer)),
      resolve_(resolve ? std::move(resolve) : Resolver(&VideoView::resolveSource)) {
    setMinimumHeight(kMinimumHeight);
    buildPages();
    refresh();
}

// The player goes while the view is still whole, since its signals lead to refresh and
// updateControls, which use the child widgets.
VideoView::~VideoView() {
    removeFailureObserver();
    releasePlayer();
}

void VideoView::releasePlayer() {
    // Makes a repeated release harmless, as when teardown is followed by the destructor.
    if (!player_) return;
    // A player reports its own stopping; none of that concerns this view now.
    player_->disconnect(this);
    player_->pause();
    player_.reset();
}

QSize VideoView::minimumSizeHint() const {
    return QSize(QWidget::minimumSizeHint().width(), kMinimumHeight);
}

// Runs once, from the constructor. The first page added becomes the current one, so the error page
// stays in front until refresh picks the right one.
void VideoView::buildPages() {
    pages_ = new QStackedLayout(this);
    pages_->setContentsMargins(0, 0, 0, 0);

    errorPage_ = new QWidget(this);
    auto* errorColumn = new QVBoxLayout(errorPage_);
    errorColumn->setSpacing(12);
    errorColumn->addStretch();
    auto* icon = new QLabel(errorPage_);
    icon->setPixmap(unavailableIcon(palette().color(QPalette::PlaceholderText), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(icon);
    auto* headline = new QLabel(L10n::string(QStringLiteral("video.unavailable")), errorPage_);
    QFont headlineFont = headline->font();
    headlineFont.setBold(true);
    headline->setFont(headlineFont);
    headline->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(headline);
    errorMessageLabel_ = new QLabel(errorPage_);
    QFont captionFont = errorMessageLabel_->font();
    captionFont.setPointSizeF(captionFont.pointSizeF() * 0.85);
    errorMessageLabel_->setFont(captionFont);
    errorMessageLabel_->setForegroundRole(QPalette::PlaceholderText);
    errorMessageLabel_->setAlignment(Qt::AlignCenter);
    errorMessageLabel_->setWordWrap(true);
    // The message can contain the source text from the document, which a label would otherwise
    // render as rich text if it looked like markup.
    errorMessageLabel_->setTextFormat(Qt::PlainText);
    errorColumn->addWidget(errorMessageLabel_);
    errorColumn->addStretch();
    pages_->addWidget(errorPage_);

    playerPage_ = new QWidget(this);
    playerLayout_ = new QVBoxLayout(playerPage_);
    playerLayout_->setContentsMargins(0, 0, 0, 0);
    playerLayout_->setSpacing(4);
    auto* controls = new QHBoxLayout();
    controls->setContentsMargins(6, 0, 6, 4);
    playButton_ = new QToolButton(playerPage_);
    playButton_->setAutoRaise(true);
    // Looks at player_ on every click, because the player is replaced while the button stays. The
    // icon isn't touched here; it follows from playbackStateChanged.
    connect(playButton_, &QToolButton::clicked, this, [this] {
        if (!player_) return;
        if (player_->playbackState() == platform::MediaPlayerBackend::PlaybackState::Playing) {
            player_->pause();
        } else {
            player_->play();
        }
    });
    positionSlider_ = new QSlider(Qt::Horizontal, playerPage_);
    // sliderMoved comes from the user's dragging and not from setValue, so the position updates in
    // updateControls don't seek the player. Slider values are milliseconds.
    connect(positionSlider_, &QSlider::sliderMoved, this, [this](int value) {
        if (player_) player_->setPosition(value);
    });
    timeLabel_ = new QLabel(playerPage_);
    timeLabel_->setTextFormat(Qt::PlainText);
    controls->addWidget(playButton_);
    controls->addWidget(positionSlider_, 1);
    controls->addWidget(timeLabel_);
    playerLayout_->addLayout(controls);
    pages_->addWidget(playerPage_);

    loadingPage_ = new QWidget(this);
    auto* loadingColumn = new QVBoxLayout(loadingPage_);
    loadingColumn->addStretch();
    auto* progress = new QProgressBar(loadingPage_);
    // An empty range turns the bar into a busy indicator without a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(240);
    loadingColumn->addWidget(progress, 0, Qt::AlignHCenter);
    auto* loadingLabel = new QLabel(L10n::string(QStringLiteral("video.loading")), loadingPage_);
    loadingLabel->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(loadingLabel);
    loadingColumn->addStretch();
    pages_->addWidget(loadingPage_);
}

// Off screen the source is only stored, and the next showEvent sets up its player.
void VideoView::setSrc(const QString& src) {
    if (src == src_) return;
    src_ = src;
    if (onScreen_) setupPlayer();
}

// Drops the old player and error first, so an early return below leaves no player and just the new
// error.
void VideoView::setupPlayer() {
    removeFailureObserver();
    releasePlayer();
    showError_ = false;
    errorMessage_.clear();

    const std::optional<QUrl> url = resolve_(src_, baseURL_);
    if (!url) {
        showError_ = true;
        errorMessage_ = kInvalidUrlMessage + src_;
        refresh();
        return;
    }
    // Calling an empty factory would throw; it is treated like one that returns null.
    player_ = makePlayer_ ? makePlayer_() : nullptr;
    if (!player_) {
        showError_ = true;
        errorMessage_ = kPlaybackFailedMessage;
        refresh();
        return;
    }
    platform::MediaPlayerBackend* player = player_.get();
    // The failure observer; kept in a connection so it can be removed by itself.
    failureObserver_ = connect(player, &platform::MediaPlayerBackend::failedToPlay, this, [this](const QString&) {
        showError_ = true;
        errorMessage_ = kPlaybackFailedMessage;
        refresh();
    });
    // A status change can switch pages, so it needs the full refresh; the three signals below only
    // affect the controls.
    connect(player, &platform::MediaPlayerBackend::statusChanged, this, [this] { refresh(); });
    connect(player, &platform::MediaPlayerBackend::playbackStateChanged, this, [this] { updateControls(); });
    connect(player, &platform::MediaPlayerBackend::durationChanged, this, [this] { updateControls(); });
    connect(player, &platform::MediaPlayerBackend::positionChanged, this, [this] { updateControls(); });
    // Index 0 puts the picture above the controls, and the stretch gives it the spare height.
    if (QWidget* output = player->videoOutput()) {
        output->setMinimumHeight(120);
        playerLayout_->insertWidget(0, output, 1);
    }
    // Set after the connections, so a failure or status reported during this call is already
    // heard.
    player->setSource(*url);
    refresh();
}

// Cuts only the failure connection; the status and control updates stay until releasePlayer. Does
// nothing when there is no observer.
void VideoView::removeFailureObserver() {
    if (!failureObserver_) return;
    disconnect(failureObserver_);
    failureObserver_ = {};
}

// Leaves showError_ alone, so refresh keeps an error page in front and otherwise falls back to the
// loading page.
void VideoView::teardown() {
    removeFailureObserver();
    releasePlayer();
    refresh();
}

void VideoView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from the dock finds its player as it was left.
    if (onScreen_) return;
    // From here setSrc acts at once. A hide other than minimising resets this, so the next show
    // starts with a new player.
    onScreen_ = true;
    setupPlayer();
}

void VideoView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Spontaneous events come from the window system, others from the program hiding the view.
    if (event->spontaneous()) {
        // Minimised: keep the player and its position, but stop the sound.
        if (player_) player_->pause();
        return;
    }
    onScreen_ = false;
    teardown();
}

// An error wins over the player, even one that is ready. With no player, or one still without
// loaded media, the loading page shows.
void VideoView::refresh() {
    using Status = platform::MediaPlayerBackend::Status;
    Content content = Content::Loading;
    if (showError_) {
        content = Content::Error;
    } else if (player_ && player_->status() != Status::Loading && player_->status() != Status::NoMedia) {
        content = Content::Player;
    }
    errorMessageLabel_->setText(errorMessage_);
    QWidget* page = content == Content::Error ? errorPage_ : content == Content::Player ? playerPage_ : loadingPage_;
    if (pages_->currentWidget() != page) pages_->setCurrentWidget(page);
    updateControls();
    // Sent only on a real change and last, so listeners find the page and controls already
    // updated.
    if (content != content_) {
        content_ = content;
        emit contentChanged(content_);
    }
}

// Copes with no player: the button and slider are disabled and the label reads 0:00 / 0:00.
void VideoView::updateControls() {
    const bool playing = player_ && player_->playbackState() == platform::MediaPlayerBackend::PlaybackState::Playing;
    playButton_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playButton_->setEnabled(player_ != nullptr);
    const qint64 duration = player_ ? player_->duration() : 0;
    const qint64 position = player_ ? player_->position() : 0;
    positionSlider_->setEnabled(duration > 0);
    // Milliseconds fit an int for some 24 days of video.
    positionSlider_->setRange(0, static_cast<int>(std::clamp<qint64>(duration, 0, INT_MAX)));
    // During a drag the handle stays with the user. Otherwise the value follows the range, because
    // setValue clamps to it: position 5000 against an old range of 0 to 0 would land on 0.
    if (!positionSlider_->isSliderDown()) {
        positionSlider_->setValue(static_cast<int>(std::clamp<qint64>(position, 0, INT_MAX)));
    }
    timeLabel_->setText(clockText(position) + QStringLiteral(" / ") + clockText(duration));
}

std::optional<QUrl> VideoView::resolveSource(const QString& src, const std::optional<QUrl>& baseURL) {
    return URLResolver::resolve(src, baseURL);
}

}  // namespace folivo
