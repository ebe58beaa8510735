/*
 * Runs particle components inside a real engine and checks when they add particles to their
 * clouds. Time passes through runSeconds, so each check looks at the state that a stretch of
 * frames leaves behind. The components also keep a record of the calls or switches made on them,
 * and the tests read it back at the end.
 */
#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/media/particle_emitter.h"
#include "platform/media/particle_system.h"

namespace st::test {
namespace {

TEST(ParticleSystem, EmitsOnlyWhilePlayingWithEmissionOn) {
    Engine engine(quietEngine());
    GameObject& obj = engine.createObject("dust");
    auto& ps = obj.addComponent<ParticleSystem>();
    EXPECT_TRUE(ps.isPlaying());  // plays on awake
    ps.setEmissionEnabled(false);
    ps.stop();
    engine.runSeconds(0.5);
    // With emission off and the system stopped before the first frame, half a second must leave
    // nothing.
    EXPECT_TRUE(ps.cloud().particles().empty());

    ps.setEmissionEnabled(true);
    ps.play();
    engine.runSeconds(0.5);
    EXPECT_TRUE(ps.isEmitting());
    std::size_t alive = ps.cloud().particles().size();
    EXPECT_GT(alive, 5u);

    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    // Two seconds has to outlast the life of the youngest particle, born just before the stop.
    engine.runSeconds(2);  // the living ones fade out, no new ones come
    EXPECT_TRUE(ps.cloud().particles().empty());

    // The start on awake is not counted: the system was already playing at the top, yet one
    // explicit play() gives 1. Both stop() calls count, also the one made before any frame had
    // run.
    EXPECT_EQ(ps.countCalls(ParticleSystem::CallKind::Play), 1);
    EXPECT_EQ(ps.countCalls(ParticleSystem::CallKind::Stop), 2);
    EXPECT_EQ(ps.countCalls(ParticleSystem::CallKind::EmissionOff), 1);
    EXPECT_EQ(ps.countCalls(ParticleSystem::CallKind::EmissionOn), 1);
}

TEST(ParticleSystem, StopBeforeWakingWins) {
    Engine engine(quietEngine());
    GameObject* obj = nullptr;
    ParticleSystem* ps = nullptr;
    {
        // Waking is held back until this scope closes, so stop() reaches the component first. The
        // automatic start on awake must then respect it.
        Scene::BuildScope build(engine.activeScene());
        obj = &engine.createObject("zone");
        ps = &obj->addComponent<ParticleSystem>();
        ps->stop();  // what a component waking before it does
    }
    EXPECT_TRUE(ps->awakened());
    EXPECT_FALSE(ps->isPlaying());
}

TEST(ParticleSystem, EffectsDoNotDrawFromTheEngineRandom) {
    // Both engines start from the same seed and differ by the effect alone.
    Engine a(quietEngine(5)), b(quietEngine(5));
    auto& ps = a.createObject("fx").addComponent<ParticleSystem>();
    ps.play();
    a.runSeconds(1);
    b.runSeconds(1);
    // Had the effect drawn even one number from the engine's generator, the two sequences would be
    // out of step here.
    EXPECT_EQ(a.random().range(0, 1000000), b.random().range(0, 1000000));
}

TEST(ParticleEmitter, EmitSwitch) {
    Engine engine(quietEngine());
    auto& pe = engine.createObject("car").addComponent<ParticleEmitter>();
    engine.runSeconds(0.5);
    EXPECT_TRUE(pe.cloud().particles().empty());
    pe.setEmit(true);
    engine.runSeconds(0.5);
    EXPECT_FALSE(pe.cloud().particles().empty());
    pe.setEmit(false);
    EXPECT_FALSE(pe.emit());
    ASSERT_EQ(pe.switches().size(), 2u);
    EXPECT_TRUE(pe.switches().entries()[0].on);
    // The switches were made 0.5 s of engine time apart. Time moves in whole frames, so the gap
    // may be off by one frame of 1/60 s.
    EXPECT_NEAR(pe.switches().entries()[1].time - pe.switches().entries()[0].time, 0.5, 1.0 / 60 + 1e-6);
}

}  // namespace
}  // namespace st::test
