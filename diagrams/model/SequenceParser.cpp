// Participants, notes, blocks and messages, one rule per line, first rule
// that applies wins.
#include "diagrams/model/SequenceParser.h"

#include "base/Regex.h"
#include "base/Unicode.h"
#include "diagrams/model/WorkingGraph.h"

#include <unordered_set>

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
};

}  // namespace

// The sender is the shortest name before an arrow, as long as that arrow
// points with ">". Names may hold "-x" and "-)" ("Ale-x", "f-)"), so when
// only such arrows remain, the longest sender is taken: "a-xb-xc: hi" is
// sent by a-xb. A sender never ends in the hyphen that begins its arrow.
std::optional<SequenceMessage> parseMessageLine(std::string_view utf8) {
    static const Regex tail("^(--?>?>|--?[)x]|--?>>|--?>)\\s*([+-]?)(\\S+?)\\s*:\\s*(.+)$");
    const std::u16string line = base::toUtf16(utf8);
    std::optional<std::size_t> chosen;
    std::optional<Regex::Match> chosenMatch;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] != u'-' || line[i - 1] == u'-') continue;
        std::size_t senderEnd = i;
        while (senderEnd > 0 && base::isWhitespaceOrNewline(line[senderEnd - 1])) --senderEnd;
        if (senderEnd == 0) continue;
        bool blank = false;
        for (std::size_t k = 0; k < senderEnd && !blank; ++k) blank = base::isWhitespaceOrNewline(line[k]);
        if (blank) break;  // the sender is one word; later arrows cannot help
        auto match = tail.firstMatch(std::u16string_view(line).substr(i));
        if (!match) continue;
        bool pointed = match->group(std::u16string_view(line).substr(i), 1).find(u'>') != std::u16string::npos;
        chosen = i;
        chosenMatch = match;
        if (pointed) break;
    }
    if (!chosen) return std::nullopt;
    const std::u16string_view rest = std::u16string_view(line).substr(*chosen);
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
    static const Regex divider("^(else|and)(?:\\s+(.*))?$");

    SequenceDiagram diagram;
    if (lines.empty()) return diagram;
    if (!header.contains(lines.front())) throw SequenceParserError::invalidHeader("sequenceDiagram", lines.front());

    std::unordered_set<std::string> seen;
    std::vector<OpenBlock> open;
    auto addActor = [&](const std::string& id, const std::string& label, const std::string& type) {
        if (seen.insert(id).second) diagram.actors.push_back({id, label, type});
    };
    auto messageCount = [&] { return static_cast<std::int64_t>(diagram.messages.size()); };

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
            n.blocksClosedBefore = static_cast<std::int64_t>(diagram.blocks.size());
            diagram.notes.push_back(std::move(n));
            continue;
        }
        if (auto g = opener.matchTexts(line); g && g->size() >= 2) {
            std::string label = g->size() > 2 ? normalizeBreaks(base::trimWhitespaceAndNewlines((*g)[2])) : "";
            open.push_back({(*g)[1], std::move(label), messageCount(), {}});
            continue;
        }
        if (!open.empty()) {
            if (auto g = divider.matchTexts(line); g && g->size() >= 2) {
                std::string label = g->size() > 2 ? normalizeBreaks(base::trimWhitespaceAndNewlines((*g)[2])) : "";
                open.back().dividers.push_back({messageCount(), std::move(label)});
                continue;
            }
            if (line == "end") {
                OpenBlock block = std::move(open.back());
                open.pop_back();
                std::int64_t endIndex = std::max(block.startIndex, messageCount() - 1);
                diagram.blocks.push_back({std::move(block.type), std::move(block.label), block.startIndex, endIndex,
                                          std::move(block.dividers)});
                continue;
            }
        }
        if (auto message = parseMessageLine(line)) {
            addActor(message->from, message->from, "participant");
            addActor(message->to, message->to, "participant");
            diagram.messages.push_back(std::move(*message));
        }
    }
    return diagram;
}

}  // namespace dravix::sequence::parser
