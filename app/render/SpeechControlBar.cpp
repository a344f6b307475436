// The speech bar of the document screen.
#include "app/render/SpeechControlBar.h"

#include "app/render/BarButtons.h"
#include "app/shell/L10n.h"
#include "app/speech/SpeechCoordinator.h"
#include "platform/SystemColors.h"
#include "platform/SystemSymbols.h"
#include "platform/Units.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace folivo {

namespace {

constexpr double kPlayIconSize = 15;
constexpr double kStopIconSize = 14;
constexpr int kButtonFrame = 22;
constexpr double kCalloutSize = 12;
constexpr double kCaptionSize = 10;
constexpr int kCornerRadius = 14;

// Focus comes by Tab only: a click on the button leaves the keyboard focus where it was.
QToolButton* plainButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setFixedSize(kButtonFrame, kButtonFrame);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// Builds the row, connects the coordinator and ends with setColorScheme(), which also runs the
// first refresh(). The bar therefore shows the coordinator's present state before any signal
// arrives.
SpeechControlBar::SpeechControlBar(SpeechCoordinator& coordinator, QWidget* parent)
    : QFrame(parent),
      coordinator_(coordinator),
      playPause_(plainButton(this)),
      sentence_(new QLabel(this)),
      progress_(new QProgressBar(this)),
      counter_(new QLabel(this)),
      stop_(plainButton(this)) {
    setObjectName(QStringLiteral("speechControlBar"));
    // paintEvent() fills only a rounded shape, so the corners outside it have to stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setMaximumWidth(int(platform::units::length(580)));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 11, 16, 11);
    row->setSpacing(12);
    row->addWidget(playPause_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout();
    column->setSpacing(5);
    QFont callout = sentence_->font();
    platform::units::setFontSize(callout, kCalloutSize);
    sentence_->setFont(callout);
    sentence_->setMinimumWidth(200);
    sentence_->setTextFormat(Qt::PlainText);
    // The label's own text width is ignored by the layout. Otherwise a long sentence would ask for
    // a wider bar, and each new cut of the text would change the width it was cut for.
    sentence_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label gets its width from the layout and changes it with the bar; eventFilter() cuts the
    // sentence anew each time.
    sentence_->installEventFilter(this);
    column->addWidget(sentence_);
    // The progress bar counts in whole numbers, so the coordinator's fraction is shown in
    // thousandths: 0.25 becomes 250.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(4);
    progress_->setMinimumWidth(200);
    column->addWidget(progress_);
    // A widget around the column lets it be centred, stretched and given a minimum width as one
    // cell of the row. Setting the layout on it also makes the label and the progress bar its
    // children.
    auto* columnHolder = new QWidget(this);
    columnHolder->setLayout(column);
    column->setContentsMargins(0, 0, 0, 0);
    columnHolder->setMinimumWidth(200);
    row->addWidget(columnHolder, 1, Qt::AlignVCenter);

    QFont caption = counter_->font();
    platform::units::setFontSize(caption, kCaptionSize);
    counter_->setFont(caption);
    row->addWidget(counter_, 0, Qt::AlignVCenter);
    row->addWidget(stop_, 0, Qt::AlignVCenter);

    stop_->setToolTip(L10n::string(QStringLiteral("toolbar.speech_stop")));
    connect(playPause_, &QToolButton::clicked, this, [this] {
        // The state is read at the click, not remembered from the icon. Every state other than
        // speaking leads to resume().
        if (coordinator_.state() == SpeechCoordinator::PlaybackState::speaking) {
            coordinator_.pause();
        } else {
            coordinator_.resume();
        }
    });
    connect(stop_, &QToolButton::clicked, this, [this] { coordinator_.stop(); });
    // All three signals lead to the same full refresh, which reads everything from the coordinator
    // again, so the order they arrive in does not matter.
    connect(&coordinator_, &SpeechCoordinator::stateChanged, this, [this] { refresh(); });
    connect(&coordinator_, &SpeechCoordinator::currentIndexChanged, this, [this] { refresh(); });
    connect(&coordinator_, &SpeechCoordinator::segmentsChanged, this, [this] { refresh(); });

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.15f));
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 4);
    setGraphicsEffect(shadow);

    setColorScheme(false);
}

void SpeechControlBar::setColorScheme(bool dark) {
    // Stored before anything is drawn: refresh() colours the play icon by it and paintEvent()
    // picks the plate's fill and edge by it.
    dark_ = dark;
    const QColor label = platform::SystemColors::labelColor(dark);
    const QColor secondary = platform::SystemColors::secondaryLabelColor(dark);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, label);
    palette.setColor(QPalette::Text, label);
    setPalette(palette);
    // Read after the bar's palette is set, so the counter starts from the new colours and differs
    // only in its dimmer text.
    QPalette counterPalette = counter_->palette();
    counterPalette.setColor(QPalette::WindowText, secondary);
    counter_->setPalette(counterPalette);
    for (QToolButton* button : {playPause_, stop_}) BarButtons::style(button, dark);
    // The stop icon never changes shape, so it is made here only; the play or pause icon depends
    // on the state as well and is left to refresh().
    stop_->setIcon(platform::SystemSymbols::icon(QStringLiteral("stop.fill"), kStopIconSize, label));
    stop_->setIconSize(QSize(int(kStopIconSize), int(kStopIconSize)));
    refresh();
    update();
}

// Brings every part of the bar in line with the coordinator. It keeps nothing from earlier calls
// except the full sentence, so it can be called at any time and repeatedly.
void SpeechControlBar::refresh() {
    const bool speaking = coordinator_.state() == SpeechCoordinator::PlaybackState::speaking;
    const QColor label = platform::SystemColors::labelColor(dark_);
    playPause_->setIcon(platform::SystemSymbols::icon(
        speaking ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), kPlayIconSize, label));
    playPause_->setIconSize(QSize(int(kPlayIconSize), int(kPlayIconSize)));
    playPause_->setToolTip(
        L10n::string(speaking ? QStringLiteral("toolbar.speech_pause") : QStringLiteral("toolbar.speech_play")));

    // The whole sentence is kept because the label holds only the cut one, from which a wider bar
    // could not restore the rest. While there is no current segment, a "preparing" text stands in.
    sentenceText_ = coordinator_.currentSegmentText().value_or(L10n::string(QStringLiteral("speech.preparing")));
    elideSentence();
    progress_->setValue(int(std::lround(coordinator_.progress() * 1000)));

    const auto count = qsizetype(coordinator_.segments().size());
    // With no segments there is nothing to count, and the label would read "1/0" for index 0. The
    // index counts from 0, so index 2 of 12 shows as "3/12".
    counter_->setVisible(count > 0);
    if (count > 0) {
        counter_->setText(L10n::format(QStringLiteral("%lld/%lld"), {}, {coordinator_.currentIndex() + 1, count}));
    }
}

// Cuts the kept sentence to the label's present width, taken as at least its minimum of 200. The
// tooltip gets the uncut text. Both refresh() and a resize of the label come here.
void SpeechControlBar::elideSentence() {
    // One line, cut at the end.
    const int width = std::max(sentence_->width(), sentence_->minimumWidth());
    sentence_->setText(QFontMetrics(sentence_->font()).elidedText(sentenceText_, Qt::ElideRight, width));
    sentence_->setToolTip(sentenceText_);
}

// Only looks on: the resize still goes to the base class and then to the label itself.
bool SpeechControlBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sentence_ && event->type() == QEvent::Resize) elideSentence();
    return QFrame::eventFilter(watched, event);
}

void SpeechControlBar::paintEvent(QPaintEvent*) {
    // A frosted plate with a faint edge.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The edge is one unit wide and centred on its path. Moved in by half a unit, it stays inside
    // the bar: at a width of 400 the path runs from 0.5 to 399.5 and the stroke covers 0 to 400.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    QColor fill = dark_ ? QColor(44, 44, 46) : QColor(246, 246, 246);
    fill.setAlphaF(0.92f);
    painter.fillPath(shape, fill);
    QColor edge = platform::SystemColors::labelColor(dark_);
    edge.setAlphaF(0.08f);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(shape);
}

}  // namespace folivo
