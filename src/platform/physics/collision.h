#pragma once
// What a collision-enter hook is told about the contact, from the point of
// view of the receiving object: the other collider, its object and body.
// The pointers are valid for the duration of the call.
#include <vector>

#include "platform/engine/math.h"

namespace st {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vec3 point;           // world position of the contact
    Vec3 normal;          // points from the other collider toward the receiver
    float separation = 0; // negative when the shapes overlap
};

struct Collision {
    Collider* collider = nullptr;    // the other collider
    GameObject* gameObject = nullptr;  // its object
    Rigidbody* rigidbody = nullptr;  // its body, if it has one
    Vec3 relativeVelocity;           // the other's velocity minus the receiver's
    std::vector<ContactPoint> contacts;
};

}  // namespace st
