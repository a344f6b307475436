// Entities with attribute blocks and the relationships between them;
// unrecognised lines are skipped.
#include "diagrams/model/ErParser.h"

#include "base/Regex.h"
#include "base/Unicode.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/MultilineUtils.h"

#include <algorithm>
#include <unordered_map>

namespace dravix::er::parser {

namespace {

using base::Regex;

const Regex& quotedPart() {
    static const Regex pattern("\"([^\"]*)\"");
    return pattern;
}

}  // namespace

std::optional<std::string> parseCardinality(std::string_view end) {
    std::string sorted(end);
    std::sort(sorted.begin(), sorted.end(),
              [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
    if (sorted == "||") return "one";
    if (sorted == "o|") return "zero-one";
    if (sorted == "|}" || sorted == "{|") return "many";
    if (sorted == "o{" || sorted == "o}") return "zero-many";
    return std::nullopt;
}

std::optional<ErAttribute> parseAttribute(std::string_view text) {
    static const Regex pattern("^(\\S+)\\s+(\\S+)(?:\\s+(.+))?$");
    auto g = pattern.matchTexts(text);
    if (!g || g->size() < 3) return std::nullopt;
    ErAttribute attribute{(*g)[1], (*g)[2], {}, std::nullopt};
    const std::string rest = g->size() > 3 ? base::trimWhitespaceAndNewlines((*g)[3]) : "";
    if (auto quoted = quotedPart().matchTexts(rest); quoted && quoted->size() >= 2) {
        attribute.comment = multiline_utils::normalizeLabelText((*quoted)[1]);
    }
    // Keys are separated by blanks or commas: "PK, FK" keeps both.
    const std::u16string keys = base::toUtf16(quotedPart().replaceAll(rest, ""));
    std::size_t start = 0;
    for (std::size_t i = 0; i <= keys.size(); ++i) {
        if (i < keys.size() && !base::isWhitespaceOrNewline(keys[i]) && keys[i] != u',') continue;
        if (i > start) {
            std::string key = base::toUpper(base::toUtf8(std::u16string_view(keys).substr(start, i - start)));
            if (key == "PK" || key == "FK" || key == "UK") attribute.keys.push_back(std::move(key));
        }
        start = i + 1;
    }
    return attribute;
}

std::optional<ErRelationship> parseRelationship(std::string_view line) {
    static const Regex pattern("^(\\S+)\\s+([|o}{]+(?:--|\\.\\.)[|o}{]+)\\s+(\\S+)\\s*:\\s*(.+)$");
    static const Regex markPattern("^([|o}{]+)(--|\\.\\.?)([|o}{]+)$");
    auto g = pattern.matchTexts(line);
    if (!g || g->size() < 5) return std::nullopt;
    auto mark = markPattern.matchTexts((*g)[2]);
    if (!mark || mark->size() < 4) return std::nullopt;
    auto cardinality1 = parseCardinality((*mark)[1]);
    auto cardinality2 = parseCardinality((*mark)[3]);
    if (!cardinality1 || !cardinality2) return std::nullopt;
    std::string label = base::trimWhitespaceAndNewlines((*g)[4]);
    if (!label.empty() && (label.front() == '"' || label.front() == '\'')) label.erase(0, 1);
    if (!label.empty() && (label.back() == '"' || label.back() == '\'')) label.pop_back();
    return ErRelationship{base::nfc((*g)[1]),
                          base::nfc((*g)[3]),
                          *cardinality1,
                          *cardinality2,
                          multiline_utils::normalizeLabelText(label),
                          (*mark)[2] == "--"};
}

ErDiagram parseErDiagram(const std::vector<std::string>& lines) {
    static const Regex header("^erdiagram\\s*$", Regex::CaseInsensitive);
    static const Regex blockOpen("^(\\S+)\\s*\\{$");
    if (lines.empty()) return {};
    if (!header.contains(lines.front())) throw ErParserError::invalidHeader("erDiagram", lines.front());

    std::unordered_map<std::string, ErEntity> entities;  // looked up only, never iterated
    std::vector<std::string> order;
    std::vector<ErRelationship> relationships;
    std::optional<std::string> openBlock;
    std::int64_t attributes = 0;
    auto ensureEntity = [&](const std::string& id) -> ErEntity& {
        auto [it, inserted] = entities.try_emplace(id);
        if (inserted) {
            it->second.id = id;
            it->second.label = id;
            order.push_back(id);
            limits::checkNodeCount(static_cast<std::int64_t>(order.size()));
        }
        return it->second;
    };

    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string line = base::trimWhitespaceAndNewlines(lines[i]);
        if (line.empty()) continue;
        if (openBlock) {
            if (line == "}")
                openBlock.reset();
            else if (auto attribute = parseAttribute(line)) {
                limits::checkMemberCount(++attributes);
                ensureEntity(*openBlock).attributes.push_back(*attribute);
            }
            continue;
        }
        if (auto g = blockOpen.matchTexts(line); g && g->size() >= 2) {
            openBlock = base::nfc((*g)[1]);
            ensureEntity(*openBlock);
            continue;
        }
        if (auto relationship = parseRelationship(line)) {
            ensureEntity(relationship->entity1);
            ensureEntity(relationship->entity2);
            limits::checkEdgeCount(static_cast<std::int64_t>(relationships.size()) + 1);
            relationships.push_back(std::move(*relationship));
        }
    }
    ErDiagram diagram;
    for (const std::string& id : order) diagram.entities.push_back(std::move(entities.at(id)));
    diagram.relationships = std::move(relationships);
    return diagram;
}

}  // namespace dravix::er::parser
