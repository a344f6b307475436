// The root of Kavel's reference types and the intrusive handle that shares
// them. Counts are plain integers: an object belongs to one layout run on one
// thread, so shared immutable data (key defaults, registries) must never be
// handed out through a Ref; those hand out copies instead.
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace kavel {

class Object {
public:
    Object() = default;
    // Copies never inherit the count: a copy is a new, unshared object.
    Object(const Object&) noexcept {}
    Object& operator=(const Object&) noexcept { return *this; }
    virtual ~Object() = default;

    // A new object of the same kind and contents, or null when the kind
    // cannot be copied (graph elements, which have identity).
    virtual Object* cloneObject() const { return nullptr; }

    std::uint32_t referenceCount() const { return refs_; }

private:
    template <class T>
    friend class Ref;
    mutable std::uint32_t refs_ = 0;
};

// Intrusive shared handle. Only for objects made by makeRef (or adopted
// fresh from new): an object owned elsewhere (a graph element) must be stored
// as a plain pointer, never wrapped.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(T* p) : p_(p) { retain(); }
    Ref(const Ref& o) : p_(o.p_) { retain(); }
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& o) : p_(o.get()) {
        retain();
    }
    ~Ref() { release(); }
    Ref& operator=(const Ref& o) {
        Ref(o).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref(std::move(o)).swap(*this);
        return *this;
    }
    void swap(Ref& o) noexcept { std::swap(p_, o.p_); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.p_ == b.p_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.p_ == nullptr; }

    // Hands a raw, already counted pointer over (used by type-erased storage).
    static Ref adopt(T* p) {
        Ref r;
        r.p_ = p;
        return r;
    }
    T* detach() { return std::exchange(p_, nullptr); }

private:
    void retain() {
        if (p_) ++static_cast<const Object*>(p_)->refs_;
    }
    void release() {
        if (p_ && --static_cast<const Object*>(p_)->refs_ == 0) delete p_;
        p_ = nullptr;
    }
    T* p_ = nullptr;
};

template <class T, class... Args>
Ref<T> makeRef(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

namespace detail {
// Count manipulation for type-erased storage (Value), which keeps Object*.
inline void retainObject(const Object* o) {
    if (o) Ref<const Object>(const_cast<Object*>(o)).detach();
}
inline void releaseObject(const Object* o) {
    if (o) Ref<const Object>::adopt(o);
}
}  // namespace detail

// dynamic_cast to a final class, answered by comparing the object's exact
// type: an object is a T only when its most derived type is T, so the walk
// through the class tree that dynamic_cast takes is not needed.
template <class T, class From>
auto exactCast(From* from) -> std::conditional_t<std::is_const_v<From>, const T, T>* {
    static_assert(std::is_final_v<T> && std::is_polymorphic_v<From>);
    using To = std::conditional_t<std::is_const_v<From>, const T, T>;
    return from && typeid(*from) == typeid(T) ? static_cast<To*>(from) : nullptr;
}

}  // namespace kavel
