#pragma once
// The object a collider sits on, for components whose own headers must not
// see the physics types (the mesh and physics layers both name a Bounds).
namespace st {

class Collider;
class GameObject;

GameObject& objectOf(Collider& collider);

}  // namespace st
