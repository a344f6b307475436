// The view of a graph that node sizing and label placement work on, without
// knowing the graph model: graph, node, port, label and edge adapters. The
// layered graph provides the implementations.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "layout/core/KVector.h"
#include "layout/core/Property.h"
#include "layout/core/Spacing.h"
#include "layout/engine/CoreEnums.h"

namespace kavel {

class NodeAdapter;
class PortAdapter;
class LabelAdapter;
class EdgeAdapter;

class GraphElementAdapter {
public:
    virtual ~GraphElementAdapter() = default;
    // The element's value for the key: stored, else the key's default.
    virtual Value propertyValueOf(const IProperty& property) const = 0;
    // Whether the element's map holds an entry (a default does not count).
    virtual bool hasPropertyOf(const IProperty& property) const = 0;
    // The element's own vectors (a graph's offset as its position); an element
    // without geometry answers a scratch zero vector and ignores writes.
    virtual KVector& readPosition() = 0;
    virtual KVector& readSize() = 0;
    virtual void writeSize(const KVector& size) = 0;
    virtual void writePosition(const KVector& position) = 0;
    virtual int readId() const = 0;
    virtual void writeId(int id) = 0;

    // The value as T, else none (the default is not tried a second time).
    template <class T>
    std::optional<T> propertyOf(const IProperty& property) const {
        return propertyValueOf(property).template as<T>();
    }
    KVector& position() { return readPosition(); }
    KVector& size() { return readSize(); }
    // The value, else the key's default, else the zero value of the basic
    // types (false, 0, 0.0, ""); none for other types without either.
    template <class T>
    std::optional<T> propertyOrTypeDefault(const IProperty& property) const {
        if (auto v = propertyOf<T>(property)) return v;
        if (auto d = property.defaultValue().template as<T>()) return d;
        if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
            return T{};
        } else {
            return std::nullopt;
        }
    }
};

class GraphAdapter : public GraphElementAdapter {
public:
    // The lists below are the adapter's own, kept for as long as it lives.
    virtual const std::vector<std::shared_ptr<NodeAdapter>>& nodes() = 0;
};

class NodeAdapter : public GraphElementAdapter {
public:
    virtual std::shared_ptr<GraphAdapter> graphAdapter() = 0;
    virtual const std::vector<std::shared_ptr<LabelAdapter>>& labels() = 0;
    virtual const std::vector<std::shared_ptr<PortAdapter>>& ports() = 0;
    virtual std::vector<std::shared_ptr<EdgeAdapter>> incomingEdges() = 0;
    virtual std::vector<std::shared_ptr<EdgeAdapter>> outgoingEdges() = 0;
    virtual void sortPortList() {}
    virtual void sortPortList(const std::function<bool(const PortAdapter&, const PortAdapter&)>&) {}
    virtual bool compoundNode() const = 0;
    // Copies: changing them changes nothing until they are written back.
    virtual VazPadding padding() const = 0;
    virtual void setPadding(const VazPadding& padding) = 0;
    virtual VazMargin margin() const = 0;
    virtual void setMargin(const VazMargin& margin) = 0;
};

class PortAdapter : public GraphElementAdapter {
public:
    virtual PortSide side() const = 0;
    virtual const std::vector<std::shared_ptr<LabelAdapter>>& labels() = 0;
    virtual std::vector<std::shared_ptr<EdgeAdapter>> incomingEdges() = 0;
    virtual std::vector<std::shared_ptr<EdgeAdapter>> outgoingEdges() = 0;
    virtual bool hasInsideConnections() const = 0;
};

class LabelAdapter : public GraphElementAdapter {
public:
    virtual LabelSide labelSide() const = 0;
    virtual std::string text() const = 0;
};

class EdgeAdapter : public GraphElementAdapter {
public:
    virtual std::vector<std::shared_ptr<LabelAdapter>> labels() = 0;
};

}  // namespace kavel
