#pragma once
// A particle effect: it emits while it is playing and its emission module is
// on. Stopping ends the emission; the living particles fade out by themselves.
#include <string>

#include "platform/engine/component.h"
#include "platform/media/particle_cloud.h"
#include "platform/media/record_log.h"

namespace st {

class ParticleSystem : public Component {
public:
    enum class CallKind { Play, Stop, EmissionOn, EmissionOff, Clear };
    struct Call {
        CallKind kind;
        double time = 0;
    };

    ParticleSettings settings;
    bool playOnAwake = true;

    void play();
    void stop();
    void clear();
    bool isPlaying() const { return playing_; }
    // The emission module's switch.
    void setEmissionEnabled(bool on);
    bool emissionEnabled() const { return emission_; }
    // Playing with emission on.
    bool isEmitting() const { return playing_ && emission_; }
    const ParticleCloud& cloud() const { return cloud_; }

    const RecordLog<Call>& calls() const { return calls_; }
    int countCalls(CallKind kind) const;

    void awake() override;
    void update() override;

private:
    void record(CallKind k);

    bool playing_ = false;
    bool emission_ = true;
    ParticleCloud cloud_;
    RecordLog<Call> calls_{256};
};

}  // namespace st
