// The document screen's ways through its text: links (anchors, documents,
// web pages and other addresses, missing files), the find bar, the table of
// contents, following the reading position, and scrolling to a line.
#include "app/render/MarkdownReaderViewUnified.h"

#include "app/blockview/SearchBar.h"
#include "app/render/DocumentBackground.h"
#include "app/render/HeadingExtractor.h"
#include "app/render/TableOfContentsView.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "app/render/UnifiedTextScrollController.h"
#include "app/shell/FolderAccessManager.h"
#include "app/shell/L10n.h"
#include "app/shell/SceneEnvironment.h"
#include "app/speech/SpeechCoordinator.h"
#include "base/Unicode.h"
#include "platform/DesktopServices.h"
#include "platform/text/RichTextView.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace folivo {

namespace {

// Schemes never handed to the desktop: the reader's own, and addresses that
// are scripts or inline data rather than places.
bool isRefusedScheme(const QString& scheme) {
    static const QStringList refused{QStringLiteral("folivo"), QStringLiteral("javascript"), QStringLiteral("vbscript"),
                                     QStringLiteral("data")};
    return refused.contains(scheme.toLower());
}

// Where `lower` (ASCII, lower case) stands at or after `from`, ignoring the
// case of ASCII letters; npos when nowhere.
std::size_t findIgnoringAsciiCase(std::string_view text, std::size_t from, std::string_view lower) {
    if (lower.empty() || text.size() < lower.size()) return std::string_view::npos;
    const char first = lower[0];
    const char upper = first >= 'a' && first <= 'z' ? char(first - 32) : first;
    const std::size_t last = text.size() - lower.size();
    while (from <= last) {
        const char* base = text.data() + from;
        const std::size_t span = last - from + 1;
        const auto* a = static_cast<const char*>(std::memchr(base, first, span));
        const auto* b = upper != first
                            ? static_cast<const char*>(std::memchr(base, upper, a ? std::size_t(a - base) : span))
                            : nullptr;
        const char* hit = b ? b : a;
        if (!hit) break;
        bool equal = true;
        for (std::size_t k = 1; k < lower.size() && equal; ++k) {
            char c = hit[k];
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
            equal = c == lower[k];
        }
        if (equal) return std::size_t(hit - text.data());
        from = std::size_t(hit - text.data()) + 1;
    }
    return std::string_view::npos;
}

// The lines (as LineReader splits them, counted from 0) that hold `query`,
// ignoring case, each once, given where each line of the text starts. An
// ASCII query is looked for in the bytes, jumping to the next line after each
// match; otherwise every line is compared as text. Both give what
// QString::contains with Qt::CaseInsensitive gives, except that a text that
// holds one of the two characters beyond ASCII whose case folds into it (the
// long s and the Kelvin sign) is always compared as text.
std::vector<std::int64_t> matchingLines(std::string_view text, const std::vector<std::size_t>& lineStarts,
                                        bool foldsIntoAscii, const QString& query) {
    std::vector<std::int64_t> lines;
    if (query.isEmpty()) return lines;
    const bool asciiQuery = std::all_of(query.begin(), query.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (asciiQuery && !foldsIntoAscii) {
        const std::string lower = query.toLower().toStdString();
        for (std::size_t at = findIgnoringAsciiCase(text, 0, lower); at != std::string_view::npos;) {
            const auto next = std::upper_bound(lineStarts.begin(), lineStarts.end(), at);
            lines.push_back(std::int64_t(next - lineStarts.begin()) - 1);
            if (next == lineStarts.end()) break;
            at = findIgnoringAsciiCase(text, *next, lower);
        }
        return lines;
    }
    base::LineReader reader(text, true);
    std::string_view line;
    std::int64_t number = 0;
    while (reader.next(line)) {
        if (QString::fromUtf8(line.data(), qsizetype(line.size())).contains(query, Qt::CaseInsensitive)) {
            lines.push_back(number);
        }
        ++number;
    }
    return lines;
}

}  // namespace

void MarkdownReaderViewUnified::scrollToLine(std::int64_t lineNumber) {
    if (!isTextShown()) {
        pendingScrollLine_ = lineNumber;
        return;
    }
    pendingScrollLine_.reset();
    if (scrollController_->headingRangesByLine.contains(lineNumber)) {
        scrollController_->scrollToLine(lineNumber);
        return;
    }
    if (lineNumber < 0 || lineNumber >= bodyLineCount_) return;
    if (const auto position = textView_->positionOfLine(lineNumber)) {
        textView_->textView()->scrollToPosition(*position);
    }
}

void MarkdownReaderViewUnified::scrollToPendingLine() {
    if (!isTextShown()) return;
    if (pendingScrollLine_) scrollToLine(*pendingScrollLine_);
    if (pendingSearchIndex_) goToSearchMatch(*pendingSearchIndex_);
}

std::int64_t MarkdownReaderViewUnified::firstVisibleLine() const {
    const qsizetype position = textView_->textView()->topPosition();
    return textView_->lineAtPosition(position).value_or(0);
}

void MarkdownReaderViewUnified::scrollToHeading(const QString& title) {
    const std::string wanted = title.toStdString();
    for (const TableOfContentsItem& item : tableOfContents()) {
        if (item.title == wanted) {
            scrollToLine(item.lineNumber);
            return;
        }
    }
}

QString MarkdownReaderViewUnified::headingSlug(const QString& title) {
    return HeadingExtractor::slug(title);
}

bool MarkdownReaderViewUnified::handleLink(const QUrl& url) {
    if (url.scheme() == u"folivo" && url.host() == u"anchor") {
        QString name = QUrl::fromPercentEncoding(url.path(QUrl::FullyDecoded).toUtf8());
        if (name.startsWith(u'/')) name.remove(0, 1);
        if (name.isEmpty()) return true;
        for (const TableOfContentsItem& item : tableOfContents()) {
            if (headingSlug(QString::fromStdString(item.title)) == name) {
                scrollTargetLineNumber_ = item.lineNumber;
                scrollToHeading(QString::fromStdString(item.title));
                break;
            }
        }
        return true;
    }
    QUrl target = url;
    if (!url.isLocalFile() && url.scheme().isEmpty() && baseURL_ && !url.path().isEmpty()) {
        target = QUrl::fromLocalFile(baseURL_->toLocalFile() + QLatin1Char('/') + url.path());
    }
    platform::DesktopServices& desktop = platform::DesktopServices::shared();
    if (target.isLocalFile()) {
        const QFileInfo file(target.toLocalFile());
        if (file.suffix().toLower() == u"md") {
            if (file.exists()) {
                SceneEnvironment::current().openDocument(QUrl::fromLocalFile(file.filePath()));
            } else {
                showLinkAccessAlert(file.fileName());
            }
            return true;
        }
        if (file.exists()) {
            desktop.openURL(QUrl::fromLocalFile(file.filePath()));
            return true;
        }
        // Only a local file that is not there (or cannot be seen) raises the alert.
        showLinkAccessAlert(file.fileName());
        return false;
    }
    // Web pages, mail and every other scheme are the desktop's business.
    if (!url.scheme().isEmpty() && !isRefusedScheme(url.scheme())) {
        desktop.openURL(url);
        return true;
    }
    return false;
}

void MarkdownReaderViewUnified::showLinkAccessAlert(const QString& fileName) {
    failedLinkPath_ = fileName;
    auto* alert = new QMessageBox(this);
    alert->setObjectName(QStringLiteral("linkAccessAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(L10n::string(QStringLiteral("alert.link_access.title")));
    alert->setText(L10n::string(QStringLiteral("alert.link_access.title")));
    alert->setInformativeText(L10n::format(QStringLiteral("alert.link_access.message"), {}, {fileName}));
    QPushButton* openFolder =
        alert->addButton(L10n::string(QStringLiteral("alert.link_access.open_folder")), QMessageBox::AcceptRole);
    alert->addButton(L10n::string(QStringLiteral("alert.link_access.dismiss")), QMessageBox::RejectRole);
    connect(alert, &QMessageBox::buttonClicked, this, [this, openFolder](QAbstractButton* button) {
        failedLinkPath_.reset();
        if (button == openFolder) FolderAccessManager::shared().chooseFolderForAccess();
    });
    alert->open();
}

void MarkdownReaderViewUnified::setSearchVisible(bool visible) {
    searchBar_->setVisible(visible);
    if (visible) {
        placeSearchBar();
        searchBar_->raise();
        searchBar_->field()->setFocus();
        searchBar_->field()->selectAll();
    } else {
        textView_->textView()->setFindHighlight(std::nullopt);
        textView_->textView()->setFocus();
    }
}

bool MarkdownReaderViewUnified::isSearchVisible() const {
    return searchBar_->isVisible();
}

void MarkdownReaderViewUnified::toggleSearch() {
    // A bar already shown but not typed in takes the typing first.
    setSearchVisible(!isSearchVisible() || !searchBar_->field()->hasFocus());
}

void MarkdownReaderViewUnified::placeSearchBar() {
    if (!searchBar_) return;
    const QSize size = searchBar_->sizeHint();
    searchBar_->resize(size);
    searchBar_->move(textStack_->width() - size.width() - 12, 12);
}

void MarkdownReaderViewUnified::updateSearchMatches(const QString& query) {
    const LineIndex& index = lineIndex();
    searchMatchLineNumbers_ = matchingLines(*body_, index.starts, index.foldsIntoAscii, query);
    searchBar_->setTotalMatches(int(searchMatchLineNumbers_.size()));
    searchBar_->setCurrentMatchIndex(0);
    if (searchMatchLineNumbers_.empty()) textView_->textView()->setFindHighlight(std::nullopt);
}

void MarkdownReaderViewUnified::goToSearchMatch(int index) {
    if (index < 0 || index >= int(searchMatchLineNumbers_.size())) return;
    const std::int64_t line = searchMatchLineNumbers_[std::size_t(index)];
    scrollTargetLineNumber_ = line;
    if (!isTextShown()) {
        pendingSearchIndex_ = index;
        return;
    }
    pendingSearchIndex_.reset();
    platform::RichTextView* view = textView_->textView();
    const auto position = textView_->positionOfLine(line);
    const auto end = textView_->positionAfterLine(line);
    if (!position || !end) return;
    // The match is looked for in the text of the matching line's block only:
    // the line may hold the query where the text does not show it (a link's
    // address), and then nothing is marked.
    const auto found = view->document().find(searchBar_->text(), *position, *end);
    view->setFindHighlight(found);
    if (!found) {
        view->scrollToPosition(*position);
        return;
    }
    view->scrollToPosition(found->start);
    // The match a third of the way down, with the text above it in view;
    // near the end of the text, where the view stops short, it stays where
    // it came to rest.
    const QRectF shown = view->lineRect(found->start);
    const double third = view->viewport()->height() / 3.0;
    if (shown.height() > 0 && shown.top() < third) view->scrollBy(shown.top() - third);
}

void MarkdownReaderViewUnified::clearSearch() {
    pendingSearchIndex_.reset();
    textView_->textView()->setFindHighlight(std::nullopt);
    searchMatchLineNumbers_.clear();
    searchBar_->setTotalMatches(0);
    searchBar_->setCurrentMatchIndex(0);
}

void MarkdownReaderViewUnified::handleTOCItemTapped(const TableOfContentsItem& item) {
    scrollToLine(item.lineNumber);
}

std::optional<std::int64_t> MarkdownReaderViewUnified::selectedTOCItemID() const {
    return tableOfContents_->selectedID();
}

void MarkdownReaderViewUnified::followSpeechPosition(int index) {
    if (!speechCoordinator_->isActive()) return;
    const auto& segments = speechCoordinator_->segments();
    if (index < 0 || std::size_t(index) >= segments.size()) return;
    const std::int64_t line = segments[std::size_t(index)].lineNumber;
    // The section's heading: the last one at or above the segment's line.
    const auto after =
        std::upper_bound(headings_.begin(), headings_.end(), line,
                         [](std::int64_t l, const TableOfContentsItem& item) { return l < item.lineNumber; });
    if (after == headings_.begin()) return;
    const std::int64_t heading = std::prev(after)->lineNumber;
    // Each section scrolls once.
    if (lastFollowHeadingLine_ == heading) return;
    lastFollowHeadingLine_ = heading;
    scrollToLine(heading);
}

}  // namespace folivo
