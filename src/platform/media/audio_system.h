#pragma once
// The engine-wide audio: the listener volume that scales every sound, the
// record of everything played, and the voices a real audio device mixes.
// Headless there is no device and the voices only exist as records.
#include <string>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/math.h"
#include "platform/media/audio_clip.h"
#include "platform/media/record_log.h"

namespace st {

struct AudioVoice {
    int id = 0;
    AudioClipPtr clip;
    float volume = 1;  // the source's volume times the one-shot scale; the listener volume is not included
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    Vec3 position;
    std::string source;  // name of the object that played it
};

struct AudioPlayRecord {
    std::string source;
    std::string clip;
    float volume = 1;
    bool oneShot = false;
    double time = 0;  // game time
};

// A real device implements this and mixes the voices it is given.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void voiceStarted(const AudioVoice& voice) = 0;
    virtual void voiceStopped(int id) = 0;
    virtual void listenerVolumeChanged(float /*volume*/) {}
    virtual void pausedChanged(bool /*paused*/) {}
};

class AudioSystem : public EngineSystem {
public:
    float listenerVolume() const { return listenerVolume_; }
    // Clamped to 0..1.
    void setListenerVolume(float volume);

    // Every sound stops where it is and goes on from there when let go (while
    // something covers the game); sounds started meanwhile wait too.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    void setOutput(AudioOutput* output);
    AudioOutput* output() const { return output_; }

    // Called by audio sources.
    int startVoice(AudioVoice voice, double gameTime);
    void stopVoice(int id);

    const RecordLog<AudioPlayRecord>& plays() const { return plays_; }
    int countPlays(const std::string& clip) const;

private:
    float listenerVolume_ = 1;
    bool paused_ = false;
    AudioOutput* output_ = nullptr;
    int nextId_ = 1;
    RecordLog<AudioPlayRecord> plays_;
};

// The audio system of an engine, or null when none was installed.
AudioSystem* findAudio(Engine& engine);

}  // namespace st
