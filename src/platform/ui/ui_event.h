#pragma once
// A widget event (a click, a changed value) and the operations bound to it.
// Scenes bind component operations by name of method:
//   button.onClick.bind(menu, &menuskript::Play);
//   button.onClick.bind(menu, &menuskript::Options, std::string("Back"));
//   slider.onValueChanged.bind(menu, &menuskript::SoundVolume);  // ignores the value
// A bound component that has been destroyed is skipped.
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/handle.h"

namespace st {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }

    // Calls `method` on `target` with the event's values when the method takes
    // exactly them and nothing is bound; otherwise with the bound values.
    template <class T, class... P, class... B>
    void bind(T& target, void (T::*method)(P...), B&&... bound) {
        Ref<T> ref(&target);
        if constexpr (sizeof...(B) == 0 && sizeof...(P) == sizeof...(Args) &&
                      std::is_invocable_v<void (T::*)(P...), T&, Args...>) {
            listeners_.push_back([ref, method](Args... a) {
                if (T* t = ref.get()) (t->*method)(a...);
            });
        } else {
            static_assert(std::is_invocable_v<void (T::*)(P...), T&, std::decay_t<B>&...>,
                          "the bound values do not fit the method");
            listeners_.push_back([ref, method, values = std::make_tuple(std::decay_t<B>(bound)...)](Args...) {
                if (T* t = ref.get()) std::apply([&](auto&... v) { (t->*method)(v...); }, values);
            });
        }
    }

    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void invoke(Args... args) const {
        // A listener may change the listeners; run the ones there were.
        std::vector<Listener> now = listeners_;
        for (auto& l : now) l(args...);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace st
