// Participants, notes, blocks and messages, one rule per line, first rule
// that applies wins.
#include "diagrams/model/SequenceParser.h"

#include "base/Regex.h"
#include "base/Unicode.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/WorkingGraph.h"

#include <unicode/uchar.h>

#include <unordered_set>
#include <vector>

namespace dravix::sequence::parser {

namespace {

using base::Regex;

const Regex& breakTag() {
    static const Regex pattern("<br\\s*/?>", Regex::CaseInsensitive);
    return pattern;
}

std::string normalizeBreaks(const std::string& text) {
    return text.find('<') == std::string::npos ? text : breakTag().replaceAll(text, "<br>");
}

std::string actorId(std::string_view written) {
    return base::nfc(written);
}

struct OpenBlock {
    std::string type;
    std::string label;
    std::int64_t startIndex = 0;
    std::vector<SequenceBlockDivider> dividers;
    std::int64_t order = 0;
};

// What the pattern's "\s" matches: [\t\n\f\r\p{Z}].
bool isPatternSpace(char16_t c) {
    if (c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r') return true;
    const std::int8_t type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// Where the message pattern's tail could match in one line, each position
// answered at once from tables made in one pass from the right, so that a
// line of many hyphens costs no more than its length.
class MessageTails {
public:
    explicit MessageTails(std::u16string_view line)
        : line_(line), nextColon_(line.size() + 1), runEnd_(line.size() + 1), nextNonSpace_(line.size() + 1) {
        const std::size_t n = line.size();
        nextColon_[n] = runEnd_[n] = nextNonSpace_[n] = n;
        for (std::size_t p = n; p-- > 0;) {
            const bool space = isPatternSpace(line[p]);
            nextColon_[p] = line[p] == u':' ? p : nextColon_[p + 1];
            runEnd_[p] = space ? p : runEnd_[p + 1];
            nextNonSpace_[p] = space ? nextNonSpace_[p + 1] : p;
        }
    }

    // Whether "(--?>?>|--?[)x]|--?>>|--?>)\s*([+-]?)(\S+?)\s*:\s*(.+)$"
    // matches at the hyphen at i, and whether its arrow points with ">".
    bool matchesAt(std::size_t i, bool& pointed) const {
        const std::size_t n = line_.size();
        std::size_t a = i + 1;
        if (a < n && line_[a] == u'-') ++a;  // with one hyphen the next "-" could not go on
        if (a >= n) return false;
        std::size_t ends[2] = {a + 1, a + 1};
        if (line_[a] == u'>') {
            pointed = true;
            if (a + 1 < n && line_[a + 1] == u'>') ends[0] = a + 2;
        } else if (line_[a] == u')' || line_[a] == u'x') {
            pointed = false;
        } else {
            return false;
        }
        for (const std::size_t end : ends) {
            const std::size_t q = nextNonSpace_[end];
            if (q < n && (line_[q] == u'+' || line_[q] == u'-') && receiverAt(q + 1)) return true;
            if (receiverAt(q)) return true;
        }
        return false;
    }

private:
    // "(\S+?)\s*:\s*(.+)$" at q: the shortest word up to a ":", and a
    // character after it.
    bool receiverAt(std::size_t q) const {
        const std::size_t n = line_.size();
        if (q >= n || isPatternSpace(line_[q])) return false;
        const std::size_t end = runEnd_[q];
        const std::size_t colon = nextColon_[q + 1];
        if (colon < end) return colon + 1 < n;
        if (end >= n) return false;
        const std::size_t next = nextNonSpace_[end];
        return next < n && line_[next] == u':' && next + 1 < n;
    }

    std::u16string_view line_;
    std::vector<std::size_t> nextColon_, runEnd_, nextNonSpace_;
};

}  // namespace

// The sender is the shortest name before an arrow, as long as that arrow
// points with ">". Names may hold "-x" and "-)" ("Ale-x", "f-)"), so when
// only such arrows remain, the longest sender is taken: "a-xb-xc: hi" is
// sent by a-xb. A sender never ends in the hyphen that begins its arrow.
std::optional<SequenceMessage> parseMessageLine(std::string_view utf8) {
    static const Regex tail("^(--?>?>|--?[)x]|--?>>|--?>)\\s*([+-]?)(\\S+?)\\s*:\\s*(.+)$");
    const std::u16string line = base::toUtf16(utf8);
    std::size_t firstBlank = line.size();
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (base::isWhitespaceOrNewline(line[k])) {
            firstBlank = k;
            break;
        }
    }
    const MessageTails tails(line);
    std::optional<std::size_t> chosen;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] != u'-' || line[i - 1] == u'-') continue;
        std::size_t senderEnd = i;
        while (senderEnd > 0 && base::isWhitespaceOrNewline(line[senderEnd - 1])) --senderEnd;
        if (senderEnd == 0) continue;
        if (firstBlank < senderEnd) break;  // the sender is one word; later arrows cannot help
        bool pointed = false;
        if (!tails.matchesAt(i, pointed)) continue;
        chosen = i;
        if (pointed) break;
    }
    if (!chosen) return std::nullopt;
    // The pattern runs once, where the tables found the message.
    const std::u16string_view rest = std::u16string_view(line).substr(*chosen);
    const std::optional<Regex::Match> chosenMatch = tail.firstMatch(rest);
    if (!chosenMatch) return std::nullopt;
    std::size_t senderEnd = *chosen;
    while (senderEnd > 0 && base::isWhitespaceOrNewline(line[senderEnd - 1])) --senderEnd;
    const std::u16string arrow = chosenMatch->group(rest, 1);
    const std::u16string mark = chosenMatch->group(rest, 2);
    SequenceMessage message;
    message.from = actorId(base::toUtf8(std::u16string_view(line).substr(0, senderEnd)));
    message.to = actorId(base::toUtf8(chosenMatch->group(rest, 3)));
    message.label = normalizeBreaks(base::trimWhitespaceAndNewlines(base::toUtf8(chosenMatch->group(rest, 4))));
    message.lineStyle = arrow.starts_with(u"--") ? "dashed" : "solid";
    message.arrowHead =
        arrow.find(u">>") != std::u16string::npos || arrow.find(u'x') != std::u16string::npos ? "filled" : "open";
    message.activate = mark == u"+";
    message.deactivate = mark == u"-";
    return message;
}

SequenceDiagram parseSequenceDiagram(const std::vector<std::string>& lines) {
    static const Regex header("^sequencediagram\\s*$", Regex::CaseInsensitive);
    static const Regex declaration("^(participant|actor)\\s+(\\S+?)(?:\\s+as\\s+(.+))?$");
    static const Regex note("^Note\\s+(left of|right of|over)\\s+([^:]+):\\s*(.+)$", Regex::CaseInsensitive);
    // A keyword opens a block only as a word of its own: "options->>B: x"
    // is a message.
    static const Regex opener("^(loop|alt|opt|par|critical|break|rect)(?:\\s+(.*))?$");
    // A section of an alternative, a parallel or a critical region.
    static const Regex divider("^(else|and|option)(?:\\s+(.*))?$");

    SequenceDiagram diagram;
    if (lines.empty()) return diagram;
    if (!header.contains(lines.front())) throw SequenceParserError::invalidHeader("sequenceDiagram", lines.front());

    std::unordered_set<std::string> seen;
    std::vector<OpenBlock> open;
    auto addActor = [&](const std::string& id, const std::string& label, const std::string& type) {
        if (!seen.insert(id).second) return;
        limits::checkNodeCount(static_cast<std::int64_t>(diagram.actors.size()) + 1);
        diagram.actors.push_back({id, label, type});
    };
    // Messages, notes and blocks, opened ones included, counted before each
    // is made.
    auto countEvent = [&] {
        limits::checkEdgeCount(static_cast<std::int64_t>(diagram.messages.size() + diagram.notes.size() +
                                                         diagram.blocks.size() + open.size()) +
                               1);
    };
    auto messageCount = [&] { return static_cast<std::int64_t>(diagram.messages.size()); };
    std::int64_t opensSinceMessage = 0;  // block openings and dividers since the last message

    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string line = base::trimWhitespaceAndNewlines(lines[i]);
        if (line.empty()) continue;
        if (auto g = declaration.matchTexts(line); g && g->size() >= 3) {
            std::string id = actorId((*g)[2]);
            std::string label = g->size() > 3 && !(*g)[3].empty() ? normalizeBreaks((*g)[3]) : (*g)[2];
            addActor(id, label, base::toLower((*g)[1]));
            continue;
        }
        if (auto g = note.matchTexts(line); g && g->size() >= 4) {
            SequenceNote n;
            const std::string& list = (*g)[2];
            std::size_t start = 0;
            while (start <= list.size()) {
                std::size_t comma = list.find(',', start);
                std::string_view piece = std::string_view(list).substr(
                    start, comma == std::string::npos ? std::string::npos : comma - start);
                if (!piece.empty()) n.actorIds.push_back(actorId(base::trimWhitespaceAndNewlines(piece)));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            n.text = breakTag().replaceAll(base::trimWhitespaceAndNewlines((*g)[3]), "\n");
            for (const std::string& id : n.actorIds) {
                if (!id.empty()) addActor(id, id, "participant");
            }
            const std::string position = base::toLower((*g)[1]);
            n.position = position == "left of" ? "left" : position == "right of" ? "right" : "over";
            n.afterIndex = messageCount() - 1;
            countEvent();
            n.blocksClosedBefore = static_cast<std::int64_t>(diagram.blocks.size());
            n.opensBefore = opensSinceMessage;
            diagram.notes.push_back(std::move(n));
            continue;
        }
        if (auto g = opener.matchTexts(line); g && g->size() >= 2) {
            std::string label = g->size() > 2 ? normalizeBreaks(base::trimWhitespaceAndNewlines((*g)[2])) : "";
            countEvent();
            ++opensSinceMessage;
            open.push_back({(*g)[1], std::move(label), messageCount(), {}, opensSinceMessage});
            continue;
        }
        if (!open.empty()) {
            if (auto g = divider.matchTexts(line); g && g->size() >= 2) {
                std::string label = g->size() > 2 ? normalizeBreaks(base::trimWhitespaceAndNewlines((*g)[2])) : "";
                limits::checkEdgeCount(static_cast<std::int64_t>(open.back().dividers.size()) + 1);
                ++opensSinceMessage;
                open.back().dividers.push_back({messageCount(), std::move(label), opensSinceMessage});
                continue;
            }
            if (line == "end") {
                OpenBlock block = std::move(open.back());
                open.pop_back();
                std::int64_t endIndex = std::max(block.startIndex, messageCount() - 1);
                diagram.blocks.push_back({std::move(block.type), std::move(block.label), block.startIndex, endIndex,
                                          std::move(block.dividers), messageCount() - block.startIndex, block.order});
                continue;
            }
        }
        if (auto message = parseMessageLine(line)) {
            countEvent();
            addActor(message->from, message->from, "participant");
            addActor(message->to, message->to, "participant");
            diagram.messages.push_back(std::move(*message));
            opensSinceMessage = 0;
        }
    }
    return diagram;
}

}  // namespace dravix::sequence::parser
