// Conversion of the parsed class model into the text-art class model.
#include "diagrams/class_er/ClassTypes.h"

#include "base/RawValueEnum.h"
#include "base/Unicode.h"

namespace dravix::class_::types {

namespace {

// A method named add whose params hold "int a" becomes "add(int a)", and one without params
// becomes "add()", so the parentheses tell methods from attributes in the text art. An empty
// visibility leaves the target field at its default.
ascii::AsciiClassMember convertMember(const ClassMember& member) {
    ascii::AsciiClassMember out;
    if (!member.visibility.empty()) out.visibility = member.visibility;
    out.name = member.isMethod ? member.name + "(" + member.params.value_or("") + ")" : member.name;
    out.type = member.type;
    return out;
}

}  // namespace

ascii::AsciiClassDiagram toAsciiClassDiagram(const std::vector<ClassNode>& classes,
                                             const std::vector<ClassRelationship>& relationships) {
    ascii::AsciiClassDiagram diagram;
    diagram.classes.reserve(classes.size());
    for (const ClassNode& node : classes) {
        ascii::AsciiClassNode out{node.id, node.label, node.annotation, {}, {}};
        for (const ClassMember& member : node.attributes) out.attributes.push_back(convertMember(member));
        for (const ClassMember& member : node.methods) out.methods.push_back(convertMember(member));
        diagram.classes.push_back(std::move(out));
    }
    for (const ClassRelationship& relationship : relationships) {
        // The type is lowered first because the raw values are matched in lower case. A type that
        // matches none of them yields no value and its relationship is skipped, so the result can
        // hold fewer relationships than the input and indexes into the two lists need not agree.
        const auto type = base::fromRawValue<ascii::AsciiClassRelationshipType>(base::toLower(relationship.type));
        if (!type) continue;
        diagram.relationships.push_back(
            {relationship.from, relationship.to, *type, relationship.markerAt, relationship.label});
    }
    return diagram;
}

}  // namespace dravix::class_::types
