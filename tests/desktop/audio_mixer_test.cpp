// The sound mixer: volumes, resampling, ends, loops, the voice limit.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/desktop/audio_mixer.h"
#include "platform/media/audio_synth.h"

namespace st {
namespace {

// Sample i holds step * i, so an output value tells which clip position was played; 0.015 at the
// default step means position 1.5.
AudioClipPtr ramp(int rate, int n, float step = 0.01f) {
    auto c = std::make_shared<AudioClip>();
    c->name = "ramp";
    c->sampleRate = rate;
    for (int i = 0; i < n; ++i) c->samples.push_back(step * i);
    return c;
}

AudioVoice voice(int id, AudioClipPtr clip, float volume = 1, float pitch = 1, bool loop = false, bool oneShot = true) {
    AudioVoice v;
    v.id = id;
    v.clip = std::move(clip);
    v.volume = volume;
    v.pitch = pitch;
    v.loop = loop;
    v.oneShot = oneShot;
    return v;
}

std::vector<float> mix(AudioMixer& m, std::size_t frames) {
    // Output is interleaved stereo, two floats per frame. The 99 filler shows up in the checks if
    // the mixer adds to the buffer or leaves part of it unwritten.
    std::vector<float> out(frames * 2, 99.f);
    m.mix(out.data(), frames);
    return out;
}

TEST(AudioMixer, AVoiceAtTheDeviceRateComesOutOnBothChannelsAtItsVolume) {
    AudioMixer m(100);
    m.setListenerVolume(0.5f);
    m.start(voice(1, ramp(100, 10), 0.8f));
    auto out = mix(m, 12);
    for (int i = 0; i < 10; ++i) {
        // The voice and listener volumes multiply: frame 5 gives 0.05 * 0.8 * 0.5 = 0.02.
        EXPECT_NEAR(out[2 * i], 0.01f * i * 0.8f * 0.5f, 1e-6) << i;
        EXPECT_FLOAT_EQ(out[2 * i + 1], out[2 * i]);
    }
    EXPECT_FLOAT_EQ(out[20], 0);  // the clip has ended: silence, and the voice is gone
    EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(AudioMixer, ResamplesToTheDeviceRateAndFollowsPitch) {
    // A 100 Hz clip on a 200 Hz device advances half a sample per frame, so frame 1 (index 2)
    // reads position 0.5 and frame 3 (index 6) reads 1.5.
    AudioMixer m(200);
    m.start(voice(1, ramp(100, 10)));
    auto out = mix(m, 4);
    EXPECT_NEAR(out[2], 0.005f, 1e-6);  // half way between the first two samples
    EXPECT_NEAR(out[6], 0.015f, 1e-6);

    AudioMixer fast(100);
    // Pitch 2 at equal rates advances two samples per frame: frame 4 (index 8) reads sample 8,
    // which is 0.08.
    fast.start(voice(2, ramp(100, 10), 1, 2));
    auto twice = mix(fast, 5);
    EXPECT_NEAR(twice[2], 0.02f, 1e-6);
    EXPECT_NEAR(twice[8], 0.08f, 1e-6);
    mix(fast, 1);
    EXPECT_EQ(fast.voiceCount(), 0u);  // ten samples played in five frames
}

TEST(AudioMixer, LoopsGoRoundUntilStopped) {
    AudioMixer m(100);
    m.start(voice(7, ramp(100, 4), 1, 1, true, false));
    auto out = mix(m, 10);
    // The clip has four samples, so frame 4 is sample 0 again and frame 5 is sample 1.
    EXPECT_NEAR(out[2 * 4], 0, 1e-6);
    EXPECT_NEAR(out[2 * 5], 0.01f, 1e-6);
    EXPECT_EQ(m.voiceCount(), 1u);
    m.stop(7);
    EXPECT_EQ(m.voiceCount(), 0u);
    auto quiet = mix(m, 3);
    for (float s : quiet) EXPECT_FLOAT_EQ(s, 0);
}

TEST(AudioMixer, TheSumIsLimitedAndTheListenerCanSilenceIt) {
    auto loud = std::make_shared<AudioClip>();
    loud->sampleRate = 100;
    // Two voices at 0.9 sum to 1.8, which has to come out as 1. Fifty samples outlast the five
    // frames mixed here, so the zero below comes from the volume and not from a clip that ended.
    loud->samples.assign(50, 0.9f);
    AudioMixer m(100);
    m.start(voice(1, loud));
    m.start(voice(2, loud));
    auto out = mix(m, 2);
    EXPECT_FLOAT_EQ(out[0], 1);
    m.setListenerVolume(0);
    out = mix(m, 2);
    EXPECT_FLOAT_EQ(out[0], 0);
    m.setListenerVolume(7);  // held to 1
    out = mix(m, 1);
    EXPECT_FLOAT_EQ(out[0], 1);
}

TEST(AudioMixer, PausedItIsSilentAndEveryVoiceGoesOnFromWhereItStood) {
    AudioMixer m(100);
    m.start(voice(1, ramp(100, 10)));
    auto out = mix(m, 3);
    EXPECT_FLOAT_EQ(out[4], 0.02f);
    m.setPaused(true);
    m.start(voice(2, ramp(100, 10, 0.1f)));  // waits with the others
    // Twenty frames are twice the length of either clip, so a voice that advanced while paused
    // would be over by now.
    out = mix(m, 20);
    EXPECT_EQ(out, std::vector<float>(40, 0.f));
    EXPECT_EQ(m.voiceCount(), 2u);
    m.setPaused(false);
    out = mix(m, 2);
    EXPECT_FLOAT_EQ(out[0], 0.03f);         // the first from where it stopped
    EXPECT_FLOAT_EQ(out[2], 0.04f + 0.1f);  // the second from its start
}

TEST(AudioMixer, AFullMixerDropsTheOldestOneShotButNeverALoop) {
    AudioMixer m(100);
    auto clip = ramp(100, 1000);
    m.start(voice(1, clip, 1, 1, true, false));
    // With the loop this starts one voice more than the limit, so the last start has to push one
    // out: id 2, the oldest one-shot, although the loop is older still.
    for (int id = 2; id < 2 + static_cast<int>(AudioMixer::kMaxVoices); ++id) m.start(voice(id, clip));
    EXPECT_EQ(m.voiceCount(), AudioMixer::kMaxVoices);
    m.stop(2);  // already dropped to make room
    EXPECT_EQ(m.voiceCount(), AudioMixer::kMaxVoices);
    m.stop(1);  // the loop survived
    EXPECT_EQ(m.voiceCount(), AudioMixer::kMaxVoices - 1);
}

TEST(AudioMixer, EmptyClipsAreIgnored) {
    AudioMixer m(100);
    m.start(voice(1, nullptr));
    m.start(voice(2, std::make_shared<AudioClip>()));
    EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(AudioMixer, SynthesisedClipsPlayToTheirEnd) {
    AudioMixer m(44100);
    AudioClipPtr boom = synth::explosion("boom");
    m.start(voice(1, boom));
    // The 1024 extra frames carry the mix past the clip's end, whatever the rounding, so the voice
    // has been removed by the time it is counted.
    std::size_t frames = static_cast<std::size_t>(boom->length() * 44100) + 1024;
    std::vector<float> out(frames * 2);
    m.mix(out.data(), frames);
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f);
    EXPECT_EQ(m.voiceCount(), 0u);
}

// The device thread mixes while the game thread starts and stops voices (the
// ThreadSanitizer run checks the locking); the stream stays within its limits.
TEST(AudioMixer, TheDeviceThreadMixesWhileTheGameChangesVoices) {
    AudioMixer m(1000);
    // The ramp tops out at 199 * 0.005 = 0.995, so a few overlapping voices are enough to need the
    // limit.
    auto clip = ramp(1000, 200, 0.005f);
    std::atomic<bool> done{false};
    // A plain float is enough: the device thread alone touches it until join, and the check reads
    // it afterwards.
    float peak = 0;
    std::thread device([&] {
        std::vector<float> out(64 * 2);
        while (!done) {
            m.mix(out.data(), 64);
            for (float s : out) peak = std::max(peak, std::abs(s));
        }
    });
    for (int round = 0; round < 300; ++round) {
        m.start(voice(round, clip, 1, 1 + (round % 3) * 0.5f, round % 7 == 0, round % 7 != 0));
        // The id may belong to a voice that has already ended, or to none at all (-3 in round 0);
        // stop has to accept both while the other thread mixes.
        if (round % 5 == 0) m.stop(round - 3);
        if (round % 50 == 0) m.setListenerVolume(round % 100 == 0 ? 1.f : 0.5f);
    }
    // Nothing starts after this, so the count stays at zero however many more blocks the device
    // thread mixes before it sees done.
    m.stopAll();
    done = true;
    device.join();
    EXPECT_EQ(m.voiceCount(), 0u);
    EXPECT_LE(peak, 1.0f);
}

}  // namespace
}  // namespace st
