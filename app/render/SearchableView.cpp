// The stand-alone find bar and its line search.
#include "app/render/SearchableView.h"

#include "app/shell/L10n.h"
#include "base/Unicode.h"
#include "platform/SystemColors.h"
#include "platform/SystemSymbols.h"
#include "platform/TextStyle.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

namespace folivo {

namespace {

// Runs a find bar whose searches work on a pool thread. Each change of the field's text, typed or
// set by code, leads to performSearch, which raises a generation number and starts findMatches on
// copies of the query and content. The hits come back through the application's event loop and are
// stored only if that number is still the newest. Widgets and members are touched on the main
// thread alone, and refresh brings the controls in line with the state after each change.
QToolButton* symbolButton(const QString& symbol, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(platform::SystemSymbols::icon(symbol, 14, platform::SystemColors::secondaryLabelColor(false)));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Occurrences of `query` in `line` with its own letter case, without overlap.
std::int64_t exactCount(const QString& line, const QString& query) {
    std::int64_t count = 0;
    // Jumps a whole query ahead after each hit, so "aa" in "aaaa" counts 2, not 3. The query must
    // not be empty: the step would be 0 and the loop would never end. findMatches turns empty
    // queries away first.
    for (qsizetype at = line.indexOf(query, 0, Qt::CaseSensitive); at >= 0;
         at = line.indexOf(query, at + query.size(), Qt::CaseSensitive)) {
        ++count;
    }
    return count;
}

}  // namespace

std::vector<SearchResult> SearchableView::findMatches(const QString& query, const QString& content) {
    std::vector<SearchResult> results;
    if (query.isEmpty()) return results;
    const std::string text = content.toStdString();
    base::LineReader reader(text, true);
    std::string_view piece;
    // The number also advances past lines without a hit, so it stays the line's index in the text,
    // counted from 0.
    for (std::int64_t number = 0; reader.next(piece); ++number) {
        // Converted back to UTF-16 before searching, as match ranges are in those units: in "é
        // foo" the word starts at 2, while its byte offset is 3.
        const QString line = QString::fromUtf8(piece.data(), qsizetype(piece.size()));
        const qsizetype at = line.indexOf(query, 0, Qt::CaseInsensitive);
        if (at < 0) continue;
        // For the query "foo", the line "Foo foo foo" gives the range {0, 3} and a count of 2;
        // "FOO" gives the same range and a count of 0.
        results.push_back(SearchResult::make(number, line, {at, query.size()}, exactCount(line, query)));
    }
    return results;
}

// The stepper is created before its two buttons and the counter, which take it as their parent.
// The final refresh sets the starting visibility, with the spinner and stepper hidden.
SearchableView::SearchableView(QString content, QWidget* parent)
    : QWidget(parent),
      content_(std::move(content)),
      field_(new QLineEdit(this)),
      spinner_(new QProgressBar(this)),
      stepper_(new QWidget(this)),
      previous_(symbolButton(QStringLiteral("chevron.up"), stepper_)),
      counter_(new QLabel(stepper_)),
      next_(symbolButton(QStringLiteral("chevron.down"), stepper_)),
      divider_(new QFrame(this)),
      matchCase_(symbolButton(QStringLiteral("textformat.abc"), this)),
      regex_(symbolButton(QStringLiteral("period"), this)),
      clear_(symbolButton(QStringLiteral("xmark.circle.fill"), this)) {
    setObjectName(QStringLiteral("searchableView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setAutoFillBackground(true);
    QPalette ground = bar->palette();
    ground.setColor(QPalette::Window, ground.color(QPalette::Base));
    bar->setPalette(ground);
    outer->addWidget(bar);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);

    auto* symbol = new QLabel(bar);
    symbol->setPixmap(platform::SystemSymbols::pixmap(QStringLiteral("magnifyingglass"), 14,
                                                      platform::SystemColors::secondaryLabelColor(false), 2.0));
    row->addWidget(symbol);
    field_->setParent(bar);
    field_->setFrame(false);
    field_->setPlaceholderText(L10n::string(QStringLiteral("search.in_document_placeholder")));
    row->addWidget(field_, 1);
    spinner_->setParent(bar);
    // An empty range makes a QProgressBar show a busy animation instead of a share done.
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(16, 16);
    row->addWidget(spinner_);

    stepper_->setParent(bar);
    auto* steps = new QHBoxLayout(stepper_);
    steps->setContentsMargins(0, 0, 0, 0);
    steps->setSpacing(4);
    steps->addWidget(previous_);
    counter_->setFont(platform::styledFont(font(), platform::TextStyle::caption));
    counter_->setMinimumWidth(60);
    counter_->setAlignment(Qt::AlignCenter);
    QPalette secondary = counter_->palette();
    secondary.setColor(QPalette::WindowText, platform::SystemColors::secondaryLabelColor(false));
    counter_->setPalette(secondary);
    steps->addWidget(counter_);
    steps->addWidget(next_);
    row->addWidget(stepper_);
    divider_->setParent(bar);
    divider_->setFrameShape(QFrame::VLine);
    divider_->setFixedHeight(20);
    row->addWidget(divider_);

    // Always off: they show the options a search could have, and change nothing.
    for (QToolButton* toggle : {matchCase_, regex_}) {
        toggle->setParent(bar);
        toggle->setCheckable(true);
        connect(toggle, &QToolButton::toggled, toggle, [toggle](bool on) {
            // Switching off fires toggled once more with false, which does nothing, so this does
            // not recurse.
            if (on) toggle->setChecked(false);
        });
        row->addWidget(toggle);
    }
    matchCase_->setToolTip(L10n::string(QStringLiteral("search.match_case.help")));
    regex_->setToolTip(L10n::string(QStringLiteral("search.regex.help")));
    clear_->setParent(bar);
    row->addWidget(clear_);

    connect(field_, &QLineEdit::textChanged, this, [this](const QString& query) {
        emit searchQueryChanged(query);
        performSearch(query);
    });
    connect(field_, &QLineEdit::returnPressed, this, [this] { nextResult(); });
    connect(previous_, &QToolButton::clicked, this, [this] { previousResult(); });
    connect(next_, &QToolButton::clicked, this, [this] { nextResult(); });
    connect(clear_, &QToolButton::clicked, this, [this] { clearSearch(); });
    refresh();
}

SearchableView::~SearchableView() = default;

QString SearchableView::searchQuery() const {
    return field_->text();
}

void SearchableView::setSearchQuery(const QString& query) {
    // QLineEdit reports only real changes, so setting the text it already holds starts no search.
    field_->setText(query);
}

void SearchableView::setSelectedIndex(int index) {
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    // Comes before the signal, so a listener already finds the counter up to date.
    refresh();
    emit selectedIndexChanged(index);
}

void SearchableView::performSearch(const QString& query) {
    // Raised for an empty query too, which makes a search still running drop its hits. The counter
    // is shared with the queued work, so it can be read even after the view is gone.
    const std::uint64_t generation = ++*generation_;
    if (query.isEmpty()) {
        searchResults_.clear();
        isSearching_ = false;
        setSelectedIndex(0);
        refresh();
        emit resultsChanged();
        return;
    }
    // The old hits stay in searchResults_ until the new ones arrive; refresh merely hides the
    // stepper meanwhile.
    isSearching_ = true;
    setSelectedIndex(0);
    refresh();
    QPointer<SearchableView> guard(this);
    // Everything the worker needs is captured by value, and findMatches is static, so no member is
    // read off the main thread.
    QThreadPool::globalInstance()->start([guard, latest = generation_, generation, query, content = content_] {
        auto results = std::make_shared<std::vector<SearchResult>>(findMatches(query, content));
        // Posted to the application object so that it runs on the main thread. The view may be
        // destroyed by then, which is why the guard is tested there before use.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, latest, generation, results] {
                // A search overtaken by a newer query (or a cleared one) stores nothing.
                if (!guard || *latest != generation) return;
                guard->searchResults_ = std::move(*results);
                guard->isSearching_ = false;
                // Needs the new hits in place, as it compares with their number: Return can have
                // moved the selection through the old hits during the search.
                guard->clampSelection();
                guard->refresh();
                emit guard->resultsChanged();
            },
            Qt::QueuedConnection);
    });
}

void SearchableView::nextResult() {
    if (searchResults_.empty()) return;
    // With 3 hits, index 2 goes to 3 % 3 = 0.
    setSelectedIndex((selectedIndex_ + 1) % int(searchResults_.size()));
}

void SearchableView::previousResult() {
    if (searchResults_.empty()) return;
    setSelectedIndex(selectedIndex_ <= 0 ? int(searchResults_.size()) - 1 : selectedIndex_ - 1);
}

void SearchableView::clampSelection() {
    // Going from 5 hits with index 4 to 2 hits moves the selection to 1. With no hits the index is
    // left alone.
    if (selectedIndex_ >= int(searchResults_.size()) && !searchResults_.empty()) {
        setSelectedIndex(int(searchResults_.size()) - 1);
    }
}

void SearchableView::clearSearch() {
    // On a field with text this runs performSearch at once with an empty query, which cancels a
    // running search and clears the hits. An already empty field sends no change, so the lines
    // below do the clearing themselves.
    field_->setText(QString());
    setSelectedIndex(0);
    searchResults_.clear();
    refresh();
}

void SearchableView::refresh() {
    const bool found = !searchResults_.empty();
    spinner_->setVisible(isSearching_);
    // Hidden during a search, because the counter would still speak of the previous query's hits.
    stepper_->setVisible(found && !isSearching_);
    divider_->setVisible(found && !isSearching_);
    previous_->setEnabled(found);
    next_->setEnabled(found);
    // Shown counting from 1: index 0 of 3 hits passes 1 and 3 to the format.
    counter_->setText(found ? L10n::format(QStringLiteral("search.match_format"), {},
                                           {selectedIndex_ + 1, int(searchResults_.size())})
                            : QString());
    clear_->setVisible(!field_->text().isEmpty());
}

}  // namespace folivo
