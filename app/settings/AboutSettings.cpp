// The About card of the settings.
#include "app/settings/AboutSettings.h"

#include "app/settings/AboutLinks.h"
#include "app/settings/SettingsForm.h"
#include "app/settings/SettingsFormSection.h"
#include "app/shell/L10n.h"
#include "platform/BundleInfo.h"
#include "platform/SystemSymbols.h"
#include "platform/TextStyle.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace folivo {

namespace {

// Builds a settings form holding one centred card, filled from a key-value record and localized
// strings. The record is read only during construction, so later changes to it do not reach the
// label. Version texts pass through versionText, which trims them with isBlank before they are put
// into the localized format. The web link opens the same address that its tooltip shows.
bool isBlank(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Returns a label without a parent; the layout it is added to hands it to the card. Without a
// weight, the choice of weight is left to styledFont.
QLabel* centred(const QString& text, platform::TextStyle style, std::optional<QFont::Weight> weight = std::nullopt) {
    auto* label = new QLabel(text);
    label->setFont(platform::styledFont(label->font(), style, weight));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

}  // namespace

// Uses the running application's own record; the other constructor does all the building.
AboutSettings::AboutSettings(QWidget* parent) : AboutSettings(platform::BundleInfo::main(), parent) {}

AboutSettings::AboutSettings(const QVariantMap& info, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settings.about"));
    auto* form = new SettingsForm(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    auto* card = new QWidget;
    // Installing the layout on the card first makes the card the parent of each widget added
    // below, and so their owner.
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(16);

    auto* icon = new QLabel;
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(platform::SystemSymbols::pixmap(QStringLiteral("doc.text.fill"), 64, QColor(0x00, 0x7a, 0xff),
                                                    devicePixelRatioF()));
    column->addWidget(icon);
    column->addWidget(centred(L10n::string(QStringLiteral("about.app_name")), platform::TextStyle::title, QFont::Bold));
    // The order of the arguments matters to the localized format: version first, build number
    // second.
    version_ = centred(L10n::format(QStringLiteral("about.version_format"), {},
                                    {versionText(info, platform::BundleInfo::shortVersionKey),
                                     versionText(info, platform::BundleInfo::buildNumberKey)}),
                       platform::TextStyle::caption);
    version_->setObjectName(QStringLiteral("about.version"));
    version_->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(version_);
    column->addWidget(divider());
    column->addWidget(centred(L10n::string(QStringLiteral("about.tagline")), platform::TextStyle::body));
    column->addWidget(divider());
    website_ = new QPushButton(L10n::string(QStringLiteral("about.website")));
    website_->setObjectName(QStringLiteral("about.website"));
    website_->setFlat(true);
    website_->setCursor(Qt::PointingHandCursor);
    website_->setFont(platform::styledFont(website_->font(), platform::TextStyle::caption));
    website_->setToolTip(AboutLinks::homepage().toString());
    QPalette link = website_->palette();
    // A button draws its text in the ButtonText role, so the palette's link colour has to be
    // copied there to make it look like a link.
    link.setColor(QPalette::ButtonText, link.color(QPalette::Link));
    website_->setPalette(link);
    connect(website_, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(AboutLinks::homepage()); });
    column->addWidget(website_, 0, Qt::AlignHCenter);
    QLabel* copyright = centred(L10n::string(QStringLiteral("about.copyright")), platform::TextStyle::caption2);
    copyright->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(copyright);

    form->addSection({})->addRow(card);
}

QString AboutSettings::versionText(const QVariantMap& info, const QString& key) {
    const auto found = info.find(key);
    // The type is checked rather than converted: a build number stored as the integer 42 gives the
    // dash, the string "42" gives 42.
    if (found == info.end() || found->typeId() != QMetaType::QString) return QStringLiteral("\u2014");
    const QString text = found->toString();
    // For a space, a tab, "1.2" and a space, start stops at 2 and end at 5, which leaves the three
    // characters "1.2". A text of blanks alone ends with start equal to end and gives an empty
    // string, not the dash.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

}  // namespace folivo
