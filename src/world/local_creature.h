#pragma once
// How a room tells the world which creature is the local player's. The room
// manager implements it, on the object tagged "Room" or a parent of it;
// world objects only read it, so they need nothing else from the room.
namespace st {

class GameObject;

class LocalCreature {
public:
    virtual ~LocalCreature() = default;
    // The local player's creature object, or null before it exists.
    virtual GameObject* localCreature() const = 0;
};

}  // namespace st
