#pragma once
// A townsperson's AI. Awake (health above 0) it walks from waypoint to
// waypoint at walking pace, and turns away from the object tagged
// "PlayerNinja" when that comes within `fleeDistance`, hurrying off until it
// is far enough again. Its child objects named "States" and "AnimationStates"
// hold its behaviour and its animation: with "States" switched off it stands
// still, with "AnimationStates" switched off its animation is left alone.
// It moves through its character controller, or its dynamic body, or else
// its transform; it plays clips on its object's legacy animation.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace st {

class TownspersonAgent : public Component {
public:
    enum class Activity { Idle, Walking, Fleeing, KnockedOut, Asleep };

    float health = 2;  // 0 knocked out, 2 awake
    std::vector<Vec3> waypoints;  // world points, visited in order, round and round
    float walkSpeed = 1.4f;       // units per second
    float fleeSpeed = 3.0f;
    float turnSpeed = 240;        // degrees per second
    float fleeDistance = 6;
    float calmDistance = 9;       // stops hurrying off beyond this
    float arriveDistance = 0.5f;  // a waypoint this close counts as reached
    std::string idleClip = "idle";
    std::string walkClip = "walk";
    std::string fleeClip = "run";

    Activity activity() const { return activity_; }
    std::size_t nextWaypoint() const { return next_; }
    // The clip it last asked its animation for.
    const std::string& animationState() const { return animationState_; }

    void start() override;
    void update() override;

private:
    bool holderActive(const char* name) const;
    GameObject* player();
    Vec3 desiredHeading(Activity& activity);
    void turnToward(Vec3 heading, float dt);
    void moveForward(float speed, float dt);
    void stop();
    void animate();

    Activity activity_ = Activity::Idle;
    std::size_t next_ = 0;
    std::string animationState_;
    std::optional<Activity> animated_;  // the activity its animation shows
    Ref<GameObject> player_;
    double nextPlayerSearch_ = 0;
    bool fleeing_ = false;
};

}  // namespace st
