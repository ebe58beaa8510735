#pragma once
// The older animation component: clips played by name on the object's own
// transform. A clip plays for its length in game time (a pause holds it).
// Keyframed clips move the object; clips without keys only report playing.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/media/animation_clip.h"
#include "platform/media/record_log.h"

namespace st {

class LegacyAnimation : public Component {
public:
    struct PlayRecord {
        std::string clip;
        double time = 0;
        bool found = false;
    };

    void addClip(AnimationClip clip);
    void addClip(AnimationClipPtr clip);
    const AnimationClip* clip(const std::string& name) const;
    const std::vector<AnimationClipPtr>& clips() const { return clips_; }

    // Starts the named clip from its beginning; false (and nothing plays) when
    // the component has no such clip.
    bool play(const std::string& name);
    // Plays the first clip.
    bool play();
    void stop();
    bool isPlaying() const;
    bool isPlaying(const std::string& name) const;
    const std::string& currentClip() const { return current_; }

    bool playAutomatically = false;  // plays the first clip when the object starts
    float speed = 1;

    const RecordLog<PlayRecord>& plays() const { return plays_; }
    int countPlays(const std::string& name) const;

    void start() override;
    void update() override;

private:
    double elapsed() const;
    void applyPose(const AnimationClip& c, float t);

    std::vector<AnimationClipPtr> clips_;
    std::string current_;
    double startedAt_ = 0;
    bool playing_ = false;
    RecordLog<PlayRecord> plays_;
};

}  // namespace st
