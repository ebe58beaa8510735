#pragma once
// A platform layer that plugs into the frame (physics, room client, GUI,
// renderer...). The engine calls these at their place in the frame.
namespace st {

class Engine;
class Component;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // After input: incoming network messages.
    virtual void beginFrame(Engine&) {}
    // One fixed physics step, after the components' fixedUpdate.
    virtual void physicsStep(Engine&, float /*dt*/) {}
    // After all lateUpdates: outgoing state streams.
    virtual void afterLateUpdate(Engine&) {}
    // Drawing; the GUI pass runs between beforeGui and afterGui.
    virtual void draw(Engine&) {}
    virtual void beforeGui(Engine&) {}
    // Right before each component's onGUI, so every component starts from
    // fresh drawing state.
    virtual void beforeComponentGui(Engine&, Component&) {}
    virtual void afterGui(Engine&) {}
    // The end of the frame, after deferred destroys and any scene switch.
    virtual void endFrame(Engine&) {}
    virtual void sceneUnloading(Engine&) {}
    virtual void sceneLoaded(Engine&) {}
};

}  // namespace st
