// Standalone formula view.
#include "app/embeds/MathView.h"

#include "app/embeds/BundledKatex.h"
#include "platform/MonospacedFont.h"
#include "platform/RestrictedWebPage.h"

#include <QFontDatabase>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace folivo {

// Shows one formula as a KaTeX page in a web view, with a placeholder until the page exists. The
// first show event, or a changed formula after it, leads to renderHTML(), which builds the page
// text and hands it on through showContent(). The web view wrapper is made at the first render and
// reused from then on; it reloads only when the page text differs from the last one it loaded. A
// formula set before the first show is just stored and picked up by that show.
const QStringList MathSymbols::greekLetters = {
    QStringLiteral("α"), QStringLiteral("\\alpha"),   QStringLiteral("β"), QStringLiteral("\\beta"),
    QStringLiteral("γ"), QStringLiteral("\\gamma"),   QStringLiteral("δ"), QStringLiteral("\\delta"),
    QStringLiteral("ε"), QStringLiteral("\\epsilon"), QStringLiteral("θ"), QStringLiteral("\\theta"),
    QStringLiteral("λ"), QStringLiteral("\\lambda"),  QStringLiteral("μ"), QStringLiteral("\\mu")};
const QStringList MathSymbols::operators = {
    QStringLiteral("±"), QStringLiteral("\\pm"),    QStringLiteral("∓"), QStringLiteral("\\mp"),
    QStringLiteral("×"), QStringLiteral("\\times"), QStringLiteral("÷"), QStringLiteral("\\div"),
    QStringLiteral("∑"), QStringLiteral("\\sum"),   QStringLiteral("∏"), QStringLiteral("\\prod"),
    QStringLiteral("∫"), QStringLiteral("\\int"),   QStringLiteral("∂"), QStringLiteral("\\partial")};
const QStringList MathSymbols::arrows = {QStringLiteral("→"), QStringLiteral("\\rightarrow"),
                                         QStringLiteral("←"), QStringLiteral("\\leftarrow"),
                                         QStringLiteral("↔"), QStringLiteral("\\leftrightarrow")};

MathWebViewRepresentable::MathWebViewRepresentable(QString html, bool isInline, QWidget* parent)
    : QWidget(parent), html_(std::move(html)), isInline_(isInline) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    webView_ = new QWebEngineView(this);
    // The view is the parent of its page and this widget the parent of the view, so deleting the
    // widget frees both.
    page_ = new platform::RestrictedWebPage(webView_);
    webView_->setPage(page_);
    webView_->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(webView_);
    // The coordinator has loaded nothing yet, so this call loads the first page even when the text
    // is empty.
    updateNSView();
}

void MathWebViewRepresentable::update(const QString& html, bool isInline) {
    html_ = html;
    isInline_ = isInline;
    updateNSView();
}

void MathWebViewRepresentable::updateNSView() {
    // The page text alone decides: a new isInline_ value with the same text loads nothing. The
    // optional tells "nothing loaded yet" from "an empty page loaded".
    if (coordinator_.lastLoadedHTML && *coordinator_.lastLoadedHTML == html_) return;
    coordinator_.lastLoadedHTML = html_;
    // The resource directory is the base URL against which relative links in the page resolve;
    // when there is none, the base URL is empty.
    page_->loadHtml(html_, BundledKatex::resourceDirectory().value_or(QUrl()));
}

MathView::MathView(QString formula, bool isInline, QWidget* parent)
    : QWidget(parent), formula_(std::move(formula)), isInline_(isInline) {
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    // An inline formula shows its own TeX source, dimmed, while it waits; a block formula shows a
    // busy bar in an area at least 100 pixels high.
    if (isInline_) {
        auto* label = new QLabel(formula_, this);
        label->setFont(QFont(platform::monospacedFontFamily()));
        label->setForegroundRole(QPalette::PlaceholderText);
        // QLabel guesses the format by default, and TeX source that looks like markup would be
        // drawn as rich text.
        label->setTextFormat(Qt::PlainText);
        placeholder_ = label;
    } else {
        placeholder_ = new QWidget(this);
        placeholder_->setMinimumHeight(100);
        auto* column = new QVBoxLayout(placeholder_);
        auto* progress = new QProgressBar(placeholder_);
        // Equal minimum and maximum turn the bar into a busy indicator without a percentage.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addStretch();
        column->addWidget(progress);
        column->addStretch();
    }
    stack_->addWidget(placeholder_);
}

void MathView::setFormula(const QString& formula) {
    if (formula == formula_) return;
    formula_ = formula;
    // Before the first show there is no page to replace, so rendering waits for showEvent().
    if (appeared_) renderHTML();
}

void MathView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (appeared_) return;
    // Show events come again each time the widget is hidden and shown. The flag limits rendering
    // here to the first one and lets setFormula() render at once from now on.
    appeared_ = true;
    renderHTML();
}

void MathView::renderHTML() {
    isLoading_ = true;
    renderedHTML_ = pageHTML(formula_, isInline_, BundledKatex::headTags());
    // The flag must drop before showContent(), which would otherwise pick the placeholder although
    // the page is ready.
    isLoading_ = false;
    showContent();
}

void MathView::showContent() {
    if (isLoading_ || !renderedHTML_) {
        stack_->setCurrentWidget(placeholder_);
        return;
    }
    if (!representable_) {
        representable_ = new MathWebViewRepresentable(*renderedHTML_, isInline_, this);
        stack_->addWidget(representable_);
    } else {
        // The existing web view takes the new page, so a formula change creates no second view in
        // the stack.
        representable_->update(*renderedHTML_, isInline_);
    }
    stack_->setCurrentWidget(representable_);
}

QString MathView::pageHTML(const QString& formula, bool isInline, const QString& headTags) {
    const QString margin = isInline ? QStringLiteral("0") : QStringLiteral("8");
    const QString fontSize = isInline ? QStringLiteral("1.0") : QStringLiteral("1.2");
    const QString displayMargin = isInline ? QStringLiteral("0.0") : QStringLiteral("0.5");
    const QString viewport =
        QStringLiteral("    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n");
    // The three values go in with one arg() call, so no inserted text is searched for further
    // markers. A block page gets an 8px body margin, 1.2em type and 0.5em above and below the
    // display; an inline page gets 0px, 1.0em and 0.0em.
    const QString style =
        QStringLiteral(
            "        body {\n"
            "            margin: %1px;\n"
            "            padding: 0;\n"
            "            font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, sans-serif;\n"
            "            overflow: hidden;\n"
            "        }\n"
            "        .katex {\n"
            "            font-size: %2em;\n"
            "        }\n"
            "        .katex-display {\n"
            "            margin: %3em 0;\n"
            "        }\n")
            .arg(margin, fontSize, displayMargin);
    return formulaPage(formula, isInline, headTags, viewport, style);
}

}  // namespace folivo
