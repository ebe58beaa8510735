/*
 * A component that owns a particle cloud, feeds it the current switch state on update, and keeps a
 * log of the switch calls.
 */
#pragma once
// The older kind of particle effect: a single `emit` switch.
#include "platform/engine/component.h"
#include "platform/media/particle_cloud.h"
#include "platform/media/record_log.h"

namespace st {

class ParticleEmitter : public Component {
public:
    struct Switch {
        bool on = false;
        double time = 0;
    };

    ParticleSettings settings;

    void setEmit(bool on);
    bool emit() const { return emit_; }
    const ParticleCloud& cloud() const { return cloud_; }
    const RecordLog<Switch>& switches() const { return switches_; }

    void update() override;

private:
    bool emit_ = false;
    // Each emitter starts from the same seed, so equal settings and steps give equal particles.
    ParticleCloud cloud_{7};
    RecordLog<Switch> switches_{256};
};

}  // namespace st
