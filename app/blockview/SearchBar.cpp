// The find bar.
#include "app/blockview/SearchBar.h"

#include "app/render/BarButtons.h"
#include "app/shell/L10n.h"
#include "platform/SystemColors.h"
#include "platform/SystemSymbols.h"
#include "platform/Units.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>

namespace folivo {

namespace {

// Keeps a query field, a match counter and step buttons in agreement with an index and a total
// that the owner sets. Changes of state end in refresh, which derives the counter and the buttons'
// state anew. A step by key or button works out the new index, stores it through writeIndex, which
// signals a change, and then calls the matching callback. The setters for index and total emit
// nothing, so the owner can write back what it was told without a loop.
constexpr double kSymbolSize = 13;
constexpr double kCaptionSize = 10;

QToolButton* plainButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // A click leaves the focus where it was, so typing in the field can go on.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

// The desktop's bindings of a find key, and the usual two where it gives
// others (an offscreen or unknown desktop may give none).
QList<QKeySequence> bindingsOf(QKeySequence::StandardKey key, std::initializer_list<QKeySequence> usual) {
    QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    // The desktop's own keys stay first, and a sequence it already gives is not listed twice.
    for (const QKeySequence& keys : usual)
        if (!bindings.contains(keys)) bindings << keys;
    return bindings;
}

}  // namespace

SearchBar::SearchBar(QWidget* parent)
    : QFrame(parent),
      field_(new QLineEdit(this)),
      symbol_(new QLabel(this)),
      counter_(new QLabel(this)),
      previous_(plainButton(this)),
      next_(plainButton(this)),
      clear_(plainButton(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->addWidget(symbol_);

    field_->setPlaceholderText(L10n::string(QStringLiteral("search.placeholder")));
    field_->setFixedWidth(int(platform::units::length(200)));
    field_->setFrame(false);
    field_->setClearButtonEnabled(false);
    row->addWidget(field_);

    QFont caption = counter_->font();
    platform::units::setFontSize(caption, kCaptionSize);
    counter_->setFont(caption);
    row->addWidget(counter_);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedHeight(20);
    row->addWidget(divider);

    row->addWidget(previous_);
    row->addWidget(next_);
    // Invisible while the query is empty, yet keeping its place in the row.
    QSizePolicy keepPlace = clear_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    clear_->setSizePolicy(keepPlace);
    row->addWidget(clear_);

    // The bar is brought up to date before listeners hear of the new text. Until setTotalMatches
    // is called, the count is still that of the previous query.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        refresh();
        emit textChanged(text);
    });
    connect(field_, &QLineEdit::returnPressed, this, &SearchBar::submit);
    // The field reports Return with Shift as Return: Shift+Return is taken
    // before it.
    field_->installEventFilter(this);
    // The find keys answer wherever the focus is in the window (the text, a
    // book's chapter list), and only while the bar shows: a hidden bar's
    // shortcuts are off, so the window's other screens never share them.
    auto* findNext = new QShortcut(this);
    findNext->setKeys(bindingsOf(QKeySequence::FindNext, {Qt::Key_F3, Qt::CTRL | Qt::Key_G}));
    findNext->setContext(Qt::WindowShortcut);
    connect(findNext, &QShortcut::activated, this, &SearchBar::submit);
    auto* findPrevious = new QShortcut(this);
    findPrevious->setKeys(
        bindingsOf(QKeySequence::FindPrevious, {Qt::SHIFT | Qt::Key_F3, Qt::CTRL | Qt::SHIFT | Qt::Key_G}));
    findPrevious->setContext(Qt::WindowShortcut);
    connect(findPrevious, &QShortcut::activated, this, &SearchBar::submitBackward);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape counts only with the focus in the bar or its children; elsewhere the key is left to
    // the rest of the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        // Calling an empty std::function throws, so the callbacks are tested before each use.
        if (onDismiss) onDismiss();
    });
    connect(previous_, &QToolButton::clicked, this, &SearchBar::previousMatch);
    connect(next_, &QToolButton::clicked, this, &SearchBar::nextMatch);
    connect(clear_, &QToolButton::clicked, this, &SearchBar::clear);
    // Comes last because it needs all the widgets: it gives the buttons their icons and, through
    // refresh, the first state of counter and buttons.
    setColorScheme(false);
}

QString SearchBar::text() const {
    return field_->text();
}

void SearchBar::setText(const QString& text) {
    // QLineEdit::setText moves the cursor to the end, so writing back the same query would disturb
    // someone typing in the middle. A different text does emit textChanged, through the field.
    if (text != field_->text()) field_->setText(text);
}

void SearchBar::setCurrentMatchIndex(int index) {
    if (index == currentMatchIndex_) return;
    currentMatchIndex_ = index;
    refresh();
}

void SearchBar::setTotalMatches(int total) {
    if (total == totalMatches_) return;
    totalMatches_ = total;
    refresh();
}

void SearchBar::setSearching(bool searching) {
    if (searching == searching_) return;
    searching_ = searching;
    refresh();
}

bool SearchBar::showsNoMatch() const {
    // An empty query has no matches either, but it asks nothing and so gets no answer.
    return totalMatches_ < 1 && !searching_ && !field_->text().isEmpty();
}

void SearchBar::setColorScheme(bool dark) {
    // Stored first, since refresh and paintEvent choose their colours by it.
    dark_ = dark;
    const QColor secondary = platform::SystemColors::secondaryLabelColor(dark);
    const QColor label = platform::SystemColors::labelColor(dark);
    symbol_->setPixmap(platform::SystemSymbols::icon(QStringLiteral("magnifyingglass"), kSymbolSize, secondary)
                           .pixmap(QSize(int(kSymbolSize), int(kSymbolSize))));
    previous_->setIcon(platform::SystemSymbols::icon(QStringLiteral("chevron.up"), kSymbolSize, label));
    next_->setIcon(platform::SystemSymbols::icon(QStringLiteral("chevron.down"), kSymbolSize, label));
    clear_->setIcon(platform::SystemSymbols::icon(QStringLiteral("xmark.circle.fill"), kSymbolSize, secondary));
    for (QToolButton* button : {previous_, next_, clear_}) BarButtons::style(button, dark);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, label);
    palette.setColor(QPalette::Text, label);
    // Lets the panel drawn in paintEvent show through the field, which inherits this palette.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::PlaceholderText, secondary);
    setPalette(palette);
    // The counter has a text colour set on its own palette, which does not follow the bar's;
    // refresh sets it for the new scheme.
    refresh();
    update();
}

void SearchBar::submit() {
    // Also keeps the remainder below from dividing by zero. With 5 matches, index 4 goes to (4 +
    // 1) % 5 = 0.
    if (totalMatches_ < 1) return;
    const int index = (currentMatchIndex_ + 1) % totalMatches_;
    writeIndex(index);
    if (onNextMatch) onNextMatch(index);
}

void SearchBar::submitBackward() {
    if (totalMatches_ < 1) return;
    // With 5 matches, index 0 wraps to 4 and index 3 goes to 2. An index past the end, say 9, is
    // first cut to 5 and so lands on the last match, 4.
    const int index = currentMatchIndex_ < 1 ? totalMatches_ - 1 : std::min(currentMatchIndex_, totalMatches_) - 1;
    writeIndex(index);
    if (onPrevMatch) onPrevMatch(index);
}

void SearchBar::previousMatch() {
    // The button is disabled at the first match, but the slot is public and can be called without
    // it.
    if (currentMatchIndex_ < 1) return;
    const int index = currentMatchIndex_ - 1;
    writeIndex(index);
    if (onPrevMatch) onPrevMatch(index);
}

void SearchBar::nextMatch() {
    // Without matches the bound is -1, so index 0 stops here too.
    if (currentMatchIndex_ >= totalMatches_ - 1) return;
    const int index = currentMatchIndex_ + 1;
    writeIndex(index);
    if (onNextMatch) onNextMatch(index);
}

void SearchBar::clear() {
    // Emits textChanged first if there was a query; the index signal, if the index was not 0, and
    // onClear follow.
    field_->setText(QString());
    writeIndex(0);
    if (onClear) onClear();
}

// Stores and refreshes before emitting, so a slot that reads the bar sees the new index. The
// signal is for changes only, while the callers' callbacks run regardless: with a single match,
// Return goes from 0 to 0 and still calls onNextMatch(0).
void SearchBar::writeIndex(int index) {
    const bool changed = index != currentMatchIndex_;
    currentMatchIndex_ = index;
    refresh();
    if (changed) emit currentMatchIndexChanged(index);
}

void SearchBar::refresh() {
    // The position among the matches is a side note; that the query finds
    // nothing is the answer itself, written in the text's own colour.
    const bool noMatch = showsNoMatch();
    // When neither case holds, the old text stays in the label, which is hidden further down.
    if (totalMatches_ >= 1) {
        counter_->setText(
            L10n::format(QStringLiteral("search.match_format"), {}, {currentMatchIndex_ + 1, totalMatches_}));
    } else if (noMatch) {
        counter_->setText(L10n::string(QStringLiteral("search.no_results")));
    }
    QPalette counterPalette = counter_->palette();
    counterPalette.setColor(QPalette::WindowText, noMatch ? platform::SystemColors::labelColor(dark_)
                                                          : platform::SystemColors::secondaryLabelColor(dark_));
    counter_->setPalette(counterPalette);
    counter_->setVisible(totalMatches_ >= 1 || noMatch);
    // The buttons stop at the first and last match, where the keys wrap.
    previous_->setEnabled(totalMatches_ != 0 && currentMatchIndex_ >= 1);
    next_->setEnabled(totalMatches_ != 0 && currentMatchIndex_ < totalMatches_ - 1);
    clear_->setVisible(!field_->text().isEmpty());
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter is the keypad's key. Shift is tested as a bit, because that key brings the keypad
        // modifier along.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ShiftModifier)) {
            submitBackward();
            // Consumes the key; otherwise the field would emit returnPressed and submit would step
            // forward again.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void SearchBar::paintEvent(QPaintEvent*) {
    // A frosted panel: the window colour, mostly opaque, in a rounded shape.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the one-pixel edge inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QColor fill = dark_ ? QColor(44, 44, 46) : QColor(246, 246, 246);
    fill.setAlphaF(0.92f);
    painter.fillPath(shape, fill);
    QColor edge = platform::SystemColors::secondaryLabelColor(dark_);
    edge.setAlphaF(0.15f);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(shape);
}

}  // namespace folivo
