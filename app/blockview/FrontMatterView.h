// The card that shows a document's front matter above its text: the title,
// a row of date, author and tag chips, the description and any further
// entries, inside a thin rounded border in the document theme's colour. Every
// text is shown as written.
#pragma once

#include "app/document/FrontMatter.h"

#include <QDate>
#include <QFrame>
#include <QLocale>
#include <QString>

#include <set>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace folivo {

class ThemeManager;

class FrontMatterView : public QFrame {
    Q_OBJECT
public:
    FrontMatterView(FrontMatter frontMatter, ThemeManager& themeManager, QWidget* parent = nullptr);

    const FrontMatter& frontMatter() const { return frontMatter_; }
    void setFrontMatter(FrontMatter frontMatter);

    // Keys with places of their own on the card.
    static const std::set<std::string>& knownKeys();
    // The other entries, by ascending key.
    static std::vector<std::pair<std::string, FrontMatterValue>> additionalEntries(const FrontMatter& frontMatter);
    // Every blank-separated word with its first letter upper case and the
    // rest lower case ("reading time" shows as "Reading Time").
    static QString capitalized(const QString& key);
    // A date as the locale writes it in its medium style ("Jan 15, 2024").
    static QString mediumDate(const QDate& date, const QLocale& locale = QLocale());

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    FrontMatter frontMatter_;
    ThemeManager& themeManager_;
    QVBoxLayout* layout_;
    // What the card shows, made anew by each rebuild.
    QWidget* sheet_ = nullptr;
};

}  // namespace folivo
