// The document screen's ways through its text: links (anchors, documents,
// web pages and other addresses, missing files), the find bar, the table of
// contents, following the reading position, and scrolling to a line.
#include "app/render/MarkdownReaderViewUnified.h"

#include "app/blockview/SearchBar.h"
#include "app/document/MarkdownText.h"
#include "app/render/AddressLinks.h"
#include "app/render/DocumentBackground.h"
#include "app/render/HeadingExtractor.h"
#include "app/render/LinkAccessAlert.h"
#include "app/render/LocalFileLinks.h"
#include "app/render/TableOfContentsView.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "app/render/UnifiedTextScrollController.h"
#include "app/shell/FolderAccessManager.h"
#include "app/shell/L10n.h"
#include "app/shell/SceneEnvironment.h"
#include "app/speech/SpeechCoordinator.h"
#include "base/Unicode.h"
#include "platform/text/RichTextView.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace folivo {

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
    if (pendingSearchIndex_) {
        goToSearchMatch(*pendingSearchIndex_);
    } else if (isSearchVisible()) {
        // A new text of the same document (larger type, another theme) drops
        // the mark.
        markCurrentSearchMatch();
    }
}

void MarkdownReaderViewUnified::markCurrentSearchMatch() {
    // Marked where the reader's place left it, not brought into view anew.
    const int current = searchBar_->currentMatchIndex();
    if (current >= 0 && current < int(searchMatchLineNumbers_.size()))
        markSearchMatch(searchMatchLineNumbers_[std::size_t(current)]);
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
        // The name as the link wrote it, its own escapes then read as the
        // exports' readers read them.
        QString name = url.path(QUrl::FullyDecoded);
        if (name.startsWith(u'/')) name.remove(0, 1);
        name = QString::fromStdString(markdown::decodedAnchor(name.toStdString()));
        if (name.isEmpty()) return true;
        // Links written for a page on the web name headings by the web's
        // slug, where a repeated title is numbered: the heading is reached by
        // its line, not by its title.
        if (const auto index = HeadingExtractor::headingForAnchor(tableOfContents(), name)) {
            scrollTargetLineNumber_ = tableOfContents()[*index].lineNumber;
            scrollToLine(*scrollTargetLineNumber_);
        }
        return true;
    }
    QUrl target = url;
    if (!url.isLocalFile() && url.scheme().isEmpty() && baseURL_ && !url.path().isEmpty()) {
        target = QUrl::fromLocalFile(baseURL_->toLocalFile() + QLatin1Char('/') + url.path());
    }
    if (target.isLocalFile()) {
        const std::optional<QString> path = LocalFileLinks::localPath(target);
        // A file of another machine ("file://server/...") cannot be seen here.
        if (!path) {
            showLinkAccessAlert(QFileInfo(target.path()).fileName());
            return false;
        }
        const QFileInfo file(*path);
        if (file.suffix().toLower() == u"md") {
            if (file.exists()) {
                SceneEnvironment::current().openDocument(QUrl::fromLocalFile(file.filePath()));
            } else {
                showLinkAccessAlert(file.fileName());
            }
            return true;
        }
        if (file.exists()) {
            // Programs are shown, never run; outside the document's folder
            // a file opens only after the reader agreed.
            LocalFileLinks::open(this, file.absoluteFilePath(),
                                 baseURL_ ? std::optional<QString>(baseURL_->toLocalFile()) : std::nullopt,
                                 confirmOpeningOutside);
            return true;
        }
        // Only a local file that is not there (or cannot be seen) raises the alert.
        showLinkAccessAlert(file.fileName());
        return false;
    }
    // The reader's own addresses (the image placeholder) lead nowhere else.
    if (url.scheme().isEmpty() || url.scheme().compare(u"folivo", Qt::CaseInsensitive) == 0) return false;
    // Other addresses are the desktop's business, by the rule of AddressLinks
    // (some after a question, script addresses never).
    AddressLinks::open(this, url);
    return true;
}

void MarkdownReaderViewUnified::showLinkAccessAlert(const QString& fileName) {
    failedLinkPath_ = fileName;
    LinkAccessAlert::present(this, fileName, [this](bool openFolder) {
        failedLinkPath_.reset();
        if (openFolder) FolderAccessManager::shared().chooseFolderForAccess();
    });
}

void MarkdownReaderViewUnified::setSearchVisible(bool visible) {
    searchBar_->setVisible(visible);
    if (visible) {
        placeSearchBar();
        searchBar_->raise();
        searchBar_->field()->setFocus();
        searchBar_->field()->selectAll();
        // Closing took the mark away; the bar opens again on the match it
        // counts.
        markCurrentSearchMatch();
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
    // In the top-trailing corner of the text, below the remote-images prompt
    // while it shows: the bar would cover its "Load Images" button.
    int top = 12;
    if (QWidget* prompt = textView_ ? textView_->imagePrompt() : nullptr; prompt && prompt->isVisible()) {
        top = prompt->mapTo(textStack_, QPoint(0, prompt->height())).y() + 12;
    }
    searchBar_->move(textStack_->width() - size.width() - 12, top);
}

void MarkdownReaderViewUnified::updateSearchMatches(const QString& query) {
    const LineIndex& index = lineIndex();
    searchMatchLineNumbers_ = LineSearch::matchingLines(*body_, index, query);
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
    if (!position || !textView_->positionAfterLine(line)) return;
    if (!markSearchMatch(line)) {
        view->scrollToPosition(*position);
        return;
    }
    // The match a third of the way down, with the text above it in view;
    // near the end of the text, where the view stops short, it stays where
    // it came to rest.
    view->scrollToPosition(view->findHighlight()->start, view->viewport()->height() / 3.0);
}

bool MarkdownReaderViewUnified::markSearchMatch(std::int64_t line) {
    platform::RichTextView* view = textView_->textView();
    const auto position = textView_->positionOfLine(line);
    const auto end = textView_->positionAfterLine(line);
    if (!position || !end) {
        view->setFindHighlight(std::nullopt);
        return false;
    }
    // The match is looked for in the text of the matching line's block only:
    // the line may hold the query where the text does not show it (a link's
    // address), and then nothing is marked.
    const auto found = view->document().find(searchBar_->text(), *position, *end);
    view->setFindHighlight(found);
    return found.has_value();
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
