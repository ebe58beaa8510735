/*
 * Converts vectors and rotations to and from their wire forms and moves through an update's
 * values. next() only peeks; the position advances once a value has been accepted.
 */
#include "platform/net/net_stream.h"

#include "platform/net/net_values.h"

namespace st {

void NetStream::write(Vec3 v) { put(toNet(v)); }
void NetStream::write(Quat q) { put(toNet(q)); }

const NetValue* NetStream::next() {
    if (!in_ || stopped_ || pos_ >= in_->size()) {
        // Running out stops the stream as a type mismatch does, so every later read fails too.
        stopped_ = true;
        return nullptr;
    }
    return &(*in_)[pos_];
}

bool NetStream::read(Vec3& v) {
    NetVec3 n;
    if (!take(n)) return false;
    v = fromNet(n);
    return true;
}

bool NetStream::read(Quat& q) {
    NetQuat n;
    if (!take(n)) return false;
    q = fromNet(n);
    return true;
}

bool NetStream::read(NetValue& v) {
    const NetValue* n = next();
    if (!n) return false;
    v = *n;
    ++pos_;
    return true;
}

std::size_t NetStream::remaining() const {
    if (!in_ || stopped_) return 0;
    return in_->size() - pos_;
}

}  // namespace st
