/*
 * Chooses an activity each frame, then moves and animates the object to suit it. update asks
 * desiredHeading for a direction only when the agent is neither asleep nor knocked out; that call
 * also picks between idling, walking and fleeing. turnToward then rotates the object and
 * moveForward pushes it along its new facing, so it travels in an arc rather than sideways.
 * activity_ keeps the previous frame's choice until the movement is done, and animated_ records
 * which activity animate last dealt with.
 */
#include "platform/kits/townsperson_agent.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/media/legacy_animation.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"

namespace st {

namespace {
Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
constexpr double kPlayerSearchPeriod = 1.0;
}  // namespace

void TownspersonAgent::start() { animate(); }

// A missing child counts as switched on, so an object without these holders behaves normally.
bool TownspersonAgent::holderActive(const char* name) const {
    Transform* holder = transform().find(name);
    return !holder || holder->gameObject().activeInHierarchy();
}

GameObject* TownspersonAgent::player() {
    if (GameObject* p = player_.get(); p && p->activeInHierarchy()) return p;
    // Looking through the scene is dear: not every frame for every townsperson.
    double now = engine().time().time;
    // Between searches the player counts as absent, which also ends any flight.
    if (now < nextPlayerSearch_) return nullptr;
    nextPlayerSearch_ = now + kPlayerSearchPeriod;
    player_ = engine().findWithTag("PlayerNinja");
    return player_.get();
}

void TownspersonAgent::update() {
    Activity now = Activity::Idle;
    Vec3 heading;
    if (!holderActive("States"))
        now = Activity::Asleep;
    else if (health <= 0)
        now = Activity::KnockedOut;
    else
        heading = desiredHeading(now);

    float dt = engine().time().deltaTime;
    bool moving = now == Activity::Walking || now == Activity::Fleeing;
    if (moving && dt > 0) {
        turnToward(heading, dt);
        // Facing the wrong way it turns on the spot first.
        float along = std::max(0.0f, dot(flat(transform().forward()).normalized(), heading));
        moveForward((now == Activity::Fleeing ? fleeSpeed : walkSpeed) * along, dt);
    } else if (activity_ == Activity::Walking || activity_ == Activity::Fleeing) {
        stop();
    }
    activity_ = now;
    // animated_ stays behind while "AnimationStates" is off, so this tries again each frame and
    // the right clip starts once it is back on.
    if (!animated_ || *animated_ != activity_) animate();
}

Vec3 TownspersonAgent::desiredHeading(Activity& activity) {
    Vec3 here = transform().position();
    if (GameObject* p = player()) {
        float d = flat(here - p->transform().position()).length();
        // Two distances keep it from flickering at the edge: with 6 and 9, a player at 7 doesn't
        // start a flight but does keep one going.
        fleeing_ = fleeing_ ? d < calmDistance : d < fleeDistance;
        if (fleeing_) {
            activity = Activity::Fleeing;
            Vec3 away = flat(here - p->transform().position());
            // With the player on the very same spot there is no direction away, so it runs the way
            // it faces.
            return away.lengthSquared() > 1e-8f ? away.normalized() : transform().forward();
        }
    } else {
        fleeing_ = false;
    }
    if (waypoints.empty()) return {};
    // The waypoint list is public and may have become shorter since the last frame.
    if (next_ >= waypoints.size()) next_ = 0;
    Vec3 to = flat(waypoints[next_] - here);
    if (to.length() <= arriveDistance) {
        next_ = (next_ + 1) % waypoints.size();
        to = flat(waypoints[next_] - here);
    }
    if (to.length() <= arriveDistance) return {};  // a single waypoint, reached
    activity = Activity::Walking;
    return to.normalized();
}

void TownspersonAgent::turnToward(Vec3 heading, float dt) {
    Vec3 f = flat(transform().forward());
    if (heading.lengthSquared() < 1e-8f || f.lengthSquared() < 1e-8f) return;
    f = f.normalized();
    // Signed yaw from the facing to the heading (positive turns right).
    float angle = std::atan2(cross(f, heading).y, dot(f, heading)) * kRadToDeg;
    // Limits the turn for this frame: 240 degrees per second over 1/60 s allows 4 degrees, and a
    // smaller angle is turned exactly, without overshoot.
    float maxTurn = turnSpeed * dt;
    float turn = clampf(angle, -maxTurn, maxTurn);
    transform().rotate({0, turn, 0});
}

// The first mover that is usable wins. The controller and the body are given a speed per second;
// only the transform needs the step multiplied by dt.
void TownspersonAgent::moveForward(float speed, float dt) {
    Vec3 dir = flat(transform().forward()).normalized();
    if (auto* cc = gameObject().getComponent<CharacterController>(); cc && cc->inWorld()) {
        cc->simpleMove(dir * speed);
        return;
    }
    if (auto* body = gameObject().getComponent<Rigidbody>(); body && body->inWorld() && !body->isKinematic()) {
        // Keeps the vertical speed, so that falling isn't cancelled every frame.
        float vy = body->velocity().y;
        body->setVelocity(dir * speed + Vec3{0, vy, 0});
        return;
    }
    transform().translate(dir * (speed * dt));
}

// A dynamic body would coast on at the last velocity it was given, so its horizontal part is
// cleared.
void TownspersonAgent::stop() {
    if (auto* body = gameObject().getComponent<Rigidbody>(); body && body->inWorld() && !body->isKinematic())
        body->setVelocity({0, body->velocity().y, 0});
}

void TownspersonAgent::animate() {
    if (!holderActive("AnimationStates")) return;
    animated_ = activity_;
    const std::string* clip = nullptr;
    switch (activity_) {
        case Activity::Idle: clip = &idleClip; break;
        case Activity::Walking: clip = &walkClip; break;
        case Activity::Fleeing: clip = &fleeClip; break;
        default: return;  // knocked out or asleep: whatever holds it keeps its pose
    }
    // Recorded even when no enabled animation is there to play the clip.
    animationState_ = *clip;
    if (auto* animation = gameObject().getComponent<LegacyAnimation>(); animation && animation->enabled())
        animation->play(*clip);
}

}  // namespace st
