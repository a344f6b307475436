// Formula pictures through an off-screen KaTeX page.
#include "app/render/MathSnapshotter.h"

#include "app/embeds/BundledKatex.h"
#include "app/shell/L10n.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace folivo {

namespace {

// The union of the typeset formula's boxes ("box"), null when nothing was
// typeset (the page then shows the source as text), the page's height
// ("height"), and what KaTeX finds wrong with the formula ("error"): its
// message, empty when KaTeX is not there, null when it finds nothing. The
// page draws an unknown command in red rather than report it; typesetting
// the formula once more with errors thrown finds that too. KaTeX's ".base"
// runs carry struts as tall as their content; an inline ".katex" box hugs
// the formula, a display one spans the page.
constexpr auto kFormulaMeasure = R"JS((function (selector, formula, displayMode) {
    var result = {box: null, height: document.body.scrollHeight, error: null};
    if (typeof katex === 'undefined') {
        result.error = '';
        return result;
    }
    try {
        katex.renderToString(formula, {displayMode: displayMode, throwOnError: true});
    } catch (e) {
        result.error = String(e && e.message ? e.message : e) || 'KaTeX error';
        return result;
    }
    var boxes = document.querySelectorAll(selector);
    var left = Infinity, top = Infinity, right = -Infinity, bottom = -Infinity;
    boxes.forEach(function (box) {
        var r = box.getBoundingClientRect();
        if (r.width <= 0 && r.height <= 0) return;
        left = Math.min(left, r.left); top = Math.min(top, r.top);
        right = Math.max(right, r.right); bottom = Math.max(bottom, r.bottom);
    });
    if (right > left && bottom > top) result.box = [left, top, right - left, bottom - top];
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
QRectF pageCrop(const QVariant& measured) {
    return QRectF(0, 0, MathSnapshotter::renderWidth,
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

QRectF displayCrop(const QVariant& measured) {
    return formulaBox(measured, kDisplayPadding, MathSnapshotter::minimumHeight).value_or(pageCrop(measured));
}

QRectF inlineCrop(const QVariant& measured) {
    return formulaBox(measured, kInlinePadding, 0).value_or(pageCrop(measured));
}

QString missingKatex() {
    return L10n::string(QStringLiteral("render.math.no_katex"));
}

}  // namespace

MathSnapshotter::MathSnapshotter(QObject* parent, platform::WebSnapshotter::Placement placement)
    : QObject(parent), snapshotter_(placement) {}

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
    const std::optional<QUrl> folder = BundledKatex::resourceDirectory();
    if (!folder) {
        // The page would load nothing: its copy of KaTeX on the web is not
        // for a page that may read only its own folder.
        answerSoon(std::move(done), {std::nullopt, missingKatex(), false});
        return;
    }
    const QString text = escapeFormulaText(formula);
    platform::WebSnapshotter::Request request;
    request.html = pageText(formula, BundledKatex::headTags(folder), isInline);
    request.baseFolder = *folder;
    request.viewWidth = static_cast<int>(renderWidth);
    request.scale = scale;
    const QString delimiter = isInline ? QStringLiteral("$") : QStringLiteral("$$");
    request.inPlaceScript = QString::fromUtf8(kReplaceFormula) + QLatin1Char('(') +
                            scriptString(delimiter + text + delimiter) + QLatin1Char(')');
    request.measureScript = QString::fromUtf8(kFormulaMeasure) + QLatin1Char('(') +
                            QString::fromUtf8(isInline ? kInlineBoxes : kDisplayBoxes) + QLatin1Char(',') +
                            scriptString(text) + (isInline ? QStringLiteral(",false)") : QStringLiteral(",true)"));
    // What KaTeX found wrong, told by the measurement; there is no picture
    // to make then.
    auto error = std::make_shared<std::optional<QString>>();
    request.crop = [error, isInline](const QVariant& measured) {
        const QVariant found = measured.toMap().value(QStringLiteral("error"));
        if (found.typeId() == QMetaType::QString) {
            *error = found.toString();
            return QRectF();
        }
        return isInline ? inlineCrop(measured) : displayCrop(measured);
    };
    snapshotter_.snapshot(std::move(request), [error, done = std::move(done)](std::optional<QImage> image) {
        if (!done) return;
        if (image) {
            done({std::move(image), {}, false});
        } else if (*error && !(*error)->isEmpty()) {
            done({std::nullopt, **error, true});
        } else {
            done({std::nullopt, *error ? missingKatex() : L10n::string(QStringLiteral("render.math.no_picture")),
                  false});
        }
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
