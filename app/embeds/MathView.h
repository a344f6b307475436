// A standalone formula view: one TeX formula typeset by KaTeX in a web view of
// its own. The document text shows formulas as pictures instead (see
// app/render/MathSnapshotter.h); this view is for places that host a live
// formula.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QStackedLayout;
class QWebEngineView;

namespace folivo {

namespace platform {
class RestrictedWebPage;
}

enum class MathFormulaType { inline_, block };

// Symbols with their TeX commands, symbol first, for pickers and help texts.
struct MathSymbols {
    static const QStringList greekLetters;
    static const QStringList operators;
    static const QStringList arrows;
};

// The web view that shows one formula page; it loads a page only when it
// differs from the one it loaded last.
class MathWebViewRepresentable : public QWidget {
    Q_OBJECT
public:
    struct Coordinator {
        std::optional<QString> lastLoadedHTML;
    };

    MathWebViewRepresentable(QString html, bool isInline, QWidget* parent = nullptr);

    // Takes new field values and loads the page when it changed.
    void update(const QString& html, bool isInline);

    const QString& html() const { return html_; }
    bool isInline() const { return isInline_; }
    const Coordinator& coordinator() const { return coordinator_; }
    QWebEngineView* webView() const { return webView_; }
    platform::RestrictedWebPage* page() const { return page_; }

private:
    void updateNSView();

    QString html_;
    bool isInline_;
    Coordinator coordinator_;
    QWebEngineView* webView_;
    platform::RestrictedWebPage* page_;
};

class MathView : public QWidget {
    Q_OBJECT
public:
    MathView(QString formula, bool isInline, QWidget* parent = nullptr);

    const QString& formula() const { return formula_; }
    bool isInline() const { return isInline_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString>& renderedHTML() const { return renderedHTML_; }

    // A new formula builds a new page once the view has been shown; a change of
    // kind alone keeps the page of the old kind until the formula changes.
    void setFormula(const QString& formula);
    void setInline(bool isInline) { isInline_ = isInline; }

    // Builds the page of the current formula and shows it.
    void renderHTML();

    // The complete page for one formula, with the given head tags.
    static QString pageHTML(const QString& formula, bool isInline, const QString& headTags);

    // The web view wrapper, once a page exists.
    MathWebViewRepresentable* representable() const { return representable_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showContent();

    QString formula_;
    bool isInline_;
    bool isLoading_ = true;
    bool appeared_ = false;
    std::optional<QString> renderedHTML_;
    QStackedLayout* stack_;
    QWidget* placeholder_;
    MathWebViewRepresentable* representable_ = nullptr;
};

}  // namespace folivo
