// KaTeX lookup, formula escaping and the standalone formula page, without a
// web engine; then the formula view's loading rules with one.
#include "app/embeds/BundledKatex.h"
#include "app/embeds/MathView.h"
#include "platform/RestrictedWebPage.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using folivo::BundledKatex;
using folivo::MathView;

namespace {

// Points the resource lookup at another folder for the life of the object.
class ResourcesOverride {
public:
    // Saves the current value before replacing it, so the lookup sees the other folder from here
    // until destruction.
    explicit ResourcesOverride(const QString& path) : old_(qgetenv("FOLIVO_RESOURCES")) {
        qputenv("FOLIVO_RESOURCES", path.toUtf8());
    }
    ~ResourcesOverride() {
        // qgetenv gives an empty array for an unset variable, so an empty old value is restored by
        // removing the variable instead of setting it to nothing.
        if (old_.isEmpty()) {
            qunsetenv("FOLIVO_RESOURCES");
        } else {
            qputenv("FOLIVO_RESOURCES", old_);
        }
    }

private:
    QByteArray old_;
};

// Creates an empty file and any parent folders it needs. ASSERT_TRUE needs a void function and
// returns only from this one, so a failure here is recorded while the calling test runs on.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

const QString kRelativeTags = QStringLiteral(
    "<link rel=\"stylesheet\" href=\"katex.min.css\">\n"
    "<script src=\"katex.min.js\"></script>\n"
    "<script src=\"contrib/auto-render.min.js\"></script>");

// The text of the math div in a page.
QString mathDiv(const QString& page) {
    const QString open = QStringLiteral("<div id=\"math\">");
    const qsizetype start = page.indexOf(open) + open.size();
    // The text ends at the first closing div after the opening one. This is the div's own end only
    // while formulas are escaped; a raw closing tag in a formula would cut the result short and
    // fail the comparison.
    return page.mid(start, page.indexOf(QStringLiteral("</div>"), start) - start);
}

}  // namespace

TEST(BundledKatexTest, FindsTheFirstFolderHoldingTheStyleSheet) {
    struct Case {
        const char* name;
        bool primary;
        bool secondary;
        const char* expected;  // subfolder, or null for none
    };
    // With both folders present the primary one must win, which fixes the search order. The other
    // rows remove one folder at a time, then both.
    const Case cases[] = {
        {"both", true, true, BundledKatex::primarySubfolder},
        {"only the plain copy", false, true, BundledKatex::secondarySubfolder},
        {"only the npm package", true, false, BundledKatex::primarySubfolder},
        {"neither", false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so files made for an earlier case cannot satisfy a later
        // lookup.
        QTemporaryDir root;
        if (c.primary) touch(root.filePath(QString(BundledKatex::primarySubfolder) + "/katex.min.css"));
        if (c.secondary) touch(root.filePath(QString(BundledKatex::secondarySubfolder) + "/katex.min.css"));
        // A folder with only the scripts does not count: the style sheet is
        // what is looked for.
        touch(root.filePath("katex-scripts-only/katex.min.js"));
        const std::optional<QUrl> found = BundledKatex::resourceDirectoryIn(root.path());
        if (!c.expected) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        // Stops before the dereferences below, since reading an empty optional is undefined.
        ASSERT_TRUE(found.has_value());
        EXPECT_TRUE(found->isLocalFile());
        // The trailing slash matters: a relative address replaces whatever follows the last slash
        // of its base. From "/r/katex" the style sheet would resolve to "/r/katex.min.css", from
        // "/r/katex/" to "/r/katex/katex.min.css".
        EXPECT_EQ(found->toLocalFile(), QDir(root.path()).filePath(c.expected) + "/");
        // Relative addresses resolve inside the folder, not beside it.
        EXPECT_EQ(found->resolved(QUrl("katex.min.css")).toLocalFile(),
                  QDir(root.path()).filePath(c.expected) + "/katex.min.css");
    }
}

TEST(BundledKatexTest, HeadTagsAreRelativeWhenShippedAndThePublicCopyOtherwise) {
    // The folder's path does not show up in the tags, so any local folder gives the same text and
    // this one need not exist.
    EXPECT_EQ(BundledKatex::headTags(QUrl::fromLocalFile("/opt/katex/")), kRelativeTags);
    EXPECT_EQ(BundledKatex::headTags(std::nullopt),
              "<link rel=\"stylesheet\" href=\"https://cdn.jsdelivr.net/npm/katex@0.16.9/dist/katex.min.css\">\n"
              "<script src=\"https://cdn.jsdelivr.net/npm/katex@0.16.9/dist/katex.min.js\"></script>\n"
              "<script src=\"https://cdn.jsdelivr.net/npm/katex@0.16.9/dist/contrib/auto-render.min.js\"></script>");
}

TEST(BundledKatexTest, InstalledCopyIsFoundAndAMissingOneIsLoggedOnce) {
    // scripts/setup installs KaTeX into the source tree's resources.
    const std::optional<QUrl> installed = BundledKatex::resourceDirectory();
    ASSERT_TRUE(installed.has_value()) << "run scripts/setup";
    EXPECT_TRUE(QFile::exists(installed->toLocalFile() + "katex.min.js"));
    EXPECT_TRUE(QFile::exists(installed->toLocalFile() + "contrib/auto-render.min.js"));
    // Without an argument headTags does the lookup itself, so its result follows the resource
    // folder in force at the time of the call.
    EXPECT_EQ(BundledKatex::headTags(), kRelativeTags);

    QTemporaryDir empty;
    // Declared after the temporary folder and so destroyed before it: the variable is restored
    // while the folder still exists. It must also follow the checks of the installed copy, which
    // need the normal lookup.
    ResourcesOverride override(empty.path());
    testing::internal::CaptureStdout();
    // The same process has just found the installed copy, so this miss also shows that a found
    // folder is not remembered across a change of the variable.
    EXPECT_FALSE(BundledKatex::resourceDirectory().has_value());
    EXPECT_TRUE(BundledKatex::headTags().contains("https://cdn.jsdelivr.net/npm/katex@0.16.9/dist/katex.min.js"));
    // A repeated miss inside the captured stretch, which would add a second message if each miss
    // were logged.
    EXPECT_FALSE(BundledKatex::resourceDirectory().has_value());
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());
    // Only the first miss of the process is logged, whichever test made it.
    EXPECT_LE(output.count("KaTeX files not found"), 1);
}

TEST(FormulaEscapingTest, FormulaReachesTheMathDivEscaped) {
    struct Case {
        const char* formula;
        bool isInline;
        const char* div;
    };
    // The kind picks the delimiters, one dollar sign for inline and two for block. A dollar sign
    // inside the formula gets a backslash so that it cannot end the formula early: a$b as a block
    // becomes $$a\$b$$.
    const Case cases[] = {
        {"a$b", false, "$$a\\$b$$"},
        {"a\\$b", false, "$$a\\\\$b$$"},
        {"", false, "$$$$"},
        {"", true, "$$"},
        {"x^2", true, "$x^2$"},
        // Markup stays text: a formula cannot close the div or open a script.
        {"</div><script>alert(1)</script>", false, "$$&lt;/div&gt;&lt;script&gt;alert(1)&lt;/script&gt;$$"},
        {"a & b < c > d", true, "$a &amp; b &lt; c &gt; d$"},
        // A final backslash cannot escape the closing delimiter.
        {"x\\", false, "$$x\\ $$"},
        {"x\\\\", true, "$x\\\\ $"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(mathDiv(MathView::pageHTML(QString::fromUtf8(c.formula), c.isInline, kRelativeTags)),
                  QString::fromUtf8(c.div));
    }
    // This step alone handles dollar signs and the final backslash and leaves "<" as it is. The
    // entities seen in the cases above are added when the page is built.
    EXPECT_EQ(folivo::escapeFormulaText("a$b<c\\"), "a\\$b<c\\ ");
}

TEST(MathViewPageTest, InlinePageIsExact) {
    // The delimiter order counts: with the single dollar sign first, the opening $$ of a block
    // could be taken for an empty inline formula. The script stands after the div because it runs
    // as soon as it is parsed and needs the formula in place.
    const QString expected = QStringLiteral(
        "<!DOCTYPE html>\n"
        "<html>\n"
        "<head>\n"
        "    <meta charset=\"UTF-8\">\n"
        "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
        "    <link rel=\"stylesheet\" href=\"katex.min.css\">\n"
        "<script src=\"katex.min.js\"></script>\n"
        "<script src=\"contrib/auto-render.min.js\"></script>\n"
        "    <style>\n"
        "        body {\n"
        "            margin: 0px;\n"
        "            padding: 0;\n"
        "            font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, sans-serif;\n"
        "            overflow: hidden;\n"
        "        }\n"
        "        .katex {\n"
        "            font-size: 1.0em;\n"
        "        }\n"
        "        .katex-display {\n"
        "            margin: 0.0em 0;\n"
        "        }\n"
        "    </style>\n"
        "</head>\n"
        "<body>\n"
        "    <div id=\"math\">$E = mc^2$</div>\n"
        "    <script>\n"
        "        renderMathInElement(document.body, {\n"
        "            delimiters: [\n"
        "                {left: '$$', right: '$$', display: true},\n"
        "                {left: '$', right: '$', display: false}\n"
        "            ],\n"
        "            throwOnError: false\n"
        "        });\n"
        "    </script>\n"
        "</body>\n"
        "</html>");
    EXPECT_EQ(MathView::pageHTML("E = mc^2", true, kRelativeTags), expected);
}

TEST(MathViewPageTest, BlockPageCarriesItsOwnMetrics) {
    const QStringList lines = MathView::pageHTML("x", false, kRelativeTags).split('\n');
    // The count includes the three lines of kRelativeTags, so other head tags would shift the
    // indexes below. Stopping here also keeps those indexes in range.
    ASSERT_EQ(lines.size(), 36);
    EXPECT_EQ(lines[10], "            margin: 8px;");
    EXPECT_EQ(lines[16], "            font-size: 1.2em;");
    EXPECT_EQ(lines[19], "            margin: 0.5em 0;");
    EXPECT_EQ(lines[24], "    <div id=\"math\">$$x$$</div>");
    EXPECT_EQ(lines.last(), "</html>");
}

TEST(MathViewTest, BuildsItsPageWhenShownAndOnFormulaChangesOnly) {
    MathView view("a^2", false);
    // Changed before the first show, so the page built later must hold b^2 and nothing of a^2.
    view.setFormula("b^2");
    EXPECT_TRUE(view.isLoading());
    EXPECT_FALSE(view.renderedHTML().has_value());

    view.show();
    // No event loop runs between show and this check, so the page text must be built within the
    // show call itself.
    EXPECT_FALSE(view.isLoading());
    ASSERT_TRUE(view.renderedHTML().has_value());
    EXPECT_EQ(mathDiv(*view.renderedHTML()), "$$b^2$$");

    // The kind alone does not rebuild the page.
    view.setInline(true);
    EXPECT_EQ(mathDiv(*view.renderedHTML()), "$$b^2$$");
    view.setFormula("c^2");
    // The inline kind set earlier takes effect now, with the new formula: single dollar signs
    // instead of double.
    EXPECT_EQ(mathDiv(*view.renderedHTML()), "$c^2$");
    ASSERT_NE(view.representable(), nullptr);
    EXPECT_EQ(view.representable()->html(), *view.renderedHTML());
}

TEST(MathViewTest, WebViewLoadsAPageOnlyWhenItChanged) {
    const QString first = MathView::pageHTML("a", false, BundledKatex::headTags());
    const QString second = MathView::pageHTML("b", false, BundledKatex::headTags());
    folivo::MathWebViewRepresentable representable(first, false);
    // Attached before the event loop runs again, so the result of the first load is not missed.
    QSignalSpy loads(representable.page(), &QWebEnginePage::loadFinished);
    ASSERT_TRUE(loads.wait(20000));

    // Only the second argument differs from the constructor call; the page text is the same, so no
    // load may follow.
    representable.update(first, true);
    EXPECT_EQ(representable.coordinator().lastLoadedHTML, first);

    // A load the same page had started would end before (or be cut short by)
    // the next page's: once that one has loaded, every load has reported.
    representable.update(second, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads.count() >= 2 && loads.last().at(0).toBool(); }, 60000));
    // One load for each of the two texts. A reload caused by the repeated first text would raise
    // the count to three.
    EXPECT_EQ(loads.count(), 2);
    EXPECT_EQ(representable.coordinator().lastLoadedHTML, second);
    // Only the KaTeX folder is readable by the page.
    EXPECT_EQ(representable.page()->allowedFolder(),
              QFileInfo(BundledKatex::resourceDirectory()->toLocalFile()).canonicalFilePath());
}
