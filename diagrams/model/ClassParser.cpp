// Classes with member bodies, annotations, generics, namespaces and
// relationships; unrecognised lines are skipped.
#include "diagrams/model/ClassParser.h"

#include "base/Regex.h"
#include "base/Unicode.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/MultilineUtils.h"

#include <unordered_map>

namespace dravix::class_::parser {

namespace {

using base::Regex;

// Turns the lines of a class diagram into a ClassDiagram in one pass. Each line after the header
// is tried against the patterns in a fixed order, and two pieces of state run from line to line:
// the open class body and the open namespace. Declarations, member lines and relationship ends all
// reach their class through one Builder, which makes it at the first mention and finds it again
// later. Ids are brought to NFC first, so two encodings of the same name meet in one class.
std::string classId(std::string_view written) {
    return base::nfc(written);
}

// A class named where it is used (a relationship end, a member line) may
// carry its generic part, "Repository~T~": the class is Repository. Taken as
// written, the name made a second class that the source never declared.
struct ClassReference {
    std::string id;
    std::string generic;  // empty when none was written
};

ClassReference classReference(std::string_view written) {
    // The generic part must be one run of word characters at the very end. "Repository~T~" splits
    // into "Repository" and "T"; without a match the whole text is the id.
    static const Regex generic("^(.+?)~(\\w+)~$");
    if (auto g = generic.matchTexts(written); g && g->size() >= 3) return {classId((*g)[1]), (*g)[2]};
    return {classId(written), {}};
}

class Builder {
public:
    // Finds the class or makes it. The reference stays valid while further classes are added,
    // because an unordered_map does not move its elements when it grows.
    ClassNode& ensureClass(const std::string& id) {
        auto [it, inserted] = classes_.try_emplace(id);
        if (inserted) {
            it->second.id = id;
            it->second.label = id;
            order_.push_back(id);
            limits::checkNodeCount(static_cast<std::int64_t>(order_.size()));
        }
        return it->second;
    }

    void addMember(ClassNode& node, ClassMember member) {
        // Counted over all classes together and before the member is stored, so the one beyond the
        // bound is never kept.
        limits::checkMemberCount(++members_);
        if (member.isMethod)
            node.methods.push_back(std::move(member));
        else
            node.attributes.push_back(std::move(member));
    }

    // The class a reference names; a generic part written there labels a
    // class that has no generic label yet.
    ClassNode& ensureReferenced(const ClassReference& reference) {
        ClassNode& node = ensureClass(reference.id);
        // A label equal to the id means that no generic part is known yet, so the first one wins
        // here: after "Repo~T~" the label is "Repo<T>", and a later "Repo~U~" leaves it alone.
        if (!reference.generic.empty() && node.label == node.id) node.label = node.id + "<" + reference.generic + ">";
        return node;
    }

    // Puts the classes out in the order of their first mention. The nodes are moved out of the
    // map, so this may be called only once, at the end.
    ClassDiagram finish(std::vector<ClassRelationship> relationships, std::vector<ClassNamespace> namespaces) {
        ClassDiagram diagram;
        diagram.classes.reserve(order_.size());
        for (const std::string& id : order_) diagram.classes.push_back(std::move(classes_.at(id)));
        diagram.relationships = std::move(relationships);
        diagram.namespaces = std::move(namespaces);
        return diagram;
    }

private:
    std::unordered_map<std::string, ClassNode> classes_;  // looked up only, never iterated
    std::vector<std::string> order_;
    std::int64_t members_ = 0;
};

}  // namespace

std::optional<std::pair<std::string, std::string>> relationshipKindForArrow(std::string_view arrow) {
    static constexpr std::string_view table[][3] = {
        {"<|--", "inheritance", "from"}, {"--|>", "inheritance", "to"},  {"<|..", "realization", "from"},
        {"..|>", "realization", "to"},   {"*--", "composition", "from"}, {"--*", "composition", "to"},
        {"o--", "aggregation", "from"},  {"--o", "aggregation", "to"},   {"<--", "association", "from"},
        {"-->", "association", "to"},    {"--", "association", "to"},    {"<..", "dependency", "from"},
        {"..>", "dependency", "to"},
    };
    for (const auto& row : table) {
        // The whole arrow must be equal, so the order of the rows does not matter and "--" is not
        // taken for "-->".
        if (row[0] == arrow) return std::pair<std::string, std::string>(row[1], row[2]);
    }
    return std::nullopt;
}

std::optional<ClassMember> parseMember(std::string_view input) {
    static const Regex method("^(.+?)\\(([^)]*)\\)(?:\\s*(.+))?$");
    std::string text = base::trimWhitespaceAndNewlines(input);
    // One closing semicolon is dropped, so a lone ";" ends up empty and gives no member.
    if (!text.empty() && text.back() == ';') text.pop_back();
    if (text.empty()) return std::nullopt;

    ClassMember member;
    if (text[0] == '+' || text[0] == '#' || text[0] == '-' || text[0] == '~') {
        member.visibility = std::string(1, text[0]);
        text = base::trimWhitespaceAndNewlines(std::string_view(text).substr(1));
    }
    // Parentheses make it a method: "getAge(int x) bool" gives the name "getAge", the params "int
    // x" and the type "bool". Anything else is read as an attribute.
    if (auto g = method.matchTexts(text); g && g->size() >= 3) {
        member.name = (*g)[1];
        std::string params = base::trimWhitespaceAndNewlines((*g)[2]);
        if (!params.empty()) member.params = std::move(params);
        std::string type = g->size() > 3 ? base::trimWhitespaceAndNewlines((*g)[3]) : "";
        if (!type.empty()) member.type = std::move(type);
        member.isStatic = text.find('$') != std::string::npos;
        member.isAbstract = text.find('*') != std::string::npos;
        member.isMethod = true;
    } else {
        // The pieces are views into text, so text must stay unchanged until they have been copied
        // into the member. Empty pieces are dropped, which makes a run of spaces count as one.
        std::vector<std::string_view> pieces;
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t space = text.find(' ', start);
            std::string_view piece =
                std::string_view(text).substr(start, space == std::string::npos ? std::string::npos : space - start);
            if (!piece.empty()) pieces.push_back(piece);
            if (space == std::string::npos) break;
            start = space + 1;
        }
        if (pieces.empty()) {
            // Only a visibility sign was written, such as "+" alone: the member is kept with an
            // empty name.
            member.name = text;
        } else if (pieces.size() == 1) {
            member.name = pieces[0];
        } else {
            // The first word is the type and the rest, joined by single spaces, is the name: "int
            // age" gives the type "int" and the name "age".
            member.type = std::string(pieces[0]);
            for (std::size_t i = 1; i < pieces.size(); ++i) member.name += (i > 1 ? " " : "") + std::string(pieces[i]);
        }
        // Read before the mark is cut off below: "int count$" gives a static attribute named
        // "count".
        member.isStatic = member.name.ends_with('$');
        member.isAbstract = member.name.ends_with('*');
    }
    if (!member.name.empty() && (member.name.back() == '$' || member.name.back() == '*')) member.name.pop_back();
    return member;
}

std::optional<ClassRelationship> parseRelationship(std::string_view line) {
    static const Regex pattern(
        "^(\\S+?)\\s+(?:\"([^\"]*?)\"\\s+)?(<\\|--|<\\|\\.\\.|\\*--|o--|-->|--\\*|--o|--\\|>|\\.\\.>|\\.\\.\\|>|<--|"
        "<\\.\\.?|--)\\s+(?:\"([^\"]*?)\"\\s+)?(\\S+?)(?:\\s*:\\s*(.+))?$");
    // The arrow needs white space on both sides, so "A-->B" is no relationship. Groups 1 to 5 are
    // the first end, its cardinality, the arrow, the second cardinality and the second end; group
    // 6 is the optional label.
    auto g = pattern.matchTexts(line);
    if (!g || g->size() < 6) return std::nullopt;
    auto kind = relationshipKindForArrow(base::trimWhitespaceAndNewlines((*g)[3]));
    if (!kind) return std::nullopt;
    ClassRelationship relationship;
    // The ends still carry a written generic part here; parseClassDiagram splits it off with
    // classReference.
    relationship.from = classId((*g)[1]);
    relationship.to = classId((*g)[5]);
    relationship.type = kind->first;
    relationship.markerAt = kind->second;
    // An empty group stands for no cardinality, so a written "" counts as none too.
    if (!(*g)[2].empty()) relationship.fromCardinality = multiline_utils::normalizeLabelText((*g)[2]);
    if (!(*g)[4].empty()) relationship.toCardinality = multiline_utils::normalizeLabelText((*g)[4]);
    std::string label = g->size() > 6 ? base::trimWhitespaceAndNewlines((*g)[6]) : "";
    if (!label.empty()) relationship.label = multiline_utils::normalizeLabelText(label);
    return relationship;
}

ClassDiagram parseClassDiagram(const std::vector<std::string>& lines) {
    static const Regex header("^classdiagram\\s*$", Regex::CaseInsensitive);
    static const Regex annotation("^<<(\\w+)>>$");
    static const Regex namespaceOpen("^namespace\\s+(\\S+)\\s*\\{$");
    static const Regex classBlock("^class\\s+(\\S+?)(?:\\s*~(\\w+)~)?\\s*\\{$");
    static const Regex classLine("^class\\s+(\\S+?)(?:\\s*~(\\w+)~)?\\s*$");
    static const Regex classAnnotated("^class\\s+(\\S+?)\\s*\\{\\s*<<(\\w+)>>\\s*\\}$");
    static const Regex memberLine("^(\\S+?)\\s*:\\s*(.+)$");
    static const Regex anyArrow("<\\|--|--|\\*--|o--|-->|\\.\\.>|\\.\\.\\|>");

    if (lines.empty()) return {};
    if (!header.contains(lines.front())) throw ClassParserError::invalidHeader("classDiagram", lines.front());

    Builder builder;
    std::vector<ClassRelationship> relationships;
    std::vector<ClassNamespace> namespaces;
    std::optional<ClassNamespace> openNamespace;
    std::optional<std::string> openBody;

    // Shared by the two plain declaration forms. Unlike ensureReferenced it replaces the label
    // whenever a generic part is written, so a declaration overrides what an earlier use
    // suggested. Only classes declared through here join the open namespace; one merely mentioned
    // inside it does not.
    auto declareClass = [&](const std::vector<std::string>& g) -> std::string {
        std::string id = classId(g[1]);
        ClassNode& node = builder.ensureClass(id);
        if (g.size() > 2 && !g[2].empty()) node.label = g[1] + "<" + g[2] + ">";
        if (openNamespace) openNamespace->classIds.push_back(id);
        return id;
    };

    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string line = base::trimWhitespaceAndNewlines(lines[i]);
        if (line.empty()) continue;
        // An open body takes every line up to its "}" before the other patterns see it. The
        // annotation is tried before parseMember, which would otherwise turn "<<interface>>" into
        // an attribute.
        if (openBody) {
            if (line == "}") {
                openBody.reset();
            } else if (auto g = annotation.matchTexts(line); g && g->size() >= 2) {
                builder.ensureClass(*openBody).annotation = (*g)[1];
            } else if (auto member = parseMember(line)) {
                builder.addMember(builder.ensureClass(*openBody), std::move(*member));
            }
            continue;
        }
        if (auto g = namespaceOpen.matchTexts(line); g && g->size() >= 2) {
            openNamespace = ClassNamespace{(*g)[1], {}};
            continue;
        }
        // A class body's own brace was used up above, so this one can only close the namespace.
        if (line == "}" && openNamespace) {
            namespaces.push_back(std::move(*openNamespace));
            openNamespace.reset();
            continue;
        }
        if (auto g = classBlock.matchTexts(line); g && g->size() >= 2) {
            openBody = declareClass(*g);
            continue;
        }
        if (auto g = classLine.matchTexts(line); g && g->size() >= 2) {
            declareClass(*g);
            continue;
        }
        if (auto g = classAnnotated.matchTexts(line); g && g->size() >= 3) {
            builder.ensureReferenced(classReference((*g)[1])).annotation = (*g)[2];
            continue;
        }
        // An arrow after the colon hands the line on to the relationship pattern: "A:x --> B" is
        // not a member "x --> B" of class A.
        if (auto g = memberLine.matchTexts(line); g && g->size() >= 3 && !anyArrow.contains((*g)[2])) {
            ClassNode& node = builder.ensureReferenced(classReference((*g)[1]));
            if (auto member = parseMember((*g)[2])) builder.addMember(node, std::move(*member));
            continue;
        }
        if (auto relationship = parseRelationship(line)) {
            const ClassReference from = classReference(relationship->from);
            const ClassReference to = classReference(relationship->to);
            // The bare ids replace the written ends, so that both match a ClassNode::id; the two
            // calls below then make sure that these classes exist.
            relationship->from = from.id;
            relationship->to = to.id;
            builder.ensureReferenced(from);
            builder.ensureReferenced(to);
            // Counts the relationship about to be added, so number 2,001 throws before it is
            // stored.
            limits::checkEdgeCount(static_cast<std::int64_t>(relationships.size()) + 1);
            relationships.push_back(std::move(*relationship));
        }
    }
    return builder.finish(std::move(relationships), std::move(namespaces));
}

}  // namespace dravix::class_::parser
