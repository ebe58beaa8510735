/*
 * Plays sounds through AudioSource with a recording output in place of a device. A source's play
 * calls reach the AudioSystem, which tells its output which voices start and stop and passes on
 * pause and volume changes. Sources and system also count plays themselves, so the tests compare
 * what was asked for with what the output heard. The last test checks the synthesised clips on
 * their own, with no engine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "media_fixture.h"
#include "platform/media/audio_source.h"
#include "platform/media/audio_synth.h"
#include "platform/media/audio_system.h"

namespace st::test {
namespace {

// Keeps what the system reports in the order it came. The volume starts at -1, outside the range
// from 0 to 1, so that a level never reported can be told from a real one.
class FakeOutput : public AudioOutput {
public:
    std::vector<AudioVoice> started;
    std::vector<int> stopped;
    float volume = -1;
    std::vector<bool> pauses;
    void pausedChanged(bool p) override { pauses.push_back(p); }
    void voiceStarted(const AudioVoice& v) override { started.push_back(v); }
    void voiceStopped(int id) override { stopped.push_back(id); }
    void listenerVolumeChanged(float v) override { volume = v; }
};

class AudioTest : public ::testing::Test {
protected:
    FakeOutput out;  // outlives the engine, which stops the voices as it closes
    Engine engine{quietEngine()};
    AudioSystem& audio = installMedia(engine);
    GameObject& obj = engine.createObject("spider");
    AudioSource& source = obj.addComponent<AudioSource>();

    void SetUp() override { audio.setOutput(&out); }
};

TEST_F(AudioTest, PlaysAssignedClipFromTheStart) {
    source.clip = synth::call("bekot");
    source.volume = 0.8f;
    source.play();
    EXPECT_TRUE(source.isPlaying());
    ASSERT_EQ(out.started.size(), 1u);
    EXPECT_EQ(out.started[0].clip->name, "bekot");
    EXPECT_FLOAT_EQ(out.started[0].volume, 0.8f);
    EXPECT_FALSE(out.started[0].oneShot);

    // Playing again restarts: the old voice stops, a new one starts.
    engine.runSeconds(0.2);
    source.play();
    // Only the first voice's id is listed; the second is still playing.
    EXPECT_EQ(out.stopped, std::vector<int>{out.started[0].id});
    EXPECT_EQ(source.countPlays("bekot"), 2);
    EXPECT_EQ(audio.countPlays("bekot"), 2);
}

TEST_F(AudioTest, OneShotScalesVolumeAndLeavesMainClipAlone) {
    auto hit = synth::hit("hit");
    source.volume = 0.5f;
    source.playOneShot(hit, 0.5f);
    // A one-shot does not count as the source playing, and its volume is the product of both: 0.5
    // * 0.5 = 0.25.
    EXPECT_FALSE(source.isPlaying());
    ASSERT_EQ(source.plays().size(), 1u);
    EXPECT_TRUE(source.plays().back().oneShot);
    EXPECT_FLOAT_EQ(source.plays().back().volume, 0.25f);
    source.playOneShot(nullptr);  // no clip, nothing played
    EXPECT_EQ(source.plays().size(), 1u);
}

TEST_F(AudioTest, SwitchedOffSourcePlaysNothing) {
    source.clip = synth::footstep("step");
    source.setEnabled(false);
    source.play();
    source.playOneShot(source.clip);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.plays().empty());
    // The refusal leaves a line in the log, which quietEngine keeps for the test to read.
    EXPECT_TRUE(engine.log().contains("switched off"));

    // The object goes off before the component comes on again, so the source is at no point able
    // to play. An enabled source on an inactive object stays silent too.
    obj.setActive(false);
    source.setEnabled(true);
    source.play();
    EXPECT_TRUE(source.plays().empty());
}

TEST_F(AudioTest, SoundRunsInRealTimeThroughAPause) {
    source.clip = synth::footstep("step");  // 0.12 s
    source.play();
    engine.setTimeScale(0);
    engine.runFrames(3);  // 0.05 s of real time
    EXPECT_TRUE(source.isPlaying());
    // 9 frames of 1/60 s make 0.15 s, past the clip's 0.12 s, although game time stood still.
    engine.runFrames(6);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, LoopPlaysUntilStoppedOrSwitchedOff) {
    source.clip = synth::tone("hum", 220, 0.1f);
    source.loop = true;
    source.play();
    // Ten rounds of a 0.1 s tone. Coming round again is not a stop: the output hears of one stop
    // in all, when the source is switched off.
    engine.runSeconds(1);
    EXPECT_TRUE(source.isPlaying());
    source.setEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(out.stopped.size(), 1u);
}

TEST_F(AudioTest, ListenerVolumeIsClampedAndReported) {
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 1);
    audio.setListenerVolume(0.3f);
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 0.3f);
    EXPECT_FLOAT_EQ(out.volume, 0.3f);
    // Levels outside 0 to 1 are pulled to the nearer end: 2 becomes 1, -1 becomes 0.
    audio.setListenerVolume(2);
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 1);
    audio.setListenerVolume(-1);
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 0);
}

TEST_F(AudioTest, PausingReachesTheDeviceOnceAndAFreshDeviceStartsPaused) {
    audio.setPaused(true);
    // Same state as before, so the output is not told again.
    audio.setPaused(true);
    EXPECT_TRUE(audio.paused());
    EXPECT_EQ(out.pauses, std::vector<bool>{true});
    FakeOutput other;
    // The system remembers the pause and tells a new output at once, without waiting for the next
    // change.
    audio.setOutput(&other);
    EXPECT_EQ(other.pauses, std::vector<bool>{true});
    audio.setPaused(false);
    EXPECT_EQ(other.pauses, (std::vector<bool>{true, false}));
    // The other output is a local and ends with this test body, before the engine closes. The
    // system must not be left pointing to it.
    audio.setOutput(&out);
}

TEST(AudioWithoutSystem, SourceStillRecords) {
    // Without installMedia there is no output to hear the voice, but the source still keeps its
    // own count and playing state.
    Engine engine(quietEngine());
    auto& s = engine.createObject("car").addComponent<AudioSource>();
    s.clip = synth::explosion("boom");
    s.play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.countPlays("boom"), 1);
}

struct SynthCase {
    const char* what;
    // Name and seed are both passed explicitly: a call through a function pointer cannot use
    // default arguments.
    AudioClipPtr (*make)(const std::string&, std::uint32_t);
    float minLength, maxLength;
};

TEST(Synth, ClipsAreAudibleBoundedAndRepeatable) {
    const SynthCase cases[] = {
        {"footstep", synth::footstep, 0.1f, 0.2f},   {"hit", synth::hit, 0.2f, 0.3f},
        {"explosion", synth::explosion, 1.0f, 2.0f}, {"splash", synth::splash, 0.4f, 0.8f},
        {"call", synth::call, 0.4f, 0.6f},           {"munch", synth::munch, 0.2f, 0.4f},
    };
    for (const SynthCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Two clips from seed 1 must match sample for sample, and seed 2 must give a different
        // one.
        AudioClipPtr a = c.make(c.what, 1), again = c.make(c.what, 1), other = c.make(c.what, 2);
        EXPECT_EQ(a->name, c.what);
        EXPECT_GE(a->length(), c.minLength);
        EXPECT_LE(a->length(), c.maxLength);
        float peak = 0;
        double energy = 0;
        for (float s : a->samples) {
            peak = std::max(peak, std::fabs(s));
            energy += s * s;
        }
        // Samples stay within -1 to 1. The energy divided by the number of samples is the mean
        // square, and 1e-4 corresponds to an effective level of 0.01.
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(energy / a->samples.size(), 1e-4);  // not silence
        EXPECT_EQ(a->samples, again->samples);
        EXPECT_NE(a->samples, other->samples);
    }
}

}  // namespace
}  // namespace st::test
