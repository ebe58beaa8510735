/*
 * Freezes and resumes the game by saving the time scale and sound state in begin, refreshing the
 * scale in keep and restoring both in end.
 */
#include "platform/desktop/game_hold.h"

#include "platform/engine/engine.h"
#include "platform/media/audio_system.h"

namespace st {

void GameHold::begin(Engine& engine) {
    // A second begin would otherwise save the hold's own 0 and paused sound as the state to
    // resume.
    if (holding_) return;
    holding_ = true;
    resumeScale_ = engine.timeScale();
    engine.setTimeScale(0);
    engine.input().setBlocked(true);
    if (AudioSystem* audio = findAudio(engine)) {
        soundWasPaused_ = audio->paused();
        audio->setPaused(true);
    }
}

void GameHold::keep(Engine& engine) {
    if (!holding_) return;
    if (engine.timeScale() != 0) {
        resumeScale_ = engine.timeScale();
        engine.setTimeScale(0);
    }
    engine.input().setBlocked(true);
}

void GameHold::end(Engine& engine) {
    if (!holding_) return;
    holding_ = false;
    engine.setTimeScale(resumeScale_);
    engine.input().setBlocked(false);
    if (AudioSystem* audio = findAudio(engine)) audio->setPaused(soundWasPaused_);
}

}  // namespace st
