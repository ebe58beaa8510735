#pragma once
// A sound emitter on an object: its assigned clip played from the start, and
// one-shots that overlap it. A switched-off source plays nothing. Sounds run
// in real time, so a paused game (time scale 0) does not hold them.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_system.h"

namespace st {

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    // Plays `clip` from its beginning, replacing what it was playing.
    void play();
    void stop();
    // Plays `c` once at volume × `volumeScale`, alongside anything else.
    void playOneShot(const AudioClipPtr& c, float volumeScale = 1);
    // Whether the assigned clip is still sounding (one-shots do not count).
    bool isPlaying() const;

    const RecordLog<AudioPlayRecord>& plays() const { return plays_; }
    int countPlays(const std::string& clipName) const;

    void awake() override;
    void onDisable() override;
    void onDestroy() override;

private:
    bool canPlay(const char* what) const;
    int startVoice(const AudioClipPtr& c, float vol, bool oneShot, bool looping);
    double now() const;

    int mainVoice_ = 0;
    double mainStarted_ = 0;
    float mainLength_ = 0;
    bool mainLoop_ = false;
    bool mainPlaying_ = false;
    std::vector<int> oneShotVoices_;
    RecordLog<AudioPlayRecord> plays_{256};
};

}  // namespace st
