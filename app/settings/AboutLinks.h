// The web addresses the About pane and the About window link to: the home
// page, and the other applications of the About window's card section.
#pragma once

#include <QString>
#include <QUrl>

#include <array>

namespace folivo::AboutLinks {

inline QUrl homepage() {
    return QUrl(QStringLiteral("https://folivo.org/"));
}

// One card of the other applications: the string keys of its name and its
// line of description, the symbol it shows and where it leads.
struct OtherApplication {
    const char* nameKey;
    const char* summaryKey;
    const char* symbol;
    const char* address;
};

// The engines inside Folivo, each also an application of its own.
inline constexpr std::array<OtherApplication, 2> otherApplications{{
    {"about.other_apps.dravix", "about.other_apps.dravix.summary", "paintbrush.pointed", "https://folivo.org/dravix/"},
    {"about.other_apps.kavel", "about.other_apps.kavel.summary", "text.alignleft", "https://folivo.org/kavel/"},
}};

}  // namespace folivo::AboutLinks
