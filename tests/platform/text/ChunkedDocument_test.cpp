// A text held in chunks: positions counted over the whole text, plain text
// across chunk ends, bounded find, and the whole text in one document; the
// same of chunks held as bare text, and of chunks let go and made again; link
// destinations of a bare text held apart from their looks; characters only
// the layout sees.
#include "platform/text/ChunkedDocument.h"

#include "platform/text/AttributedString.h"

#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace folivo::platform {
namespace {

std::unique_ptr<QTextDocument> document(const QString& text, const QTextCharFormat& format = {}) {
    auto made = std::make_unique<QTextDocument>();
    QTextCursor cursor(made.get());
    const QStringList paragraphs = text.split('\n');
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) cursor.insertBlock();
        cursor.insertText(paragraphs[i], format);
    }
    return made;
}

// "alpha\nbeta" | "gamma beta\nde\u00A0lta\uFFFC" | "omega\n" (the last with
// the final empty line a text ends with).
std::unique_ptr<ChunkedDocument> sample() {
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    std::vector<std::unique_ptr<QTextDocument>> chunks;
    chunks.push_back(document("alpha\nbeta"));
    chunks.push_back(document(QStringLiteral("gamma beta\nde\u00A0lta\uFFFC"), bold));
    chunks.push_back(document("omega\n"));
    return std::make_unique<ChunkedDocument>(std::move(chunks));
}

TEST(ChunkedDocument, PositionsRunOverTheWholeText) {
    const auto text = sample();
    ASSERT_EQ(text->chunkCount(), 3);
    EXPECT_EQ(text->chunkStart(0), 0);
    EXPECT_EQ(text->chunkStart(1), 11);  // "alpha", break, "beta", break
    EXPECT_EQ(text->chunkStart(2), 30);  // "gamma beta", break, "de", nbsp, "lta", picture, break
    EXPECT_EQ(text->characterCount(), 30 + 7);
    EXPECT_EQ(text->chunkAt(0), 0);
    EXPECT_EQ(text->chunkAt(10), 0);
    EXPECT_EQ(text->chunkAt(11), 1);
    EXPECT_EQ(text->chunkAt(1000), 2);
    EXPECT_EQ(text->chunkAt(-5), 0);

    // Breaks, also the ones between chunks, are line feeds; pictures are left
    // out and no-break spaces become spaces.
    EXPECT_EQ(text->plainText(0, text->characterCount()), "alpha\nbeta\ngamma beta\nde lta\nomega\n");
    EXPECT_EQ(text->plainText(6, 13), "beta\nga");
    EXPECT_EQ(AttributedString::fromDocument(*text).text(),
              QStringLiteral("alpha\nbeta\ngamma beta\nde\u00A0lta\uFFFC\nomega\n"));

    EXPECT_EQ(text->charFormatAt(12).fontWeight(), QFont::Bold);
    EXPECT_NE(text->charFormatAt(3).fontWeight(), QFont::Bold);
    EXPECT_EQ(text->charFormatAt(999), QTextCharFormat());
}

TEST(ChunkedDocument, FindStaysInItsRange) {
    const auto text = sample();
    using Range = ChunkedDocument::Range;
    EXPECT_EQ(text->find("beta", 0, text->characterCount()), (Range{6, 10}));
    EXPECT_EQ(text->find("BETA", 7, text->characterCount()), (Range{17, 21}));  // case ignored, next chunk
    EXPECT_EQ(text->find("omega", 0, text->characterCount()), (Range{30, 35}));
    // A match must end by the end of the range.
    EXPECT_FALSE(text->find("beta", 7, 20));
    EXPECT_FALSE(text->find("gamma", 0, 10));
    EXPECT_FALSE(text->find("", 0, 30));
    EXPECT_FALSE(text->find("zeta", 0, text->characterCount()));
}

TEST(ChunkedDocument, JoinedHoldsTheWholeTextWithItsFormats) {
    const auto text = sample();
    const auto whole = text->joined();
    EXPECT_EQ(AttributedString::fromDocument(*whole), AttributedString::fromDocument(*text));
    EXPECT_EQ(whole->characterCount(), text->characterCount());

    const ChunkedDocument empty;
    EXPECT_EQ(empty.chunkCount(), 1);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.plainText(0, 10), "");
}

// Chunks let go are held as bare text: everything read of the text is the
// same without making their documents, a change made to a document (as
// highlighting makes) outlives its letting go, and a text written bare makes
// the document a cursor would have written.
TEST(ChunkedDocument, ChunksLetGoReadTheSameAndKeepTheirChanges) {
    const auto made = sample();
    const auto text = sample();
    QTextCharFormat red;
    red.setForeground(Qt::red);
    QTextCursor cursor(&text->chunk(1));
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(red);
    for (int i = 0; i < text->chunkCount(); ++i) text->release(i);
    for (int i = 0; i < text->chunkCount(); ++i) EXPECT_FALSE(text->isMade(i));

    EXPECT_EQ(text->characterCount(), made->characterCount());
    EXPECT_EQ(text->plainText(0, text->characterCount()), made->plainText(0, made->characterCount()));
    EXPECT_EQ(text->plainText(6, 13), "beta\nga");
    for (qsizetype p = 0; p < text->characterCount(); ++p) {
        QTextCharFormat expected = made->charFormatAt(p);
        if (p >= 11 && p < 16) expected.merge(red);
        EXPECT_EQ(text->charFormatAt(p), expected) << p;
    }
    using Range = ChunkedDocument::Range;
    EXPECT_EQ(text->find("BETA", 7, text->characterCount()), (Range{17, 21}));
    EXPECT_FALSE(text->find("beta", 7, 20));
    for (int i = 0; i < text->chunkCount(); ++i) EXPECT_FALSE(text->isMade(i)) << "read without making " << i;
    EXPECT_EQ(text->joined()->toPlainText(), made->joined()->toPlainText());

    // Made again, the change is there.
    EXPECT_EQ(text->chunk(1).toRawText(), made->chunk(1).toRawText());
    EXPECT_EQ(text->charFormatAt(12).foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(text->isMade(1));

    // Written bare, the same document.
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    ChunkedDocument::Text bare;
    bare.beginBlock({}, {});
    bare.append(u"gamma ", bold);
    bare.append(u"beta", bold);
    bare.beginBlock({}, bold);
    bare.append(QStringLiteral("de\u00A0lta\uFFFC"), bold);
    bare.squeeze();
    std::vector<ChunkedDocument::Text> texts;
    texts.push_back(std::move(bare));
    const ChunkedDocument written(std::move(texts));
    EXPECT_FALSE(written.isMade(0));
    EXPECT_EQ(written.characterCount(), made->chunkEnd(1) - made->chunkStart(1));
    EXPECT_EQ(written.plainText(0, 18), made->plainText(11, 29));
    EXPECT_EQ(AttributedString::fromDocument(written.chunk(0)), AttributedString::fromDocument(made->chunk(1)));
}

// Characters only the layout sees (direction marks between a table's cells)
// are no part of the text: plain text and find pass over them, find's
// matches still giving the positions shown, in documents and in bare text,
// and on over a paragraph cut between two chunks.
TEST(ChunkedDocument, LayoutOnlyCharactersAreNotText) {
    QTextCharFormat mark;
    mark.setProperty(ChunkedDocument::layoutOnlyKey, true);
    QTextBlockFormat continues;
    continues.setProperty(ChunkedDocument::continuesParagraphKey, true);
    // "1 \u200Ea2\u200E" | "b3 \u200Ec4", the second chunk going on with the
    // first's paragraph (the break between them a space).
    const auto bare = [&](bool second) {
        ChunkedDocument::Text text;
        text.beginBlock(second ? continues : QTextBlockFormat(), {});
        text.append(second ? u"b3 " : u"1 ", {});
        text.append(u"\u200E", mark);
        text.append(second ? u"c4" : u"a2", {});
        if (!second) text.append(u"\u200E", mark);
        text.squeeze();
        return text;
    };
    std::vector<ChunkedDocument::Text> texts;
    texts.push_back(bare(false));
    texts.push_back(bare(true));
    ChunkedDocument text(std::move(texts));
    ASSERT_EQ(text.chunkStart(1), 7);
    ASSERT_EQ(text.characterCount(), 7 + 7);
    using Range = ChunkedDocument::Range;
    for (const bool made : {false, true}) {
        SCOPED_TRACE(made);
        if (made) {
            text.chunk(0);
            text.chunk(1);
        }
        EXPECT_EQ(text.plainText(0, text.characterCount()), "1 a2 b3 c4");
        EXPECT_EQ(text.plainText(3, 9), "a2 b3");
        EXPECT_EQ(text.find("a2", 0, text.characterCount()), (Range{3, 5}));
        EXPECT_EQ(text.find("1 a2", 0, text.characterCount()), (Range{0, 5}));
        // Over the cut, between the chunks.
        EXPECT_EQ(text.find("a2 b3", 0, text.characterCount()), (Range{3, 9}));
        EXPECT_EQ(text.find("b3 c4", 0, text.characterCount()), (Range{7, 13}));
        EXPECT_EQ(text.find("c4", 4, text.characterCount()), (Range{11, 13}));
    }
}

// A bare text holds a link's destination apart from its look: a thousand
// links of one look keep one format, and every character still reads (and
// makes a document with) its own destination, also after the chunk was let
// go and made again.
TEST(ChunkedDocument, LinksOfOneLookShareTheirFormat) {
    QTextCharFormat look;
    look.setForeground(QColor(Qt::blue));
    look.setAnchor(true);
    const auto linkTo = [&](int n) {
        QTextCharFormat format = look;
        format.setAnchorHref(QStringLiteral("https://example.org/%1").arg(n));
        return format;
    };
    ChunkedDocument::Text bare;
    bare.beginBlock({}, {});
    for (int n = 0; n < 1000; ++n) {
        bare.append(u"ab", linkTo(n));
        bare.append(u"c", linkTo(n));  // the same destination goes on the run
        bare.append(u" ", {});
    }
    bare.beginBlock({}, {});
    bare.append(u"plain", look);
    bare.squeeze();
    EXPECT_LE(bare.formats.size(), 4u);
    EXPECT_EQ(bare.runs.size(), 2001u);
    std::vector<ChunkedDocument::Text> texts;
    texts.push_back(std::move(bare));
    ChunkedDocument text(std::move(texts));

    const auto check = [&](const char* when) {
        for (const int n : {0, 1, 517, 999}) {
            const qsizetype at = 4 * n;
            EXPECT_EQ(text.charFormatAt(at), linkTo(n)) << when << " " << n;
            EXPECT_EQ(text.charFormatAt(at + 2).anchorHref(), linkTo(n).anchorHref()) << when << " " << n;
            EXPECT_FALSE(text.charFormatAt(at + 3).isAnchor()) << when << " " << n;
        }
        EXPECT_EQ(text.charFormatAt(4001), look) << when;
        EXPECT_TRUE(text.charFormatAt(4001).anchorHref().isEmpty()) << when;
    };
    check("bare");
    const QTextDocument& made = text.chunk(0);
    const QTextBlock first = made.firstBlock();
    EXPECT_EQ(first.begin().fragment().charFormat().anchorHref(), "https://example.org/0");
    check("made");
    text.release(0);
    check("let go");
}

}  // namespace
}  // namespace folivo::platform
