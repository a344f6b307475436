/*
 * Stores option text on a holder and turns it into a value on reading, through the option
 * description that knows how to parse it.
 */
#include "layout/engine/LayoutOptionProxy.h"

#include "layout/engine/LayoutMetaDataService.h"

namespace kavel {

void LayoutOptionProxy::setProxyValue(IPropertyHolder& holder, const std::string& optionId, const std::string& text) {
    Property<Value> key(optionId);
    holder.storeProperty(key, Value::object(makeRef<LayoutOptionProxy>(text)));
}

Value LayoutOptionProxy::resolveValue(const IProperty& property) const {
    const LayoutOptionData* option = dynamic_cast<const LayoutOptionData*>(&property);
    // Keeps the registered description alive while the raw pointer is in use, even if the service
    // is unloaded meanwhile.
    std::shared_ptr<LayoutOptionData> registered;
    if (!option) {
        registered = LayoutMetaDataService::instance()->optionData(property.id());
        option = registered.get();
    }
    if (!option || !value_) return {};
    return option->valueFromText(*value_);
}

}  // namespace kavel
