// One visitor for std::visit made of several lambdas, one per alternative.
#pragma once

namespace base {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace base
