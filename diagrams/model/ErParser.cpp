// Entities with attribute blocks and the relationships between them;
// unrecognised lines are skipped. An entity may be written with the name it
// is shown by (EMPLOYEE["직원"]) wherever it is written: it is still the one
// entity of its id.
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

// An entity as a statement writes it: its id, bare or in double quotes
// ("CUSTOMER ACCOUNT"), and the name it is shown by when the id is
// followed by one in square brackets (EMPLOYEE["직원"], p[Person]).
struct EntityRef {
    std::string id;
    std::optional<std::string> alias;
};

bool isBlank(std::string_view text, std::size_t at, std::size_t* next = nullptr) {
    std::size_t after = at;
    const bool blank = base::isWhitespaceOrNewline(base::nextCodePoint(text, after));
    if (next) *next = after;
    return blank;
}

std::size_t skipBlanks(std::string_view text, std::size_t at) {
    for (std::size_t next = at; at < text.size() && isBlank(text, at, &next);) at = next;
    return at;
}

// Reads an entity from `at` on; on success `at` ends past it. A bare id
// runs up to a blank or to one of the characters that end it in a
// statement ([ " { } :), so "CUSTOMER{" and "B: label" read the id alone.
// An alias is a quoted text or the plain text up to "]"; an empty one is no
// alias. One pass over the text: the statement may be long.
std::optional<EntityRef> readEntity(std::string_view text, std::size_t& at) {
    std::size_t i = at;
    EntityRef ref;
    if (i < text.size() && text[i] == '"') {
        const std::size_t close = text.find('"', i + 1);
        if (close == std::string_view::npos || close == i + 1) return std::nullopt;
        ref.id = text.substr(i + 1, close - i - 1);
        i = close + 1;
    } else {
        const std::size_t start = i;
        for (std::size_t next = i; i < text.size() && !isBlank(text, i, &next); i = next) {
            if (std::string_view("[\"{}:").find(text[i]) != std::string_view::npos) break;
        }
        if (i == start) return std::nullopt;
        ref.id = text.substr(start, i - start);
    }
    ref.id = base::nfc(base::trimWhitespaceAndNewlines(ref.id));
    if (ref.id.empty()) return std::nullopt;
    if (const std::size_t bracket = skipBlanks(text, i); bracket < text.size() && text[bracket] == '[') {
        std::size_t j = skipBlanks(text, bracket + 1);
        std::string alias;
        if (j < text.size() && text[j] == '"') {
            const std::size_t close = text.find('"', j + 1);
            if (close == std::string_view::npos) return std::nullopt;
            alias = text.substr(j + 1, close - j - 1);
            j = skipBlanks(text, close + 1);
            if (j >= text.size() || text[j] != ']') return std::nullopt;
        } else {
            const std::size_t close = text.find_first_of("]\"[", j);
            if (close == std::string_view::npos || text[close] != ']') return std::nullopt;
            alias = text.substr(j, close - j);
            j = close;
        }
        alias = multiline_utils::normalizeLabelText(base::trimWhitespaceAndNewlines(alias));
        if (!alias.empty()) ref.alias = std::move(alias);
        i = j + 1;
    }
    at = i;
    return ref;
}

std::optional<EntityRef> wholeEntity(std::string_view line) {
    std::size_t at = 0;
    auto ref = readEntity(line, at);
    if (!ref || skipBlanks(line, at) != line.size()) return std::nullopt;
    return ref;
}

// The entity a block opens ("CUSTOMER {", "p[Person]{"), and whether the
// block closes on the same line ("A {}").
std::optional<std::pair<EntityRef, bool>> blockOpening(std::string_view line) {
    std::size_t at = 0;
    auto ref = readEntity(line, at);
    if (!ref) return std::nullopt;
    at = skipBlanks(line, at);
    if (at >= line.size() || line[at] != '{') return std::nullopt;
    const std::string_view rest = base::trimWhitespaceAndNewlinesView(line.substr(at + 1));
    if (rest.empty()) return std::pair{std::move(*ref), false};
    if (rest == "}") return std::pair{std::move(*ref), true};
    return std::nullopt;
}

struct RelationshipLine {
    ErRelationship relationship;
    std::optional<std::string> alias1;
    std::optional<std::string> alias2;
};

// "A ||--o{ B : label", each entity as readEntity reads it; the mark
// stands between blanks and the label after ":" is required.
std::optional<RelationshipLine> readRelationship(std::string_view line) {
    static const Regex markPattern("^([|o}{]+)(--|\\.\\.)([|o}{]+)$");
    std::size_t at = 0;
    auto left = readEntity(line, at);
    if (!left || at >= line.size() || !isBlank(line, at)) return std::nullopt;
    at = skipBlanks(line, at);
    std::size_t markEnd = at;
    for (std::size_t next = at; markEnd < line.size() && !isBlank(line, markEnd, &next);) markEnd = next;
    const std::string_view markText = line.substr(at, markEnd - at);
    if (markEnd >= line.size() || markText.find_first_not_of("|o}{-.") != std::string_view::npos) return std::nullopt;
    at = skipBlanks(line, markEnd);
    auto right = readEntity(line, at);
    if (!right) return std::nullopt;
    at = skipBlanks(line, at);
    if (at >= line.size() || line[at] != ':') return std::nullopt;
    std::string label = base::trimWhitespaceAndNewlines(line.substr(at + 1));
    if (label.empty()) return std::nullopt;
    auto mark = markPattern.matchTexts(markText);
    if (!mark || mark->size() < 4) return std::nullopt;
    auto cardinality1 = parseCardinality((*mark)[1]);
    auto cardinality2 = parseCardinality((*mark)[3]);
    if (!cardinality1 || !cardinality2) return std::nullopt;
    if (label.front() == '"' || label.front() == '\'') label.erase(0, 1);
    if (!label.empty() && (label.back() == '"' || label.back() == '\'')) label.pop_back();
    return RelationshipLine{{std::move(left->id), std::move(right->id), *cardinality1, *cardinality2,
                             multiline_utils::normalizeLabelText(label), (*mark)[2] == "--"},
                            std::move(left->alias),
                            std::move(right->alias)};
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
    auto read = readRelationship(line);
    if (!read) return std::nullopt;
    return std::move(read->relationship);
}

ErDiagram parseErDiagram(const std::vector<std::string>& lines) {
    static const Regex header("^erdiagram\\s*$", Regex::CaseInsensitive);
    if (lines.empty()) return {};
    if (!header.contains(lines.front())) throw ErParserError::invalidHeader("erDiagram", lines.front());

    std::unordered_map<std::string, ErEntity> entities;  // looked up only, never iterated
    std::unordered_map<std::string, bool> named;         // whether an alias gave the entity its label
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
    // One entity per id, wherever and however often it is written: the
    // first alias written names it.
    auto mention = [&](const std::string& id, const std::optional<std::string>& alias) -> ErEntity& {
        ErEntity& entity = ensureEntity(id);
        if (alias && !named[id]) {
            entity.label = *alias;
            named[id] = true;
        }
        return entity;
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
        if (auto opening = blockOpening(line)) {
            mention(opening->first.id, opening->first.alias);
            if (!opening->second) openBlock = opening->first.id;
            continue;
        }
        if (auto read = readRelationship(line)) {
            mention(read->relationship.entity1, read->alias1);
            mention(read->relationship.entity2, read->alias2);
            limits::checkEdgeCount(static_cast<std::int64_t>(relationships.size()) + 1);
            relationships.push_back(std::move(read->relationship));
            continue;
        }
        // An entity alone on its line is drawn without attributes or lines.
        if (auto ref = wholeEntity(line)) mention(ref->id, ref->alias);
    }
    ErDiagram diagram;
    for (const std::string& id : order) diagram.entities.push_back(std::move(entities.at(id)));
    diagram.relationships = std::move(relationships);
    return diagram;
}

}  // namespace dravix::er::parser
