#pragma once
// Weak handles to objects and components: they read as empty once the target
// has been destroyed, so a field never dangles.
#include <cstddef>
#include <memory>

namespace st {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* raw) {
        if (raw) ptr_ = std::static_pointer_cast<T>(raw->shared_from_this());
    }
    Ref(T& raw) : Ref(&raw) {}
    Ref(const std::shared_ptr<T>& s) : ptr_(s) {}
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.weak()) {}

    T* get() const {
        // The owner (scene or object) keeps the target alive until it is
        // destroyed, so the raw pointer stays valid while it is not expired.
        if (ptr_.expired()) return nullptr;
        return ptr_.lock().get();
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { ptr_.reset(); }
    const std::weak_ptr<T>& weak() const { return ptr_; }

private:
    std::weak_ptr<T> ptr_;
};

}  // namespace st
