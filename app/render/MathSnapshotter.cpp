// Formula pictures through an off-screen KaTeX page.
#include "app/render/MathSnapshotter.h"

#include "app/embeds/BundledKatex.h"
#include "app/shell/L10n.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace folivo {

namespace {

// The union of the typeset formula's boxes ("box"), null when nothing was
// typeset (the page then shows the source as text), the page's height
// ("height"), the width of page the formula needs ("need"), and what KaTeX
// finds wrong with the formula ("error"): its message, empty when KaTeX is
// not there, null when it finds nothing. The page draws an unknown command in
// red rather than report it; typesetting the formula once more with errors
// thrown finds that too, but takes as long as the page took: a formula wider
// than its page (typeset again on a wider one, or too wide to picture) is
// not checked so on that page. KaTeX's ".base" runs carry struts as tall as
// their content; an inline ".katex" box hugs the formula, a display one spans
// the page. A display formula is centred and runs on past the page's right
// edge when it is wider; an equation number sits at the right edge, so it
// needs room on both sides of the formula to stand clear of it.
constexpr auto kFormulaMeasure = R"JS((function (selector, formula, displayMode, pageWidth) {
    var result = {box: null, height: document.body.scrollHeight, need: null, error: null};
    if (typeof katex === 'undefined') {
        result.error = '';
        return result;
    }
    var typesets = function () {
        try {
            katex.renderToString(formula, {displayMode: displayMode, throwOnError: true});
            return true;
        } catch (e) {
            result.error = String(e && e.message ? e.message : e) || 'KaTeX error';
            return false;
        }
    };
    // Source KaTeX cannot read stands as an error box, whatever its width.
    if (document.querySelector('#math .katex-error') && !typesets()) return result;
    var extent = function (boxes) {
        var found = {left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity};
        boxes.forEach(function (box) {
            var r = box.getBoundingClientRect();
            if (r.width <= 0 && r.height <= 0) return;
            found.left = Math.min(found.left, r.left); found.top = Math.min(found.top, r.top);
            found.right = Math.max(found.right, r.right); found.bottom = Math.max(found.bottom, r.bottom);
        });
        return found;
    };
    var all = extent(document.querySelectorAll(selector));
    if (all.right > all.left && all.bottom > all.top)
        result.box = [all.left, all.top, all.right - all.left, all.bottom - all.top];
    var ink = extent(document.querySelectorAll('#math .katex .base, #math .katex-error'));
    var math = document.getElementById('math');
    if (math && ink.right > ink.left) {
        var tag = 0;
        document.querySelectorAll('#math .katex .tag').forEach(function (box) {
            tag = Math.max(tag, box.getBoundingClientRect().width);
        });
        var start = math.getBoundingClientRect().left;
        result.need = 2 * start + (ink.right - ink.left) + (tag > 0 ? 2 * (tag + 16) : 0);
    }
    if (result.need !== null && result.need > pageWidth + 0.5) return result;
    typesets();
    return result;
}))JS";
constexpr auto kInlineBoxes = "'#math .katex, #math .katex .base, #math .katex-error'";
constexpr auto kDisplayBoxes = "'#math .katex .base, #math .katex .tag, #math .katex-error'";

constexpr double kInlinePadding = 2;
// Around a display formula: the page's own padding.
constexpr double kDisplayPadding = 8;

// Puts the next formula into the page that is already loaded, exactly as its
// own page would hold it, and typesets it with the page's own call. The text
// goes in as text, never as markup.
constexpr auto kReplaceFormula = R"JS((function (text) {
    var math = document.getElementById('math');
    if (!math || typeof renderMathInElement !== 'function') return false;
    math.textContent = text;
    renderMathInElement(document.body, {
        delimiters: [
            {left: '$$', right: '$$', display: true},
            {left: '$', right: '$', display: false}
        ],
        throwOnError: false
    });
    return true;
}))JS";

// A JavaScript string literal holding `text`.
QString scriptString(const QString& text) {
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

// The page's width, as tall as the page (what is left when nothing was
// typeset).
QRectF pageCrop(const QVariant& measured, double pageWidth) {
    return QRectF(0, 0, pageWidth,
                  MathSnapshotter::heightFromMeasurement(measured.toMap().value(QStringLiteral("height"))));
}

// The formula's box with padding around it, on whole points (so the picture
// has whole pixels on every side); at least `minimumHeight` tall.
std::optional<QRectF> formulaBox(const QVariant& measured, double padding, double minimumHeight) {
    const QVariantList box = measured.toMap().value(QStringLiteral("box")).toList();
    if (box.size() != 4 || !std::all_of(box.begin(), box.end(), isNumber)) return std::nullopt;
    QRectF rect(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble());
    if (!rect.isValid()) return std::nullopt;
    rect.adjust(-padding, -padding, padding, padding);
    if (rect.height() < minimumHeight) {
        const double grow = (minimumHeight - rect.height()) / 2;
        rect.adjust(0, -grow, 0, grow);
    }
    return QRectF(QPointF(std::floor(std::max(0.0, rect.left())), std::floor(std::max(0.0, rect.top()))),
                  QPointF(std::ceil(rect.right()), std::ceil(rect.bottom())));
}

QRectF displayCrop(const QVariant& measured, double pageWidth) {
    return formulaBox(measured, kDisplayPadding, MathSnapshotter::minimumHeight)
        .value_or(pageCrop(measured, pageWidth));
}

QRectF inlineCrop(const QVariant& measured, double pageWidth) {
    return formulaBox(measured, kInlinePadding, 0).value_or(pageCrop(measured, pageWidth));
}

// The width of page the formula needs, when it was measured.
std::optional<double> neededWidth(const QVariant& measured) {
    const QVariant need = measured.toMap().value(QStringLiteral("need"));
    if (!isNumber(need) || !std::isfinite(need.toDouble())) return std::nullopt;
    return need.toDouble();
}

int wholePoints(double length) {
    return static_cast<int>(std::min(std::ceil(length), 1e9));
}

QString tooWide(double width) {
    return L10n::format(QStringLiteral("render.math.too_wide"), {},
                        {wholePoints(width), int(MathSnapshotter::maximumWidth)});
}

QString tooTall(double height, double limit) {
    return L10n::format(QStringLiteral("render.math.too_tall"), {}, {wholePoints(height), int(std::floor(limit))});
}

QString missingKatex() {
    return L10n::string(QStringLiteral("render.math.no_katex"));
}

}  // namespace

MathSnapshotter::MathSnapshotter(QObject* parent, platform::WebSnapshotter::Placement placement)
    : QObject(parent), snapshotter_(placement) {}

MathSnapshotter::~MathSnapshotter() = default;

void MathSnapshotter::snapshot(const QString& formula, Done done) {
    snapshot(formula, false, std::move(done));
}

void MathSnapshotter::snapshot(const QString& formula, bool isInline, Done done) {
    const auto answerSoon = [this](Done done, FormulaPicture answer) {
        QTimer::singleShot(0, this, [done = std::move(done), answer = std::move(answer)] {
            if (done) done(answer);
        });
    };
    if (formula.size() > maximumFormulaBytes || formula.toUtf8().size() > maximumFormulaBytes) {
        answerSoon(std::move(done),
                   {std::nullopt,
                    L10n::format(QStringLiteral("render.math.too_long"), {}, {maximumFormulaBytes / 1024}), true});
        return;
    }
    if (!BundledKatex::resourceDirectory()) {
        // The page would load nothing: its copy of KaTeX on the web is not
        // for a page that may read only its own folder.
        answerSoon(std::move(done), {std::nullopt, missingKatex(), false});
        return;
    }
    queue_.push_back(Job{formula, isInline, std::move(done), renderWidth, 0});
    typesetNext();
}

// One formula is typeset at a time, so that a formula typeset again on a
// wider page still answers before those asked for after it.
void MathSnapshotter::typesetNext() {
    if (busy_ || queue_.empty()) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    const std::optional<QUrl> folder = BundledKatex::resourceDirectory();
    if (!folder) {
        // KaTeX's files went since the formula was asked for.
        QTimer::singleShot(0, this, [done = std::move(job.done)] {
            if (done) done({std::nullopt, missingKatex(), false});
        });
        typesetNext();
        return;
    }
    busy_ = true;
    const QString text = escapeFormulaText(job.formula);
    const bool isInline = job.isInline;
    const double pageWidth = job.pageWidth;
    platform::WebSnapshotter::Request request;
    request.html = pageText(job.formula, BundledKatex::headTags(folder), isInline);
    request.baseFolder = *folder;
    request.viewWidth = static_cast<int>(job.pageWidth);
    request.scale = scale;
    request.maximumHeight = maximumHeight;
    // KaTeX takes seconds over a formula near the length bound, and the page
    // as long to lay its boxes out: 4 s each for one of 64,000 characters on
    // an idle machine, 17 s and 11 s with every core busy and other pages
    // typesetting beside it. Such a formula has a millisecond more for each
    // of its characters at every stage, so that a busy machine still judges
    // it (too wide, as a rule) rather than gives up on it; a page that hangs
    // is still given up, only later.
    const std::chrono::milliseconds extra(job.formula.size());
    request.loadTimeout += extra;
    request.settleTimeout += extra;
    const QString delimiter = isInline ? QStringLiteral("$") : QStringLiteral("$$");
    request.inPlaceScript = QString::fromUtf8(kReplaceFormula) + QLatin1Char('(') +
                            scriptString(delimiter + text + delimiter) + QLatin1Char(')');
    request.measureScript = QString::fromUtf8(kFormulaMeasure) + QLatin1Char('(') +
                            QString::fromUtf8(isInline ? kInlineBoxes : kDisplayBoxes) + QLatin1Char(',') +
                            scriptString(text) + (isInline ? QStringLiteral(",false,") : QStringLiteral(",true,")) +
                            QString::number(pageWidth, 'f', 1) + QLatin1Char(')');
    // What the measurement told when it gave no picture: what KaTeX found
    // wrong, why the formula cannot be pictured whole, or the wider page it
    // is to be typeset on again.
    struct Outcome {
        std::optional<QString> error;
        QString tooLarge;
        std::optional<int> widerPage;
    };
    auto outcome = std::make_shared<Outcome>();
    const bool lastPass = job.passes + 1 >= kMaximumPasses;
    request.crop = [outcome, isInline, pageWidth, lastPass](const QVariant& measured) {
        const QVariant found = measured.toMap().value(QStringLiteral("error"));
        if (found.typeId() == QMetaType::QString) {
            outcome->error = found.toString();
            return QRectF();
        }
        // Past the page's right edge nothing is in the picture: the formula
        // goes onto a page as wide as it needs, never cut.
        if (const std::optional<double> need = neededWidth(measured); need && *need > pageWidth + 0.5) {
            if (*need > maximumWidth || lastPass) {
                outcome->tooLarge = tooWide(*need);
            } else {
                outcome->widerPage = static_cast<int>(std::ceil(*need));
            }
            return QRectF();
        }
        const QRectF rect = isInline ? inlineCrop(measured, pageWidth) : displayCrop(measured, pageWidth);
        // Nor below the tallest picture; a wide one may be less tall, so
        // that a picture both wide and tall stays a bounded number of
        // pixels.
        const double tallest = std::min(maximumHeight, maximumArea / std::max(rect.width(), 1.0));
        if (rect.bottom() > tallest) {
            outcome->tooLarge = tooTall(rect.height(), tallest);
            return QRectF();
        }
        return rect;
    };
    QPointer<MathSnapshotter> self(this);
    snapshotter_.snapshot(std::move(request), [self, outcome,
                                               job = std::move(job)](std::optional<QImage> image) mutable {
        if (!self) return;
        self->busy_ = false;
        FormulaPicture answer;
        if (image) {
            answer = {std::move(image), {}, false};
        } else if (outcome->error && !outcome->error->isEmpty()) {
            answer = {std::nullopt, *outcome->error, true};
        } else if (!outcome->tooLarge.isEmpty()) {
            answer = {std::nullopt, outcome->tooLarge, true};
        } else if (outcome->widerPage) {
            job.pageWidth = *outcome->widerPage;
            ++job.passes;
            self->queue_.push_front(std::move(job));
            self->typesetNext();
            return;
        } else {
            answer = {std::nullopt,
                      outcome->error ? missingKatex() : L10n::string(QStringLiteral("render.math.no_picture")), false};
        }
        self->typesetNext();
        // Last: the call may end this snapshotter.
        if (job.done) job.done(std::move(answer));
    });
}

QString MathSnapshotter::failureTitle() {
    return L10n::string(QStringLiteral("render.math.cannot_typeset"));
}

double MathSnapshotter::heightFromMeasurement(const QVariant& measured) {
    double height = isNumber(measured) ? measured.toDouble() : fallbackHeight;
    if (!std::isfinite(height)) height = fallbackHeight;
    return std::max(height, minimumHeight);
}

QString MathSnapshotter::pageText(const QString& formula, const QString& headTags, bool isInline) {
    return formulaPage(formula, isInline, headTags, QString(),
                       QStringLiteral("        html, body { margin: 0; padding: 8px; background: transparent; }\n"
                                      "        body { font-family: -apple-system, sans-serif; }\n"
                                      "        .katex-display { margin: 0.2em 0; }\n"));
}

}  // namespace folivo
