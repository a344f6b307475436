// The front-matter card.
#include "app/blockview/FrontMatterView.h"

#include "app/shell/ThemeManager.h"
#include "platform/SystemColors.h"
#include "platform/SystemSymbols.h"
#include "platform/Units.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

namespace folivo {

namespace {

// The card's text styles, in design points.
constexpr double kTitleSize = 20;
constexpr double kBodySize = 14;
constexpr double kCaptionSize = 12;
constexpr double kCaption2Size = 11;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Makes the selectable text labels of the card. The format is set to plain text because QLabel
// would otherwise detect rich text by itself, and a value such as "<b>x</b>" would lose its tags.
// Labels wrap unless the caller turns that off, as the date, author and chip labels do.
QLabel* textLabel(const QString& text, double size, const QColor& color, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label->font();
    platform::units::setFontSize(font, size);
    if (bold) font.setWeight(QFont::Bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The symbol is drawn once, in the colour given, into a fixed pixmap. A change of theme therefore
// reaches it only through a new label, which rebuild() makes.
QLabel* symbolLabel(const QString& name, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    const int side = int(platform::units::length(kCaption2Size));
    label->setPixmap(platform::SystemSymbols::icon(name, kCaption2Size, color).pixmap(QSize(side, side)));
    return label;
}

// A symbol and a text side by side, 4 points apart.
QWidget* labelled(const QString& symbol, const QString& text, const QColor& color, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(symbolLabel(symbol, color, box));
    auto* label = textLabel(text, kCaptionSize, color, box);
    // Keeps a date or an author on one line within the shared metadata row.
    label->setWordWrap(false);
    row->addWidget(label);
    return box;
}

}  // namespace

FrontMatterView::FrontMatterView(FrontMatter frontMatter, ThemeManager& themeManager, QWidget* parent)
    : QFrame(parent),
      frontMatter_(std::move(frontMatter)),
      themeManager_(themeManager),
      layout_(new QVBoxLayout(this)) {
    // Room between the sheet and the border that paintEvent() draws along the card's edge.
    layout_->setContentsMargins(12, 12, 12, 12);
    layout_->setSpacing(0);
    setAttribute(Qt::WA_TranslucentBackground);
    // The colours are written into the labels when they are made, so a new theme needs new labels.
    // Naming this as the context ends the connection with the card.
    connect(&themeManager_, &ThemeManager::currentThemeChanged, this, [this] { rebuild(); });
    rebuild();
}

// Nothing is compared with the old value: each call builds a new sheet.
void FrontMatterView::setFrontMatter(FrontMatter frontMatter) {
    frontMatter_ = std::move(frontMatter);
    rebuild();
}

// These keys must stay in step with the fields rebuild() places by hand. A key listed here without
// a place there would vanish from the card, and a placed one missing here would show a second time
// in the grid.
const std::set<std::string>& FrontMatterView::knownKeys() {
    static const std::set<std::string> keys{"title", "date", "tags", "author", "description"};
    return keys;
}

// Keeps the order of sortedKeys() and compares keys exactly, letter case included. A key for which
// value() gives nothing is left out.
std::vector<std::pair<std::string, FrontMatterValue>> FrontMatterView::additionalEntries(
    const FrontMatter& frontMatter) {
    std::vector<std::pair<std::string, FrontMatterValue>> entries;
    for (const std::string& key : frontMatter.sortedKeys()) {
        if (knownKeys().contains(key)) continue;
        if (auto value = frontMatter.value(key)) entries.emplace_back(key, std::move(*value));
    }
    return entries;
}

// Lowers the whole key first, then raises the first character after each blank: "reading TIME"
// becomes "reading time", then "Reading Time". Only blanks part words, so "word-count" gives
// "Word-count", and a leading digit uses up the word's start, so "2nd" stays "2nd".
QString FrontMatterView::capitalized(const QString& key) {
    QString out = key.toLower();
    bool wordStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i].isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            const QString upper = out.mid(i, 1).toUpper();
            // Some letters have an upper case of several characters ("ß" gives "SS"). Those stay
            // as they are, so the text keeps its length and the index stays right.
            if (upper.size() == 1) out[i] = upper[0];
            wordStart = false;
        }
    }
    return out;
}

// Derives the style from the locale's own long format, which keeps its order and punctuation. With
// US English, "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy", then "MMM d, yyyy", which writes "Jan
// 15, 2024".
QString FrontMatterView::mediumDate(const QDate& date, const QLocale& locale) {
    // The long style without the weekday, months abbreviated.
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Four d's stand for the weekday's name; the day of the month is "d" or "dd" and is not
    // matched. The comma or full stop and the blanks after the name go with it.
    format.remove(QRegularExpression(QStringLiteral("d{4}[,.]?\\s*")));
    format.replace(QRegularExpression(QStringLiteral("M{4}")), QStringLiteral("MMM"));
    // Removing a weekday from the end of a format can leave a blank behind. Should nothing remain
    // at all, the locale's short format is used.
    format = format.trimmed();
    return locale.toString(date, format.isEmpty() ? locale.dateFormat(QLocale::ShortFormat) : format);
}

// Fills a new sheet from top to bottom: title, metadata row, description, then a divider and a
// grid for the other entries. An absent field adds no widget, but the metadata row itself is added
// even when it is empty. The constructor, setFrontMatter() and a theme change all come through
// here, so layout_ must exist before the first call.
void FrontMatterView::rebuild() {
    // Everything the card shows lies on one sheet, replaced whole: the rows,
    // the entries' grid and every label on it go together. The old sheet
    // leaves the card at once and is freed once the event that asked for the
    // new one is over.
    if (sheet_) {
        sheet_->hide();
        // Losing its parent also takes the sheet out of layout_, leaving the new sheet as the only
        // item there. From then on no parent owns it, so deleteLater() is what frees it.
        sheet_->setParent(nullptr);
        sheet_->deleteLater();
    }
    sheet_ = new QWidget(this);
    sheet_->setObjectName(QStringLiteral("frontMatterSheet"));
    auto* sheetLayout = new QVBoxLayout(sheet_);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->setSpacing(8);
    layout_->addWidget(sheet_);

    // The scheme comes from the current document theme, not from the system's setting.
    const bool dark = colorScheme(themeManager_.currentTheme()) == ColorScheme::dark;
    const QColor primary = platform::SystemColors::labelColor(dark);
    const QColor secondary = platform::SystemColors::secondaryLabelColor(dark);

    if (const auto title = frontMatter_.title())
        sheetLayout->addWidget(textLabel(qs(*title), kTitleSize, primary, sheet_, true));

    auto* metadata = new QWidget(sheet_);
    auto* row = new QHBoxLayout(metadata);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (const auto date = frontMatter_.date()) {
        // The count is read as seconds, and the day is the one that instant has in the system's
        // time zone: 1705276800 is 15 January 2024 in London but still 14 January in New York.
        const QDate day =
            QDateTime::fromSecsSinceEpoch(date->time_since_epoch().count(), QTimeZone::systemTimeZone()).date();
        row->addWidget(labelled(QStringLiteral("calendar"), mediumDate(day), secondary, metadata));
    }
    if (const auto author = frontMatter_.author()) {
        row->addWidget(labelled(QStringLiteral("person"), qs(*author), secondary, metadata));
    }
    // An empty list counts as no tags, so no empty strip takes up the row.
    if (const auto tags = frontMatter_.tags(); tags && !tags->empty()) {
        auto* strip = new QScrollArea(metadata);
        strip->setObjectName(QStringLiteral("tagStrip"));
        strip->setFrameShape(QFrame::NoFrame);
        // The chips sit in a scroll area so that a long row of them is clipped to the strip
        // instead of forcing the card wider. With both bars off, none covers the low strip.
        strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lets the chips' widget grow to the strip's width; the stretch after the last chip then
        // holds the chips at the leading side.
        strip->setWidgetResizable(true);
        strip->viewport()->setAutoFillBackground(false);
        auto* chips = new QWidget(strip);
        auto* chipRow = new QHBoxLayout(chips);
        chipRow->setContentsMargins(0, 0, 0, 0);
        chipRow->setSpacing(6);
        QColor chipFill = secondary;
        // Scales the colour's own alpha instead of replacing it: a secondary colour at 0.5 gives a
        // fill at 0.1.
        chipFill.setAlphaF(0.2f * secondary.alphaF());
        for (const std::string& tag : *tags) {
            auto* chip = textLabel(qs(tag), kCaption2Size, primary, chips);
            chip->setObjectName(QStringLiteral("tagChip"));
            chip->setWordWrap(false);
            // The colour is written with its alpha, which the default form of name() drops: black
            // at an alpha of 0.2 becomes "#33000000".
            chip->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 4px; padding: 2px 6px; }")
                                    .arg(chipFill.name(QColor::HexArgb)));
            chipRow->addWidget(chip);
        }
        chipRow->addStretch();
        strip->setWidget(chips);
        // Taking the chips in gave them a background of their own; the card
        // has none.
        chips->setAutoFillBackground(false);
        // Must come after all chips are in, since the height is taken from their size hint.
        // Without it the scroll area would ask for a height of its own.
        strip->setFixedHeight(chips->sizeHint().height());
        row->addWidget(strip, 1);
    } else {
        // Without a strip to take the remaining width, the stretch keeps date and author at the
        // leading side.
        row->addStretch();
    }
    sheetLayout->addWidget(metadata);

    if (const auto description = frontMatter_.description()) {
        sheetLayout->addWidget(textLabel(qs(*description), kBodySize, secondary, sheet_));
    }

    const auto entries = additionalEntries(frontMatter_);
    // Without further entries the divider is left out too, so the card does not end in a line.
    if (!entries.empty()) {
        auto* divider = new QFrame(sheet_);
        divider->setFrameShape(QFrame::HLine);
        divider->setFixedHeight(1);
        QColor line = secondary;
        // Sets the alpha outright, unlike the chips' fill, so the line is at 0.3 whatever alpha
        // the secondary colour has.
        line.setAlphaF(0.3f);
        divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(line.name(QColor::HexArgb)));
        sheetLayout->addSpacing(4);
        sheetLayout->addWidget(divider);
        sheetLayout->addSpacing(4);
        auto* grid = new QGridLayout();
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setVerticalSpacing(4);
        // The value column takes all the width that the fixed key column leaves.
        grid->setColumnStretch(1, 1);
        int r = 0;
        for (const auto& [key, value] : entries) {
            auto* keyLabel = textLabel(capitalized(qs(key)), kCaptionSize, secondary, sheet_);
            // One width for all keys lines up the values; a longer key wraps within it.
            keyLabel->setFixedWidth(int(platform::units::length(80)));
            keyLabel->setObjectName(QStringLiteral("entryKey"));
            auto* valueLabel = textLabel(qs(value.displayText()), kCaptionSize, primary, sheet_);
            valueLabel->setObjectName(QStringLiteral("entryValue"));
            // Top alignment keeps a key level with the first line of a value that wraps.
            grid->addWidget(keyLabel, r, 0, Qt::AlignTop);
            grid->addWidget(valueLabel, r, 1, Qt::AlignTop);
            ++r;
        }
        sheetLayout->addLayout(grid);
    }
    // The border is painted by the card itself, not by the sheet, so it needs a repaint of its own
    // to take on a new theme's colour.
    update();
}

// Draws only the border and leaves the ground unfilled. The theme is read at each paint, so no
// border colour is kept that could go stale.
void FrontMatterView::paintEvent(QPaintEvent*) {
    const bool dark = colorScheme(themeManager_.currentTheme()) == ColorScheme::dark;
    QColor border = dark ? QColor(Qt::white) : platform::SystemColors::labelColor(false);
    border.setAlphaF(0.2f * border.alphaF());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide is centred on its path, so the inset of 0.5 puts the line on whole pixels: on a
    // card 200 wide the sides cover 0 to 1 and 199 to 200. Without it, half the line would be cut
    // off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

}  // namespace folivo
