// Typesets formulas with KaTeX off screen and hands back pictures of them, one
// formula at a time, for the document text to show as image attachments. One
// snapshotter serves one build's list of formulas and keeps its page alive
// between them.
#pragma once

#include "app/render/FormulaPicture.h"
#include "platform/WebSnapshotter.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <optional>

namespace folivo {

class MathSnapshotter : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(FormulaPicture)>;

    // Width of the page a formula is first typeset on, in points. A formula
    // wider than it is typeset again on a page as wide as it needs, up to
    // `maximumWidth`; the text shrinks its picture to the column.
    static constexpr double renderWidth = 720;
    static constexpr double maximumWidth = 2880;
    // The tallest picture, in points, and the most square points one may
    // cover (so that a wide formula may be less tall).
    static constexpr double maximumHeight = 4000;
    static constexpr double maximumArea = 4'000'000;
    // Pictures carry this many pixels per point.
    static constexpr double scale = 2;
    // Heights below this are raised to it; a height that cannot be measured
    // counts as `fallbackHeight`.
    static constexpr double minimumHeight = 40;
    static constexpr double fallbackHeight = 80;
    // Longer formulas are refused: nothing a reader writes by hand comes near
    // it, and typesetting one would hold up every formula after it.
    static constexpr qsizetype maximumFormulaBytes = 64 * 1024;

    // Formulas are typeset in the web snapshot helper's process; tests may
    // typeset them in this one.
    explicit MathSnapshotter(QObject* parent = nullptr, platform::WebSnapshotter::Placement placement =
                                                            platform::WebSnapshotter::Placement::helperProcess);
    ~MathSnapshotter() override;

    // Typesets `formula` (TeX without delimiters) in display mode and calls
    // `done` later with a picture of the whole typeset formula, cropped to it
    // with the page's padding around (at least `minimumHeight` tall),
    // transparent where the page is bare; or with why there is none: KaTeX's
    // message for source it cannot typeset (an unknown command too, which its
    // page would show in red), the bound of a formula too long, too wide or
    // too tall (never a picture of part of it), KaTeX's files missing, or the
    // web engine making no picture. Calls made while one is running wait
    // their turn and are answered in order.
    void snapshot(const QString& formula, Done done);

    // The same in the formula's own mode: an inline formula's picture is
    // cropped closer, without a minimum height.
    void snapshot(const QString& formula, bool isInline, Done done);

    // What stands in place of a formula that cannot be typeset.
    static QString failureTitle();

    // Starts the web engine ahead of the first formula (in the background).
    static void prepare() { platform::WebSnapshotter::prepareEngine(); }

    // The page for one formula, with the given head tags.
    static QString pageText(const QString& formula, const QString& headTags, bool isInline = false);

    // The picture height, in points, for what measuring the page returned.
    static double heightFromMeasurement(const QVariant& measured);

private:
    struct Job {
        QString formula;
        bool isInline = false;
        Done done;
        double pageWidth = renderWidth;
        int passes = 0;
    };
    // A formula is typeset on at most this many pages: the first, a wider
    // one, and one more should the wider page still not hold it.
    static constexpr int kMaximumPasses = 3;

    void typesetNext();

    platform::WebSnapshotter snapshotter_;
    std::deque<Job> queue_;
    bool busy_ = false;
};

}  // namespace folivo
