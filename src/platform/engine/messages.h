#pragma once
// By-name messages: a name and a few values, delivered to every component of
// an object that registered a handler for that name.
#include <any>
#include <functional>
#include <string>
#include <vector>

namespace st {

using MessageArgs = std::vector<std::any>;
using MessageHandler = std::function<void(const MessageArgs&)>;

enum class Receiver { Optional, Required };

// Reads argument i as T, or `fallback` when absent or of another type.
template <class T>
T messageArg(const MessageArgs& args, std::size_t i, T fallback = T{}) {
    if (i >= args.size()) return fallback;
    if (const T* v = std::any_cast<T>(&args[i])) return *v;
    return fallback;
}

}  // namespace st
