// Image attachments in styled text.
#include "platform/text/FlexibleImageAttachment.h"

#include "platform/Units.h"
#include "platform/text/ChunkedDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace folivo::platform {

namespace {

// Shows pictures in a text document as single object characters: the character's format carries
// identity, size and any replacement text, and the pixels stay in the attachment. Building an
// attachment takes a number from this atomic counter and enters the object in a locked table,
// which its destructor leaves. A change to an attachment's size or words reaches the document when
// refresh rewrites the characters' formats through charFormat. The handler, once installed on the
// document's layout, measures from the format alone and looks the image up in the table at each
// paint.
std::atomic<std::int64_t> nextIdentity{1};

// The attachments alive, by identity: what draws a character finds its image
// here. Attachments are made on the building threads and drawn on the GUI
// thread (or a printing one), so one lock guards the table and every
// attachment's image. Created on first use, never freed (attachments may go
// during the program's exit).
struct LiveAttachments {
    std::mutex lock;
    // The pointers are not owned. An entry lasts from the end of a constructor to the destructor,
    // so one found under the lock may be read until the lock is let go.
    std::unordered_map<std::int64_t, const FlexibleImageAttachment*> byIdentity;
};

LiveAttachments& live() {
    static auto* const table = new LiveAttachments;
    return *table;
}

// Pixels divided by the image's device pixel ratio: 400 pixels at ratio 2 give 200 points. A null
// image gives an invalid size, which displaySize later turns into 1 x 1.
QSizeF naturalSize(const QImage& image) {
    return image.isNull() ? QSizeF() : image.deviceIndependentSize();
}

// The format of the character at a position, or nothing outside the text.
std::optional<QTextCharFormat> formatAt(const QTextDocument& document, int position) {
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid()) return std::nullopt;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // The range is half open: a fragment at 10 of length 3 covers 10, 11 and 12. The
        // paragraph's end mark lies in no fragment, so its position yields nothing.
        if (fragment.position() <= position && position < fragment.position() + fragment.length()) {
            return fragment.charFormat();
        }
    }
    return std::nullopt;
}

}  // namespace

// The size is read from image_, not from the parameter, which has been moved from by then; this
// relies on image_ being declared before originalSize_. The table gets the object last, once its
// members are ready for other threads.
FlexibleImageAttachment::FlexibleImageAttachment(QImage image, std::optional<double> maxHeight)
    : identity_(nextIdentity++), image_(std::move(image)), originalSize_(naturalSize(image_)), maxHeight_(maxHeight) {
    LiveAttachments& table = live();
    std::lock_guard hold(table.lock);
    table.byIdentity.emplace(identity_, this);
}

FlexibleImageAttachment::FlexibleImageAttachment(QSizeF naturalSize, QImage standIn, std::optional<double> maxHeight)
    : identity_(nextIdentity++),
      image_(std::move(standIn)),
      standIn_(true),
      originalSize_(naturalSize),
      maxHeight_(maxHeight) {
    LiveAttachments& table = live();
    std::lock_guard hold(table.lock);
    table.byIdentity.emplace(identity_, this);
}

// Leaving the table under the lock means that a paint on another thread either finds the
// attachment whole and copies what it needs, or finds nothing and draws nothing.
FlexibleImageAttachment::~FlexibleImageAttachment() {
    QImage last;
    {
        LiveAttachments& table = live();
        std::lock_guard hold(table.lock);
        table.byIdentity.erase(identity_);
        // Freed outside the lock.
        last = std::move(image_);
    }
}

QImage FlexibleImageAttachment::image() const {
    std::lock_guard hold(live().lock);
    return image_;
}

void FlexibleImageAttachment::setImage(QImage image) {
    // Measured before the call below, as the move there may empty the image before an argument
    // that reads it is worked out.
    const QSizeF natural = naturalSize(image);
    setImage(std::move(image), natural);
}

void FlexibleImageAttachment::setImage(QImage image, QSizeF natural) {
    {
        std::lock_guard hold(live().lock);
        // The swap leaves the old picture in the parameter, so its pixels are freed after the lock
        // is released. The reduced copies go too, since they were made from that old picture.
        std::swap(image_, image);
        standIn_ = false;
        reduced_.clear();
    }
    originalSize_ = natural;
    // textLink_ is kept on purpose: charFormat compares it with the characters' link to take away
    // the one that the text had brought.
    text_.clear();
    ++version_;
}

void FlexibleImageAttachment::showText(QString text, QColor color, QString link) {
    // Has to come first: it clears text_, so words set before it would be lost. It also raises the
    // version and leaves no natural size.
    setImage(QImage());
    text_ = std::move(text);
    textColor_ = std::move(color);
    textLink_ = std::move(link);
}

void FlexibleImageAttachment::takePicture(const FlexibleImageAttachment& other) {
    if (&other == this) return;
    ReducedPicture copies;
    {
        // The lock is held for this copy alone, because image() and setImage() below take the same
        // lock, which a thread cannot take twice.
        std::lock_guard hold(live().lock);
        copies = other.reduced_;
    }
    setImage(other.image(), other.originalSize());
    setToolTip(other.toolTip());
    // Text and copies are put in after setImage, which clears both.
    text_ = other.text_;
    textColor_ = other.textColor_;
    textLink_ = other.textLink_;
    reduced_.takeCopies(copies);
}

void FlexibleImageAttachment::releaseImage(QImage standIn) {
    std::lock_guard hold(live().lock);
    std::swap(image_, standIn);
    standIn_ = true;
    reduced_.clear();
}

bool FlexibleImageAttachment::showsStandIn() const {
    std::lock_guard hold(live().lock);
    return standIn_;
}

QImage FlexibleImageAttachment::imageOf(const QTextFormat& format) {
    const auto identity = identityOf(format);
    if (!identity) return {};
    LiveAttachments& table = live();
    std::lock_guard hold(table.lock);
    const auto found = table.byIdentity.find(*identity);
    // The returned QImage shares the pixels and keeps them alive, even if the attachment goes
    // right after.
    return found == table.byIdentity.end() ? QImage() : found->second->image_;
}

// The base is often the format the character already has, so properties that no longer apply are
// cleared and not just left unset. An empty tooltip is the exception: the base keeps its own.
QTextCharFormat FlexibleImageAttachment::charFormat(const QTextCharFormat& base) const {
    QTextCharFormat format = base;
    format.setObjectType(objectType);
    format.clearProperty(ImageProperty);
    format.setProperty(OriginalWidthProperty, originalSize_.width());
    format.setProperty(OriginalHeightProperty, originalSize_.height());
    if (maxHeight_) {
        format.setProperty(MaxHeightProperty, *maxHeight_);
    } else {
        format.clearProperty(MaxHeightProperty);
    }
    format.setProperty(IdentityProperty, qint64(identity_));
    format.setProperty(VersionProperty, qint64(version_));
    if (!toolTip_.isEmpty()) format.setToolTip(toolTip_);
    if (text_.isEmpty()) {
        format.clearProperty(TextProperty);
        format.clearProperty(TextColorProperty);
        // A link given by a text shown before goes with it.
        if (!textLink_.isEmpty() && format.anchorHref() == textLink_) {
            format.setAnchor(false);
            format.clearProperty(QTextFormat::AnchorHref);
        }
        return format;
    }
    format.setProperty(TextProperty, text_);
    format.setProperty(TextColorProperty, textColor_);
    // A link already there wins, so a picture inside a link keeps leading where that link leads.
    if (!format.isAnchor() && !textLink_.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(textLink_);
    }
    return format;
}

namespace {

bool refreshAt(const FlexibleImageAttachment& attachment, QTextDocument& document, qsizetype position) {
    if (position < 0 || position >= document.characterCount()) return false;
    const auto current = formatAt(document, int(position));
    // The text may have changed since the position was recorded: a character that is not this
    // attachment's is left alone and not counted.
    if (!current || FlexibleImageAttachment::identityOf(*current) != attachment.identity()) return false;
    QTextCursor cursor(&document);
    cursor.setPosition(int(position));
    // Selects exactly the one object character, so that its neighbours keep their formats.
    cursor.setPosition(int(position) + 1, QTextCursor::KeepAnchor);
    cursor.setCharFormat(attachment.charFormat(*current));
    document.markContentsDirty(int(position), 1);
    return true;
}

}  // namespace

int FlexibleImageAttachment::refresh(QTextDocument& document) const {
    int updated = 0;
    for (const qsizetype position : positions_) updated += refreshAt(*this, document, position) ? 1 : 0;
    return updated;
}

int FlexibleImageAttachment::refresh(const ChunkedDocument& document) const {
    int updated = 0;
    for (const qsizetype position : positions_) {
        if (position < 0 || position >= document.characterCount()) continue;
        const int chunk = document.chunkAt(position);
        // Recorded positions count from the start of the whole text, a chunk's from its own:
        // position 1012 in a chunk starting at 1000 is 12 there.
        updated += refreshAt(*this, document.chunk(chunk), position - document.chunkStart(chunk)) ? 1 : 0;
    }
    return updated;
}

QSizeF FlexibleImageAttachment::displaySize(QSizeF originalSize, std::optional<double> maxHeight,
                                            double containerWidth) {
    if (!(originalSize.width() > 0) || !(originalSize.height() > 0)) return {1, 1};
    // With no more than 8 points of width, available is 0 and the width sets no limit, as when it
    // is unknown.
    const double available = std::max(containerWidth - 8, 0.0);
    double width = originalSize.width();
    double height = originalSize.height();
    if (available > 0 && available < width) {
        height = height * (available / width);
        width = available;
    }
    // The cap works on the height already fitted to the width. An 800 x 600 picture in 408 points
    // becomes 400 x 300, and a cap of 150 then makes it 200 x 150.
    if (maxHeight && *maxHeight < height) {
        width = width * (*maxHeight / height);
        height = *maxHeight;
    }
    return {width, height};
}

bool FlexibleImageAttachment::isAttachment(const QTextFormat& format) {
    return format.objectType() == objectType && format.hasProperty(IdentityProperty);
}

std::optional<std::int64_t> FlexibleImageAttachment::identityOf(const QTextFormat& format) {
    if (!isAttachment(format)) return std::nullopt;
    return format.property(IdentityProperty).toLongLong();
}

void FlexibleImageObjectHandler::install(QTextDocument& document) {
    // Reusing the document's own handler keeps repeated calls from piling up children.
    // Registration belongs to the layout, so it is done each time.
    auto* handler = document.findChild<FlexibleImageObjectHandler*>(QString(), Qt::FindDirectChildrenOnly);
    if (!handler) handler = new FlexibleImageObjectHandler(&document);
    document.documentLayout()->registerHandler(FlexibleImageAttachment::objectType, handler);
}

namespace {

// Device pixels per design point of the layout's paint device.
double deviceScale(QTextDocument* document) {
    QPaintDevice* device = document ? document->documentLayout()->paintDevice() : nullptr;
    if (!device) return 1.0;
    const double dpi = device->logicalDpiY();
    return dpi > 0 ? dpi / units::referenceDpi : 1.0;
}

// The width of the text area, in device units; 0 when the document does not
// wrap to a width.
double containerWidth(QTextDocument* document) {
    if (!document) return 0;
    // Qt gives -1 as the text width when none is set; the page width is tried next.
    double width = document->textWidth();
    if (!(width > 0)) width = document->pageSize().width();
    if (!(width > 0)) return 0;
    return std::max(width - 2 * document->documentMargin(), 0.0);
}

// Whether the character is its paragraph's only one. An object stands on
// the baseline with nothing below it: text shown in one's place is as tall
// as its line of text would be when it stands alone (its descent below the
// baseline inside it), and reaches no higher than the words beside it
// otherwise, its descenders in their line's descent.
bool standsAlone(QTextDocument* document, int position) {
    const QTextBlock block = document ? document->findBlock(position) : QTextBlock();
    // A block's length counts its end mark, so 2 means one character and that mark.
    return block.isValid() && block.length() == 2;
}

// The metrics of the characters' font on the layout's paint device.
QFontMetricsF textMetrics(QTextDocument* document, const QTextFormat& format) {
    const QFont font = format.toCharFormat().font();
    QPaintDevice* device = document ? document->documentLayout()->paintDevice() : nullptr;
    return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

}  // namespace

QSizeF FlexibleImageObjectHandler::intrinsicSize(QTextDocument* document, int positionInDocument,
                                                 const QTextFormat& format) {
    if (format.hasProperty(FlexibleImageAttachment::TextProperty)) {
        const QFontMetricsF metrics = textMetrics(document, format);
        const double width = metrics.horizontalAdvance(format.stringProperty(FlexibleImageAttachment::TextProperty));
        // With an ascent of 12 and a descent of 4, the text is 16 tall alone in its paragraph and
        // 12 among words. drawObject places its baseline by the same test, so the two must change
        // together.
        return {width,
                standsAlone(document, positionInDocument) ? metrics.ascent() + metrics.descent() : metrics.ascent()};
    }
    const QSizeF original(format.doubleProperty(FlexibleImageAttachment::OriginalWidthProperty),
                          format.doubleProperty(FlexibleImageAttachment::OriginalHeightProperty));
    std::optional<double> maxHeight;
    if (format.hasProperty(FlexibleImageAttachment::MaxHeightProperty)) {
        maxHeight = format.doubleProperty(FlexibleImageAttachment::MaxHeightProperty);
    }
    return FlexibleImageAttachment::laidOutSize(document, original, maxHeight);
}

QSizeF FlexibleImageAttachment::laidOutSize(QTextDocument* document, QSizeF originalSize,
                                            std::optional<double> maxHeight) {
    const double scale = deviceScale(document);
    // The fitting is done in points and the result scaled back. At scale 2, a text area of 816
    // units is 408 points, and a picture fitted to 200 x 150 points takes 400 x 300 units.
    return displaySize(originalSize, maxHeight, containerWidth(document) / scale) * scale;
}

void FlexibleImageObjectHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document,
                                            int positionInDocument, const QTextFormat& format) {
    const auto identity = FlexibleImageAttachment::identityOf(format);
    if (!identity || rect.isEmpty()) return;
    if (format.hasProperty(FlexibleImageAttachment::TextProperty)) {
        painter->save();
        painter->setFont(format.toCharFormat().font());
        painter->setPen(format.colorProperty(FlexibleImageAttachment::TextColorProperty));
        // Standing alone, the rectangle includes the descent, so the baseline lies one ascent
        // below its top; otherwise its bottom edge is the baseline.
        const double baseline = standsAlone(document, positionInDocument)
                                    ? rect.top() + textMetrics(document, format).ascent()
                                    : rect.bottom();
        painter->drawText(QPointF(rect.left(), baseline), format.stringProperty(FlexibleImageAttachment::TextProperty));
        painter->restore();
        return;
    }
    QImage image;
    bool standIn = false;
    ReducedPicture reduced;
    {
        LiveAttachments& table = live();
        // Held only while the members are copied: painting under it would keep every other thread
        // from building, changing or drawing attachments.
        std::lock_guard hold(table.lock);
        const auto found = table.byIdentity.find(*identity);
        if (found == table.byIdentity.end()) return;
        image = found->second->image_;
        standIn = found->second->standIn_;
        reduced = found->second->reduced_;
    }
    if (image.isNull()) return;
    QRectF target = rect;
    if (standIn) {
        // The stand-in keeps its own size, centred in the picture's place
        // (shrunk when that place is smaller).
        QSizeF size = image.deviceIndependentSize() * deviceScale(document);
        if (size.width() > rect.width() || size.height() > rect.height()) size.scale(rect.size(), Qt::KeepAspectRatio);
        target = QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // A copy reduced on a worker arrives after this paint: the layout's
    // update has the views that show the document paint again.
    QAbstractTextDocumentLayout* layout = document ? document->documentLayout() : nullptr;
    reduced.draw(*painter, target, image, layout, [layout] { emit layout->update(); });
    painter->restore();
}

}  // namespace folivo::platform
