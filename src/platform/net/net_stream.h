#pragma once
// One state-stream update: the owner's copy writes typed values, the other
// copies read them back in the same order. A read of another type than the
// value holds fails and stops the reading of this update: that value and all
// after it are left alone.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "roomservice/protocol/value.h"

namespace st {

class NetStream {
public:
    // Writing into `out`.
    explicit NetStream(std::vector<NetValue>& out) : out_(&out) {}
    // Reading from `in`.
    explicit NetStream(const std::vector<NetValue>& in) : in_(&in) {}

    bool isWriting() const { return out_ != nullptr; }
    bool isReading() const { return in_ != nullptr; }

    void write(std::int32_t v) { put(v); }
    void write(bool v) { put(v); }
    void write(float v) { put(v); }
    void write(const std::string& v) { put(v); }
    void write(const char* v) { put(std::string(v)); }
    void write(Vec3 v);
    void write(Quat q);
    void write(const NetValue& v) { put(v); }
    // A value that carries nothing, e.g. an absent property.
    void writeNothing() {
        if (out_) out_->emplace_back();
    }

    bool read(std::int32_t& v) { return take(v); }
    bool read(bool& v) { return take(v); }
    bool read(float& v) { return take(v); }
    bool read(std::string& v) { return take(v); }
    bool read(Vec3& v);
    bool read(Quat& q);
    bool read(NetValue& v);

    // Values left to read; zero once stopped.
    std::size_t remaining() const;
    bool stopped() const { return stopped_; }
    // Stops reading here; later observers of the update read nothing.
    void stop() { stopped_ = true; }

private:
    template <class T>
    void put(T&& v) {
        if (out_) out_->emplace_back(std::forward<T>(v));
    }
    const NetValue* next();
    template <class T>
    bool take(T& v) {
        const NetValue* n = next();
        if (!n) return false;
        if (const T* x = n->get<T>()) {
            v = *x;
            ++pos_;
            return true;
        }
        stopped_ = true;
        return false;
    }

    std::vector<NetValue>* out_ = nullptr;
    const std::vector<NetValue>* in_ = nullptr;
    std::size_t pos_ = 0;
    bool stopped_ = false;
};

// A component with a stream step: called with a writing stream on the
// owner's copy on every send tick, with a reading one on the other copies for
// every update that arrives.
class StreamObserver {
public:
    virtual ~StreamObserver() = default;
    virtual void onStreamStep(NetStream& stream) = 0;
};

}  // namespace st
