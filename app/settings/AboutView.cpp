// The About window's content.
#include "app/settings/AboutView.h"

#include "app/settings/AboutAppCard.h"
#include "app/settings/AboutLinks.h"
#include "app/settings/AboutPenguinAnimationView.h"
#include "app/settings/AdaptiveGrid.h"
#include "app/settings/PenguinWalkFrames.h"
#include "app/shell/ColorSchemePalette.h"
#include "app/shell/L10n.h"
#include "app/shell/ThemeManager.h"
#include "platform/BundleInfo.h"
#include "platform/SystemSymbols.h"
#include "platform/TextStyle.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace folivo {

namespace {

// Builds a fixed-size scrolling page once, then recolours it in place whenever the skin changes.
// Texts come from localized strings and from a record read through trimmedText, whose fallback
// covers a missing or non-text value but not an empty one. The constructor creates every widget
// before it calls restyle, which writes to nearly all of them. The theme manager is held by a
// guarded pointer, so the page may outlive it and then keeps its last colours.
QString trimmedText(const QVariantMap& info, const QString& key, const QString& fallback) {
    const auto found = info.find(key);
    if (found == info.end() || found->typeId() != QMetaType::QString) return fallback;
    return found->toString().trimmed();
}

}  // namespace

AboutView::AboutView(ThemeManager& themeManager, QWidget* parent)
    : AboutView(themeManager, platform::BundleInfo::main(), parent) {}

// The constructor that does the work; the record is read here and not kept.
AboutView::AboutView(ThemeManager& themeManager, const QVariantMap& info, QWidget* parent)
    : QScrollArea(parent), themeManager_(&themeManager) {
    setObjectName(QStringLiteral("aboutView"));
    setFixedSize(contentSize);
    setFrameShape(QFrame::NoFrame);
    // The content is fitted to the viewport's width, so the wrapping labels break their lines
    // there and extra height goes to the vertical scroll bar.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeading);

    auto* header = new QHBoxLayout;
    header->setSpacing(18);
    animation_ = new AboutPenguinAnimationView(PenguinWalkFrames::frameCount);
    animation_->setFixedSize(128, 128);
    header->addWidget(animation_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(10);
    title_ = new QLabel(L10n::string(QStringLiteral("about.app_name")));
    title_->setFont(platform::styledFont(title_->font(), platform::TextStyle::title2, QFont::DemiBold));
    // The "v" is put on before formatting, so a record without a version shows "v0.0.0" and the
    // build number "0".
    version_ = new QLabel(L10n::format(QStringLiteral("about.version_short_format"), {},
                                       {QStringLiteral("v") + shortVersion(info), buildNumber(info)}));
    version_->setObjectName(QStringLiteral("about.version"));
    version_->setFont(platform::styledFont(version_->font(), platform::TextStyle::caption));
    titleLine->addWidget(title_, 0, Qt::AlignBaseline);
    titleLine->addWidget(version_, 0, Qt::AlignBaseline);
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    tagline_ = new QLabel(L10n::string(QStringLiteral("about.tagline")));
    tagline_->setFont(platform::styledFont(tagline_->font(), platform::TextStyle::callout));
    tagline_->setWordWrap(true);
    texts->addWidget(tagline_);
    homepage_ = new QPushButton(L10n::string(QStringLiteral("about.author_homepage")));
    homepage_->setObjectName(QStringLiteral("about.author_homepage"));
    homepage_->setFlat(true);
    homepage_->setCursor(Qt::PointingHandCursor);
    homepage_->setFocusPolicy(Qt::NoFocus);
    homepage_->setFont(platform::styledFont(homepage_->font(), platform::TextStyle::subheadline, QFont::Medium));
    homepage_->setToolTip(AboutLinks::homepage().toString());
    connect(homepage_, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(AboutLinks::homepage()); });
    texts->addWidget(homepage_, 0, Qt::AlignLeading);
    header->addLayout(texts, 1);
    column->addLayout(header);

    // The frame has no shape of its own. What shows is its filled background, one pixel high, in
    // the Window colour that restyle gives it.
    divider_ = new QFrame;
    divider_->setObjectName(QStringLiteral("about.divider"));
    divider_->setFixedHeight(1);
    divider_->setAutoFillBackground(true);
    column->addWidget(divider_);

    auto* section = new QVBoxLayout;
    section->setSpacing(10);
    otherAppsTitle_ = new QLabel(L10n::string(QStringLiteral("about.other_apps")));
    otherAppsTitle_->setObjectName(QStringLiteral("about.other_apps"));
    otherAppsTitle_->setFont(platform::styledFont(otherAppsTitle_->font(), platform::TextStyle::headline));
    section->addWidget(otherAppsTitle_);
    otherAppsSummary_ = new QLabel(L10n::string(QStringLiteral("about.other_apps.summary")));
    otherAppsSummary_->setObjectName(QStringLiteral("about.other_apps.summary"));
    otherAppsSummary_->setFont(platform::styledFont(otherAppsSummary_->font(), platform::TextStyle::caption));
    otherAppsSummary_->setWordWrap(true);
    section->addWidget(otherAppsSummary_);
    // Inside margins of 20 the grid is 660 wide when no scroll bar shows. That holds four columns
    // of at least 156 with gaps of 10, so the two cards fill the first two.
    otherApps_ = new AdaptiveGrid(AboutAppCard::minimumWidth, 10);
    for (const AboutLinks::OtherApplication& application : AboutLinks::otherApplications) {
        auto* card =
            new AboutAppCard(L10n::string(QString::fromLatin1(application.nameKey)),
                             L10n::string(QString::fromLatin1(application.summaryKey)),
                             QString::fromLatin1(application.symbol), QUrl(QString::fromLatin1(application.address)));
        // The grid becomes the card's parent and owns it; cards_ only keeps the pointer so that
        // restyle can reach the card.
        otherApps_->addItem(card);
        cards_ << card;
    }
    section->addWidget(otherApps_);
    column->addLayout(section);

    setWidget(content);
    // Naming this view as the receiver ends the connection when the view is destroyed.
    connect(&themeManager, &ThemeManager::visualSkinChanged, this, &AboutView::restyle);
    // Gives the first colours. It has to come last, because restyle uses the labels, the link, the
    // divider and the cards without checking for null.
    restyle();
}

ThemeManager* AboutView::themeManager() const {
    return themeManager_.data();
}

QString AboutView::shortVersion(const QVariantMap& info) {
    return trimmedText(info, platform::BundleInfo::shortVersionKey, QStringLiteral("0.0.0"));
}

QString AboutView::buildNumber(const QVariantMap& info) {
    return trimmedText(info, platform::BundleInfo::buildNumberKey, QStringLiteral("0"));
}

// Works out one palette from the skin, sets it on the view, then gives muted or accented parts
// their own. It starts afresh from the skin each time, so repeated calls do not add up.
void AboutView::restyle() {
    if (!themeManager_) return;
    const AppVisualSkin skin = themeManager_->visualSkin();
    // The system skin imposes no scheme: the desktop's palette stays.
    const std::optional<ColorScheme> scheme = colorScheme(skin);
    QPalette colors = scheme ? colorSchemePalette(*scheme) : QGuiApplication::palette();
    // Set before the accent and text colours are asked for, because both functions are handed this
    // palette and so receive it with the new ground.
    colors.setColor(QPalette::Window, baseBackgroundColor(skin, colors));
    const QColor accent = accentColor(skin, colors);
    const QColor text = primaryTextColor(skin, colors);
    // Labels draw with WindowText, buttons with ButtonText and input views with Text, so all three
    // take the skin's text colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        colors.setColor(role, text);
    colors.setColor(QPalette::Highlight, accent);
    colors.setColor(QPalette::Link, accent);
    colors.setColor(QPalette::Base, colors.color(QPalette::Window));
    // Comes before the children's palettes are read below, so those copies already inherit the new
    // colours and replace a single role.
    setPalette(colors);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    // The viewport is a separate widget that covers the scroll area's inside, so it needs the same
    // role and filling as the view.
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);

    QColor secondary = text;
    // Muted text is the main text colour at 62 percent opacity, so it follows the skin without a
    // colour of its own.
    secondary.setAlphaF(0.62f);
    for (QLabel* label : {version_, tagline_, otherAppsSummary_}) {
        QPalette muted = label->palette();
        muted.setColor(QPalette::WindowText, secondary);
        label->setPalette(muted);
    }
    QPalette link = homepage_->palette();
    link.setColor(QPalette::ButtonText, accent);
    homepage_->setPalette(link);
    // The symbol is drawn in a fixed colour, so it is made anew for each accent.
    homepage_->setIcon(platform::SystemSymbols::icon(QStringLiteral("link"), 13, accent));

    QPalette rule = divider_->palette();
    QColor line = text;
    line.setAlphaF(0.16f);
    rule.setColor(QPalette::Window, line);
    divider_->setPalette(rule);
    // Cards paint their own tile and are handed plain colours. The last one is the opaque ground,
    // from which they derive a fill slightly lighter or darker.
    for (AboutAppCard* card : cards_) card->setColors(text, secondary, accent, colors.color(QPalette::Window));
}

}  // namespace folivo
