/*
 * Builds the descriptions of algorithms, categories and options from their builders, and turns
 * option texts into typed values. Each create copies the builder's fields into a new shared
 * object; option defaults and bounds are detached so that the description does not share objects
 * with its builder. For reading text, valueFromText handles enumeration sets and objects itself
 * and leaves the other types to parseValue, which passes enumerations on to enumForString.
 * parseValue answers unfit text with none, while createDataInstance throws for a class it cannot
 * make.
 */
#include "layout/engine/LayoutMetaData.h"

#include <stdexcept>

#include "base/NumberText.h"
#include "layout/core/Errors.h"
#include "layout/core/TextScan.h"

namespace kavel {

// The three defaults do nothing, so a provider overrides only what it needs; one without its own
// layout leaves the graph as it was.
void AbstractLayoutProvider::initialize(const std::string&) {}
void AbstractLayoutProvider::layout(VazNode&, IVazProgressMonitor&) {}
void AbstractLayoutProvider::dispose() {}

void LayoutAlgorithmData::addKnownOption(const IProperty& option, const Value& defaultValue) {
    addKnownOption(option.id(), defaultValue);
}

void LayoutAlgorithmData::addKnownOption(const std::string& optionId, const Value& defaultValue) {
    // A none default removes the entry, so the map never holds none and knowsOption agrees with
    // defaultValue. Adding an id again replaces its earlier default.
    if (defaultValue.isNone()) {
        knownOptions_.erase(optionId);
    } else {
        knownOptions_[optionId] = defaultValue.detachedCopy();
    }
}

std::vector<std::string> LayoutAlgorithmData::knownOptionIds() const {
    std::vector<std::string> ids;
    for (const auto& [id, value] : knownOptions_) ids.push_back(id);
    return ids;
}

Value LayoutAlgorithmData::defaultValue(const std::string& optionId) const {
    auto it = knownOptions_.find(optionId);
    return it == knownOptions_.end() ? Value() : it->second.detachedCopy();
}

std::shared_ptr<LayoutAlgorithmData> LayoutAlgorithmData::Builder::create() const {
    if (!factory_) throw std::logic_error("LayoutAlgorithmData requires a providerFactory to be set on the Builder");
    // The constructor is private, which rules out std::make_shared; the nested Builder may call
    // it.
    std::shared_ptr<LayoutAlgorithmData> data(new LayoutAlgorithmData());
    data->id_ = id_;
    data->name_ = name_;
    data->algorithmDescription_ = description_;
    // Each create makes a separate pool, though descriptions from one builder share the same
    // factory.
    data->providerPool_ = std::make_unique<InstancePool<AbstractLayoutProvider>>(factory_, -1);
    data->category_ = category_;
    data->bundleName_ = bundleName_;
    data->definingBundleId_ = definingBundleId_;
    data->imagePath_ = imagePath_;
    data->supportedFeatures_ = features_.value_or(std::set<GraphFeature>{});
    data->validatorClass_ = validatorClass_;
    return data;
}

// Fields that were never set become empty texts, and the list of layouters starts empty.
std::shared_ptr<LayoutCategoryData> LayoutCategoryData::Builder::create() const {
    auto data = std::make_shared<LayoutCategoryData>();
    data->id_ = id_.value_or("");
    data->name_ = name_.value_or("");
    data->categoryDescription_ = description_.value_or("");
    return data;
}

LayoutOptionData::LayoutOptionData(const std::string& id) : IProperty(id) {}

std::shared_ptr<LayoutOptionData> LayoutOptionData::Builder::create() const {
    auto data = std::make_shared<LayoutOptionData>(id_);
    data->group_ = group_;
    data->legacyIds_ = legacyIds_;
    data->default_ = default_.detachedCopy();
    data->enumClass_ = enumClass_;
    data->objectClass_ = objectClass_;
    data->type_ = type_;
    data->name_ = name_;
    data->optionDescription_ = description_;
    data->targets_ = targets_.value_or(EnumSet<Target>{});
    data->visibility_ = visibility_;
    data->lowerBound_ = lower_.detachedCopy();
    data->upperBound_ = upper_.detachedCopy();
    // Filled now so that layouts on several threads only ever read it.
    data->choices();
    return data;
}

// The neutral value of the type, whatever default the option declares. Enumerations, sets, objects
// and UNDEFINED options have none.
Value LayoutOptionData::defaultDefault() const {
    switch (type_) {
        case OptionType::BOOLEAN:
            return Value::boolean(false);
        case OptionType::INT:
            return Value::integer(0);
        case OptionType::STRING:
            return Value::text("");
        case OptionType::DOUBLE:
            return Value::real(0.0);
        default:
            return {};
    }
}

Value LayoutOptionData::parseValue(const std::string& text) const {
    // Applies to STRING options as well, so neither an empty text nor the word "null" can be read
    // as a text value.
    if (text.empty() || text == "null") return {};
    switch (type_) {
        case OptionType::BOOLEAN: {
            // Case does not matter here: "TRUE" gives true, while "yes" gives none.
            std::string lower = text::asciiLower(text);
            if (lower == "true") return Value::boolean(true);
            if (lower == "false") return Value::boolean(false);
            return {};
        }
        case OptionType::INT: {
            // The sign is dropped only for this check, and parseInteger still gets the whole text.
            // "-12" leaves "12" and passes; "1.5" and " 5" are refused because of the point and
            // the blank.
            std::string_view digits = text;
            if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return {};
            if (auto i = base::parseInteger(text)) return Value::integer(*i);
            return {};
        }
        case OptionType::STRING:
            return Value::text(text);
        case OptionType::DOUBLE:
            if (auto d = text::parseCDouble(text)) return Value::real(*d);
            return {};
        case OptionType::ENUM:
            return enumForString(text);
        default:
            return {};
    }
}

Value LayoutOptionData::valueFromText(const std::string& text) const {
    if (text.empty() || text == "null") return {};
    switch (type_) {
        case OptionType::ENUMSET:
            return enumClass_ ? enumSetForStringArray(*enumClass_, text) : Value();
        case OptionType::OBJECT:
            if (objectClass_ == "KVector") {
                // A text that is no vector is reported by parse as an exception; it becomes none
                // here, like other unreadable values.
                try {
                    KVector v;
                    v.parse(text);
                    return Value::vector(v);
                } catch (const VazError&) {
                    return {};
                }
            }
            if (objectClass_ == "KVectorChain") {
                Ref<KVectorChain> chain = makeRef<KVectorChain>();
                chain->parse(text);
                return Value::chain(chain);
            }
            return {};
        default:
            return parseValue(text);
    }
}

Value LayoutOptionData::enumForString(const std::string& text) const {
    if (!enumClass_) return {};
    // The name must match exactly, including case: for the option targets "NODES" is found and
    // "nodes" is not.
    if (auto ordinal = enumClass_->ordinalOfExact(text)) return Value::enumCase(*enumClass_, *ordinal);
    return {};
}

Value LayoutOptionData::enumSetForStringArray(const EnumInfo& elementType, const std::string& text) const {
    // The caller must pass the very EnumInfo object the option was built with, since the addresses
    // are compared.
    if (!enumClass_ || enumClass_ != &elementType) return {};
    std::uint64_t bits = 0;
    // Brackets, commas and blanks all separate, and the empty pieces between them are skipped. For
    // the option targets "[NODES, PORTS]" gives ordinals 1 and 3, so bits becomes 2 + 8 = 10. "[]"
    // gives an empty set, not none.
    for (std::string_view piece : text::splitAny(text, "[] ,")) {
        piece = text::stripAny(piece, " \t\r\n\f\v");
        if (piece.empty()) continue;
        auto ordinal = enumClass_->ordinalOfExact(piece);
        // One unknown name voids the whole set. Ordinals from 64 on do not fit the mask, and
        // shifting a 64-bit number that far is undefined.
        if (!ordinal || *ordinal >= 64) return {};
        bits |= std::uint64_t{1} << *ordinal;
    }
    return Value::enumSet(elementType, bits);
}

Value LayoutOptionData::createDataInstance() const {
    if (!objectClass_) throw VazError::runtimeError("IDataType class expected for layout option " + id());
    // Keeps what follows the last dot or colon, so "a.b.KVector" and "a::KVector" both become
    // "KVector".
    auto unqualified = [](const std::string& name) {
        auto dot = name.find_last_of(".:");
        return dot == std::string::npos ? name : name.substr(dot + 1);
    };
    std::string cls = unqualified(*objectClass_);
    if (cls == "KVector") return Value::vector(KVector());
    if (cls == "KVectorChain") return Value::chain(makeRef<KVectorChain>());
    throw VazError::runtimeError("Couldn't create new instance of property '" + id() +
                                 "'. VazReflect is not available.");
}

bool LayoutOptionData::canParseValue() const {
    // Judges by the declared type only; a particular text can still give none.
    return type_ != OptionType::UNDEFINED && (type_ != OptionType::OBJECT || objectClass_.has_value());
}

const std::vector<std::string>& LayoutOptionData::choices() const {
    // The list is built once and kept. Options from the Builder already have it, since create asks
    // for it; others build it on the first call.
    if (!choices_) {
        std::vector<std::string> list;
        if (type_ == OptionType::BOOLEAN) {
            list = {"false", "true"};
        } else if ((type_ == OptionType::ENUM || type_ == OptionType::ENUMSET) && enumClass_) {
            for (std::string_view n : enumClass_->names) {
                // Unnamed cases are left out, so a position in this list need not equal the case's
                // ordinal.
                if (!n.empty()) list.emplace_back(n);
            }
        }
        choices_ = std::move(list);
    }
    return *choices_;
}

}  // namespace kavel
