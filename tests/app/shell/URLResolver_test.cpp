// Link and image target resolution.
#include "app/shell/URLResolver.h"

#include "base/Regex.h"
#include "platform/text/Utf16.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

// The folder has no trailing slash, yet targets resolve inside it: "images/a.png" becomes
// /docs/images/a.png.
const QUrl docs = QUrl::fromLocalFile("/docs");

TEST(URLResolver, ResolvesTargets) {
    struct Case {
        const char* target;
        std::optional<QUrl> base;
        std::optional<QUrl> expected;
    };
    // Query and fragment are set separately because fromLocalFile takes "?" and "#" as part of the
    // file name.
    QUrl withFragment = QUrl::fromLocalFile("/docs/other.md");
    withFragment.setFragment("setup");
    QUrl withQuery = QUrl::fromLocalFile("/docs/img/my pic.png");
    withQuery.setQuery("raw=1");
    // A bare "#intro" stays a fragment with no path; the base folder is not added to it.
    QUrl anchor;
    anchor.setFragment("intro");
    const std::vector<Case> cases = {
        {"", docs, std::nullopt},
        {" \t ", docs, std::nullopt},
        {" images/a.png ", docs, QUrl::fromLocalFile("/docs/images/a.png")},
        {"https://example.com/a.png", docs, QUrl("https://example.com/a.png")},
        {"https://example.com/a.png", std::nullopt, QUrl("https://example.com/a.png")},
        {"HTTPS://example.com/a.png", docs, QUrl::fromLocalFile("/docs/HTTPS://example.com/a.png")},
        {"/Users/x/a.png", docs, QUrl::fromLocalFile("/Users/x/a.png")},
        {"/Users/x/a.png", std::nullopt, QUrl::fromLocalFile("/Users/x/a.png")},
        {"images/a.png", std::nullopt, QUrl("images/a.png")},
        {"not a url", std::nullopt, std::nullopt},
        {"mailto:someone@example.com", std::nullopt, QUrl("mailto:someone@example.com")},
        {"other.md#setup", docs, withFragment},
        {"img/my%20pic.png?raw=1", docs, withQuery},
        {"pic.png \"A title\"", docs, QUrl::fromLocalFile("/docs/pic.png")},
        {"pic.png 'A title'", docs, QUrl::fromLocalFile("/docs/pic.png")},
        {"../up/./b.png", docs, QUrl::fromLocalFile("/docs/../up/./b.png")},
        {"#intro", docs, anchor},
        {"/abs/my%20file.md", std::nullopt, QUrl::fromLocalFile("/abs/my file.md")},
        {"file\"name.png", docs, QUrl::fromLocalFile("/docs/file\"name.png")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URLResolver::resolve(QString::fromUtf8(c.target), c.base), c.expected) << c.target;
    }
    // Checks the decoded path: "%20" has to become a real space for the path to name the file on
    // disk.
    const auto spaced = URLResolver::resolve("img/my%20pic.png", docs);
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->toLocalFile(), "/docs/img/my pic.png");
}

TEST(URLResolver, RemoteMeansAnExactPrefix) {
    EXPECT_TRUE(URLResolver::isRemote("https://example.com"));
    EXPECT_TRUE(URLResolver::isRemote("http://example.com"));
    // The prefix test does not trim, so one leading space makes the address local, although
    // resolve strips spaces around a target.
    EXPECT_FALSE(URLResolver::isRemote(" https://example.com"));
    EXPECT_TRUE(URLResolver::isLocal(" https://example.com"));
    EXPECT_FALSE(URLResolver::isRemote("HTTP://example.com"));
    EXPECT_TRUE(URLResolver::isLocal("images/a.png"));
}

TEST(URLResolver, LocalImagesOncePerFileInOrder) {
    // Of these targets, the remote, data and absolute ones are left out, and so is the reference
    // form, which has no parentheses. A picture inside a code span is still listed. "( x.png )"
    // repeats the first URL and is dropped, but "./x.png" counts as another file because paths are
    // compared without tidying.
    const QString text =
        "![a](x.png) and ![b](https://example.com/y.png)\n"
        "![c](/abs/z.png) ![d](data:image/png;base64,AAAA) ![e]( x.png )\n"
        "`![in code](code.png)` ![ref][label] ![t](pic.png \"Title\") ![f](./x.png) ![g](my%20pic.png#frag)\n"
        "![h](<my pic (2).png> \"Two\") ![i](a\\(b.png)";
    const QList<QUrl> urls = URLResolver::localImageURLs(text, docs);
    EXPECT_EQ(urls, (QList<QUrl>{QUrl::fromLocalFile("/docs/x.png"), QUrl::fromLocalFile("/docs/code.png"),
                                 QUrl::fromLocalFile("/docs/pic.png"), QUrl::fromLocalFile("/docs/./x.png"),
                                 [] {
                                     QUrl u = QUrl::fromLocalFile("/docs/my pic.png");
                                     u.setFragment("frag");
                                     return u;
                                 }(),
                                 QUrl::fromLocalFile("/docs/my pic (2).png"), QUrl::fromLocalFile("/docs/a(b.png")}));
    // With no base folder the list is empty, even though the text names an absolute path.
    EXPECT_TRUE(URLResolver::localImageURLs(text, std::nullopt).isEmpty());
    // The UTF-8 text gives the same list.
    EXPECT_EQ(URLResolver::localImageURLs(text.toStdString(), docs), urls);
}

// The scanner finds what the pattern finds, where a first reading of either
// could go wrong: alt text over line ends, a "]" not followed by "(", empty
// and unclosed targets, nested and repeated openings, non-ASCII targets, and
// parentheses in a target, a balanced pair kept as the text shows pictures
// (the pattern's "\(([^)]+)\)" running on to the ")" that closes the "(",
// through a few levels of nesting).
TEST(URLResolver, LocalImagesAsThePatternFindsThem) {
    // Starts with a pair of parentheses that has none inside; each of the three rounds allows the
    // previous pattern within a new pair, giving four levels.
    std::u16string balanced = u"\\((?:[^()])*\\)";
    for (int depth = 1; depth < 4; ++depth) balanced = u"\\((?:[^()]|" + balanced + u")*\\)";
    // The first branch takes text with balanced pairs up to a closing ")", so "b(c).png" is kept
    // whole. If that fails, the second runs to the first ")": "b(c.png) ![d](e.png)" gives
    // "b(c.png" and then "e.png".
    const base::Regex pattern(u"!\\[[^\\]]*\\]\\((?>((?:[^()]|" + balanced + u")+(?=\\))|[^)]+))\\)");
    for (const char* text :
         {"![a\nb](one.png)", "![a] (no.png) ![b](two.png)", "![a]() ![b](three.png)", "![a](unclosed.png",
          "![x![y](four.png)", "!![z](five.png))", "![a]x](six.png)", "![](seven.png)![](eight.png)", "![é](ünï.png)",
          "![a](b(c).png)", "![a](b(c.png) ![d](e.png)", "![m](f(x(y)).png) ![n](g).png)", "![a]", "!["}) {
        SCOPED_TRACE(text);
        const QString markdown = QString::fromUtf8(text);
        // Built by pasting each match after "/docs/", with no trimming, decoding or removal of
        // repeats. New inputs must therefore avoid titles, percent escapes, absolute paths and
        // repeated targets, which localImageURLs treats differently.
        QStringList expected;
        for (const auto& match : pattern.allMatches(platform::utf16View(markdown))) {
            expected << QUrl::fromLocalFile("/docs/" +
                                            platform::toQString(match.group(platform::utf16View(markdown), 1)))
                            .toLocalFile();
        }
        QStringList found;
        for (const QUrl& url : URLResolver::localImageURLs(std::string_view(text), docs)) found << url.toLocalFile();
        EXPECT_EQ(found, expected);
        // The UTF-16 and UTF-8 forms must agree although their offsets differ: "é" is one unit in
        // the first and two bytes in the second.
        EXPECT_EQ(URLResolver::localImageURLs(markdown, docs),
                  URLResolver::localImageURLs(std::string_view(text), docs));
    }
}

}  // namespace
}  // namespace folivo
