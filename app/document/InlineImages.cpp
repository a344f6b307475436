// The picture scanner. Its searches for "]" only ever move forward (a failed
// candidate's bracket fails every candidate before it too), and the end of
// each target is looked up among the parentheses found in one pass, so each
// character is looked at a bounded number of times.
#include "app/document/InlineImages.h"

#include "app/document/MarkdownText.h"

namespace folivo {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// The first position of a character at or after p, for queries that never
// go back: the last answer holds for every p up to it.
class ForwardFind {
public:
    ForwardFind(std::string_view text, char c) : text_(text), c_(c) {}
    std::size_t at(std::size_t p) {
        if (known_ && p >= from_ && (answer_ == kNone || p <= answer_)) return answer_;
        known_ = true;
        from_ = p;
        answer_ = p < text_.size() ? text_.find(c_, p) : kNone;
        return answer_;
    }

private:
    std::string_view text_;
    char c_;
    bool known_ = false;
    std::size_t from_ = 0;
    std::size_t answer_ = kNone;
};

}  // namespace

std::vector<InlineImages::Piece> InlineImages::split(std::string_view text) {
    std::vector<Piece> pieces;
    ForwardFind closeBracket(text, ']');
    const markdown::DestinationEnds destinations(text);
    std::size_t rest = 0;  // start of the text not yet given out
    std::size_t from = 0;  // where the next "![" is looked for
    const auto addText = [&](std::size_t end) {
        if (end > rest) pieces.push_back(Text{text.substr(rest, end - rest)});
    };
    while (from < text.size()) {
        const std::size_t bang = text.find("![", from);
        if (bang == kNone) break;
        // "![alt]": the alt text runs to the first "]".
        const std::size_t altEnd = closeBracket.at(bang + 2);
        if (altEnd == kNone) break;  // no later picture can close its alt text
        if (altEnd + 1 >= text.size() || text[altEnd + 1] != '(') {
            from = altEnd + 1;
            continue;
        }
        // "(target)": at least one character, up to the ")" that closes it.
        const std::size_t urlEnd = destinations.after(altEnd + 1);
        if (urlEnd == kNone) break;
        if (urlEnd == altEnd + 2) {
            from = altEnd + 1;
            continue;
        }
        Image image{text.substr(bang + 2, altEnd - bang - 2),
                    markdown::destination(text.substr(altEnd + 2, urlEnd - altEnd - 2)), std::nullopt};
        std::size_t begin = bang, end = urlEnd + 1;
        // "[" before and "](target)" after: the picture is a link.
        if (bang > rest && text[bang - 1] == '[' && urlEnd + 2 < text.size() && text[urlEnd + 1] == ']' &&
            text[urlEnd + 2] == '(') {
            const std::size_t linkEnd = destinations.after(urlEnd + 2);
            if (linkEnd != kNone && linkEnd > urlEnd + 3) {
                image.link = markdown::destination(text.substr(urlEnd + 3, linkEnd - urlEnd - 3));
                begin = bang - 1;
                end = linkEnd + 1;
            }
        }
        addText(begin);
        pieces.push_back(std::move(image));
        rest = from = end;
    }
    addText(text.size());
    return pieces;
}

const base::Regex& InlineImages::imagePattern() {
    static const base::Regex pattern(u"!\\[([^\\]]*)\\]\\(([^)]+)\\)");
    return pattern;
}

const base::Regex& InlineImages::linkedImagePattern() {
    static const base::Regex pattern(u"\\[!\\[([^\\]]*)\\]\\(([^)]+)\\)\\]\\(([^)]+)\\)");
    return pattern;
}

}  // namespace folivo
