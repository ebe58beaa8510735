#pragma once
// The network identity of an object: its view id, its owner and whether this
// copy is the owner's. Remote calls reach handlers that components of the
// object registered by name; the stream step runs on the observed components.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/net/net_stream.h"
#include "platform/net/rpc_binding.h"

namespace st {

class RoomClient;

// Who a remote call reaches; buffered calls are also replayed to late joiners.
enum class CallTarget { All, Others, MasterClient, AllBuffered, OthersBuffered };

class NetworkView : public Component {
public:
    // Set in the scene on the scene's own networked objects (1 to 999999);
    // objects made by network creation get theirs from the room client.
    std::int32_t sceneViewId = 0;

    std::int32_t viewId() const { return viewId_ ? viewId_ : sceneViewId; }
    bool isSceneView() const { return viewId_ == 0; }
    // 0 for the scene's objects, which the master client writes.
    std::int32_t ownerActor() const { return owner_; }
    RoomPlayer owner() const;
    // True on the owner's copy; off line every copy is its own owner's.
    bool isMine() const;
    const std::string& templateName() const { return templateName_; }

    // --- remote calls ---
    template <class C, class... A>
    void addRpc(const std::string& name, C* component, void (C::*method)(A...)) {
        addRpc(name, static_cast<Component*>(component), bindRpc(component, method));
    }
    void addRpc(const std::string& name, Component* component, RpcHandler handler);
    template <class... Args>
    void rpc(const std::string& name, CallTarget target, const Args&... args) {
        rpcValues(name, target, {toNetValue(args)...});
    }
    void rpcValues(const std::string& name, CallTarget target, std::vector<NetValue> args);

    // --- state stream ---
    // The components whose stream step runs, in order; without any, every
    // component of the object that has a stream step.
    void observe(Component& observer);
    std::vector<StreamObserver*> observers() const;

    // --- for the room client ---
    void assignIdentity(std::int32_t viewId, std::int32_t owner, std::string templateName);
    // Runs the handlers registered under `name`; false when none answered.
    bool dispatch(const std::string& name, const std::vector<NetValue>& args, const RpcInfo& info);
    void writeStream(std::vector<NetValue>& out);
    void readStream(const std::vector<NetValue>& in);

    void awake() override;
    void onDestroy() override;

private:
    RoomClient* client() const;
    struct Handler {
        std::string name;
        Ref<Component> component;
        RpcHandler handler;
    };
    std::int32_t viewId_ = 0;
    std::int32_t owner_ = 0;
    std::string templateName_;
    std::vector<Handler> handlers_;
    std::vector<Ref<Component>> observed_;
};

}  // namespace st
