// Text with character formats kept as a list of runs, the reader's form of
// styled text between the parts that build it and the QTextDocument that
// shows it. Runs cover the text without gaps, are never empty, and two
// neighbours never share a format, so a run list stays as short as the
// styling allows.
#pragma once

#include <QString>
#include <QStringView>
#include <QTextCharFormat>

#include <functional>
#include <vector>

class QTextCursor;
class QTextDocument;

namespace folivo::platform {

class ChunkedDocument;

class AttributedString {
public:
    struct Run {
        qsizetype start = 0;
        qsizetype length = 0;
        QTextCharFormat format;

        qsizetype end() const { return start + length; }
        friend bool operator==(const Run&, const Run&) = default;
    };

    AttributedString() = default;
    explicit AttributedString(const QString& text, const QTextCharFormat& format = {});

    const QString& text() const { return text_; }
    qsizetype length() const { return text_.size(); }
    bool isEmpty() const { return text_.isEmpty(); }
    const std::vector<Run>& runs() const { return runs_; }

    // The format of the character at a position; the empty format outside.
    QTextCharFormat formatAt(qsizetype position) const;

    void append(QStringView text, const QTextCharFormat& format);
    void append(const AttributedString& other);
    // Appends the characters [start, start + length) of another string with
    // their formats; the range is clipped to that string.
    void appendRange(const AttributedString& other, qsizetype start, qsizetype length);
    AttributedString mid(qsizetype start, qsizetype length = -1) const;

    // Replaces a range by text that takes the format of the first replaced
    // character (of the character before, when the range is empty).
    void replace(qsizetype start, qsizetype length, QStringView with);
    // Sets, or merges into the existing formats, a format over a range.
    void setFormat(qsizetype start, qsizetype length, const QTextCharFormat& format);
    void mergeFormat(qsizetype start, qsizetype length, const QTextCharFormat& format);
    // Gives the pieces that `piecesOf` finds in each of the runs given
    // (pieces of this text, each with its format) the formats it gives them.
    // `piecesOf` reads a run's characters and format and places its pieces
    // from the run's start; they are set once all are found, as a new format
    // splits the runs being read.
    void reformat(const std::vector<Run>& runs,
                  const std::function<std::vector<Run>(QStringView, const QTextCharFormat&)>& piecesOf);

    // Inserts the text run by run at the cursor; line feeds become block
    // breaks, as QTextCursor::insertText makes them.
    void insertInto(QTextCursor& cursor) const;
    // The characters of a document with their formats; blocks are joined by
    // line feeds that take the format of the block's end.
    static AttributedString fromDocument(const QTextDocument& document);
    // The same for a text held in chunks, read as one text.
    static AttributedString fromDocument(const ChunkedDocument& document);

    friend bool operator==(const AttributedString&, const AttributedString&) = default;

private:
    // Index of the run that holds a position (0 <= position < length).
    std::size_t runIndexAt(qsizetype position) const;
    void pushRun(qsizetype length, const QTextCharFormat& format);
    void normalize();
    template <typename Apply>
    void applyToRange(qsizetype start, qsizetype length, Apply apply);

    QString text_;
    std::vector<Run> runs_;
};

}  // namespace folivo::platform
