/*
 * Plays one clip at a time by sampling its keys onto the object's transform. play looks the clip
 * up by name, notes the game time and applies the first pose; update then derives the clip
 * position from that start time on each call. Nothing is accumulated between updates, so uneven
 * frames cause no drift.
 */
#include "platform/media/legacy_animation.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace st {

void LegacyAnimation::addClip(AnimationClip c) {
    clips_.push_back(std::make_shared<AnimationClip>(std::move(c)));
}
void LegacyAnimation::addClip(AnimationClipPtr c) {
    if (c) clips_.push_back(std::move(c));
}

// With duplicate names the clip added first wins. The pointer is borrowed from clips_.
const AnimationClip* LegacyAnimation::clip(const std::string& name) const {
    for (auto& c : clips_)
        if (c->name == name) return c.get();
    return nullptr;
}

bool LegacyAnimation::play(const std::string& name) {
    const AnimationClip* c = clip(name);
    // Logged before the check, so requests for missing clips are recorded too, with found false. A
    // clip already playing carries on in that case.
    plays_.add({name, engine().time().time, c != nullptr});
    if (!c) return false;
    current_ = name;
    startedAt_ = engine().time().time;
    playing_ = true;
    applyPose(*c, 0);
    return true;
}

bool LegacyAnimation::play() {
    return clips_.empty() ? false : play(clips_.front()->name);
}

void LegacyAnimation::stop() {
    playing_ = false;
}

double LegacyAnimation::elapsed() const {
    // The speed applies to the whole time since the start: changing it from 1 to 2 at 3 s jumps
    // the clip to 6 s.
    return (engine().time().time - startedAt_) * speed;
}

bool LegacyAnimation::isPlaying() const {
    if (!playing_) return false;
    const AnimationClip* c = clip(current_);
    if (!c) return false;
    // Checks the time as well as playing_, so a finished Once clip reads as stopped even before
    // update clears the flag.
    return c->wrap != WrapMode::Once || elapsed() < c->length;
}

bool LegacyAnimation::isPlaying(const std::string& name) const {
    return current_ == name && isPlaying();
}

int LegacyAnimation::countPlays(const std::string& name) const {
    return plays_.count([&](const PlayRecord& p) { return p.clip == name; });
}

void LegacyAnimation::start() {
    if (playAutomatically && !playing_) play();
}

void LegacyAnimation::update() {
    if (!playing_) return;
    const AnimationClip* c = clip(current_);
    if (!c) return;
    double t = elapsed();
    // At 2.5 s a looping 1 s clip shows its pose at 0.5 s. A zero length is skipped because fmod
    // by zero gives NaN.
    if (c->wrap == WrapMode::Loop && c->length > 0) t = std::fmod(t, c->length);
    if (t > c->length) t = c->length;
    applyPose(*c, static_cast<float>(t));
    // Tested after the pose is applied, so a Once clip comes to rest on its final pose.
    if (c->wrap == WrapMode::Once && elapsed() >= c->length) playing_ = false;
}

void LegacyAnimation::applyPose(const AnimationClip& c, float t) {
    if (c.keys.empty()) return;
    PoseKey k = c.sample(t);
    Transform& tr = transform();
    // Parts the sampled pose leaves unset keep the transform's present values.
    if (k.localPosition) tr.setLocalPosition(*k.localPosition);
    if (k.localRotation) tr.setLocalRotation(*k.localRotation);
    if (k.localScale) tr.setLocalScale(*k.localScale);
}

}  // namespace st
