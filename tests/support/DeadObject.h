// An object ended in place while its memory stays the test's, filled with a
// pattern. Code that still reaches the object after its end writes into the
// pattern or crashes on the pointers in it, so a test sees a late access
// without a sanitizer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace folivo::testing {

template <class T>
class DeadObject {
public:
    // Ends an object made with plain new; its memory is freed with this.
    explicit DeadObject(T* object) : storage_(static_cast<void*>(object)) {
        object->~T();
        std::memset(storage_, kPattern, sizeof(T));
    }
    ~DeadObject() { ::operator delete(storage_); }
    DeadObject(const DeadObject&) = delete;
    DeadObject& operator=(const DeadObject&) = delete;

    // No byte of the object was written since its end.
    bool untouched() const {
        const auto* bytes = static_cast<const unsigned char*>(storage_);
        return std::all_of(bytes, bytes + sizeof(T), [](unsigned char b) { return b == kPattern; });
    }

private:
    // Pointers made of it are far outside any address a program gets.
    static constexpr unsigned char kPattern = 0xA5;
    void* storage_;
};

}  // namespace folivo::testing
