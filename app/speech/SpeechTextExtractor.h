// Turns the Markdown text of a document into the sentences a reading speaks:
// line by line, without the block parser, it drops what cannot be spoken
// (fenced code, rules, table separator rows, images), strips block markers
// and inline markup, joins the lines of a paragraph and cuts each paragraph
// into sentences by the current locale's rules. Stateless; linear in the
// length of the text.
#pragma once

#include "app/speech/SpeechSegment.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace folivo::SpeechTextExtractor {

// The sentences of the text, in order; empty when nothing is speakable. Each
// carries the line its paragraph starts on, counted as the document counts
// lines (a CR LF pair is one break). One sentence splitter serves the whole
// text; safe to call on any thread.
std::vector<SpeechSegment> extract(const QString& markdown);

// Closes a paragraph: its lines joined with one space are cut into sentences,
// each appended as a segment of `firstLine`; the paragraph is emptied.
void flushParagraph(QStringList& paragraph, std::int64_t firstLine, std::vector<SpeechSegment>& segments);

// One line without its inline markup: images (with their alternative text)
// go, links keep their text, code, bold, strike-through and emphasis marks
// go; the ends are trimmed of spaces and tabs.
QString cleanInline(const QString& line);

}  // namespace folivo::SpeechTextExtractor
