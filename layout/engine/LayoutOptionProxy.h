// A deferred, text-valued option: stored on a holder as text and parsed only
// when a reader asks, by the registered description of its option.
#pragma once

#include <optional>
#include <string>

#include "layout/core/PropertyHolder.h"

namespace kavel {

class IPropertyValueProxy {
public:
    virtual ~IPropertyValueProxy() = default;
    // The value for the key, parsed; none when it cannot be had.
    virtual Value resolveValue(const IProperty& property) const = 0;
};

class LayoutOptionProxy final : public Object, public IPropertyValueProxy {
public:
    explicit LayoutOptionProxy(std::optional<std::string> value) : value_(std::move(value)) {}
    Object* cloneObject() const override { return new LayoutOptionProxy(value_); }

    // Stores a proxy holding the text under the id.
    static void setProxyValue(IPropertyHolder& holder, const std::string& optionId, const std::string& text);
    // Parsed by the option's description (the key itself when it is one, else
    // the registered option of its id); none otherwise.
    Value resolveValue(const IProperty& property) const override;
    template <class T>
    std::optional<T> resolveValue(const IProperty& property) const {
        return resolveValue(property).template as<T>();
    }
    const std::optional<std::string>& value() const { return value_; }
    std::string toString() const { return value_.value_or(""); }
    friend bool operator==(const LayoutOptionProxy& a, const LayoutOptionProxy& b) { return a.value_ == b.value_; }

private:
    std::optional<std::string> value_;
};

}  // namespace kavel
