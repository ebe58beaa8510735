/*
 * Computes world poses on demand by walking up the parent chain; only local values are stored, so
 * moving a parent moves its children without any update. The world setters convert back into the
 * parent's space. setParent() keeps parent_ and the parents' child lists in step, and its refusal
 * of cycles is what lets the recursive and looping walks end.
 */
#include "platform/engine/transform.h"

#include <algorithm>

#include "platform/engine/game_object.h"

namespace st {

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->transformPoint(localPosition_);
}

void Transform::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return (parent_->rotation() * localRotation_).normalized();
}

void Transform::setRotation(Quat world) {
    // World rotation is parent times local, so the parent's inverse must be applied on the left.
    localRotation_ = parent_ ? (parent_->rotation().inverse() * world).normalized() : world.normalized();
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    // Multiplies component by component, leaving out any skew that rotated parents with uneven
    // scale would cause.
    return st::scale(parent_->lossyScale(), localScale_);
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * st::scale(lossyScale(), local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 r = rotation().inverse() * (world - position());
    // Undoes the scale last, the reverse of transformPoint(): 6 under scale 2 gives 3. A zero
    // scale has no inverse and yields 0.
    auto div = [](float a, float b) { return b == 0 ? 0 : a / b; };
    return {div(r.x, s.x), div(r.y, s.y), div(r.z, s.z)};
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 worldTarget, Vec3 up) {
    Vec3 dir = worldTarget - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation is
    // left alone.
    if (dir.lengthSquared() < 1e-12f) return;
    setRotation(Quat::lookRotation(dir, up));
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(*this)) return;  // no cycles
    // The world pose must be read before the links change, as it is computed through the old
    // parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPose) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        // A world scale of 6 under a parent scale of 2 becomes 3 locally; under a zero scale the
        // world value is kept as it is.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    owner_.parentChanged();
}

Transform* Transform::find(const std::string& path) const {
    std::size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    // A same-named child whose subtree lacks the rest of the path does not end the search; the
    // next sibling is tried. Inactive children are found too.
    for (Transform* c : children_) {
        if (c->owner_.destroyed() || c->owner_.name() != head) continue;
        if (slash == std::string::npos) return c;
        if (Transform* t = c->find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself, since the walk starts at this.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace st
