// Option values that read themselves from text (vector chains, individual
// spacings).
#pragma once

#include <string>
#include <string_view>

namespace kavel {

class IDataObject {
public:
    virtual ~IDataObject() = default;
    virtual void parse(std::string_view text) = 0;
    virtual std::string toString() const = 0;
};

}  // namespace kavel
