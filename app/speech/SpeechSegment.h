// One sentence of a reading, as the text extractor cuts it out of a document.
#pragma once

#include <QString>

#include <cstdint>

namespace folivo {

struct SpeechSegment {
    // The sentence without Markdown markup; never empty, trimmed.
    QString text;
    // 0-based line of the text handed to the extractor where the sentence's
    // paragraph starts; every sentence of a paragraph carries the same line.
    std::int64_t lineNumber = 0;

    bool operator==(const SpeechSegment&) const = default;
};

}  // namespace folivo
